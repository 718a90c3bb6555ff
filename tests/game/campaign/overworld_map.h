// What the overworld tests share: the map entered with the campaign loaded, its controller and its
// navigation list, each level's hotspot and its GUI point, what the hotspots drew in a frame, and
// which start mode a level was entered in.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "campaign_level.h"
#include "game/gui/draw_spy.h"

namespace campaign_test {

constexpr int kMarkerSprite = 481, kBadgeSprite = 482, kMapSprite = 638;
constexpr int kMarkerTick = 171;
constexpr double kGold = 248 + 218 * 256 + 53 * 65536;
constexpr double kBronze = 158 + 147 * 256 + 95 * 65536;
constexpr int kDownKey = 40, kUpKey = 38;
constexpr int kSpareRoom = 7;   // rm_empty: a physics world and nothing in it

class OverworldMap : public CampaignLevel {
protected:
    // The campaign loaded with a progress set before the map is entered: the map as the player
    // finds it after a visit to the title menu's "continue".
    void MapWith(double spRoom, double goldMedals = 0) {
        if (Global(g::room) == Value(kOverworld)) {
            // A room of no content between two visits, so that the map starts afresh.
            {
                Frame frame("test", nullptr, nullptr);
                b::room_goto(kSpareRoom);
            }
            ASSERT_TRUE(game.StepToRoom(kSpareRoom, 5));
        }
        {
            Frame frame("test", nullptr, nullptr);
            global[g::gamemode] = "sp_campaign";
            global[g::playercount] = 1;
            global[g::playerpad][0] = kKeyboard;
            TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
            global[g::sp_room] = spRoom;
            global[g::gold_medals] = goldMedals;
            b::room_goto(kOverworld);
        }
        ASSERT_TRUE(game.StepToRoom(kOverworld, 10));
    }
    // A level's result page up within `frames` and taking presses: the time and the medal drawn
    // (the medal pops in for three seconds first), from the step after.
    bool ResultTakesPresses(int frames) {
        bool up = StepUntil([&] {
            return Count(o::obj_menu) == 1 && Shows(v::mr_gamesum_sp) &&
                   (Count(o::obj_game_summary_sp) == 0 || game.Get(o::obj_game_summary_sp, v::showsum) == Value(1));
        }, frames);
        game.Step(1);
        return up;
    }
    // The map's controller.
    Value Map() const {
        Frame frame("test", nullptr, nullptr);
        return b::instance_find(o::obj_overworld_control, 0);
    }
    Value M(VarId var) const { return game.Get(Map(), var); }
    // Level `level`'s hotspot.
    Value Spot(int level) const {
        Frame frame("test", nullptr, nullptr);
        Value found = -4;
        TSL_WITH(o::obj_overworld_level_hotspot) {
            if (target::self[v::level] == level) found = target::self[v::id];
        }
        return found;
    }
    Value S(int level, VarId var) const { return game.Get(Spot(level), var); }
    void SetS(int level, VarId var, const Value& value) {
        Frame frame("test", nullptr, nullptr);
        at(Spot(level))[var] = value;
    }
    // The GUI point of a hotspot: the map's view is the GUI, one pixel to the pixel.
    std::pair<double, double> Gui(int level) const {
        return {Value(S(level, v::x)).Real(), Value(S(level, v::y)).Real()};
    }
    // The controller's list, as instance ids.
    std::vector<Value> Button() const {
        Frame frame("test", nullptr, nullptr);
        std::vector<Value> ids;
        Value list = at(Map())[v::button];
        for (int i = 0; i < list.Length(); ++i) ids.push_back(Value(list.Peek(i)));
        return ids;
    }
    Value First(ObjectId kind) const {
        Frame frame("test", nullptr, nullptr);
        return b::instance_exists(kind) ? b::instance_find(kind, 0) : Value(-4);
    }
    // The level numbers whose marker a frame's drawing showed.
    static std::vector<int> Markers(const gui_test::DrawSpy& spy) {
        std::vector<int> levels;
        for (const gui_test::DrawCall& c : spy.Of("draw_sprite_ext")) {
            if (c.Arg(0) != kMarkerSprite) continue;
            TSL_WITH(o::obj_overworld_level_hotspot) {
                if (Value(target::self[v::x]) == c.Arg(2) && Value(target::self[v::y]) == c.Arg(3))
                    levels.push_back(Value(target::self[v::level]).Int());
            }
        }
        std::sort(levels.begin(), levels.end());
        return levels;
    }
    // One frame, with what it drew.
    std::vector<gui_test::DrawCall> Drawn(const std::string& what, int frames = 1) {
        gui_test::DrawSpy spy;
        game.Step(frames);
        return spy.Of(what);
    }
    std::vector<int> MarkersOfAFrame() {
        gui_test::DrawSpy spy;
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        return Markers(spy);
    }
    // The start mode of the level a choice started, from what each mode leaves: the build start
    // sets `startbuild`, the retry marks the controller; -1 while none started. `Arm` clears them.
    void ArmStarts() {
        Frame frame("test", nullptr, nullptr);
        global[g::startbuild] = -1;
        o::obj_control[v::retrying_sp] = 0;
        o::obj_control[v::loading] = 0;
    }
    int StartedMode() const {
        Frame frame("test", nullptr, nullptr);
        if (o::obj_control[v::retrying_sp] == 1) return 2;
        if (global[g::startbuild] == 1) return 1;
        if (global[g::startbuild] == 0) return 0;
        return -1;
    }
    // In a level, Escape pauses it and the pause page's "Exit to worldmap" leaves for the map.
    void LeaveForTheMap() {
        game.KeyTap(kEscape);
        game.Step(3);
        ASSERT_TRUE(Count(o::obj_menu) == 1 && Shows(v::mr_quit)) << "the pause page";
        int leave = -1;
        const std::vector<title_menu_test::Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].Text() == "Exit to worldmap") leave = static_cast<int>(i);
        ASSERT_GE(leave, 0);
        Choose(leave);
        ASSERT_TRUE(game.StepToRoom(kOverworld, 5)) << "back on the map";
        game.Step(2);
    }
};

}  // namespace campaign_test
