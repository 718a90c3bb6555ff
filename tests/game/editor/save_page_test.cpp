// The editor's save page as a player uses it: the name typed into its field and confirmed, then
// its save button. A name is saved as a plain file name of the levels folder, every letter as
// typed; a name of nothing is refused on the page, with its message, and nothing is written. A
// level file the save area refuses (a folder in its way, a read-only folder, a full disk) is said
// on the console and on the page, which stays for another try; the old file and the level list
// stay as they were. "Exit Editor" whose file is refused keeps the editor once, with the notice.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor_room.h"
#include "harness/console_capture.h"
#include "harness/write_obstacles.h"
#include "title_menu_fixture.h"

namespace editor_test {
namespace save_page {

namespace fs = std::filesystem;

constexpr int kBackspace = 8;
// As the label shows it: in capitals.
const char* const kNameNeeded = "A LEVEL NEEDS A NAME";

class SavePage : public title_menu_test::TitleMenu {
protected:
    // The small editor room with a start and a finish, its menu open on the save page.
    void SetUp() override {
        game.Seed(91);
        Start(true);
        if (HasFatalFailure()) return;
        {
            Frame frame("test", nullptr, nullptr);
            global[g::leveledit] = 1;
            global[g::playerpad][0] = 69;
            b::room_goto(kSmallRoom);
        }
        ASSERT_TRUE(game.StepToRoom(kSmallRoom, 10));
        game.Step(12);
        {
            Frame frame("test", nullptr, nullptr);
            Value editor = b::instance_find(o::obj_level_editor, 0);
            b::instance_create_layer(312, 600, "instances", o::obj_platform_startpos);
            b::instance_create_layer(1416, 600, "instances", o::obj_platform_finish);
            TSL_WITH(editor) s::scr_open_editor_menu();
        }
        game.Step(3);
        ASSERT_TRUE(Shows(v::mr_leveledit));
        Choose(Find("button", "Save"));
        ASSERT_TRUE(Shows(v::mr_savelevel));
    }
    int Find(const std::string& kind, const std::string& text = "") const {
        std::vector<title_menu_test::Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == kind && (text.empty() || items[i].Text() == text)) return (int)i;
        return -1;
    }
    // The field opened, emptied, the name typed and confirmed; then the save button.
    void SaveAs(const std::string& name) {
        Choose(Find("field"));
        for (int k = 0; k < 20; ++k) Press(kBackspace, 1);
        game.Type(name);
        game.Step(2);
        Press(kAccept);
        Choose(Find("button"));
    }
    // The level list the index made, in its order.
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        const int listed = Value(game.Global(g::custom_level_tot_count)).Int();
        for (int i = 0; i < listed; ++i) names.push_back(Value(Value(game.Global(g::custom_levelname))[i]).Text());
        return names;
    }
    // One more part in the level, so that its next file differs from the last.
    void AddPart(double x) {
        Frame frame("test", nullptr, nullptr);
        Value part = b::instance_create_layer(x, 600, "instances", o::obj_platform_1x1);
        at(part)[v::cat] = 0;
        at(part)[v::part] = 0;
    }
    static std::string Upper(std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        return text;
    }
    std::vector<std::string> LevelFiles() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const fs::directory_entry& e : fs::directory_iterator(SavePath("my_levels"), error))
            names.push_back(e.path().filename().string());
        return names;
    }
};

TEST_F(SavePage, NamesAreSavedAsShownAndAnEmptyOneIsRefused) {
    struct Case {
        const char* typed;
        const char* file;   // nullptr: refused
    };
    const Case cases[] = {
        {"run1", "run1.dat"},
        {"Run2", "Run2.dat"},
        {"../a/b", "___a_b.dat"},
        {".hidden", "_hidden.dat"},
        {"", nullptr},
        {"  ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        const std::vector<std::string> before = LevelFiles();
        SaveAs(c.typed);
        if (!c.file) {
            EXPECT_TRUE(Shows(v::mr_savelevel)) << "the page stays";
            EXPECT_GE(Find("label", kNameNeeded), 0) << "and says why";
            EXPECT_EQ(LevelFiles(), before) << "nothing is written";
            continue;
        }
        EXPECT_TRUE(Shows(v::mr_leveledit)) << "saved";
        EXPECT_NE(SaveFile(std::string("my_levels/") + c.file).find("\"obj_platform_finish\""), std::string::npos);
        Choose(Find("button", "Save"));
        ASSERT_TRUE(Shows(v::mr_savelevel));
        EXPECT_EQ(Find("label", kNameNeeded), -1);
    }
    for (const std::string& name : LevelFiles()) EXPECT_NE(name[0], '.') << name;
}

using Obstacle = std::function<std::unique_ptr<harness::WriteObstacle>(const std::string&)>;

struct Refusal {
    const char* what;
    const char* name;   // the name typed: an earlier level's (its old file kept) or a new one
    Obstacle make;
};

const Refusal kRefusals[] = {
    {"a read-only folder", "kept",
     [](const std::string& f) { return std::make_unique<harness::ReadOnlyFolder>(f); }},
    {"a full disk", "kept", [](const std::string& f) { return std::make_unique<harness::FullDisk>(f); }},
    {"a folder in the way", "blocked",
     [](const std::string& f) { return std::make_unique<harness::FolderInTheWay>(f); }},
};

// An earlier level saved, the level changed, then saved while the save area refuses its file: one
// console line with the file and the reason, the page kept with its notice, the old file as it
// was and the list unchanged. Writable again, the same save goes through and the editor's page
// comes back; the notice is gone the next time the page opens.
TEST_F(SavePage, ARefusedFileIsSaidAndThePageStaysWithTheOldLevelKept) {
    SaveAs("kept");
    ASSERT_TRUE(Shows(v::mr_leveledit));
    ASSERT_EQ(Listed(), std::vector<std::string>{"kept"});
    double x = 500;
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(std::string(r.name) + " with " + r.what);
        const std::string file = std::string("my_levels/") + r.name + ".dat";
        const std::string old = SaveFile("my_levels/kept.dat");
        AddPart(x += 100);
        Choose(Find("button", "Save"));
        ASSERT_TRUE(Shows(v::mr_savelevel));
        std::string console;
        {
            std::unique_ptr<harness::WriteObstacle> obstacle = r.make(SavePath(file));
            if (!obstacle->Reason()) {
                ADD_FAILURE() << r.what << " cannot be arranged here";
                continue;
            }
            console = harness::CaptureConsole([&] { SaveAs(r.name); });
            const std::string said = "ERROR!!! :: Failed to write file: " + SavePath(file) + ": " + obstacle->Reason();
            EXPECT_EQ(harness::CountOf(console, said), 1) << console;
            EXPECT_TRUE(Shows(v::mr_savelevel)) << "the page stays";
            EXPECT_GE(Find("label", Upper(std::string("The level was not saved: ") + obstacle->Reason())), 0)
                << "and says so";
            EXPECT_EQ(SaveFile("my_levels/kept.dat"), old) << "the old level as it was";
            EXPECT_EQ(Listed(), std::vector<std::string>{"kept"}) << "the list as the folder holds it";
        }
        EXPECT_FALSE(fs::exists(SavePath(file + ".tmp"))) << "no half-written file";
        // Writable again: the same name, typed again, is saved.
        console = harness::CaptureConsole([&] { SaveAs(r.name); });
        EXPECT_EQ(console.find("Failed to write file"), std::string::npos) << console;
        EXPECT_TRUE(Shows(v::mr_leveledit)) << "saved";
        EXPECT_NE(SaveFile(file), std::string(r.name) == "kept" ? old : std::string()) << "the new level";
        std::vector<std::string> listed = Listed();
        std::sort(listed.begin(), listed.end());
        const std::vector<std::string> expected =
            std::string(r.name) == "kept" ? std::vector<std::string>{"kept"} : std::vector<std::string>{"blocked", "kept"};
        EXPECT_EQ(listed, expected);
    }
    Choose(Find("button", "Save"));
    ASSERT_TRUE(Shows(v::mr_savelevel));
    for (const title_menu_test::Item& item : Items())
        EXPECT_EQ(item.Text().find("NOT SAVED"), std::string::npos) << "the notice went with its save";
}

// After the notice the player goes on: another name is saved at once, or the way back leads to
// the editor's page, without the notice, and Continue to editing.
TEST_F(SavePage, AfterARefusedFileThePlayerSavesAnotherNameOrGoesOnEditing) {
    for (bool another : {true, false}) {
        SCOPED_TRACE(another ? "another name" : "back to editing");
        harness::FolderInTheWay obstacle(SavePath("my_levels/blocked.dat"));
        ASSERT_TRUE(obstacle.Reason());
        SaveAs("blocked");
        ASSERT_TRUE(Shows(v::mr_savelevel));
        ASSERT_GE(Find("label", "THE LEVEL WAS NOT SAVED: IS A DIRECTORY"), 0);
        if (another) {
            SaveAs("elsewhere");
            EXPECT_TRUE(Shows(v::mr_leveledit)) << "saved";
            EXPECT_NE(SaveFile("my_levels/elsewhere.dat").find("\"obj_platform_finish\""), std::string::npos);
            EXPECT_EQ(Listed(), std::vector<std::string>{"elsewhere"});
            Choose(Find("button", "Save"));
            continue;
        }
        Press(kBack);
        ASSERT_TRUE(Shows(v::mr_leveledit)) << "the editor's page";
        for (const title_menu_test::Item& item : Items())
            EXPECT_EQ(item.Text().find("NOT SAVED"), std::string::npos) << "the notice stays with its page";
        Choose(Find("button", "Continue"));
        game.Step(2);
        EXPECT_EQ(Command_InstanceNumber(o::obj_menu.index), 0) << "editing";
        EXPECT_EQ(game.Global(g::pause), Value(0));
        EXPECT_EQ(Command_InstanceNumber(o::obj_level_editor.index), 1);
    }
}

// "Exit Editor" saves the level as "Save" before the game restarts. Its file refused, the editor
// stays, its page saying so and how to leave without the level; a save under another name goes
// through and takes the notice away; Exit Editor twice with the file still refused leaves.
TEST_F(SavePage, ExitEditorWhoseFileIsRefusedKeepsTheEditorOnce) {
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_leveledit));
    harness::FolderInTheWay obstacle(SavePath("my_levels/Save.dat"));
    ASSERT_TRUE(obstacle.Reason());
    const char* const kNotice = "THE LEVEL WAS NOT SAVED: IS A DIRECTORY";
    const char* const kHow = "EXIT EDITOR AGAIN TO LEAVE WITHOUT IT";
    std::string console = harness::CaptureConsole([&] { Choose(Find("button", "Exit Editor")); });
    EXPECT_EQ(harness::CountOf(console, "ERROR!!! :: Failed to write file: " + SavePath("my_levels/Save.dat") +
                                            ": Is a directory"),
              1)
        << console;
    game.Step(3);
    ASSERT_EQ(game.Global(g::room), Value(kSmallRoom)) << "still in the editor";
    ASSERT_TRUE(Shows(v::mr_leveledit));
    EXPECT_GE(Find("label", kNotice), 0);
    EXPECT_GE(Find("label", kHow), 0);

    Choose(Find("button", "Save"));
    ASSERT_TRUE(Shows(v::mr_savelevel));
    SaveAs("rescued");
    ASSERT_TRUE(Shows(v::mr_leveledit));
    EXPECT_NE(SaveFile("my_levels/rescued.dat").find("\"obj_platform_finish\""), std::string::npos);
    EXPECT_EQ(Find("label", kNotice), -1) << "saved after all";

    Choose(Find("button", "Exit Editor"));
    game.Step(3);
    ASSERT_EQ(game.Global(g::room), Value(kSmallRoom)) << "refused again: told again";
    ASSERT_GE(Find("label", kNotice), 0);
    Choose(Find("button", "Exit Editor"));
    for (int k = 0; k < 30 && !(game.Global(g::room) == Value(1) && Command_InstanceNumber(o::obj_menu.index) == 1); ++k)
        game.Step(1);
    EXPECT_EQ(game.Global(g::room), Value(1)) << "left without it: the title menu";
    EXPECT_TRUE(fs::is_directory(SavePath("my_levels/Save.dat"))) << "nothing in the folder's place";
}

}  // namespace save_page
}  // namespace editor_test
