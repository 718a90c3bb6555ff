// The special-crate spawner: a level object that, during a race, keeps one pickup at its place.
// The server chooses when and which; every peer creates it through the spawn body.
#include "crates/pickup_args.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

// Each peer's spawner counts down while the race runs and its pickup is gone, but only the
// server's alarm draws a kind and sends the call. The spawn body then makes the pickup on the
// receiving peer and stores it in mycrate, which holds back the next countdown until that instance
// no longer exists.
bool LivePickup() { return self[v::mycrate] != -4 && b::instance_exists(self[v::mycrate]); }

}  // namespace

TSL_EVENT(obj_spawn_specialcrates, Create, 0) {
    self[v::mycrate] = -4;
    b::randomize();
    self[v::cratetype] = Value::Array(o::obj_repair_kit.index, o::obj_shield_box.index, o::obj_ammobox.index,
                                      o::obj_laserammo_box.index);
    self[v::image_alpha] = 0.4;
}

TSL_EVENT(obj_spawn_specialcrates, Step, 0) {
    if (o::obj_control[v::race] != 1 || LivePickup()) return;
    // An idle alarm reads -1. Without this test every step would restart the wait of 4 to 12
    // seconds, and it would hardly ever run out.
    if (self[v::alarm][0] == -1)
        self[v::alarm][0] = b::irandom_range(global[g::room_speed] * 4, global[g::room_speed] * 12);
}

TSL_EVENT(obj_spawn_specialcrates, Alarm, 0) {
    Value server = global[g::g_rpc_net_is_server];
    if (o::obj_control[v::race] == 0 || !server) return;
    b::randomize();
    // Repeated entries weigh the draw: shield and laser boxes come twice in six, the other two
    // once.
    self[v::spawntype] = b::choose(0, 1, 1, 2, 3, 3);
    if (LivePickup()) return;
    s::rpc_call(self[v::xstart], self[v::ystart], self[v::cratetype][self[v::spawntype]], global[g::net_crate_id],
                si::scr_spawn_specialcrates);
    global[g::net_crate_id] += 1;
}

TSL_SCRIPT(scr_spawn_specialcrates) {
    const char* body = "scr_spawn_specialcrates";
    if (!crates::Numbers(args, 4, body)) return 0;
    if (!crates::ObjectIn(args[2], {o::obj_repair_kit, o::obj_shield_box, o::obj_ammobox, o::obj_laserammo_box})) {
        crates::Warn(body, "that names no pickup of a spawner");
        return 0;
    }
    if (!crates::FromServer(body)) return 0;
    Value sx = args[0], sy = args[1], object = args[2], id = args[3];
    TSL_WITH(o::obj_spawn_specialcrates) {
        // The start position names the spawner, so the other spawners pass the call by.
        if (self[v::xstart] != sx || self[v::ystart] != sy) continue;
        if (b::place_meeting(self[v::x], self[v::y], o::obj_player)) continue;
        self[v::mycrate] = b::instance_create_layer(self[v::x], self[v::y] - 48, "foreground", object);
        // The pickup's own calls find it by this number.
        at(self[v::mycrate])[v::index] = id;
    }
    return 0;
}
