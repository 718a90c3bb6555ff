// Opening a part crate or a toolbox: the machine that controls the touching helicopter decides
// and sends one call; its body fills the same inventory slots on every peer, the sender included.
#include "crates/crates.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kDenied = 147, kBoxPickup = 197, kPartPickup = 193, kBreak = 194;

// Whether the helicopter takes the contents: no saw, or a saw that is not cutting.
bool Takes(const Value& pl) {
    auto h = at(pl);
    return h[v::saw] == -1 || (h[v::saw] == 1 && h[v::use] == -1);
}

// Where parts are taken into the hand as they come (the tank game's rules), a crate that fills the
// slot the player's panel has selected puts its part in the player's hand, which no press of his
// did: the panel's prompt strip says where it came from until he changes the hand himself.
void TellTheHand(const Value& n, const Value& before, const Value& after) {
    if (global[g::autoselectinv] != 1) return;
    TSL_WITH(s::rpc_player_gui(n)) {
        if (self[v::selected] >= before && self[v::selected] < after) self[v::cratepart] = 1;
    }
}

}  // namespace

// Self is the crate or toolbox, argument 0 the touching player instance.
TSL_SCRIPT(scr_open_crate) {
    Value pl = args[0];
    if (at(pl)[v::is_remote]) return 0;
    bool take = Takes(pl);
    Value n = at(pl)[v::playernr];
    Value parts = crates::InventoryList(g::partslist, n);
    if (parts == -4) return 0;
    Value count = s::qs_list_size(parts);
    if (take && count >= global[g::maxparts]) {
        if (self[v::invfull] == 0) {
            self[v::invfull] = 1;
            if (!b::audio_is_playing(kDenied) && !b::audio_is_playing(kBoxPickup)) b::audio_play_sound(kDenied, 1, false);
        }
        return 0;
    }
    Value toolbox = self[v::object_index] == o::obj_toolbox.index ? 1 : 0;
    s::rpc_call(toolbox, self[v::index], n, take ? 1 : 0, count, si::__lf_scr_open_crate_);
    return 0;
}

// (toolbox flag, index, player, take flag, first slot to fill). A take names a slot the
// inventory has room in; a break may come from a full inventory.
TSL_SCRIPT(__lf_scr_open_crate_) {
    constexpr const char* body = "__lf_scr_open_crate_";
    Value maxparts = global[g::maxparts];
    if (!crates::Numbers(args, 5)) {
        crates::Ignore(body, "whose arguments are not five numbers");
        return 0;
    }
    Value toolbox = args[0], index = args[1], n = args[2], take = args[3], count = args[4];
    double capacity = crates::Number(maxparts) ? maxparts.Real() : 0;
    const char* misfit = !crates::Whole(n, 0, 3)                               ? "naming no player"
                         : !crates::Whole(toolbox, 0, 1)                       ? "whose toolbox flag is not 0 or 1"
                         : !crates::Whole(take, 0, 1)                          ? "whose take flag is not 0 or 1"
                         : !crates::Whole(count, 0, take ? capacity - 1 : capacity) ? "naming no inventory slot"
                                                                                     : nullptr;
    if (misfit) {
        crates::Ignore(body, misfit);
        return 0;
    }
    Value parts = crates::InventoryList(g::partslist, n), cats = crates::InventoryList(g::cat_info, n),
          numbers = crates::InventoryList(g::part_info, n);
    if (take && (parts == -4 || cats == -4 || numbers == -4)) {
        crates::Ignore(body, "for a player without an inventory");
        return 0;
    }

    ObjectId object = toolbox ? o::obj_toolbox : o::obj_crate;
    TSL_WITH(object) {
        if (self[v::index] != index) continue;
        if (s::rpc_player(n) == -4) return 0;
        if (take) {
            const Value before = count;
            self[v::invfull] = 0;
            for (Value i = self[v::p]; i < self[v::mp] && count < maxparts; ++i) {
                if (toolbox) {
                    s::qs_list_set(parts, count, self[v::partincrate]);
                    s::qs_list_set(cats, count, self[v::cat]);
                    s::qs_list_set(numbers, count, self[v::part]);
                    // Indexed [player, slot], as the placer's draw and the saw read it.
                    global[g::sawtimeindex][n][count] = 100;
                } else {
                    // A drop whose part draw failed leaves a place without a part: it is passed
                    // and fills no slot, so the inventory keeps no gap that holds no part.
                    Value object, number;
                    if (!crates::Element(self[v::partincrate], i, &object) ||
                        !crates::Element(self[v::part_id], i, &number)) {
                        self[v::p] += 1;
                        continue;
                    }
                    s::qs_list_set(parts, count, object);
                    s::qs_list_set(cats, count, self[v::cat_id]);
                    s::qs_list_set(numbers, count, number);
                }
                global[g::cratescollected][n] += 1;
                count += 1;
                self[v::p] += 1;
                if (!b::audio_is_playing(kPartPickup)) b::audio_play_sound(kPartPickup, 1, false);
            }
            TellTheHand(n, before, count);
            if (self[v::p] >= self[v::mp]) b::instance_destroy();
        } else {
            b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_lightexplosion);
            b::audio_play_sound(kBreak, 1, false);
            b::instance_destroy();
        }
        // Peers name one crate by its index; a second drop's namesake is not this call's.
        break;
    }
    return 0;
}
