// Entering the match room: the level intro, the first round's alarm, the players' HUD panels once
// per visit, and the backgrounds as the display option says.
#include <algorithm>

#include "round_room.h"

namespace rounds_test {
namespace {

constexpr int kMatchRoom = 9;   // 3840 x 2160

class GameRoom : public RoundRoom {
protected:
    void SetUp() override {
        RoundRoom::SetUp();
        global[g::playercount] = 2;
        global[g::playerpad] = Value::Array(69, 70, 0, 0);
        global[g::gameroom] = kMatchRoom;
        global[g::showbackground] = 0;
        global[g::startingpoints] = 5;
        global[g::points] = Value::Array(1, 2, 3, 4);
        global[g::gamemode] = "farfaraway";
        global[g::tankgame] = 0;
        global[g::currentlevel] = 0;
        global[g::levelgroup] = 0;
        // The HUD the controller draws is not written yet: it stays away while the match is left.
        at(Control())[v::quiting] = 1;
    }
    void Enter() {
        // The room's view, as a level's own room brings it.
        Value camera = CallBuiltin("camera_create");
        CallBuiltin("room_set_camera", kMatchRoom, 0, camera);
        CallBuiltin("room_set_view_enabled", kMatchRoom, true);
        global[g::room] = kMatchRoom;
        ASSERT_TRUE(game.StepToRoom(kMatchRoom, 5));
    }
    static std::vector<double> Panels() {
        std::vector<double> out;
        TSL_WITH(o::obj_player_gui) { out.push_back(Value(target::self[v::playernr]).Real()); }
        std::sort(out.begin(), out.end());
        return out;
    }
    static bool LayerShown(const char* name) {
        return static_cast<bool>(CallBuiltin("layer_get_visible", b::layer_get_id(name)));
    }
};

TEST_F(GameRoom, AMatchBegins) {
    Enter();
    auto c = at(Control());
    EXPECT_EQ(c[v::levelintro], Value(1));
    EXPECT_EQ(c[v::curlevelname], Value(global[g::mp_levelname][0]));
    EXPECT_NE(Value(c[v::curlevelname]).Text(), std::string(""));
    Value camera = global[g::view_camera][0];
    EXPECT_EQ(CallBuiltin("camera_get_view_width", camera), Value(5760));
    EXPECT_EQ(CallBuiltin("camera_get_view_height", camera), Value(3240));
    EXPECT_EQ(CallBuiltin("camera_get_view_x", camera), Value(4240));
    EXPECT_EQ(CallBuiltin("camera_get_view_y", camera), Value(432));
    EXPECT_EQ(std::vector<double>({Value(global[g::points][0]).Real(), Value(global[g::points][3]).Real()}),
              std::vector<double>({5, 5}));
    EXPECT_EQ(Alarm(1), Value(5)) << "the first race a sixth of a second in";
    EXPECT_EQ(Alarm(0), Value(-1));
    EXPECT_EQ(Panels(), (std::vector<double>{0, 1}));
    TSL_WITH(o::obj_player_gui) {
        auto panel = target::self;
        EXPECT_EQ(panel[v::pad], global[g::playerpad][panel[v::playernr]]);
    }
    for (const char* layer : {"parallax1", "parallax2", "parallax3"}) EXPECT_FALSE(LayerShown(layer)) << layer;
    EXPECT_TRUE(LayerShown("instances"));

    // The room starting again in the same visit makes no second set of panels.
    Run(k::ev_other, 4);
    EXPECT_EQ(Panels(), (std::vector<double>{0, 1}));
}

// The tank game opens with its build round and no level intro.
TEST_F(GameRoom, ATankGameBuildsFirst) {
    global[g::tankgame] = 1;
    global[g::gamemode] = "tank";
    global[g::showbackground] = 1;
    Enter();
    EXPECT_EQ(Alarm(0), Value(5));
    EXPECT_EQ(Alarm(1), Value(-1));
    EXPECT_EQ(C(v::levelintro), Value(0));
    EXPECT_EQ(global[g::points][3], Value(4));
    for (const char* layer : {"parallax1", "parallax2", "parallax3"}) EXPECT_TRUE(LayerShown(layer)) << layer;
}

}  // namespace
}  // namespace rounds_test
