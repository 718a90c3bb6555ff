// The build tutorial as a player meets it: a campaign saved with level 5 finished, continued from
// the title menu, level 5 restarted from its marker into its build round; the tutorial waits for a
// part in the inventory, walks through choosing and placing it on the place key, ends three seconds
// into its last step and stays gone in the race; and out through the pause page and the map.
#include <cmath>
#include <string>
#include <vector>

#include "campaign_walk.h"
#include "harness/call_recorder.h"

namespace tutorials_build_walk_test {
namespace {

using namespace tsl;
using campaign_test::kEnter;
using campaign_test::kEscape;
using campaign_test::kOverworld;
using campaign_test::kShift;
using campaign_test::kShopBlue;
using campaign_test::kTitleRoom;

constexpr int kLevelFive = 4;   // its index
constexpr int kLevelFiveRoom = 46;
constexpr int kHelpChime = 161;
constexpr int kPlaceKey = 69;    // E
constexpr int kKeyCapSprite = 494;

class BuildTutorialWalk : public tutorials_test::CampaignWalk {
protected:
    // The campaign as the game saved it with levels 1 to 5 open and a time for level 5, and the
    // title the player comes back to.
    void SavedWithLevelFiveTimed() {
        SavedThenTitle([] {
            global[g::sp_room] = 4;
            global[g::sp_leveltime][kLevelFive] = 41.5;
            s::qs_set(global[g::sp_leveltime_list], 0, global[g::sp_leveltime]);
            s::qs_map_replace(global[g::gamestate_sp], "leveltimes", s::qs_list_write(global[g::sp_leveltime_list]));
        });
    }
    Value Help(VarId var) const { return game.Get(First(o::obj_build_help), var); }

    // One frame with what it drew and played.
    struct Seen {
        std::vector<gui_test::DrawCall> texts, sprites;
        int chimes = 0;
        bool Text(const std::string& t) const {
            for (const gui_test::DrawCall& c : texts)
                if (c.Text(2) == t) return true;
            return false;
        }
        // The text's last draw: the fill over its outline.
        const gui_test::DrawCall* At(const std::string& t) const {
            const gui_test::DrawCall* last = nullptr;
            for (const gui_test::DrawCall& c : texts)
                if (c.Text(2) == t) last = &c;
            return last;
        }
    };
    Seen Frame1(int key = 0) {
        CallRecorder sounds({"audio_play_sound"});
        gui_test::DrawSpy spy;
        if (key) game.KeyDown(key);
        game.Step(1);
        if (key) game.KeyUp(key);
        Seen seen;
        seen.texts = spy.Of("draw_text");
        seen.sprites = spy.Of("draw_sprite_ext");
        for (const RecordedCall& c : sounds.Of("audio_play_sound")) seen.chimes += c.Arg(0) == kHelpChime;
        return seen;
    }
    static const char* const kLines[];
};

const char* const BuildTutorialWalk::kLines[] = {
    "Great! look at your inventory.", "And CHOOSE a nice ramp.", "Perfect!", "Now PLACE it in a smart position.",
    "Allright.", "When you are done", "Hold "};

// The size class of a drawn font: the game's font phase (`fntid`) changes from frame to frame, so
// any phase's font of the size counts.
int SizeClass(int font) {
    Frame frame("test", nullptr, nullptr);
    const std::pair<int, GlobalId> sizes[] = {{2, g::fnt}, {3, g::fntl}, {6, g::fntm}};
    for (const auto& [size, list] : sizes)
        for (int phase = 0; phase < 3; ++phase)
            if (Value(global[list][phase]) == font) return size;
    return -1;
}

void ExpectLine(const gui_test::DrawCall* c, double x, double y, int size) {
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->Arg(0), x);
    EXPECT_DOUBLE_EQ(c->Arg(1), y);
    EXPECT_EQ(c->colour, static_cast<uint32_t>(kShopBlue));
    EXPECT_EQ(SizeClass(c->font), size);
}

TEST_F(BuildTutorialWalk, LevelFiveRestartedThroughTheBuildTutorialAndOut) {
    Boot(104);
    game.WaitForAudioGroups();
    SavedWithLevelFiveTimed();
    if (HasFatalFailure()) return;

    ContinueToMap();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Global(g::sp_room), Value(4));

    // Level 5's marker: finished, its build choice on "Restart track", a build start in room 46.
    ClickLevelAndWait(5);
    if (HasFatalFailure()) return;
    EXPECT_EQ(S(5, v::selected), Value(0));
    ArmStarts();
    game.KeyTap(kEnter);
    ASSERT_TRUE(game.StepToRoom(kLevelFiveRoom, 4));
    EXPECT_EQ(StartedMode(), 1);
    ASSERT_TRUE(StepUntil([&] { return Control(v::build) == Value(1); }, 60)) << "the build round, a second after a race that ends at once";
    ASSERT_EQ(Count(o::obj_build_help), 1);

    // Nothing while the inventory is empty.
    for (int k = 0; k < 40; ++k) {
        Seen seen = Frame1();
        for (const char* line : kLines) ASSERT_FALSE(seen.Text(line)) << line << " at frame " << k;
        ASSERT_EQ(seen.chimes, 0);
    }
    EXPECT_EQ(Help(v::active), Value(0));

    // A part in the inventory as a crate gives it: step 0 in the next frame, with the chime.
    {
        Frame frame("test", nullptr, nullptr);
        s::qs_list_add(global[g::partslist][0], o::obj_ramp_3x1.index);
        s::qs_list_add(global[g::cat_info][0], 1);
        s::qs_list_add(global[g::part_info][0], 0);
        ASSERT_EQ(global[g::kb_key_place], Value(kPlaceKey));
        ASSERT_EQ(global[g::kb_key_cardone], Value(kShift));
    }
    Seen opening = Frame1();
    EXPECT_EQ(opening.chimes, 1);
    ExpectLine(opening.At(kLines[0]), 640, 280, 3);
    ExpectLine(opening.At(kLines[1]), 640, 340, 3);
    Seen again = Frame1();
    EXPECT_EQ(again.chimes, 0) << "the opening sound plays once";
    EXPECT_TRUE(again.Text(kLines[0]));

    // E: step 1 drawn in the same frame as step 0 it passes, its second line in size class 6.
    Seen perfect = Frame1(kPlaceKey);
    EXPECT_EQ(perfect.chimes, 1);
    ExpectLine(perfect.At(kLines[2]), 640, 280, 3);
    ExpectLine(perfect.At(kLines[3]), 640, 340, 6);
    EXPECT_EQ(Help(v::next), Value(1));

    // A second E inside the half second changes nothing.
    game.Step(5);
    Seen early = Frame1(kPlaceKey);
    EXPECT_EQ(early.chimes, 0);
    EXPECT_TRUE(early.Text(kLines[2]));
    EXPECT_EQ(Help(v::next), Value(1));
    game.Step(10);

    // E again: the last step, with "Hold " and the Shift cap 12 pixels to its right.
    Seen last = Frame1(kPlaceKey);
    EXPECT_EQ(last.chimes, 1);
    ExpectLine(last.At(kLines[4]), 640, 280, 3);
    ExpectLine(last.At(kLines[5]), 640, 340, 3);
    const gui_test::DrawCall* hold = last.At(kLines[6]);
    ASSERT_NE(hold, nullptr);
    EXPECT_DOUBLE_EQ(hold->Arg(1), 400);
    EXPECT_EQ(SizeClass(hold->font), 3);
    {
        const gui_test::DrawCall* cap = nullptr;
        for (const gui_test::DrawCall& c : last.sprites)
            if (c.Arg(0) == kKeyCapSprite) cap = &c;
        ASSERT_NE(cap, nullptr) << "the done key's cap";
        double tw, kw;
        {
            Frame frame("test", nullptr, nullptr);
            b::draw_set_font(hold->font);
            tw = Value(b::string_width("Hold ")).Real();
            kw = Value(s::key_width(global[g::gp_key_cardone], global[g::kb_key_cardone], 0, 3)).Real();
        }
        const double px = 640 - (kw + 12) / 2;
        EXPECT_DOUBLE_EQ(hold->Arg(0), px) << "the line centred with the cap's width at size class 3";
        EXPECT_DOUBLE_EQ(cap->Arg(3), 434);
        // "Shift" is five letters: a cap of 28 + 20 x 5 pixels, drawn about its middle.
        EXPECT_DOUBLE_EQ(cap->Arg(2) - 64, px + tw / 2 + 12);
    }
    EXPECT_EQ(Help(v::next), Value(2));

    // Three seconds later the sequence is over.
    game.Step(89);
    EXPECT_EQ(Help(v::active), Value(1));
    game.Step(1);
    EXPECT_EQ(Help(v::active), Value(0));
    EXPECT_EQ(Help(v::tutdone), Value(1));
    for (int k = 0; k < 30; ++k) {
        Seen seen = Frame1(k == 10 ? kPlaceKey : 0);
        for (const char* line : kLines) ASSERT_FALSE(seen.Text(line)) << line;
    }

    // The done key held ends the build round; the race shows nothing of it either.
    game.KeyDown(kShift);
    bool raced = StepUntil([&] { return Control(v::race) == Value(1); }, 200);
    game.KeyUp(kShift);
    ASSERT_TRUE(raced);
    for (int k = 0; k < 30; ++k) {
        Seen seen = Frame1();
        for (const char* line : kLines) ASSERT_FALSE(seen.Text(line)) << line;
        ASSERT_EQ(seen.chimes, 0);
    }
    EXPECT_EQ(Help(v::tutdone), Value(1));
    EXPECT_EQ(Help(v::next), Value(0)) << "the end of the build round started it over";

    // Escape, "Exit to worldmap", then the map's "exit": the title.
    ExitToTitle();
}

}  // namespace
}  // namespace tutorials_build_walk_test
