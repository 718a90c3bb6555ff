// The match walk tests' fixture: the title menu's pages walked to the party page and its set-up
// page, and the party set-up room walked as players walk it (a player joins, walks into a car body,
// gets in and drives), on to a course.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "title_menu_fixture.h"

namespace title_menu_test {

constexpr int kLobbyRoom = 6;
constexpr int kPartySetupRoom = 3;
constexpr int kFirstCourse = 9;
constexpr int kKeyA = 65, kKeyD = 68, kEnter = 13, kSpace = 32, kEscape = 27;
constexpr int kPadA = 0, kPadY = 3;
constexpr int kStickFull = 32767;

class MatchWalk : public TitleMenu {
protected:
    // The title menu with the save area holding the gameplay preset "quick": two rounds, twenty
    // seconds a race.
    void StartWithQuickPreset() {
        Start(true);
        Frame frame("test", nullptr, nullptr);
        Value map = s::qs_map_create();
        s::qs_map_add(map, "name", "quick");
        const std::pair<const char*, double> rules[] = {
            {"rounds", 2},    {"btime", 15},   {"rtime", 20},   {"pts", 100},     {"deathstart", -1},
            {"spointer", -1}, {"cpointer", -1}, {"autoinv", -1}, {"showinv", -1}, {"keepinv", -1},
            {"maxbtime", 45}, {"spdrun", -1},  {"skiptut", -1}, {"showadvisor", -1},
        };
        for (const auto& [key, value] : rules) s::qs_map_add(map, key, value);
        s::scr_save_map_json(map, "settings/quick.dat");
        s::qs_map_destroy(map);
    }
    // The main page's multiplayer, then the party game: the lobby room with the party page.
    void EnterParty() {
        Choose(1);
        Choose(1);
        game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(kLobbyRoom));
        ASSERT_TRUE(Shows(v::mr_party));
    }
    // From the title menu with the "quick" preset saved: the party page, "Setup game", the preset
    // chosen, "Done" back on the party page.
    void ChooseQuickRules() {
        StartWithQuickPreset();
        EnterParty();
        Choose(IndexOf("button", "Setup game"));
        ASSERT_TRUE(Shows(v::mr_setupgame));
        ScrollTo(1, v::selectedgameplaysetting, g::gameplaysettingsname, "quick");
        Choose(IndexOf("button", "Done"));
        ASSERT_TRUE(Shows(v::mr_party));
    }
    int IndexOf(const std::string& kind, const std::string& text) {
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == kind && (text.empty() || items[i].Text() == text)) return (int)i;
        return -1;
    }
    // The shown entry of a scroller of the set-up page, stepped right until it reads `name`.
    void ScrollTo(int item, VarId selected, GlobalId names, const std::string& name) {
        Select(item);
        for (int guard = 0; guard < 16 && Shown(selected, names) != name; ++guard) Press(kRight);
        ASSERT_EQ(Shown(selected, names), name);
    }
    std::string Shown(VarId selected, GlobalId names) {
        Value text = game.Global(names)[Value(Var(selected)).Int()];
        return is_string(text) ? text.Text() : "";
    }
    void PadTap(int pad, int button) {
        game.PadButton(pad, button, true);
        game.Step(1);
        game.PadButton(pad, button, false);
        game.Step(1);
    }
    static Value Player(int slot) { return Value(global[g::player])[slot]; }
    double PlayerX(int slot) {
        Frame frame("test", nullptr, nullptr);
        Value id = Player(slot);
        return b::instance_exists(id) ? Value(at(id)[v::x]).Real() : -1;
    }
    double PlayerState(int slot) {
        Frame frame("test", nullptr, nullptr);
        Value id = Player(slot);
        return b::instance_exists(id) ? Value(at(id)[v::playerstate]).Real() : -1;
    }
    // A player on foot walks the way `dir` says into the nearest parked car body, which offers
    // itself, and gets in with his own device while still walking.
    void Board(int slot, int dir, const std::function<void(int)>& steer, const std::function<void()>& press) {
        steer(dir);
        bool offered = false;
        for (int k = 0; k < 150 && !offered; ++k) {
            game.Step(1);
            Frame frame("test", nullptr, nullptr);
            offered = static_cast<bool>(b::instance_exists(at(Player(slot))[v::dummy]));
        }
        EXPECT_TRUE(offered) << "player " << slot << " met no car body, at x " << PlayerX(slot);
        press();
        steer(0);
        game.Step(10);
    }
    // Drives the car with its device until it stands between lo and hi: the driver steers back
    // when it rolls past either end. The driver lets go when the room changes under him (the
    // match starting as the car reaches the start platform).
    void ParkBetween(int slot, double lo, double hi, const std::function<void(int)>& steer) {
        int held = 0, still = 0;
        const Value room = game.Global(g::room);
        for (int k = 0; k < 900 && still < 15 && game.Global(g::room) == room; ++k) {
            double x = PlayerX(slot);
            int want = x > hi ? -1 : x < lo ? 1 : 0;
            if (want != held) {
                steer(want);
                held = want;
            }
            game.Step(1);
            still = (want == 0 && std::abs(PlayerX(slot) - x) < 0.5) ? still + 1 : 0;
        }
        steer(0);
    }
    bool Racing(int players) {
        Frame frame("test", nullptr, nullptr);
        if (!b::instance_exists(o::obj_control) || !(o::obj_control[v::race] == 1) || !(global[g::pause] == 0))
            return false;
        for (int slot = 0; slot < players; ++slot)
            if (!b::instance_exists(Player(slot)) || global[g::racestart][slot] != 0) return false;
        return true;
    }
    template <class F>
    bool StepUntil(F&& done, int frames) {
        for (int k = 0; k < frames && !done(); ++k) game.Step(1);
        return done();
    }
    static int Drops() { return Command_InstanceNumber(o::obj_crate.index) + Command_InstanceNumber(o::obj_toolbox.index); }
    static bool Pointers() { return Command_InstanceNumber(o::obj_menu_mouse.index) > 0; }
    void StepToRoom(int room, int frames = 10) {
        game.StepToRoom(room, frames);
    }
    // A hot-seat match of two keyboard players on the "quick" rules started from the party page.
    void StartHotSeat(uint32_t seed) {
        game.Seed(seed);
        ChooseQuickRules();
        if (HasFatalFailure()) return;
        Frame frame("test", nullptr, nullptr);
        global[g::playercount] = 2;
        global[g::gamemode] = "hotseat";
        s::scr_start_game_mp();
    }
    // Hot seat of two keyboard players on the "quick" rules, started from the party page, in the
    // first course with its intro passed.
    void HotSeatOfTwo(uint32_t seed) {
        StartHotSeat(seed);
        if (HasFatalFailure()) return;
        StepToRoom(kFirstCourse);
        ASSERT_EQ(game.Global(g::room), Value(kFirstCourse));
        game.Step(2);
        game.KeyTap(kSpace);
    }
    // The keyboard player's way: A held for -1, D for 1, neither for 0.
    void Keys(int dir) {
        game.KeyUp(kKeyA);
        game.KeyUp(kKeyD);
        if (dir) game.KeyDown(dir < 0 ? kKeyA : kKeyD);
    }
    // The pad's stick pushed fully the way `dir` says, or let go.
    void Stick(int pad, int dir) { game.PadAxis(pad, 0, dir * kStickFull); }
    // From the party page: its level page, the level scroller stepped to party level `level`
    // (of `mplevel`), and "Done" back on the party page. A player who has played the campaign
    // through has every party level open.
    void ChooseLevel(int level) {
        {
            Frame frame("test", nullptr, nullptr);
            global[g::mp_level_locked] = 12;
        }
        int levelButton = -1;
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == "button" && items[i].args.size() > 2 && is_string(items[i].args[2]) &&
                std::string(items[i].args[2].Text()) == "Level:")
                levelButton = (int)i;
        ASSERT_GE(levelButton, 0);
        Choose(levelButton);
        ASSERT_TRUE(Shows(v::mr_levelselect));
        items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == "scroller") Select((int)i);
        for (int k = 0; k < 12 && game.Global(g::currentlevel) != Value(level); ++k) Press(kRight);
        ASSERT_EQ(game.Global(g::currentlevel), Value(level));
        Choose(IndexOf("button", "Done"));
        ASSERT_TRUE(Shows(v::mr_party));
    }
    // From the party page: a pad attached (`*padOut`), "start game", and in the party set-up room
    // the keyboard joins and its player gets into a car and waits short of the start platform; the
    // pad joins and its player gets into a car; both drive onto the platform, which starts the
    // match (the room changes within a few frames).
    void WalkIntoTheMatch(int* padOut) {
        const int pad = *padOut = game.AttachController();
        ASSERT_GE(pad, 0);
        game.Step(2);
        Choose(IndexOf("button", "start game"));
        StepToRoom(kPartySetupRoom);
        ASSERT_EQ(game.Global(g::room), Value(kPartySetupRoom));
        game.Step(5);
        auto keys = [&](int dir) { Keys(dir); };
        auto stick = [&](int dir) { Stick(pad, dir); };
        game.KeyTap(kKeyD);
        game.Step(3);
        Board(0, -1, keys, [&] { game.KeyTap(kEnter); });
        ParkBetween(0, 1300, 1500, keys);
        PadTap(pad, kPadA);
        game.Step(3);
        Board(1, -1, stick, [&] { PadTap(pad, kPadY); });
        ASSERT_EQ(PlayerState(0), 1);
        ASSERT_EQ(PlayerState(1), 1);
        ParkBetween(0, 2350, 2520, keys);
        ParkBetween(1, 2080, 2250, stick);
    }
};

}  // namespace title_menu_test
