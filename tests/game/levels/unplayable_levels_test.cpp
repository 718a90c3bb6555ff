// A party's custom level that cannot be raced when its room starts (its text no level, its file
// gone, no start or no finish in it) is refused there: the player is told why, and the game goes
// back to the title menu instead of waiting in the room for a race that never comes.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/levels/level_room.h"
#include "harness/call_recorder.h"

namespace levels_test {
namespace {

constexpr int kTitleRoom = 1;

struct Unplayable {
    const char* what;
    std::function<void(SaveAreaFiles&)> choose;   // the party's choice, as it stands at the room start
    std::string message;
};

// A level text with the start alone.
std::string StartOnly() {
    LevelDoc doc;
    doc.Add({"cpobj", "cpobjx", "cpobjy"}, {"obj_platform_startpos", 312, 600});
    return doc.Text();
}

void HostsText(const std::string& text) {
    global[g::levelgroup] = 1;
    global[g::custom_level_json_str] = text.c_str();
    global[g::custom_level_remote_name] = "docks";
}

void Downloaded(double id) {
    global[g::levelgroup] = 2;
    global[g::dl_level_id] = Value::Array(id);
    global[g::dl_levelname] = Value::Array("cliffs");
    global[g::dl_level_count] = 1;
}

TEST(UnplayableLevels, AreRefusedAtTheirRoomStartWithAMessage) {
    const Unplayable cases[] = {
        {"a level text that is no level", [](SaveAreaFiles&) { HostsText("{\"destobj\":"); },
         "This level could not be loaded: docks"},
        {"a level text without a finish", [](SaveAreaFiles&) { HostsText(StartOnly()); },
         "This level has no start or no finish: docks"},
        {"an own level whose file is gone",
         [](SaveAreaFiles&) {
             global[g::levelgroup] = 1;
             global[g::custom_levelname] = Value::Array("gone");
         },
         "This level could not be loaded: gone"},
        {"a downloaded level no longer installed", [](SaveAreaFiles&) { Downloaded(4242); },
         "This level could not be loaded: cliffs"},
        {"a downloaded level installed without a finish",
         [](SaveAreaFiles& files) {
             files.Write("modio/mods/4243/data/level.dat", StartOnly());
             Downloaded(4243);
         },
         "This level has no start or no finish: cliffs"},
    };
    for (const Unplayable& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game;
        SaveAreaFiles files;
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(kTitleRoom, 30));
        game.Step(2);
        auto messages = std::make_unique<CallRecorder>(
            std::vector<std::string>{"show_message"},
            std::map<std::string, CallRecorder::StandIn>{{"show_message", [](const std::vector<Value>&) { return Value(); }}});
        {
            Frame frame("test", nullptr, nullptr);
            global[g::gamemode] = "alltogether";
            global[g::currentlevel] = 0;
            global[g::gameroom] = kEditorRoom;
            c.choose(files);
            o::obj_control[v::playingcustom] = 1;
            global[g::loading_custom_level] = 1;
            b::room_goto(kEditorRoom);
        }
        ASSERT_TRUE(game.StepToRoom(kEditorRoom, 5));
        EXPECT_TRUE(game.StepToRoom(kTitleRoom, 10)) << "back to the title menu";
        const std::vector<RecordedCall> shown = messages->Of("show_message");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(std::string(Value(shown[0].args[0]).Text()), c.message);
        EXPECT_EQ(game.Global(g::loading_custom_level), Value(0));
        messages.reset();
        game.Finish();
    }
}

}  // namespace
}  // namespace levels_test
