// A two-player party build phase: the server's drop with seed 12345, and player 0's helicopter,
// flown by the keyboard, opening a crate of three parts while it holds two; the full inventory's
// warning; a part taken up with the inventory cursor and placed; the last part taken and the
// crate gone.
#include "crate_room.h"

namespace crates_test {
namespace {

constexpr int kRight = 68, kLeft = 65, kUp = 87, kDown = 83, kPlace = 69;

class Scenario : public CrateRoom {
protected:
    void TearDown() override {
        for (int key : {kRight, kLeft, kUp, kDown, kPlace}) game.KeyUp(key);
        CrateRoom::TearDown();
    }

    // One frame with the keys that steer the helicopter towards a point above the crate.
    void SteerTowards(const Value& heli, const Value& crate) {
        double x = Value(at(crate)[v::x]).Real(), y = Value(at(crate)[v::y]).Real() - 60;
        double hx = Value(at(heli)[v::x]).Real(), hy = Value(at(heli)[v::y]).Real();
        for (int key : {kRight, kLeft, kUp, kDown}) game.KeyUp(key);
        if (hx < x - 20) game.KeyDown(kRight);
        if (hx > x + 20) game.KeyDown(kLeft);
        if (hy < y - 20) game.KeyDown(kDown);
        if (hy > y + 20) game.KeyDown(kUp);
        Frames(1);
    }

    // Steers until `done` holds, for at most `frames` frames.
    template <class F>
    bool FlyUntil(const Value& heli, const Value& crate, int frames, F&& done) {
        for (int k = 0; k < frames && !done() && Exists(crate); ++k) SteerTowards(heli, crate);
        for (int key : {kRight, kLeft, kUp, kDown}) game.KeyUp(key);
        return done();
    }
};

TEST_F(Scenario, ACrateOfThreePartsFillsTheInventoryAcrossAPlacedPart) {
    game.WaitForAudioGroups();
    Rules({1}, 3);
    // Player 0 waits right of the drop: the seed puts crate 1 left of crate 0.
    Value heli = Join(0, 1900, 700, 2);
    Join(1, 3200, 600, 2);
    ASSERT_EQ(global[g::playercount], Value(2));
    Value hud = MakeHud(0);
    at(hud)[v::canselect] = 1;
    Give(0, 1, 0);
    Give(0, 1, 1);
    Drop(12345, 1920);
    ASSERT_EQ(global[g::cratecount], Value(2));
    std::vector<CrateSeen> drop = Crates();
    ASSERT_EQ(drop.size(), 2u);
    Value crate = o::obj_control[v::crate][0];
    CrateSeen first = See(crate);
    EXPECT_EQ(first.mp, 3);
    EXPECT_EQ(first.cat, 1);
    // The crates fall and land on the floor.
    Frames(300);
    ASSERT_TRUE(Exists(crate));
    EXPECT_GT(Value(at(crate)[v::y]).Real(), 1000) << "the crate lies on the floor";

    CallRecorder calls({"audio_play_sound", "draw_text"});
    ASSERT_TRUE(FlyUntil(heli, crate, 600, [] { return Inventory(0).size() == 4; }))
        << "the helicopter reached the crate";
    std::vector<double> held = Inventory(0);
    EXPECT_EQ(held[2], first.objects[0]);
    EXPECT_EQ(held[3], first.objects[1]);
    EXPECT_EQ(s::qs_list_find_value(global[g::cat_info][0], 3), Value(1));
    EXPECT_EQ(s::qs_list_find_value(global[g::part_info][0], 3), Value(first.parts[1]));
    ASSERT_TRUE(Exists(crate));
    EXPECT_EQ(Value(at(crate)[v::p]), Value(2));
    EXPECT_EQ(global[g::cratescollected][0], Value(2));

    // The next touch: the warning over the crate, and the refusal sound once.
    calls.calls.clear();
    Frames(10);
    EXPECT_EQ(Value(at(crate)[v::invfull]), Value(1));
    int refusals = 0;
    for (const RecordedCall& c : calls.Of("audio_play_sound")) refusals += c.Arg(0) == 147;
    EXPECT_EQ(refusals, 1);
    bool warned = false;
    for (const RecordedCall& c : calls.Of("draw_text"))
        warned = warned || (c.args.size() > 2 && c.args[2].Text() && std::string(c.args[2].Text()) == "INVENTORY FULL");
    EXPECT_TRUE(warned) << "INVENTORY FULL drawn over the crate";
    EXPECT_EQ(Inventory(0).size(), 4u);

    // Away from the crate, the player takes slot 0 up (the place action released) and places it
    // (pressed again) at the placer.
    game.KeyDown(kLeft);
    game.KeyDown(kUp);
    Frames(25);
    game.KeyUp(kLeft);
    game.KeyUp(kUp);
    Frames(2);
    EXPECT_EQ(Value(at(crate)[v::invfull]), Value(0)) << "no helicopter touches it now";
    EXPECT_EQ(Value(at(hud)[v::selected]), Value(0));
    game.KeyDown(kPlace);
    Frames(1);
    game.KeyUp(kPlace);
    Frames(1);
    EXPECT_EQ(Value(at(hud)[v::partchosen]), Value(1)) << "slot 0 taken up";
    EXPECT_EQ(Value(at(hud)[v::curpart]), Value(held[0]));
    Value placer = PlacerOf(hud);
    ASSERT_TRUE(Exists(placer));
    game.KeyDown(kPlace);
    game.Step(1);
    double px = Value(at(placer)[v::x]).Real(), py = Value(at(placer)[v::y]).Real();
    HudStep();
    game.KeyUp(kPlace);
    Value placed = -4;
    TSL_WITH(o::obj_ramp_3x1) { placed = target::self[v::id]; }
    ASSERT_TRUE(Exists(placed)) << "the ramp from slot 0 stands";
    EXPECT_EQ(Value(at(placed)[v::xstart]), Value(px));
    EXPECT_EQ(Value(at(placed)[v::ystart]), Value(py));
    EXPECT_EQ(Inventory(0).size(), 3u);
    Frames(1);

    // The next touch fills slot 3 with the third part and the crate goes.
    ASSERT_TRUE(FlyUntil(heli, crate, 300, [&] { return !Exists(crate); }))
        << "the crate was emptied; inventory " << Inventory(0).size() << " heli " << Value(at(heli)[v::x]).Real() << ","
        << Value(at(heli)[v::y]).Real() << " crate " << Value(at(crate)[v::x]).Real() << "," << Value(at(crate)[v::y]).Real()
        << " p " << Value(at(crate)[v::p]).Real() << " ready " << Value(at(heli)[v::iamready]).Real();
    held = Inventory(0);
    ASSERT_EQ(held.size(), 4u);
    EXPECT_EQ(held[3], first.objects[2]);
    EXPECT_EQ(global[g::cratescollected][0], Value(3));
}

}  // namespace
}  // namespace crates_test
