// The bodies that carry a player's inventory cursor and take-up to every peer, so that every
// copy of the player's panel shows the same slot and hands the placer the same part. Each acts
// only for a player whose owner sent the call.
#include "build/placer_tables.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kMoveSound = 137, kTakeSound = 148;

bool Warn(const char* body, const char* why) {
    s::rpc_warn(Value(body) + ": ignored a call " + why);
    return false;
}

// The drawing indexes the slot arrays by `selected`, so a slot outside the four is refused here.
bool MoveArgsFit(const Args& args, const char* body) {
    if (args.Count() < 2) return Warn(body, "without a player number and a slot");
    if (!build::PlayerSlot(args[0])) return Warn(body, "naming no player");
    if (!build::WholeBelow(args[1], 4)) return Warn(body, "naming no inventory slot");
    return true;
}

void Restart(int sound) {
    if (b::audio_is_playing(sound)) b::audio_stop_sound(sound);
    b::audio_play_sound(sound, 1, false);
}

void Move(const Args& args, const char* body) {
    if (!MoveArgsFit(args, body)) return;
    TSL_WITH(s::rpc_player_gui(args[0])) {
        self[v::selected] = args[1];
        self[v::next] = -1;
        self[v::partchosen] = 0;
        self[v::cratepart] = 0;
        self[v::cat] = 99;
        self[v::part] = 99;
        self[v::rot] = 0;
        self[v::flip] = -1;
        Restart(kMoveSound);
    }
}

// The entry at the panel's own `selected` of one of its player's inventory lists; undefined when
// the list is not a live list or holds nothing there.
Value Entry(GlobalId lists, const Value& n, const Value& slot) {
    Value all = global[lists].Peek();
    if (!build::PlayerSlot(n) || !is_array(all) || all.Length() <= n.Int()) return Value();
    Value list = all.Peek(n.Int());
    if (!s::qs_exists(list, 2)) return Value();
    return s::qs_list_find_value(list, slot);
}

}  // namespace

TSL_SCRIPT(__lf_scr_gui_inv_select_3) {
    Move(args, "__lf_scr_gui_inv_select_3");
    return 0;
}

TSL_SCRIPT(__lf_scr_gui_inv_select_4) {
    Move(args, "__lf_scr_gui_inv_select_4");
    return 0;
}

// The slot is not sent: each peer looks the part up at its own `selected`, which the move bodies
// keep equal everywhere.
TSL_SCRIPT(__lf_scr_gui_inv_select_5) {
    constexpr const char* body = "__lf_scr_gui_inv_select_5";
    if (args.Count() < 2) {
        Warn(body, "without a player number and an item");
        return 0;
    }
    if (!build::PlayerSlot(args[0])) {
        Warn(body, "naming no player");
        return 0;
    }
    // The item is an object number as the inventory holds it, or undefined for an empty slot.
    Value item = args[1];
    if (!is_undefined(item) && !build::FiniteNumber(item)) {
        Warn(body, "whose item is not a part");
        return 0;
    }
    TSL_WITH(s::rpc_player_gui(args[0])) {
        self[v::partchosen] = 1;
        if (global[g::autoselectinv] == -1) Restart(kTakeSound);
        self[v::curpart] = item;
        if (is_undefined(item)) {
            self[v::cratepart] = 0;
            self[v::curpart] = 99;
            self[v::cat] = 99;
            self[v::part] = 99;
            self[v::rot] = 0;
            self[v::flip] = -1;
            break;
        }
        Value n = self[v::playernr], slot = self[v::selected];
        Value cat = Entry(g::cat_info, n, slot);
        if (!is_undefined(cat)) self[v::cat] = cat;
        Value part = Entry(g::part_info, n, slot);
        if (!is_undefined(part)) self[v::part] = part;
        self[v::rot] = 0;
        self[v::flip] = -1;
    }
    return 0;
}
