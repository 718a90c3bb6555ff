/*
 * Runs the game against the fake service and records what the client hands back. Tests send a
 * request or report an HTTP event; the client then calls the script test_modio_reply, which copies
 * the reply into a list that tests wait on and inspect. The list and the optional hook are
 * function statics, since the script has no fixture to reach, so SetUp resets both for each test.
 * Calls into game code run inside a Frame.
 */
#include "modio_fixture.h"

#include "core/async.h"

namespace modio_test {

using namespace tsl;

std::vector<Reply>& Replies() {
    static std::vector<Reply> replies;
    return replies;
}
std::function<void()>& OnReply() {
    static std::function<void()> hook;
    return hook;
}

TSL_SCRIPT(test_modio_reply) {
    Reply r;
    r.status = global[g::g_modio_status];
    r.errorText = global[g::g_modio_error_text];
    r.map = Value(args[0]).Real();
    r.json = Value(b::json_encode(args[0])).Text();
    r.data = args[1];
    Value map = args[0];
    Value n = b::ds_map_size(map);
    Value key = b::ds_map_find_first(map);
    for (Value i = 0; i < n; ++i) {
        // Keys are turned into text first, so an entry with a numeric key can be looked up by
        // string too.
        r.fields[Value(b::string(key)).Text()] = b::ds_map_find_value(map, key);
        key = b::ds_map_find_next(map, key);
    }
    // The error shape the client makes for a request without a result nests a map.
    if (b::ds_map_exists(map, "error") && is_real(r.Field("error")) && b::ds_exists(r.Field("error"), k::ds_type_map)) {
        r.fields["error.code"] = b::ds_map_find_value(r.Field("error"), "code");
        r.fields["error.message"] = b::ds_map_find_value(r.Field("error"), "message");
    }
    // Set after the JSON and the fields were copied, so the mark shows in neither.
    b::ds_map_set(args[0], "test_modio_mark", 1);
    Replies().push_back(r);
    // The reply is already in the list, so the hook can read it as the last one.
    if (OnReply()) OnReply()();
    return 0;
}

bool MapGone(const Reply& reply) {
    Frame frame("test", nullptr, nullptr);
    // The index alone is not enough, as a destroyed map's index can be given to a new map; that
    // one lacks the mark, so the reply's map still counts as gone.
    return !(b::ds_exists(reply.map, k::ds_type_map) && b::ds_map_exists(reply.map, "test_modio_mark"));
}

Value CallBuiltin(const char* name, std::vector<Value> args) {
    int id = Code_FindFunctionId(name);
    EXPECT_GE(id, 0) << name;
    std::vector<RValue*> argv;
    // Points into args, which is this function's own copy and stays unchanged until the call
    // returns.
    for (Value& a : args) argv.push_back(&a.v);
    Value result;
    if (id >= 0) Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), id, argv.data());
    return result;
}

void ModioFixture::SetUp() {
    Replies().clear();
    OnReply() = nullptr;
    game.AddScript("test_modio_reply", &tsl_Script_test_modio_reply);
}

void ModioFixture::TearDown() {
    service.Release();
    game.Finish();
    OnReply() = nullptr;
}

void ModioFixture::StartGame(const std::string& optionsIni, std::vector<std::string> extraArgs) {
    // A failed ASSERT leaves only this function, but when it happens during SetUp gtest skips the
    // test body and still runs TearDown.
    ASSERT_TRUE(game.StartWithOptionsIni(optionsIni, std::move(extraArgs))) << game.Error();
    ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
}

void ModioFixture::Send(const char* method, const std::string& path, const std::function<void()>& fields,
                        const Value& data) {
    Frame frame("test", nullptr, nullptr);
    s::modio_core_req_start(method, path.c_str());
    // Runs in the Frame opened above, so the function passed in needs none of its own.
    if (fields) fields();
    s::modio_core_req_send(Callback(), data);
}

std::string ModioFixture::BuiltBytes() {
    Frame frame("test", nullptr, nullptr);
    Value buffer = global[g::g_modio_core_req_buf];
    std::string out;
    // The position, not the size, ends the body: the buffer can be larger and hold older bytes
    // behind it. Peeking leaves the position alone, so parts can still be added afterwards.
    const int n = b::buffer_tell(buffer).Int();
    for (int i = 0; i < n; ++i) out += (char)b::buffer_peek(buffer, i, k::buffer_u8).Int();
    return out;
}

::testing::AssertionResult ModioFixture::StepUntil(const std::function<bool()>& done) {
    return modio_wait::StepUntil(game, service, done, [] {
        const size_t n = Replies().size();
        std::string out = "the test's callback was given " + std::to_string(n) + (n == 1 ? " reply" : " replies");
        if (!Replies().empty()) {
            const Reply& last = Replies().back();
            out += ", the last " + ::testing::PrintToString(last.status) + " " + last.json;
        }
        return out;
    });
}

Value ModioFixture::Report(double id, double transferStatus, const Value& body, double httpStatus) {
    Frame frame("test", nullptr, nullptr);
    Value event = b::ds_map_create();
    b::ds_map_set(event, "id", id);
    b::ds_map_set(event, "status", transferStatus);
    // An undefined body leaves the entry out altogether, so the handler meets an event without
    // "result".
    if (!is_undefined(body)) b::ds_map_set(event, "result", body);
    b::ds_map_set(event, "http_status", httpStatus);
    const int32_t saved = g_AsyncLoad;
    g_AsyncLoad = event.Int();
    Value handled;
    // The handler runs as obj_modio. Without an instance the block is skipped and the result keeps
    // its initial value.
    TSL_WITH(o::obj_modio) { handled = s::modio_async_http(); }
    // Put back before the event map is destroyed, so the global is not left naming a dead map.
    g_AsyncLoad = saved;
    b::ds_map_destroy(event);
    return handled;
}

}  // namespace modio_test
