// What reaches the mod service: the URL with its query, the headers, the body; the one-shot paging
// and pending filters; the base URL chosen by the environment and by options.ini; redirects.
#include <fstream>

#include "core/options_ini.h"
#include "data/ini_file.h"
#include "harness/console_capture.h"
#include "modio_fixture.h"

namespace modio_test {
namespace {

using namespace tsl;

const char kKey[] = "0123456789abcdef0123456789abcdef";

class ModioWire : public ModioFixture {
protected:
    void SetUp() override {
        ModioFixture::SetUp();
        StartGame(service.OptionsIni());
        Frame frame("test", nullptr, nullptr);
        s::modio_init(0, 7, kKey);
    }
    // The requests the service read, after waiting for `count` of them.
    std::vector<SeenHttpRequest> Seen(size_t count) {
        EXPECT_TRUE(WaitForRequests(count)) << "the service read " << service.Requests().size();
        return service.Requests();
    }
};

TEST_F(ModioWire, AGetCarriesItsFieldsThenThePagingOnceInItsQuery) {
    service.Json("GET", "/games/7/mods", 200, "{}");
    {
        Frame frame("test", nullptr, nullptr);
        s::modio_set_pagination(24, 12);
    }
    auto fields = [] {
        s::modio_core_req_add("api_key", kKey);
        s::modio_core_req_add("_sort", "-date_updated");
    };
    Send("GET", "/games/7/mods", fields);
    Send("GET", "/games/7/mods", fields);
    auto seen = Seen(2);
    ASSERT_EQ(seen.size(), 2u);
    // The runtime's workers may deliver them in either order.
    std::vector<std::string> targets;
    for (const SeenHttpRequest& r : seen) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.Header("Accept"), "*/*");
        EXPECT_FALSE(r.HasHeader("Content-Type"));
        EXPECT_EQ(r.body, "");
        targets.push_back(r.target);
    }
    std::sort(targets.begin(), targets.end());
    const std::string plain = std::string("/v1/games/7/mods?api_key=") + kKey + "&_sort=-date_updated";
    EXPECT_EQ(targets, (std::vector<std::string>{plain, plain + "&_offset=24&_limit=12"})) << "the paging goes once";
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Value(global[g::g_modio_core_req_pagination_offset]).Real(), 24);
    EXPECT_EQ(Value(global[g::g_modio_core_req_pagination_limit]).Real(), 12);
}

TEST_F(ModioWire, APostCarriesItsFieldsUrlEncodedInItsBodyAndThePendingFiltersAfterThePaging) {
    service.Json("POST", "/oauth/emailrequest", 200, "{}");
    Send("POST", "/oauth/emailrequest", [] {
        s::modio_core_req_add("email", "a+b@c.d");
        s::modio_core_req_add("api_key", kKey);
    });
    Send("POST", "/oauth/emailrequest");
    {
        Frame frame("test", nullptr, nullptr);
        s::modio_set_pagination(0, 5);
        s::modio_add_filters(Value::Array(s::modio_filter_equal("a", 1)));
        s::modio_add_filters(Value::Array(s::modio_filter_full_text("q r")));
    }
    Send("POST", "/oauth/emailrequest", [] { s::modio_core_req_add("email", "e"); });
    Send("POST", "/oauth/emailrequest", [] { s::modio_core_req_add("email", "e"); });
    auto seen = Seen(4);
    ASSERT_EQ(seen.size(), 4u);
    // The runtime's workers may deliver them in any order: each is told by its body.
    std::vector<std::string> bodies;
    for (const SeenHttpRequest& r : seen) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, "/v1/oauth/emailrequest");
        EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(r.Header("Accept"), "*/*");
        bodies.push_back(r.body);
    }
    std::sort(bodies.begin(), bodies.end());
    const std::vector<std::string> expected = {"", std::string("email=a%2Bb%40c.d&api_key=") + kKey, "email=e",
                                               "email=e&_offset=0&_limit=5&a=1&_q=q%20r"};
    EXPECT_EQ(bodies, expected);
}

// A multipart body goes out from the position back to the start of the shared buffer, whatever
// an earlier, longer request left behind it.
TEST_F(ModioWire, AMultipartBodyIsSentToItsEndWithItsLength) {
    service.Json("POST", "/games/7/mods", 200, "{}");
    Send("POST", "/games/7/mods", [] { s::modio_core_req_add("long", std::string(3000, 'x').c_str()); });
    ASSERT_TRUE(WaitForRequests(1));
    Send("POST", "/games/7/mods", [] {
        global[g::g_modio_core_req_multipart] = 1;
        global[g::g_modio_core_req_multipart_boundary] = "\r\n----B";
        s::modio_core_req_set_header("Content-Type", "multipart/form-data; boundary=--B");
        s::modio_core_req_add("name", "a b");
    });
    auto seen = Seen(2);
    ASSERT_EQ(seen.size(), 2u);
    const std::string body = "\r\n----B\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\na b\r\n----B--\r\n";
    EXPECT_EQ(seen[1].body, body);
    EXPECT_EQ(seen[1].Header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(seen[1].Header("Content-Type"), "multipart/form-data; boundary=--B");
}

// A redirect to another service is followed; the player's token stays with the first.
TEST_F(ModioWire, ARedirectToAnotherServiceIsFollowedWithoutTheToken) {
    FakeModService other;
    other.Json("GET", "/me", 200, "{\"id\": 1}");
    service.Reply("GET", "/me", HttpReplyBytes(302, "", {{"Location", other.Url("/me")}}));
    Send("GET", "/me", [] { s::modio_core_req_set_header("Authorization", "Bearer tok"); });
    ASSERT_TRUE(WaitForReplies(1));
    EXPECT_EQ(Replies()[0].status, Value(200));
    ASSERT_EQ(service.RequestsTo("/me").size(), 1u);
    EXPECT_EQ(service.RequestsTo("/me")[0].Header("Authorization"), "Bearer tok");
    ASSERT_EQ(other.RequestsTo("/me").size(), 1u);
    EXPECT_FALSE(other.RequestsTo("/me")[0].HasHeader("Authorization"));
}

// Before the controller configures it, the client names game -1 and sends the key it does not
// have yet as "null".
TEST_F(ModioWire, BeforeTheConfigurationTheGameIsMinusOneAndTheKeyNull) {
    service.Json("GET", "/games/-1/mods", 200, "{}");
    std::string path;
    {
        Frame frame("test", nullptr, nullptr);
        s::modio_preinit();
        EXPECT_EQ(std::string(Value(global[g::g_modio_core_req_server]).Text()), service.BaseUrl());
        // The path of a game-scoped endpoint, as the endpoint scripts build it.
        path = std::string("/games/") + Value(b::string(global[g::g_modio_game_id])).Text() + "/mods";
    }
    Send("GET", path, [] { s::modio_core_req_add("api_key", global[g::g_modio_core_api_key]); });
    auto seen = Seen(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/v1/games/-1/mods?api_key=null");
}

// Environment 1 is the test service, any other the live one; "ModServiceURL" stands for both, and
// a value that is no accepted address leaves the game's own.
TEST(ModioServiceUrl, TheEnvironmentAndOptionsIniChooseTheBaseUrl) {
    struct Case {
        const char* ini;
        double environment;
        const char* url;
    };
    const Case cases[] = {
        {"", 1, "https://api.test.mods.invalid/v1"},
        {"", 0, "https://api.mods.invalid/v1"},
        {"", 2, "https://api.mods.invalid/v1"},
        {"", -1, "https://api.mods.invalid/v1"},
        {"[Game]\r\nModServiceURL=ftp://x\r\n", 0, "https://api.mods.invalid/v1"},
        {"[Game]\r\nModServiceURL=https://mods.example/v1\r\n", 1, "https://mods.example/v1"},
    };
    for (const Case& c : cases) {
        GameHarness game;
        ASSERT_TRUE(game.StartWithOptionsIni(c.ini)) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30));
        {
            Frame frame("test", nullptr, nullptr);
            s::modio_init(c.environment, 1, "k");
            EXPECT_EQ(std::string(Value(global[g::g_modio_core_req_server]).Text()), c.url) << c.ini << c.environment;
        }
        game.Finish();
    }
}

// The token and the key go with every request: a plain address is taken only on this machine.
TEST(ModioServiceUrl, OptionsIniTakesOnlySecureOrLocalAddresses) {
    struct Case {
        const char* url;
        bool taken;
    };
    const Case cases[] = {
        {"https://mods.example/v1", true},   {"http://127.0.0.1:8080/v1", true}, {"http://localhost/v1", true},
        {"http://LocalHost:1/v1", true},     {"http://10.0.0.2/v1", false},      {"http://127.0.0.1.example/v1", false},
        {"http://localhost@example/v1", false}, {"http://localhost:x/v1", false}, {"ftp://x", false},
        {"HTTPS://mods.example/v1", false},  {"https://", false},
    };
    TempDir dir;
    auto read = [&](const std::string& url) {
        std::ofstream(dir.File("options.ini"), std::ios::trunc) << "[Game]\r\nModServiceURL=" << url << "\r\n";
        IniFile* ini = IniFile::Load(dir.File("options.ini").c_str());
        ASSERT_NE(ini, nullptr);
        Options_ReadIni(ini);
        delete ini;
    };
    const std::string earlier = "https://earlier.example/v1";
    for (const Case& c : cases) {
        read(earlier);
        std::string said = harness::CaptureConsole([&] { read(c.url); });
        ASSERT_NE(Options_ModServiceUrl(), nullptr);
        EXPECT_EQ(std::string(Options_ModServiceUrl()), c.taken ? c.url : earlier) << c.url;
        EXPECT_EQ(harness::CountOf(said, "ModServiceURL"), c.taken ? 0 : 1) << c.url << ": " << said;
        EXPECT_EQ(said.find(c.url), std::string::npos) << "the refused address is not repeated: " << said;
    }
}

}  // namespace
}  // namespace modio_test
