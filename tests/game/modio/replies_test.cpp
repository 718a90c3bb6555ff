// The replies of the mod service as the client hands them on: the status and error text it
// publishes, the map the callback gets (gone once the callback returns), the data; the requests
// that get no usable reply; the reports that are not the final one of a request of its own.
#include "core/async.h"
#include "modio_fixture.h"

namespace modio_test {
namespace {

using namespace tsl;

const char* const kNoAnswer = "no answer from the mod service";
const char* const kEmpty = "the mod service's reply was empty";
const char* const kNotTheService = "the reply was not the mod service's";
const char* const kTooLarge = "the reply was too large";

class ModioReplies : public ModioFixture {
protected:
    void SetUp() override {
        ModioFixture::SetUp();
        game.Seed(0);
        StartGame(service.OptionsIni());
    }
    // A map of the game's own holding "message" and an "errors" entry: a reply whose error
    // member is this map's index as a number must not be read through it.
    Value Planted() {
        Frame frame("test", nullptr, nullptr);
        Value planted = b::ds_map_create();
        b::ds_map_set(planted, "message", "planted");
        b::ds_map_set(planted, "x", "planted");
        return planted;
    }
    // A request without a usable reply: status 0, and the text that says what happened as the
    // error text and as the error shape's message.
    void ExpectNoReply(const Reply& r, const std::string& what, const Value& text) {
        EXPECT_EQ(r.status, Value(0)) << what;
        EXPECT_EQ(r.errorText, text) << what;
        EXPECT_EQ(r.Field("code"), Value(0)) << what << " " << r.json;
        EXPECT_EQ(r.Field("error.message"), text) << what << " " << r.json;
    }
};

TEST_F(ModioReplies, EachFinalReplyRunsItsCallbackOnceWithItsDataThenItsMapGoes) {
    const Value planted = Planted();
    const std::string p = std::to_string(planted.Int());
    const std::string big = "{\"x\": \"" + std::string(5 << 20, 'a') + "\"}";
    // The fields of "errors" join the message in the map's own order of its keys.
    std::string fields;
    {
        Frame frame("test", nullptr, nullptr);
        Value order = b::ds_map_create();
        b::ds_map_set(order, "a", 1);
        b::ds_map_set(order, "b", 1);
        const std::string first = Value(b::ds_map_find_first(order)).Text();
        fields = first == "a" ? "a: Ab: B" : "b: Ba: A";
        b::ds_map_destroy(order);
    }
    struct Case {
        std::string what;
        std::function<void(const std::string& path)> serve;   // the service's answer on the path
        Value status, errorText;
        std::string field;   // an entry of the reply map and its value ("" for none to look at)
        Value value;
        bool refused = false;
    };
    const std::vector<Case> cases = {
        {"200 with an object", [&](auto path) { service.Json("GET", path, 200, "{\"id\": 5}"); }, 200, Value(), "id", 5},
        {"401 with a message",
         [&](auto path) { service.Json("GET", path, 401, "{\"error\": {\"code\": 401, \"message\": \"M\"}}"); }, 401,
         "M", "", Value()},
        {"422 with errors",
         [&](auto path) {
             service.Json("GET", path, 422, "{\"error\": {\"code\": 422, \"message\": \"M\", \"errors\": {\"a\": \"A\", \"b\": \"B\"}}}");
         },
         422, ("M" + fields).c_str(), "", Value()},
        {"404 in plain text", [&](auto path) { service.Reply("GET", path, HttpReplyBytes(404, "Not Found")); },
         404, "HTTP 404", "default", "Not Found"},
        {"500 with an empty body", [&](auto path) { service.Reply("GET", path, HttpReplyBytes(500, "")); }, 500,
         "HTTP 500", "default", ""},
        {"204", [&](auto path) { service.Reply("GET", path, HttpReplyBytes(204, "", {}, false)); }, 204,
         "HTTP 204", "", Value()},
        {"422 whose error is a number", [&](auto path) { service.Json("GET", path, 422, "{\"error\": " + p + "}"); },
         422, "HTTP 422", "", Value()},
        {"422 whose message is a number",
         [&](auto path) { service.Json("GET", path, 422, "{\"error\": {\"message\": 3}}"); }, 422, "HTTP 422", "",
         Value()},
        {"422 whose errors are a number",
         [&](auto path) { service.Json("GET", path, 422, "{\"error\": {\"message\": \"M\", \"errors\": " + p + "}}"); },
         422, "M", "", Value()},
        {"refused", [](auto) {}, 0, kNoAnswer, "", Value(), true},
        {"dropped", [&](auto path) { service.Drop(path); }, 0, kNoAnswer, "", Value()},
        {"200 empty", [&](auto path) { service.Reply("GET", path, HttpReplyBytes(200, "")); }, 0, kEmpty, "", Value()},
        // Cut short, the body is no reply, even where what came reads as a whole object.
        {"200 cut short", [&](auto path) { service.Cut("GET", path, 200, "{\"id\": 5, \"name\": \"lo"); }, 0,
         kNoAnswer, "", Value()},
        {"200 cut short after an object", [&](auto path) { service.Cut("GET", path, 200, "{\"id\": 5}"); }, 0,
         kNoAnswer, "", Value()},
        {"422 cut short", [&](auto path) { service.Cut("GET", path, 422, "{\"error\": {\"message\": \"M\"}}"); },
         0, kNoAnswer, "", Value()},
        {"200 in HTML", [&](auto path) { service.Reply("GET", path, HttpReplyBytes(200, "<html>")); }, 0,
         kNotTheService, "", Value()},
        {"5 MiB", [&](auto path) { service.Json("GET", path, 200, big); }, 0, kTooLarge, "", Value()},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string path = "/r/" + std::to_string(i);
        c.serve(path);
        const size_t before = Replies().size();
        {
            Frame frame("test", nullptr, nullptr);
            Value saved = global[g::g_modio_core_req_server];
            if (c.refused) global[g::g_modio_core_req_server] = FakeModService::RefusingBaseUrl().c_str();
            Send("GET", path, {}, Value(("data " + c.what).c_str()));
            global[g::g_modio_core_req_server] = saved;
        }
        ASSERT_TRUE(WaitForReplies(before + 1)) << c.what;
        game.Step(2);
        ASSERT_EQ(Replies().size(), before + 1) << c.what << ": once";
        const Reply& r = Replies().back();
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.errorText, c.errorText) << c.what << ": " << Value(b::string(r.errorText)).Text();
        EXPECT_EQ(r.data, Value(("data " + c.what).c_str())) << c.what;
        if (!c.field.empty()) {
            EXPECT_EQ(r.Field(c.field), c.value) << c.what << " " << r.json;
        }
        if (c.status == Value(0)) ExpectNoReply(r, c.what, c.errorText);
        EXPECT_TRUE(MapGone(r)) << c.what;
    }
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Value(b::ds_map_size(global[g::g_modio_req_tsl_http_map])).Real(), 0) << "every entry went";
    EXPECT_EQ(Value(b::ds_map_find_value(planted, "message")), Value("planted"));
    b::ds_map_destroy(planted);
}

// Outside the final report of its own request an event changes nothing: another request's, a
// progress report, a second final report.
TEST_F(ModioReplies, OnlyTheFirstFinalReportOfItsOwnRequestIsHandled) {
    service.Hold("/held");
    Send("GET", "/held", {}, "d");
    ASSERT_TRUE(StepUntil([&] { return service.Waiting() == 1; }));
    Frame frame("test", nullptr, nullptr);
    Value map = global[g::g_modio_req_tsl_http_map];
    const double id = Value(b::ds_map_find_first(map)).Real();
    global[g::g_modio_status] = 123;
    global[g::g_modio_error_text] = "before";
    EXPECT_EQ(Report(id + 1000, 0, "{\"id\": 1}", 200), Value(0)) << "no request of the client";
    EXPECT_EQ(Report(id, 1, Value(), 200), Value(0)) << "a progress report";
    EXPECT_EQ(Value(b::ds_map_size(map)).Real(), 1) << "the entry waits for the final report";
    EXPECT_TRUE(Replies().empty());
    EXPECT_EQ(Value(global[g::g_modio_status]), Value(123));
    EXPECT_EQ(Value(global[g::g_modio_error_text]), Value("before"));
    EXPECT_EQ(Report(id, 0, "{\"id\": 1}", 200), Value(1));
    ASSERT_EQ(Replies().size(), 1u);
    EXPECT_EQ(Replies()[0].Field("id"), Value(1));
    EXPECT_EQ(Replies()[0].data, Value("d"));
    EXPECT_EQ(Report(id, 0, "{\"id\": 2}", 500), Value(0)) << "a second report";
    EXPECT_EQ(Replies().size(), 1u);
    EXPECT_EQ(Value(global[g::g_modio_status]), Value(200));
    // The runtime's own report of the held request, once released, finds no entry either.
    service.Release();
    ASSERT_TRUE(StepUntil([] { return Async_PendingCount() == 0; }));
    EXPECT_EQ(Replies().size(), 1u);
}

// A callback may send at once: its own entry is gone and the new one is filed under its own id.
TEST_F(ModioReplies, ACallbackMaySendAgain) {
    service.Json("GET", "/first", 200, "{\"n\": 1}");
    service.Json("GET", "/second", 200, "{\"n\": 2}");
    OnReply() = [this] {
        if (Replies().size() == 1) {
            Value data = "from the callback";
            s::modio_core_req_start("GET", "/second");
            s::modio_core_req_send(Callback(), data);
        }
    };
    Send("GET", "/first");
    ASSERT_TRUE(WaitForReplies(2));
    EXPECT_EQ(Replies()[0].Field("n"), Value(1));
    EXPECT_EQ(Replies()[1].Field("n"), Value(2));
    EXPECT_EQ(Replies()[1].data, Value("from the callback"));
}

// A reply that never ends is answered 120 s of the game's clock after its request was sent, once;
// the reply that comes after all changes nothing.
TEST_F(ModioReplies, ARequestUnansweredFor120SecondsGetsNoReplyOnce) {
    service.Json("GET", "/slow", 200, "{\"id\": 9}");
    service.Hold("/slow");
    Send("GET", "/slow", {}, "slow");
    const double sent = Value(game.Global(g::current_time)).Real();
    ASSERT_TRUE(StepUntil([&] { return service.Waiting() == 1; }));
    while (Value(game.Global(g::current_time)).Real() - sent < 119900) game.Step(1);
    EXPECT_TRUE(Replies().empty()) << "not before 120 s";
    while (Value(game.Global(g::current_time)).Real() - sent < 120000) game.Step(1);
    game.Step(1);
    ASSERT_EQ(Replies().size(), 1u);
    ExpectNoReply(Replies()[0], "held", kNoAnswer);
    EXPECT_EQ(Replies()[0].data, Value("slow"));
    service.Release();
    ASSERT_TRUE(StepUntil([] { return Async_PendingCount() == 0; }));
    game.Step(2);
    EXPECT_EQ(Replies().size(), 1u);
    EXPECT_EQ(game.Global(g::g_modio_status), Value(0));
}

}  // namespace
}  // namespace modio_test
