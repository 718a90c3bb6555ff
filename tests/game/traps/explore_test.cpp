#include "traps_room.h"

namespace traps_test {
namespace {

class Explore : public Traps {};

TEST_F(Explore, Spikes) {
    printf("scale %g\n", Scale());
    Value plat = Place(o::obj_platform_spike_3x1, 1500, 1100);
    game.Step(6);
    for (const Value& s : All(o::obj_spike))
        printf("spike x %g y %g a %g alarm0 %g vis %g\n", Real(s, v::x), Real(s, v::y), Real(s, v::image_angle), Alarm(s, 0), Real(s, v::visible));
    for (int f = 0; f < 40; ++f) {
        game.Step(1);
        Value s = at(plat)[v::topspike][0];
        printf("f %d idx %g vis %g out %g in %g eject %g\n", f, Real(s, v::image_index), Real(s, v::visible), Real(s, v::out), Real(s, v::in), Real(s, v::eject));
    }
}

TEST_F(Explore, AllTraps) {
    Car(0, 300);
    Car(1, 3500);
    for (ObjectId o : {o::obj_platform_spike_3x1, o::obj_crow_foot, o::obj_landmine, o::obj_electric_fence, o::obj_glitch,
                       o::obj_speedcam, o::obj_speedcam_flip, o::obj_boxglove, o::obj_grinder, o::obj_pool}) {
        Value id = Place(o, 1800, 700);
        game.Step(60);
        printf("%s exists %d x %g y %g\n", Value(b::object_get_name(o.index)).Text(), Exists(id), Real(id, v::x), Real(id, v::y));
        b::instance_destroy(id);
        game.Step(2);
    }
    Value block = b::instance_create_layer(1800, 1104, "instances", o::obj_trust1x1);
    game.Step(20);
    printf("block %d\n", Exists(block));
}

}  // namespace
}  // namespace traps_test
