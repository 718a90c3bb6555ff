// A panel's line of race information: the points and the time that counts (finish, running,
// carried from the checkpoints), in the colour of the player's state, held against the outlined
// text routine called alone with the expected line.
#include <string>

#include "hud_draw_room.h"
#include "tank_language.h"

namespace hud_test {
namespace {

class RaceLine : public HudDrawRoom {
protected:
    void SetUp() override {
        HudDrawRoom::SetUp();
        if (HasFatalFailure()) return;
        Helicopters(2);
        panel = Panel(1);
        // Where the panel of the second start position stands.
        at(panel)[v::x] = 480;
        at(panel)[v::y] = 956;
        global[g::gamemode] = "farfaraway";
    }
    void TearDown() override {
        global[g::gamemode] = "farfaraway";
        HudDrawRoom::TearDown();
    }
    void Times(double finish, double running, double carried) {
        global[g::finishtime][1] = finish;
        global[g::temptime][1] = running;
        global[g::checkpointtime][1] = carried;
    }
    std::vector<uint8_t> Line() {
        return Records([&] {
            b::draw_set_alpha(0.3);
            TSL_WITH(panel) { s::scr_gui_raceinfo(); }
            alphaAfter = CallBuiltin("draw_get_alpha").Real();
        });
    }
    std::vector<uint8_t> Expected(const std::string& text, double colour) {
        return Records([&] { s::draw_text_outline_ext_a(620, 1024, text.c_str(), 2, colour, 0); });
    }
    Value panel = -4;
    double alphaAfter = 0;
};

TEST_F(RaceLine, TheTimeThatCountsAndTheColour) {
    hud_tank_test::Language language("guiraceinfo", {});
    struct Case {
        const char* what;
        const char* mode;
        bool instance;
        double points, finish, running, carried;
        const char* text;
        double colour;
    };
    const Case cases[] = {
        {"before the first checkpoint", "farfaraway", true, 120, 0, 0, 0, "120 - time0", kYellow},
        {"the running time", "farfaraway", true, 45, 0, 12.5, 4, "45 - time12.50", kYellow},
        {"carried from the checkpoints", "farfaraway", true, 0, 0, 0, 31.25, "0 - time31.25", kYellow},
        {"the finish time stops the running one", "farfaraway", true, 9999, 61, 75.5, 30, "9999 - time61", kYellow},
        {"negative times count as not set", "alltogether", true, 9, -1, -2, 7.126, "9 - time7.13", kYellow},
        {"no player instance: grey", "farfaraway", false, 45, 0, 0, 0, "45 - time0", kGrey},
        {"campaign below the target", "sp_campaign", true, 149, 0, 20, 0, "149 - time20", kYellow},
        {"campaign at the target, without an instance", "sp_campaign", false, 150, 0, 20, 0, "150 - time20", kGreen},
        {"campaign far below, without an instance", "sp_campaign", false, 0, 0, 0, 0, "0 - time0", kYellow},
    };
    Value heli = global[g::player][1];
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        global[g::player][1] = c.instance ? heli : Value(-4);
        global[g::points][1] = c.points;
        Times(c.finish, c.running, c.carried);
        std::vector<uint8_t> line = Line();
        EXPECT_FALSE(line.empty()) << c.what;
        EXPECT_TRUE(line == Expected(c.text, c.colour)) << c.what << ": " << line.size() << " bytes";
        EXPECT_EQ(alphaAfter, 1) << c.what;
    }
    global[g::player][1] = heli;
    // The records tell the colours apart.
    global[g::points][1] = 45;
    Times(0, 0, 0);
    EXPECT_FALSE(Line() == Expected("45 - time0", kGrey));
}

// In an all-together race whose clock runs, a player not yet through shows the time he carries
// and this race's clock: the reading of his last checkpoint, taken in the race before a build
// round, stood on the line all through the next race.
TEST_F(RaceLine, AnAllTogetherRaceShowsTheRunningTime) {
    hud_tank_test::Language language("guiraceinfo", {});
    Value control = b::instance_find(o::obj_control, 0);
    ASSERT_TRUE(static_cast<bool>(b::instance_exists(control)));
    const Value race = at(control)[v::race], timing = global[g::timing];
    struct Case {
        const char* what;
        const char* mode;
        int race, timing, finished, done;   // the controller's race flag, the clock, the player's state
        double finish, reading, carried;
        const char* text;
    };
    // The clock stands at 1:05.20 in every case.
    const Case cases[] = {
        {"racing, a reading of the race before", "alltogether", 1, 1, 0, 0, 0, 23.45, 23.45, "7 - time88.65"},
        {"racing from the start", "alltogether", 1, 1, 0, 0, 0, 0, 0, "7 - time65.20"},
        {"through: the finish time", "alltogether", 1, 1, 1, 1, 70.5, 70.5, 5, "7 - time70.50"},
        {"done, not through: the reading", "alltogether", 1, 1, 0, 1, 0, 30, 30, "7 - time30"},
        {"the build round: the carried time", "alltogether", 0, 0, 0, 0, 0, 23.45, 23.45, "7 - time23.45"},
        {"the count-down: the carried time", "alltogether", 1, 0, 0, 0, 0, 23.45, 23.45, "7 - time23.45"},
        {"a turn race keeps its reading", "farfaraway", 1, 1, 0, 0, 0, 23.45, 23.45, "7 - time23.45"},
    };
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        at(control)[v::race] = c.race;
        global[g::timing] = c.timing;
        at(control)[v::mins] = 1;
        at(control)[v::secs] = 5;
        at(control)[v::msecs] = 20;
        global[g::finished][1] = c.finished;
        global[g::time_check][1] = c.done;
        global[g::points][1] = 7;
        Times(c.finish, c.reading, c.carried);
        EXPECT_TRUE(Line() == Expected(c.text, kYellow)) << c.what;
    }
    at(control)[v::race] = race;
    global[g::timing] = timing;
    at(control)[v::mins] = 0;
    at(control)[v::secs] = 0;
    at(control)[v::msecs] = 0;
    global[g::finished][1] = 0;
    global[g::time_check][1] = 0;
}

TEST_F(RaceLine, TheLabelComesFromTheLanguageDocument) {
    hud_tank_test::Language language("guiraceinfo", {{"0", "Zeit "}});
    global[g::points][1] = 30;
    Times(0, 8, 0);
    EXPECT_TRUE(Line() == Expected("30 - Zeit 8", kYellow));
}

}  // namespace
}  // namespace hud_test
