// The bodies that turn, mirror and pick up on every peer what one player's placer or hand holds,
// so that every peer shows the same ghost, the same carried part and the same inventory. Each acts
// only for a player whose owner sent the call.
#include "build/placer_tables.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

bool Warn(const char* body, const char* why) {
    s::rpc_warn(Value(body) + ": ignored a call " + why);
    return false;
}

// A player number and a number after it.
bool PlayerAndValue(const Args& args, const char* body) {
    if (!build::NumberArgs(args, 2)) return Warn(body, "whose arguments are not a player number and a value");
    if (!build::PlayerSlot(args[0])) return Warn(body, "naming no player");
    return true;
}

// A placer has one rotation sound at most: a new turn or flip cuts the last one off.
void ReplaceRotationSound() {
    if (b::audio_is_playing(self[v::rotsound])) b::audio_stop_sound(self[v::rotsound]);
    self[v::rotsound] = b::audio_play_sound(170, 1, false);
}

// The player's inventory lists, or noone where a list is not a live list.
Value InventoryList(GlobalId lists, const Value& p) {
    Value all = global[lists].Peek();
    if (!is_array(all) || all.Length() <= p.Int()) return -4;
    Value handle = all.Peek(p.Int());
    return s::qs_exists(handle, 2) ? handle : Value(-4);
}

// The hands of player n turn or mirror their carried part to the sent value.
void SetHands(const Args& args, VarId what, const char* body) {
    if (!PlayerAndValue(args, body)) return;
    if (s::rpc_player(args[0]) == -4) return;
    Value n = args[0], value = args[1];
    TSL_WITH(o::obj_handofgod) {
        Value owner = self[v::copter];
        if (!b::instance_exists(owner)) continue;
        if (at(owner)[v::playernr] != n) continue;
        self[what] = value;
        self[v::rotsound] = s::audio_replay_sound(self[v::rotsound], 215, 1, false);
    }
}

}  // namespace

TSL_SCRIPT(__lf_obj_trackpart_placer_step_do_rotate) {
    if (!PlayerAndValue(args, "__lf_obj_trackpart_placer_step_do_rotate")) return 0;
    TSL_WITH(s::rpc_player_placer(args[0])) {
        self[v::rot] = args[1];
        ReplaceRotationSound();
    }
    return 0;
}

TSL_SCRIPT(__lf_obj_trackpart_placer_step_do_flip) {
    if (!PlayerAndValue(args, "__lf_obj_trackpart_placer_step_do_flip")) return 0;
    TSL_WITH(s::rpc_player_placer(args[0])) {
        self[v::flip] = args[1];
        s::scr_trackpart_placer_set_flip(args[1], args[0]);
        ReplaceRotationSound();
    }
    return 0;
}

// The hand takes a placed part back: it fills the hand's inventory slot, the HUD and the placer
// hold it, and every instance of it at that start goes from the level.
TSL_SCRIPT(__lf_obj_trackpart_placer_step_do_place) {
    constexpr const char* body = "__lf_obj_trackpart_placer_step_do_place";
    const char* misfit = !build::NumberArgs(args, 6)                     ? "whose arguments are not six numbers"
                         : !build::PlayerSlot(args[0])                     ? "naming no player"
                         : !build::CataloguePosition(args[1], args[2])     ? "naming no catalogue part"
                         : !b::object_exists(args[3])                      ? "naming no object"
                                                                           : nullptr;
    if (misfit) {
        Warn(body, misfit);
        return 0;
    }
    Value c = args[1], p = args[2], object = args[3], xs = args[4], ys = args[5];
    TSL_WITH(s::rpc_player_placer(args[0])) {
        Value gui = self[v::creator];
        if (!b::instance_exists(gui)) {
            Warn(body, "for a placer without its HUD");
            break;
        }
        Value n = self[v::playernr];
        Value slot = at(gui)[v::selected];
        Value parts = InventoryList(g::partslist, n), cats = InventoryList(g::cat_info, n),
              numbers = InventoryList(g::part_info, n);
        bool fits = parts != -4 && cats != -4 && numbers != -4 &&
                    build::WholeBelow(slot, s::qs_list_size(parts).Real()) &&
                    build::WholeBelow(slot, s::qs_list_size(cats).Real()) &&
                    build::WholeBelow(slot, s::qs_list_size(numbers).Real());
        if (!fits) {
            Warn(body, "for a player whose selected inventory slot does not exist");
            break;
        }
        s::qs_list_replace(cats, slot, c);
        s::qs_list_replace(numbers, slot, p);
        s::qs_list_replace(parts, slot, global[g::trackpart][c][p]);
        at(gui)[v::cat] = c;
        at(gui)[v::part] = p;
        self[v::cat] = c;
        self[v::part] = p;
        TSL_WITH(object) {
            if (self[v::xstart] == xs && self[v::ystart] == ys) b::instance_destroy();
        }
        at(gui)[v::active] = 1;
        at(gui)[v::partchosen] = 0;
        at(gui)[v::cratepart] = 0;
        b::audio_play_sound(249, 1, false);
    }
    return 0;
}

TSL_SCRIPT(__lf_obj_handofgod_step_) {
    SetHands(args, v::rot, "__lf_obj_handofgod_step_");
    return 0;
}

TSL_SCRIPT(__lf_obj_handofgod_step_1) {
    SetHands(args, v::flip, "__lf_obj_handofgod_step_1");
    return 0;
}
