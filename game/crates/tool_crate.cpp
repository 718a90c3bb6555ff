// The demolition-tool crate, which drifts on a path through the level and gives one demolition
// tool to the helicopter that touches it (every peer decides for itself), and the drop crate,
// which drifts the same way and holds nothing.
#include "crates/crates.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kDenied = 147, kBoxPickup = 197, kBreak = 194;

// Drifts along one of the floating paths, going on from its end with the same shape.
void Drift() {
    Value path = crates::FloatPath();
    crates::StartOwnPath(path.Real(), b::choose(1, 0.3, 0.6), 2);
}

void Take(const Value& pl) {
    Value n = at(pl)[v::playernr];
    Value parts = crates::InventoryList(g::partslist, n), cats = crates::InventoryList(g::cat_info, n),
          numbers = crates::InventoryList(g::part_info, n);
    if (parts == -4 || cats == -4 || numbers == -4) return;
    Value count = s::qs_list_size(parts);
    if (count < global[g::maxparts]) {
        self[v::invfull] = 0;
        for (Value i = 0; i < self[v::mp]; ++i) {
            count = s::qs_list_size(parts);
            if (!(count < global[g::maxparts])) continue;
            s::qs_list_add(parts, self[v::partincrate][i]);
            s::qs_list_add(cats, self[v::category]);
            s::qs_list_add(numbers, self[v::partnumb][i]);
            if (!b::audio_is_playing(kBoxPickup)) b::audio_play_sound(kBoxPickup, 1, false);
        }
        b::instance_destroy();
    } else if (self[v::invfull] == 0) {
        if (!b::audio_is_playing(kDenied) && !b::audio_is_playing(kBoxPickup)) b::audio_play_sound(kDenied, 1, false);
        self[v::invfull] = 1;
    }
}

}  // namespace

TSL_EVENT(obj_crate_destruct, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_crate_destruct, Create, 0) {
    self[v::invfull] = 0;
    self[v::pickupcount] = 0;
    self[v::img] = 0;
    self[v::iconsprite] = Value::Array(541, 542, 543);
    self[v::mypath] = -1;
    Drift();
    self[v::des] = -4;
    self[v::content] = 0;
    self[v::mp] = 1;
    self[v::category] = 5;
    self[v::partnumb][0] = b::choose(0, 0, 0, 0, 1, 1, 2);
    self[v::partincrate][0] = global[g::trackpart][self[v::category]][self[v::partnumb][0]];
}

// Paths outlive their instances: the crate's goes with it.
TSL_EVENT(obj_crate_destruct, Destroy, 0) { crates::DeleteOwnPath(); }
// A room that ends takes the crate without its destroy event: its path goes with it all the same.
TSL_EVENT(obj_crate_destruct, CleanUp, 0) { crates::DeleteOwnPath(); }

TSL_EVENT(obj_crate_destruct, Step, 0) {
    if (!b::instance_exists(o::obj_control) || o::obj_control[v::build] == 0) {
        b::instance_destroy();
        return;
    }
    Value pl = b::instance_place(self[v::x], self[v::y], o::obj_player);
    if (pl == -4 || at(pl)[v::playerstate] != 2) {
        self[v::invfull] = 0;
        return;
    }
    auto h = at(pl);
    bool take = h[v::saw] == -1 || (h[v::saw] == 1 && h[v::use] == -1);
    if (take) {
        Take(pl);
    } else {
        b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_lightexplosion);
        b::audio_play_sound(kBreak, 1, false);
        b::instance_destroy();
    }
}

TSL_EVENT(obj_crate_destruct, Draw, 0) {
    b::draw_self();
    if (self[v::img] < 2.8) self[v::img] += 0.2;
    else self[v::img] = 0;
    b::draw_sprite(self[v::iconsprite][b::floor(self[v::img])], self[v::category], self[v::x], self[v::y]);
}

TSL_EVENT(obj_crate_destruct, Draw, 75) { crates::DrawInventoryFull(); }

TSL_EVENT(obj_dropcrate, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_dropcrate, Create, 0) {
    self[v::partincrate] = -4;
    self[v::category] = -4;
    self[v::partnumb] = -4;
    self[v::mypath] = -1;
    Drift();
}

TSL_EVENT(obj_dropcrate, Destroy, 0) { crates::DeleteOwnPath(); }
TSL_EVENT(obj_dropcrate, CleanUp, 0) { crates::DeleteOwnPath(); }
