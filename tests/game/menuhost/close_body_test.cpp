// The close call on the packed game: one confirmation of a close button closes every screen that
// made one, with the menu's back sound for each, and brings the menu back on the page that fits
// the room where no menu is left.
#include <gtest/gtest.h>

#include <vector>

#include "game_code.h"
#include "harness/builtin_spy.h"
#include "harness/game_harness.h"

using namespace tsl;

namespace {

const int kBackSound = 164;
const int kOverworldRoom = 41;

// The sounds played while it lives, by asset.
class SoundSpy {
public:
    SoundSpy() {
        Instance() = this;
        original_ = TakeOverBuiltin("audio_play_sound", &Play);
    }
    ~SoundSpy() {
        Function_TakeOver("audio_play_sound", original_);
        Instance() = nullptr;
    }
    int Count(int sound) const {
        int n = 0;
        for (int s : played_) n += s == sound;
        return n;
    }

private:
    static SoundSpy*& Instance() {
        static SoundSpy* spy = nullptr;
        return spy;
    }
    static void Play(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        SoundSpy* spy = Instance();
        spy->played_.push_back(argc > 0 ? Value(args[0]).Int() : -1);
        spy->original_(result, self, other, argc, args);
    }
    std::vector<int> played_;
    BuiltinFunction original_ = nullptr;
};

class CloseBody : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
        // What the car selects of the hot-seat list read until the players' area sets them.
        Frame frame("test", nullptr, nullptr);
        Value locked, chosen, zeros, names, colours;
        for (int n = 0; n < 20; ++n) {
            chosen[n] = 0;
            if (n < 17) locked[n] = 0;
        }
        for (int p = 0; p < 4; ++p) {
            zeros[p] = 0;
            names[p] = "player";
            colours[p] = 255;
        }
        global[g::car_locked] = locked;
        global[g::carchosen] = chosen;
        global[g::carselected] = zeros;
        global[g::playercartype] = zeros;
        global[g::playerdummy] = zeros;
        global[g::dummycar] = chosen;
        global[g::playername] = names;
        global[g::playercolour] = colours;
        global[g::playercount] = 2;
    }
    void GoTo(int room) {
        {
            Frame frame("test", nullptr, nullptr);
            b::room_goto(room);
        }
        game.Step(2);
        ASSERT_EQ(game.Global(g::room), Value(room));
    }
    static void RemoveMenus() {
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
    }
    // The hot-seat list with its close button; the button takes no confirmation until armed.
    static Value OpenHotSeat() {
        Value screen = b::instance_create_layer(0, 0, "foreground", o::obj_add_players_hs);
        at(screen)[v::creator] = -4;
        return screen;
    }
    // The unlock menu over play, whose exit is a close button.
    static Value OpenUnlockMenu() {
        global[g::gameroom] = global[g::room];
        return b::instance_create_layer(b::display_get_gui_width(), 240, "foreground", o::obj_unlock_menu);
    }
    static std::vector<Value> CloseButtons() {
        std::vector<Value> buttons;
        for (int i = 0; i < Count(o::obj_close_input); ++i) buttons.push_back(b::instance_find(o::obj_close_input, i));
        return buttons;
    }
    static Value CloseButtonOf(const Value& screen) {
        for (const Value& button : CloseButtons())
            if (at(button)[v::creator] == screen) return button;
        return -4;
    }
    // Arms the one button and confirms it with the quit key, as the session's server does.
    void Confirm(const Value& button) {
        {
            Frame frame("test", nullptr, nullptr);
            for (const Value& each : CloseButtons()) {
                at(each)[v::canback] = each == button ? 1 : 0;
                at(each)[v::alarm][0] = 100;
            }
        }
        game.KeyTap(game.Global(g::kb_key_quit).Int());
        game.Step(2);
    }
    static int Count(ObjectId object) { return Value(b::instance_number(object)).Int(); }
    GameHarness game;
};

TEST_F(CloseBody, OneConfirmationClosesEveryScreenAndBringsTheGameSummaryBack) {
    Value hotSeat, unlock, button;
    {
        Frame frame("test", nullptr, nullptr);
        RemoveMenus();
        unlock = OpenUnlockMenu();
        // After the match: over its result screen the quit key opens no pause page.
        b::instance_create_layer(0, 0, "foreground", o::obj_game_summary);
        hotSeat = OpenHotSeat();
        ASSERT_EQ(Count(o::obj_close_input), 2);
        button = CloseButtonOf(hotSeat);
        ASSERT_NE(button, Value(-4));
    }
    SoundSpy sounds;
    Confirm(button);
    Frame frame("test", nullptr, nullptr);
    EXPECT_FALSE(b::instance_exists(hotSeat));
    EXPECT_FALSE(b::instance_exists(unlock));
    EXPECT_EQ(Count(o::obj_close_input), 0);
    EXPECT_EQ(sounds.Count(kBackSound), 2) << "once per button";
    ASSERT_EQ(Count(o::obj_menu), 1) << "one menu, however many buttons went";
    Value menu = b::instance_find(o::obj_menu, 0);
    EXPECT_EQ(at(menu)[v::mr_current], at(menu)[v::mr_gamesum_mp]) << "in the game room";
}

TEST_F(CloseBody, AMenuLeftStaysAsItIsAndOutsideTheGameRoomThePartyPageComesBack) {
    Value menu = game.Get(o::obj_menu, v::id);
    Value page = game.Get(menu, v::mr_current);
    Value button;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::gameroom] = 2;
        button = CloseButtonOf(OpenHotSeat());
    }
    Confirm(button);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Count(o::obj_menu), 1);
        EXPECT_TRUE(b::instance_exists(menu));
        EXPECT_EQ(at(menu)[v::mr_current], page);

        RemoveMenus();
        // With no close button the call does nothing.
        s::__lf_obj_close_input_draw_gui_();
        EXPECT_EQ(Count(o::obj_menu), 0);
        button = CloseButtonOf(OpenHotSeat());
    }
    Confirm(button);
    Frame frame("test", nullptr, nullptr);
    ASSERT_EQ(Count(o::obj_menu), 1);
    Value made = b::instance_find(o::obj_menu, 0);
    EXPECT_EQ(at(made)[v::mr_current], at(made)[v::mr_party]);
}

TEST_F(CloseBody, NoMenuIsMadeOnTheCampaignMap) {
    {
        // The map shows the campaign's progress, loaded as the title menu's campaign pages load it.
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
    }
    GoTo(kOverworldRoom);
    Value button;
    {
        Frame frame("test", nullptr, nullptr);
        RemoveMenus();
        // The map's own way out takes the quit key too; it is the campaign's matter: the map's
        // controller goes, and its entries with it.
        TSL_WITH(o::obj_overworld_control) { b::instance_destroy(); }
        button = CloseButtonOf(OpenUnlockMenu());
        ASSERT_NE(button, Value(-4));
    }
    Confirm(button);
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Count(o::obj_unlock_menu), 0);
    EXPECT_EQ(Count(o::obj_close_input), 0);
    EXPECT_EQ(Count(o::obj_menu), 0);
}

}  // namespace
