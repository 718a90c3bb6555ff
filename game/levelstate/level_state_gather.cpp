// The level state's gathering: the room's level objects, family by family, into the running
// instance's level-list variables and the level's document. Unlike a level file it keeps the
// static and dynamic parts where they were placed (`xstart`, `ystart`) and the others where they
// stand, and every fire; the terrain pictures carry the level's number.
#include "levels/level_walk.h"
#include "levelstate/level_state.h"

using namespace tsl;

namespace levelstate {
namespace {

using namespace levels;
using target::other;
using target::self;

bool OnConsole() { return global[g::os_type] == 21; }

// What other parts make at run time comes back with the part that makes it, as in a level file;
// the boxing glove's front is recorded all the same, as the level state always recorded it.
bool Recorded(Family family, const Value& object) {
    if (family == kDyn && object == o::obj_boxglove_front.index) return true;
    return RecordedBySaver(family, object);
}

// Each member of the family, as the level state records it.
template <class F>
void Walk(Family family, F record) {
    WalkFamily(family, Recorded, record);
}

void WritePicture(const Value& name) {
    if (OnConsole()) {
        b::switch_save_data_unmount();
        b::switch_save_data_mount(global[g::switch_my_account_id]);
    }
    SaveTerrainPicture(self[v::id], name);
    if (OnConsole()) b::switch_save_data_commit();
}

void RecordFamilies(const OwnLists& own, const Value& level) {
    int terrain = 0;
    Walk(kDest, [&] {
        s::qs_list_add(List(v::dest_obj_list), Name());
        s::qs_list_add(List(v::dest_obj_xlist), self[v::x]);
        s::qs_list_add(List(v::dest_obj_ylist), self[v::y]);
        // The level and the position apart, so that no two levels' pictures share a name.
        Value picture = Value("spr_destruct_") + b::string(level) + "_" + b::string(terrain++) + ".png";
        WritePicture(picture);
        s::qs_list_add(List(v::dest_obj_spritelist), picture);
    });
    Walk(kCp, [&] {
        s::qs_list_add(List(v::cp_obj_list), Name());
        s::qs_list_add(List(v::cp_obj_xlist), self[v::x]);
        s::qs_list_add(List(v::cp_obj_ylist), self[v::y]);
    });
    Walk(kStat, [&] {
        s::qs_list_add(own.colours, PartVariable(v::col));
        s::qs_list_add(List(v::stat_obj_list), Name());
        s::qs_list_add(List(v::stat_obj_xlist), self[v::xstart]);
        s::qs_list_add(List(v::stat_obj_ylist), self[v::ystart]);
        s::qs_list_add(List(v::stat_obj_builderlist), PartVariable(v::builder));
        s::qs_list_add(List(v::stat_obj_rotlist), self[v::phy_rotation]);
    });
    Walk(kDyn, [&] {
        Value object = self[v::object_index];
        bool hammer = IsOneOf(object, {o::obj_hammer, o::obj_hammer_flip});
        bool mirrors = hammer || IsOneOf(object, {o::obj_rotator, o::obj_cross});
        s::qs_list_add(own.dynFlips, mirrors ? PartVariable(v::flip) : Value(1));
        s::qs_list_add(List(v::dyn_obj_list), Name());
        s::qs_list_add(List(v::dyn_obj_xlist), self[v::xstart]);
        s::qs_list_add(List(v::dyn_obj_ylist), self[v::ystart]);
        s::qs_list_add(List(v::dyn_obj_builderlist), PartVariable(v::builder));
        s::qs_list_add(List(v::dyn_obj_rotlist), hammer ? PartVariable(v::rot) : Value(self[v::phy_rotation]));
    });
    Walk(kGoo, [&] {
        s::qs_list_add(List(v::goo_obj_list), Name());
        s::qs_list_add(List(v::goo_obj_xlist), self[v::x]);
        s::qs_list_add(List(v::goo_obj_ylist), self[v::y]);
        s::qs_list_add(List(v::goo_obj_builderlist), PartVariable(v::builder));
        // A mount whose cannon is gone keeps its entry; the cannon's angle is then unknown.
        Value cannon = PartVariable(v::canon);
        Value aim;
        if (is_real(cannon) && b::instance_exists(cannon)) aim = at(cannon)[v::phy_rotation];
        s::qs_list_add(List(v::goo_obj_rotlist), aim);
        s::qs_list_add(List(v::goo_obj_phyrotlist), self[v::phy_rotation]);
    });
    Walk(kSpec, [&] {
        s::qs_list_add(List(v::spec_obj_list), Name());
        s::qs_list_add(own.specFlips, self[v::object_index] == o::obj_flip.index ? PartVariable(v::flip) : Value(1));
        s::qs_list_add(List(v::spec_obj_xlist), self[v::x]);
        s::qs_list_add(List(v::spec_obj_ylist), self[v::y]);
        s::qs_list_add(List(v::spec_obj_builderlist), PartVariable(v::builder));
        s::qs_list_add(List(v::spec_obj_rotlist), PartVariable(v::rot));
    });
    Walk(kPart, [&] {
        s::qs_list_add(List(v::part_obj_list), Name());
        s::qs_list_add(List(v::part_obj_xlist), self[v::x]);
        s::qs_list_add(List(v::part_obj_ylist), self[v::y]);
    });
}

}  // namespace

Value StatePath(const Value& level) { return Value("savegames/leveldata_") + b::string(level) + ".dat"; }

Value Entry(const Value& level) { return global[g::levelstate_sp][level]; }

void SetEntry(const Value& level, const Value& value) { global[g::levelstate_sp][level] = value; }

bool HoldsDocument(const Value& entry) { return s::qs_exists(entry, 1) && !s::qs_map_empty(entry); }

void GatherLevel(const Value& level, const Value& map) {
    s::scr_init_save_sp_track_lists();
    OwnLists own;
    RecordFamilies(own, level);
    for (int f = 0; f < kFamilyCount; ++f) {
        Family family = static_cast<Family>(f);
        const FamilyKeys& keys = KeysOf(family);
        for (int k = 0; k < keys.count; ++k) {
            const FamilyKey& key = keys.keys[k];
            s::qs_map_add_list(map, key.key, key.var.id != 0 ? Value(self[key.var]) : own.Of(family, key.column));
        }
    }
    s::qs_map_replace(map, "levelname", level);
    s::qs_map_replace(map, "room", global[g::room]);
}

}  // namespace levelstate
