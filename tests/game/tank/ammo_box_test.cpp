// An ammunition box as a tank takes it in the battle: the box's own step finds the tank and sends
// the pickup, which selects the weapon and refills it, emptying the others of types 0 to 3; the
// cannon follows its tank's weapon and draws its barrel. A box of a full weapon only refuses.
#include "harness/call_recorder.h"
#include "tank_room.h"

namespace tank_test {
namespace {

class AmmoBox : public TankRoom {
protected:
    void SetUp() override {
        TankRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game.WaitForAudioGroups());
        tank = Tank(0, 1000);
        Frames(2);
        cannon = Cannon(tank);
    }
    // A box of `object` dropped onto the tank, and the step that takes it.
    void Take(ObjectId object) {
        Value box = b::instance_create_layer(Real(tank, v::x), Real(tank, v::y), "instances", object);
        at(box)[v::index] = 5;
        Frames(1);
        EXPECT_FALSE(Exists(box)) << "taken";
    }
    static std::vector<double> Shots() {
        std::vector<double> out;
        for (int w = 0; w < 5; ++w) out.push_back(Value(global[g::ammo][w][0]).Real());
        return out;
    }
    static int Played(const CallRecorder& rec, int sound) {
        int n = 0;
        for (const RecordedCall& c : rec.Of("audio_play_sound")) n += c.Arg(0) == sound;
        return n;
    }

    Value tank, cannon;
};

TEST_F(AmmoBox, AGunBoxTakenInTheBattle) {
    for (int w = 0; w < 5; ++w) global[g::ammo][w][0] = 0;
    global[g::ammo][0][0] = 3;
    global[g::ammo][4][0] = 2;
    at(tank)[v::loosecanon] = 1;
    b::audio_stop_sound(197);
    {
        CallRecorder rec({"audio_play_sound"});
        Take(o::obj_gunammo_box);
        EXPECT_EQ(Played(rec, 197), 1);
    }
    EXPECT_EQ(Shots(), (std::vector<double>{0, 30, 0, 0, 2}));
    EXPECT_EQ(Real(tank, v::weapontype), 1);
    EXPECT_EQ(Real(tank, v::loosecanon), 0);
    EXPECT_EQ(Real(cannon, v::weapontype), 1) << "the cannon follows its tank";
    EXPECT_EQ(Real(cannon, v::sprite_index), 88) << "the gun's barrel, undamaged";

    // A second gun box with the gun full: refused, nothing changes.
    b::audio_stop_sound(147);
    b::audio_stop_sound(197);
    CallRecorder rec({"audio_play_sound"});
    Take(o::obj_gunammo_box);
    EXPECT_EQ(Played(rec, 147), 1);
    EXPECT_EQ(Played(rec, 197), 0);
    EXPECT_EQ(Shots(), (std::vector<double>{0, 30, 0, 0, 2}));
}

}  // namespace
}  // namespace tank_test
