/*
 * Boots the game, moves it into room 7 and builds the instances the effects tests act on. Begin
 * has to succeed before ParticlesOf, which reads the recorder Begin creates and TearDown deletes.
 */
#include "effects_fixture.h"

namespace effects_test {

void EffectsTest::Begin(uint32_t seed) {
    game.Seed(seed);
    ASSERT_TRUE(game.Start()) << game.Error();
    ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
    game.Step(1);
    {
        // Scoped to this block, so this frame is gone before the game steps on to room 7.
        Frame enter("test", nullptr, nullptr);
        global[g::room] = 7;  // the empty room
    }
    ASSERT_TRUE(game.StepToRoom(7, 5));
    game.Step(1);
    frame = new Frame("test", nullptr, nullptr);
    o::obj_control[v::race] = 1;
    o::obj_control[v::ffa_pl] = 0;
    // Made last, so nothing called during start-up or the room change is counted.
    spy = new CallRecorder(EffectCalls());
}

// If an ASSERT makes Begin return early, both pointers are still null and deleting them does
// nothing.
void EffectsTest::TearDown() {
    delete spy;
    spy = nullptr;
    delete frame;
    frame = nullptr;
}

Value EffectsTest::Make(double x, double y, ObjectId object) { return b::instance_create_layer(x, y, "instances", object); }

Value EffectsTest::Thing(double x, double y, ObjectId object, int sprite) {
    CInstance* inst = Command_CreateInstance((float)x, (float)y, object.index);
    Value id = inst->id;
    at(id)[v::sprite_index] = sprite;
    return id;
}

Value EffectsTest::Player(double x, double y, int number) {
    CInstance* inst = Command_CreateInstance((float)x, (float)y, o::obj_player.index);
    Value id = inst->id;
    TSL_WITH(id) { s::scr_init_player(70, 1, number); }
    at(id)[v::sprite_index] = 572;  // 48 x 48, centred
    at(id)[v::mask_index] = -1;
    Value fixture = CallBuiltin("physics_fixture_create", -4, {});
    // The box takes half sizes: 24 each way matches the 48 x 48 sprite.
    CallBuiltin("physics_fixture_set_box_shape", -4, {fixture, 24, 24});
    CallBuiltin("physics_fixture_set_density", -4, {fixture, 1});
    CallBuiltin("physics_fixture_bind", id, {fixture, id});
    CallBuiltin("physics_fixture_delete", -4, {fixture});
    at(id)[v::playernr] = number;
    at(id)[v::playerstate] = 1;
    at(id)[v::criticalhp] = 100;
    return id;
}

int EffectsTest::ParticlesOf(const Value& type) const {
    int n = 0;
    // Sums requested amounts, not calls: two bursts of 10 give 20.
    for (const Call& c : spy->Of("part_particles_create"))
        if (c.args.size() == 5 && c.args[3] == type) n += c.args[4].Int();
    return n;
}

}  // namespace effects_test
