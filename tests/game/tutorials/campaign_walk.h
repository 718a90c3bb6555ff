// What the walks through a campaign level share: a campaign saved as the game saves it and the
// title the player comes back to, the title's way to the map by "continue", a finished level's
// marker clicked, and the way out through the pause page and the map to the title.
#pragma once
#include <functional>
#include <vector>

#include "campaign/progress_save.h"
#include "overworld_map.h"

namespace tutorials_test {

using namespace tsl;

class CampaignWalk : public campaign_test::OverworldMap {
protected:
    // A fresh single-player state with the progress `progress` sets, saved as the game saves it;
    // then back to the title as a match's "Main menu" goes: a new menu host, which finds the save.
    void SavedThenTitle(const std::function<void()>& progress) {
        {
            Frame frame("test", nullptr, nullptr);
            global[g::gamemode] = "sp_campaign";
            TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
            progress();
            campaign::SaveCampaignProgress();
            TSL_WITH(o::obj_menu) { b::instance_destroy(); }
            s::scr_restart_game();
        }
        ASSERT_TRUE(StepUntil([&] { return Global(g::room) == Value(campaign_test::kTitleRoom) && Count(o::obj_menu) == 1; }, 30));
        game.Step(2);
        ASSERT_TRUE(Shows(v::mr_main));
    }
    // The title's "singleplayer", then "continue": the campaign map.
    void ContinueToMap() {
        Choose(2);
        ASSERT_TRUE(Shows(v::mr_singleplayer));
        ASSERT_EQ(Items()[1].Text(), "continue");
        Choose(1);
        ASSERT_TRUE(game.StepToRoom(campaign_test::kOverworld, 10)) << "the campaign map";
        game.Step(2);
    }
    // A finished level's marker clicked: its build choice open, its input armed.
    void ClickLevelAndWait(int level) {
        const auto [x, y] = Gui(level);
        Click(x, y);
        ASSERT_EQ(S(level, v::buildchoice), Value(3));
        ASSERT_TRUE(StepUntil([&] { return S(level, v::canclick) == Value(1); }, 10));
        game.Step(1);
    }
    // Escape, "Exit to worldmap", then the map's "exit": the title.
    void ExitToTitle() {
        Tap(campaign_test::kEscape);
        game.Step(2);
        ASSERT_TRUE(Shows(v::mr_quit));
        int leave = -1;
        const std::vector<title_menu_test::Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].Text() == "Exit to worldmap") leave = (int)i;
        ASSERT_GE(leave, 0);
        Choose(leave);
        ASSERT_TRUE(game.StepToRoom(campaign_test::kOverworld, 5));
        // The map's "exit" takes a click a second after the map opens.
        ASSERT_TRUE(StepUntil([&] { return game.Get(First(o::obj_back_input), v::go) == Value(1); }, 40));
        double bx;
        {
            Frame frame("test", nullptr, nullptr);
            bx = Value(1900 - s::string_width_boxed("exit") / 2).Real();
        }
        Click(bx, 1020);
        ASSERT_TRUE(game.StepToRoom(campaign_test::kTitleRoom, 5));
    }
};

}  // namespace tutorials_test
