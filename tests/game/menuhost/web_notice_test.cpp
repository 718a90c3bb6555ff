// A web page opened from the menus on a machine with no opener: no report and no system window
// over the game, but a notice in the menu with the page's address, gone after a while.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "draw_spy.h"
#include "game/gui/drawn_boxes.h"
#include "game_code.h"
#include "harness/game_harness.h"

namespace menuhost_test {
namespace {

using namespace tsl;

TEST(WebNotice, APageThatCannotOpenShowsItsAddressInTheMenu) {
    GameHarness game;
    game.Seed(7);   // the game's clock is the harness's, frame by frame
    ASSERT_TRUE(game.Start()) << game.Error();
    ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
    game.Step(1);
    // A PATH holding no opener; put back however the test ends.
    std::string saved = getenv("PATH") ? getenv("PATH") : "";
    std::string empty = (std::filesystem::temp_directory_path() / "scrivlet_no_opener").string();
    std::filesystem::create_directories(empty);
    setenv("PATH", empty.c_str(), 1);
    struct Restore {
        std::string path;
        ~Restore() { setenv("PATH", path.c_str(), 1); }
    } restore{saved};

    const char* url = "https://example.com/mods/track";
    Value opened;
    {
        Frame frame("test", nullptr, nullptr);
        opened = s::scr_open_web_page(url);
    }
    EXPECT_EQ(opened, Value(0)) << "not opened";
    Value text = game.Get(o::obj_menu, v::web_notice_text);
    ASSERT_TRUE(is_string(text));
    EXPECT_NE(std::string(text.Text()).find(url), std::string::npos) << text.Text();
    {
        gui_test::DrawSpy spy;
        game.Step(1);
        bool drawn = false;
        for (const gui_test::DrawCall& c : spy.calls)
            drawn |= (c.name == "draw_text" || c.name == "draw_text_transformed_color") &&
                     c.Text(2).find(url) != std::string::npos;
        EXPECT_TRUE(drawn) << "the menu shows the address";
    }
    {
        // Clear of the title menu's header and buttons.
        gui_test::DrawnBoxes boxes;
        game.Step(1);
        EXPECT_EQ(boxes.TextsWith(url).size(), 1u);
        EXPECT_EQ(boxes.Overlapping(), std::vector<std::string>());
    }
    // From its third drawing on, the outlined text is replayed from the ring kept at its second,
    // past the builtins the spy watches: the notice's draw keeps its text until its time is up, and
    // drops it then.
    game.Step(267);   // nine seconds in, at the title's 30 frames a second
    const Value kept = game.Get(o::obj_menu, v::web_notice_text);
    EXPECT_EQ(std::string(is_string(kept) ? kept.Text() : ""), std::string(text.Text()))
        << "still shown at nine seconds, time to type it in";
    game.Step(62);    // past ten seconds
    EXPECT_EQ(game.Get(o::obj_menu, v::web_notice_text), Value("")) << "the notice goes after ten seconds";
    game.Finish();
}

}  // namespace
}  // namespace menuhost_test
