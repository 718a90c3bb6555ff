/*
 * Passes the three test scripts through one recorder, which notes the arguments and the running
 * event in a shared list before it asks the test for an answer. SetUp empties that list, the
 * answer and the captured HTTP lines, hooks the HTTP log and registers the scripts, all before the
 * game starts. Deliver raises an asynchronous event with async_load set to a given map. The
 * registry helpers read the nested map and its lists through the game's own builtins, inside a
 * Frame they open themselves.
 */
#include "callbacky_fixture.h"

#include <fstream>
#include <sstream>

#include "core/async.h"
#include "data/save_area.h"
#include "net/http.h"

namespace callbacky_test {

using namespace tsl;

namespace {

std::vector<std::string>& HttpLines() {
    static std::vector<std::string> lines;
    return lines;
}

Value Record(int who, const Args& args) {
    Call call;
    call.who = who;
    for (int i = 0; i < args.Count(); ++i) call.args.push_back(args[i]);
    call.eventType = Value(global[g::event_type]).Real();
    call.eventNumber = Value(global[g::event_number]).Real();
    // Noted before the answer runs, so an answer that reads Calls() finds its own call there: the
    // size is 1 during the first.
    Calls().push_back(call);
    if (!Answer()) return 0;
    return Answer()(call);
}

TSL_SCRIPT(test_callback_a) { return Record(0, args); }
TSL_SCRIPT(test_callback_b) { return Record(1, args); }
TSL_SCRIPT(test_callback_c) { return Record(2, args); }

}  // namespace

std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}

std::function<Value(const Call&)>& Answer() {
    static std::function<Value(const Call&)> answer;
    return answer;
}

void CallbackyFixture::SetUp() {
    ModioFixture::SetUp();
    Calls().clear();
    Answer() = nullptr;
    HttpLines().clear();
    Http_LogHook = [](const char* text) { HttpLines().push_back(text); };
    game.AddScript("test_callback_a", &tsl_Script_test_callback_a);
    game.AddScript("test_callback_b", &tsl_Script_test_callback_b);
    game.AddScript("test_callback_c", &tsl_Script_test_callback_c);
    game.Seed(0);
    StartGame(service.OptionsIni());
}

void CallbackyFixture::TearDown() {
    ModioFixture::TearDown();
    // The hook and the answer stay set through the base TearDown. The answer may capture a test's
    // locals by reference, so it must not outlive the test.
    Http_LogHook = nullptr;
    Answer() = nullptr;
    Calls().clear();
}

int CallbackyFixture::Script(int who) const {
    static const char* const names[] = {"test_callback_a", "test_callback_b", "test_callback_c"};
    return game.ScriptIndex(names[who]);
}

void CallbackyFixture::Deliver(int subtype, const Value& map) {
    Frame frame("test", nullptr, nullptr);
    const int32_t saved = g_AsyncLoad;
    g_AsyncLoad = map.Int();
    Event_PerformAsync(subtype);
    g_AsyncLoad = saved;
}

Value CallbackyFixture::Map(const std::vector<std::pair<std::string, Value>>& entries) {
    Frame frame("test", nullptr, nullptr);
    Value map = b::ds_map_create();
    for (const auto& [key, value] : entries) b::ds_map_set(map, key.c_str(), value);
    return map;
}

Value CallbackyFixture::List(double number) {
    Frame frame("test", nullptr, nullptr);
    // Event type leads to a map, event number in it to a list; a missing type has to stop here,
    // before the second lookup.
    Value byNumber = b::ds_map_find_value(global[g::g_callbacky_map], k::ev_other);
    if (is_undefined(byNumber)) return Value();
    return b::ds_map_find_value(byNumber, number);
}

int CallbackyFixture::Filed(double number) {
    Value list = List(number);
    if (is_undefined(list)) return 0;
    Frame frame("test", nullptr, nullptr);
    return b::ds_list_size(list).Int();
}

Value CallbackyFixture::YoungestRecord(double number) {
    Value list = List(number);
    Frame frame("test", nullptr, nullptr);
    if (is_undefined(list) || !(b::ds_list_size(list) > 0)) return Value();
    // Entries are stored as [script, b, a], so slot 1 is b.
    Value entry = b::ds_list_find_value(list, b::ds_list_size(list) - 1);
    return Value(entry.Peek(1));
}

int CallbackyFixture::HttpErrors() {
    int n = 0;
    // With position 0, rfind can match only at the start of the line.
    for (const std::string& line : HttpLines())
        if (line.rfind("HttpError:", 0) == 0) ++n;
    return n;
}

std::string CallbackyFixture::SavedFile(const std::string& name) const {
    char path[LOADSAVE_NAME_MAX];
    LoadSave_SaveFileName(path, sizeof path, name.c_str());
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<none>";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace callbacky_test
