// The game's key and the player's token travel with the requests and nowhere else: not into the
// debug output, nor into any file of the save area.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "modio_fixture.h"

namespace modio_test {
namespace {

using namespace tsl;
namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so a search that finds nothing proves something
// only once the file is known to have content.
std::string ReadWhole(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class ModioSecrets : public ModioFixture {};

// Sends three requests that end badly in different ways, an error status, a cut reply and a
// refused connection, then searches what the game wrote for both values.
TEST_F(ModioSecrets, NeitherKeyNorTokenReachesTheDebugOutputOrAFile) {
    const std::string key = "5ec7e75ec7e75ec7e75ec7e75ec7e75e";
    const std::string token = "tok.3xq9-secret-bearer-value";
    TempDir out;
    const std::string debug = out.File("debug.txt");
    StartGame(service.OptionsIni(), {"-debugoutput", debug});
    service.Json("GET", "/games/1/mods", 500, "{\"error\": {\"code\": 500, \"message\": \"broken\"}}");
    service.Reply("GET", "/me", HttpCutReplyBytes(200, "{\"id\""));
    {
        Frame frame("test", nullptr, nullptr);
        s::modio_init(0, 1, key.c_str());
    }
    // The key is read back from the global that modio_init filled, so the request carries the
    // game's own copy of it.
    Send("GET", "/games/1/mods", [] { s::modio_core_req_add("api_key", global[g::g_modio_core_api_key]); });
    {
        Frame frame("test", nullptr, nullptr);
        s::modio_set_user_token(token.c_str());
    }
    Send("GET", "/me", [] {
        s::modio_core_req_set_header("Authorization", Value("Bearer ") + global[g::g_modio_core_user_token]);
    });
    // A refused request too, whose failure the runtime prints.
    {
        Frame frame("test", nullptr, nullptr);
        // Requests sent from here on go to an address that refuses them, so the fake service never
        // sees the third one; that is why it counts a single request for the mods.
        global[g::g_modio_core_req_server] = FakeModService::RefusingBaseUrl().c_str();
    }
    Send("GET", "/games/1/mods", [] { s::modio_core_req_add("api_key", global[g::g_modio_core_api_key]); });
    // The refused request counts as a reply too, so its failure has been handled before the output
    // is read.
    ASSERT_TRUE(WaitForReplies(3));
    // The requests did carry them.
    ASSERT_EQ(service.RequestsTo("/games/1/mods").size(), 1u);
    EXPECT_EQ(service.RequestsTo("/games/1/mods")[0].query, "api_key=" + key);
    EXPECT_EQ(service.RequestsTo("/me")[0].Header("Authorization"), "Bearer " + token);
    const std::string saveArea = game.SaveArea();
    // Ended before the files are read, so that whatever the game writes while closing is searched
    // as well.
    game.Finish();

    const std::string said = ReadWhole(debug);
    EXPECT_NE(said.find("HttpError"), std::string::npos) << "the output is the one the game wrote";
    EXPECT_EQ(said.find(key), std::string::npos);
    EXPECT_EQ(said.find(token), std::string::npos);
    ASSERT_FALSE(saveArea.empty());
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(saveArea)) {
        // The file modio.token is where the token is stored on purpose, so it is the one file name
        // left out.
        if (!e.is_regular_file() || e.path().filename() == "modio.token") continue;
        const std::string text = ReadWhole(e.path());
        EXPECT_EQ(text.find(key), std::string::npos) << e.path();
        EXPECT_EQ(text.find(token), std::string::npos) << e.path();
    }
}

}  // namespace
}  // namespace modio_test
