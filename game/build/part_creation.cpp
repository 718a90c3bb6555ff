// Putting a part on the track: the HUD makes the player's placer, sends the place action as one
// remote call, and the call's body creates the same object at the same spot on every peer, takes
// the part out of the player's inventory and leaves the HUD and the placer holding nothing.
#include "build/placer_tables.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

constexpr const char* kPlaceBody = "__lf_scr_place_trackpart_";

// Parts whose object is the HUD's build table: the ones with a mirrored object of their own.
bool BuiltByHud(const Value& cat, const Value& part) {
    return cat == 1 || (cat == 3 && part == 7) || (cat == 0 && part == 6) || (cat == 2 && part == 12);
}

// Parts set up by their target (the wand's aim, the glitch, the saw ...), not by a body rotation.
bool TargetForm(const Value& cat, const Value& part) {
    struct Pos {
        int cat, part;
    };
    for (Pos p : {Pos{3, 5}, Pos{2, 3}, Pos{5, 1}, Pos{5, 3}, Pos{2, 9}, Pos{4, 5}, Pos{0, 8}, Pos{0, 9}})
        if (cat == p.cat && part == p.part) return true;
    return false;
}

bool TakesFlip(const Value& cat, const Value& part) {
    return (cat == 2 && (part == 8 || part == 10 || part == 12)) || (cat == 3 && part == 10);
}

// The three parallel inventory lists of player p hold position `slot`.
bool InventorySlot(const Value& p, const Value& slot) {
    Value count = -1;
    for (GlobalId list : {g::partslist, g::cat_info, g::part_info}) {
        Value lists = global[list].Peek();
        if (!is_array(lists) || lists.Length() <= p.Int()) return false;
        Value handle = lists.Peek(p.Int());
        if (!s::qs_exists(handle, 2)) return false;
        Value size = s::qs_list_size(handle);
        if (count != -1 && size != count) return false;
        count = size;
    }
    return build::WholeBelow(slot, count.Real());
}

// The object the part creates. The aeroplane's is read from the sent rotation: the catalogue's
// entry is rewritten by every placer that shows the aeroplane, so it may differ between peers.
double PartObject(const Value& cat, const Value& part, const Value& rotation) {
    if (cat == 2 && part == 0) {
        Value r = rotation;
        return (r == 90 || r == 270) ? o::obj_rocket.index : o::obj_plane.index;
    }
    if (BuiltByHud(cat, part)) return build::TableObject(Value(self[v::trackpart_build]), cat, part);
    return build::TableObject(global[g::trackpart].Peek(), cat, part);
}

bool Warn(const char* why) {
    s::rpc_warn(Value(kPlaceBody) + ": ignored a call " + why);
    return false;
}

// The received call names a player, a catalogue position, an inventory slot and numbers where
// numbers go, and a target object that exists (or none).
bool PlaceArgsFit(const Args& args) {
    if (!build::NumberArgs(args, 11)) return Warn("whose arguments are not eleven numbers");
    if (!build::PlayerSlot(args[2])) return Warn("naming no player");
    if (!build::CataloguePosition(args[0], args[1])) return Warn("naming no catalogue part");
    if (!InventorySlot(args[2], args[3])) return Warn("naming no inventory slot");
    Value target = args[7];
    if (target != -4 && !b::object_exists(target)) return Warn("naming no target object");
    return true;
}

}  // namespace

TSL_SCRIPT(scr_init_trackpartplacer) {
    if (self[v::placer] != -4 || !Value(self[v::inventory])) return Value();
    Value placer = b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_trackpart_placer);
    self[v::placer] = placer;
    TSL_WITH(placer) {
        self[v::playernr] = other[v::playernr];
        self[v::pad] = other[v::pad];
        self[v::creator] = other[v::id];
    }
    return Value();
}

TSL_SCRIPT(scr_place_trackpart) {
    Value placer = self[v::placer];
    if (!b::instance_exists(placer)) return Value();
    bool pressed = (bool)s::player_pressed(self[v::playernr], 7);
    Value object = -4, px = -10000, py = -10000;
    Value target = at(placer)[v::prt];
    if (target) {
        TSL_WITH(target) {
            px = self[v::xstart];
            py = self[v::ystart];
            object = self[v::object_index];
        }
    }
    if (!pressed || self[v::curpart] == 99 || !Value(self[v::partchosen])) return Value();
    // A press while a tool drives the helicopter is the tool's: the saw cuts with it.
    Value heli = global[g::player][self[v::playernr]];
    if (b::instance_exists(heli) && b::variable_instance_exists(heli, "saw") && at(heli)[v::saw] == 1) return Value();
    auto p = at(placer);
    if (p[v::free])
        s::rpc_call(self[v::cat], self[v::part], self[v::playernr], self[v::selected], p[v::x], p[v::y], p[v::rot],
                    object, px, py, p[v::flip], si::__lf_scr_place_trackpart_);
    else
        b::audio_play_sound(158, 1, false);
    return Value();
}

TSL_SCRIPT(__lf_scr_place_trackpart_) {
    if (!PlaceArgsFit(args)) return 0;
    Value cat = args[0], part = args[1], slot = args[3], rotation = args[6], flip = args[10];
    Value gui = s::rpc_player_gui(args[2]);
    TSL_WITH(gui) {
        double object = PartObject(cat, part, rotation);
        if (object < 0) {
            Warn("for a part whose object the player's build table lacks");
            break;
        }
        self[v::partcount] -= 1;
        self[v::canselect] = -1;
        self[v::partchosen] = 0;
        self[v::cratepart] = 0;
        b::audio_play_sound(b::choose(188, 189, 190), 1, false);
        self[v::placepart] = b::instance_create_layer(args[4], args[5], "instances", object);
        Value p = self[v::playernr];
        s::qs_list_delete(global[g::partslist][p], slot);
        s::qs_list_delete(global[g::cat_info][p], slot);
        s::qs_list_delete(global[g::part_info][p], slot);
        if (self[v::cat] != 5) {
            global[g::partsplaced][p] += 1;
            if (global[g::gamemode] == "sp_campaign" && b::steam_initialised() && global[g::partsplaced][0] >= 50 &&
                !b::steam_get_achievement("DETOUR"))
                b::steam_set_achievement("DETOUR");
        }
        self[v::rot] = rotation;
        if (args[7] != -4)
            self[v::prt] = s::instance_find_start(args[7], args[8], args[9]);
        else
            self[v::prt] = -4;
        bool campaign = global[g::gamemode] == "sp_campaign";
        TSL_WITH(self[v::placepart]) {
            if (TargetForm(cat, part)) {
                self[v::creator] = other[v::id];
                self[v::copter] = global[g::player][other[v::playernr]];
                if (!campaign) self[v::builder] = other[v::playernr];
                self[v::rot] = other[v::rot];
                self[v::cat] = cat;
                self[v::part] = part;
                self[v::prt] = other[v::prt];
                self[v::selected] = slot;
                if (cat == 2 && part == 3) self[v::flip] = flip;
            } else {
                // A part without a body (the standing fire, which sinks by its own position)
                // takes no body rotation: writing one would stop the game on every peer.
                if (!is_undefined(self[v::phy_active])) self[v::phy_rotation] = -other[v::rot];
                self[v::creator] = other[v::id];
                self[v::copter] = global[g::player][other[v::playernr]];
                if (!campaign) self[v::builder] = other[v::playernr];
                self[v::rot] = other[v::rot];
                self[v::cat] = other[v::cat];
                self[v::part] = other[v::part];
                if (TakesFlip(cat, part)) self[v::flip] = flip;
            }
        }
        self[v::rot] = 0;
        self[v::flip] = -1;
        TSL_WITH(self[v::placer]) {
            self[v::partchosen] = 0;
            self[v::rot] = other[v::rot];
            self[v::flip] = other[v::flip];
            s::scr_trackpart_placer_set_flip(-1, self[v::playernr]);
        }
        self[v::cat] = 99;
        self[v::part] = 99;
    }
    return 0;
}
