// The shopping bag: its flight and arrival sound, who enters it and who cuts it down, its prompt,
// the entry body on every peer, and its path going with it.
#include "graphics/batch.h"
#include "graphics/null/recording_device.h"
#include "harness/console_capture.h"
#include "panel_room.h"
#include "script/builtin_variables.h"

namespace shop_test {
namespace {

constexpr int kEnter = 562;
const VarId kPathIndex{(int32_t)BV_path_index}, kPathSpeed{(int32_t)BV_path_speed},
    kPathEnd{(int32_t)BV_path_endaction};

class Bag : public PanelRoom {
protected:
    // A bag made as the spawner's body makes it.
    static Value MakeBag(double x, double y) {
        return b::instance_create_layer(x, y, "foreground", o::obj_shoppingbag);
    }
    // Player 0's helicopter over the bag, both held still.
    static void Over(const Value& heli, const Value& bag) {
        at(bag)[kPathSpeed] = 0;
        auto h = at(heli);
        h[v::phy_position_x] = Value(at(bag)[v::x]);
        h[v::phy_position_y] = Value(at(bag)[v::y]);
        h[v::phy_speed_x] = 0;
        h[v::phy_speed_y] = 0;
        // The body moves the instance only in the physics stage, after the bag's step.
        h[v::x] = Value(at(bag)[v::x]);
        h[v::y] = Value(at(bag)[v::y]);
    }
};

TEST_F(Bag, ItFliesItsOwnPathAndSoundsByItsDistance) {
    game.WaitForAudioGroups();
    struct Case {
        double distance, gain;
    };
    // At the camera point the distance is 0: the gain is 1, not a division by zero.
    for (Case c : {Case{0, 1}, Case{50, 1}, Case{400, 0.25}}) {
        global[g::camx] = 1500;
        global[g::camy] = 700;
        CallRecorder sound({"audio_play_sound", "audio_sound_gain"});
        Value bag = MakeBag(1500 + c.distance, 700);
        auto p = at(bag);
        EXPECT_EQ(Value(p[v::pl]), Value(-4));
        EXPECT_EQ(Value(p[v::creator]), Value(-4));
        EXPECT_EQ(Value(p[v::gain]), Value(c.gain)) << c.distance;
        ASSERT_EQ(sound.Of("audio_play_sound").size(), 1u);
        EXPECT_EQ(sound.Of("audio_play_sound")[0].args, (std::vector<Value>{160, 1, false}));
        ASSERT_EQ(sound.Of("audio_sound_gain").size(), 1u);
        EXPECT_EQ(sound.Of("audio_sound_gain")[0].args,
                  (std::vector<Value>{Value(p[v::spawnsnd]), c.gain + 0.3, 1}));
        Value path = p[v::mypath];
        EXPECT_TRUE(b::path_exists(path));
        EXPECT_EQ(Value(p[kPathIndex]), path);
        Value speed = p[kPathSpeed];
        EXPECT_TRUE(speed == 1 || speed == 0.3 || speed == 0.6) << speed.Real();
        EXPECT_EQ(Value(p[kPathEnd]), Value(2));
        // Its own copy of one of the three floating paths.
        bool copy = false;
        for (int source : {0, 1, 6})
            copy = copy || (CallBuiltin("path_get_number", path) == CallBuiltin("path_get_number", source) &&
                            CallBuiltin("path_get_point_x", path, 1) == CallBuiltin("path_get_point_x", source, 1));
        EXPECT_TRUE(copy);
        b::instance_destroy(bag);
        EXPECT_FALSE(b::path_exists(path)) << "the path goes with the bag";
    }
}

// A helicopter with the saw cuts the bag down on this peer alone; without it, the shop key sends
// the entry and its body opens the shop everywhere.
TEST_F(Bag, TheSawCutsItAndTheShopKeyEntersIt) {
    game.WaitForAudioGroups();
    Helicopters(2);
    Value heli = global[g::player][0];
    Value bag = MakeBag(1500, 700);
    Value path = at(bag)[v::mypath];
    Over(heli, bag);
    at(heli)[v::saw] = 1;
    game.Step(1);
    EXPECT_FALSE(Exists(bag));
    EXPECT_FALSE(b::path_exists(path));
    EXPECT_TRUE(sends->Of(kEnter).empty());

    at(heli)[v::saw] = -1;
    bag = MakeBag(1500, 700);
    Over(heli, bag);
    game.Step(1);
    EXPECT_EQ(Var(bag, v::pl), heli);
    CallRecorder sound({"audio_play_sound"});
    double x = Var(bag, v::x).Real(), y = Var(bag, v::y).Real();
    game.KeyDown(kShopKey);
    game.Step(1);
    game.KeyUp(kShopKey);
    ASSERT_EQ(sends->Of(kEnter).size(), 1u);
    EXPECT_EQ(sends->Of(kEnter)[0].args, (std::vector<Value>{0, 1500, 700, x, y}));
    EXPECT_EQ(Var(heli, v::shop), Value(1));
    EXPECT_EQ(Var(Panel(0), v::shop), Value(1));
    EXPECT_EQ(Var(Panel(1), v::shop), Value(0));
    EXPECT_FALSE(Exists(bag));
    ASSERT_EQ(b::instance_number(o::obj_shop_indicator), Value(1));
    Value indicator = b::instance_find(o::obj_shop_indicator, 0);
    EXPECT_EQ(Var(indicator, v::x), Value(x));
    EXPECT_EQ(Var(indicator, v::y), Value(y));
    EXPECT_EQ(Var(indicator, v::pl), Value(0));
    int entry = 0;
    for (const RecordedCall& c : sound.Of("audio_play_sound")) entry += c.Arg(0) == 222;
    EXPECT_EQ(entry, 1);
}

// Who overlaps the bag but can neither enter it nor cut it: a shop already open (shop key), a
// player who is ready (saw); and nobody while the game is paused.
TEST_F(Bag, NoEntryForTheseHelicopters) {
    Helicopters(1);
    Value heli = global[g::player][0];
    struct Case {
        const char* name;
        VarId var;
        double value;
    };
    const Case cases[] = {
        {"shop open", v::shop, 1},
        {"ready", v::iamready, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value bag = MakeBag(1500, 700);
        Over(heli, bag);
        Value was = Var(heli, c.var);
        at(heli)[c.var] = c.value;
        at(heli)[v::saw] = 1;
        if (c.var.id == v::shop.id) at(heli)[v::saw] = -1;
        game.KeyDown(kShopKey);
        game.Step(1);
        game.KeyUp(kShopKey);
        game.Step(1);
        EXPECT_TRUE(sends->Of(kEnter).empty());
        EXPECT_TRUE(Exists(bag)) << "not cut either";
        at(heli)[c.var] = was;
        at(heli)[v::saw] = -1;
        b::instance_destroy(bag);
    }
    // Paused: the bag does not look for a player at all.
    Value bag = MakeBag(1500, 700);
    global[g::pause] = 1;
    Over(heli, bag);
    game.Step(1);
    EXPECT_EQ(Var(bag, v::pl), Value(-4));
    global[g::pause] = 0;
}

// The entry body on a peer where the bag or the panel is already gone still opens the shop there;
// a player the sender does not own, or a misfit, changes nothing.
TEST_F(Bag, TheEntryBodyOnEveryPeer) {
    Helicopters(2);
    Value heli = global[g::player][1];
    b::instance_destroy(Panel(1));
    s::__lf_obj_shoppingbag_step_(1, 10, 20, 1500, 700);
    EXPECT_EQ(Var(heli, v::shop), Value(1));
    EXPECT_EQ(b::instance_number(o::obj_shop_indicator), Value(1));

    at(heli)[v::shop] = 0;
    Value bag = MakeBag(1500, 700);
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][1] = 7;
    global[g::g_rpc_sender] = 8;
    s::__lf_obj_shoppingbag_step_(1, 1500, 700, 1500, 700);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(Var(heli, v::shop), Value(0));
    EXPECT_TRUE(Exists(bag));

    const std::vector<Value> misfits[] = {{}, {1, 1500, 700, 1500}, {5, 1500, 700, 1500, 700},
                                          {1, "1500", 700, 1500, 700}, {-1, 1500, 700, 1500, 700}};
    for (const std::vector<Value>& a : misfits) {
        std::string said = harness::CaptureConsole([&] {
            if (a.empty()) CallScriptIndex(kEnter);
            else if (a.size() == 4) CallScriptIndex(kEnter, a[0], a[1], a[2], a[3]);
            else CallScriptIndex(kEnter, a[0], a[1], a[2], a[3], a[4]);
        });
        EXPECT_EQ(harness::CountOf(said, "[RPC:Warn] "), 1) << said;
    }
    EXPECT_TRUE(Exists(bag));
    EXPECT_EQ(Var(heli, v::shop), Value(0));
    EXPECT_EQ(b::instance_number(o::obj_shop_indicator), Value(1));
}

// The prompt over the helicopter under the bag, against the text and key drawn alone; nothing for
// a shop already open, while paused or under the pause menu.
TEST_F(Bag, ThePromptOverTheHelicopter) {
    Helicopters(1);
    Value heli = global[g::player][0];
    Value bag = MakeBag(1500, 700);
    Over(heli, bag);
    game.Step(1);
    ASSERT_EQ(Var(bag, v::pl), heli);
    RecordingDevice* device = RecordingDevice_Get();
    ASSERT_NE(device, nullptr);
    auto record = [&](const std::function<void()>& draw) {
        b::draw_set_colour(16777215);
        b::draw_set_alpha(1);
        b::draw_set_halign(0);
        b::draw_set_valign(0);
        device->SetRecording(true);
        device->ClearRecords();
        draw();
        GR_Batch_Flush();
        std::vector<uint8_t> bytes = device->VertexBytes();
        device->SetRecording(false);
        return bytes;
    };
    auto drawn = [&] { return record([&] { Perform(bag, 8, 64); }); };
    Value camera = global[g::view_camera][0];
    Value px = (Var(heli, v::x) - b::camera_get_view_x(camera)) / global[g::ratio];
    Value py = (Var(heli, v::y) - 96 - b::camera_get_view_y(camera)) / global[g::ratio];
    auto expected = record([&] {
        Value kw = s::key_width(global[g::gp_key_shopinout], global[g::kb_key_shopinout], -1, 2);
        Value w = s::draw_text_outline_ext_a(px - (12 + kw) / 2, py, "enter shop", 3, global[g::shopcol], 1);
        s::draw_key(px + w / 2 + 12, py + 34, global[g::gp_key_shopinout], global[g::kb_key_shopinout], 0, 0, 2, -1);
    });
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(drawn(), expected);

    at(heli)[v::shop] = 1;
    EXPECT_TRUE(drawn().empty()) << "shop open";
    at(heli)[v::shop] = 0;
    global[g::pause] = 1;
    EXPECT_TRUE(drawn().empty()) << "paused";
    global[g::pause] = 0;
    Value menu = b::instance_create_depth(0, 0, 0, o::obj_menu);
    EXPECT_TRUE(drawn().empty()) << "the pause menu";
    b::instance_destroy(menu);
}

}  // namespace
}  // namespace shop_test
