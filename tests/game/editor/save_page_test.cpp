// The editor's save page as a player uses it: the name typed into its field and confirmed, then
// its save button. A name is saved as a plain file name of the levels folder, every letter as
// typed; a name of nothing is refused on the page, with its message, and nothing is written.
#include <filesystem>
#include <string>
#include <vector>

#include "editor_room.h"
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

}  // namespace save_page
}  // namespace editor_test
