// The custom level saver: the level standing in the room, family by family, into the level map of
// the running instance, kept in memory for a test drive or written as "my_levels/<name>.dat" (the
// name made a plain file name first).
#include "levels/level_walk.h"

using namespace tsl;

namespace {

using namespace levels;
using target::other;
using target::self;

Value Own(VarId var) { return PartVariable(var); }

// Each instance of the family's parent that a level file records.
template <class F>
void Walk(Family family, F record) {
    WalkFamily(family, RecordedBySaver, record);
}

void RecordFamilies(const OwnLists& own, const Value& name, bool toFile) {
    int terrain = 0;
    Walk(kDest, [&] {
        s::qs_list_add(List(v::dest_obj_list), Name());
        s::qs_list_add(List(v::dest_obj_xlist), self[v::x]);
        s::qs_list_add(List(v::dest_obj_ylist), self[v::y]);
        // A level file's pictures carry its name, so that levels do not overwrite each other's.
        Value picture = (toFile ? Value("my_levels/") + name + "_destruct_" : Value("spr_destruct_")) +
                        b::string(terrain++) + ".png";
        SaveTerrainPicture(self[v::id], picture);
        s::qs_list_add(List(v::dest_obj_spritelist), picture);
    });
    Walk(kCp, [&] {
        s::qs_list_add(List(v::cp_obj_list), Name());
        s::qs_list_add(List(v::cp_obj_xlist), self[v::x]);
        s::qs_list_add(List(v::cp_obj_ylist), self[v::y]);
    });
    Walk(kStat, [&] {
        s::qs_list_add(own.colours, Own(v::col));
        s::qs_list_add(List(v::stat_obj_list), Name());
        s::qs_list_add(List(v::stat_obj_xlist), self[v::x]);
        s::qs_list_add(List(v::stat_obj_ylist), self[v::y]);
        s::qs_list_add(List(v::stat_obj_builderlist), Own(v::builder));
        s::qs_list_add(List(v::stat_obj_rotlist), self[v::phy_rotation]);
    });
    Walk(kDyn, [&] {
        Value object = self[v::object_index];
        bool hammer = IsOneOf(object, {o::obj_hammer, o::obj_hammer_flip});
        bool mirrors = hammer || IsOneOf(object, {o::obj_rotator, o::obj_cross});
        s::qs_list_add(own.dynFlips, mirrors ? Own(v::flip) : Value(1));
        s::qs_list_add(List(v::dyn_obj_list), Name());
        s::qs_list_add(List(v::dyn_obj_xlist), self[v::xstart]);
        s::qs_list_add(List(v::dyn_obj_ylist), self[v::ystart]);
        s::qs_list_add(List(v::dyn_obj_builderlist), Own(v::builder));
        // A level keeps the turn a part was placed with (its body's angle is the negative of it),
        // not the angle its body has come to: the cross turns without pause and a tree leans on its
        // anchor, and a test drive gave them back at turns of their own. The hammers' documents hold
        // the placed turn itself. A part without a placed turn keeps its body's angle.
        Value placed = Own(v::rot);
        Value turn = self[v::phy_rotation];
        if (is_real(placed) || is_int32(placed) || is_int64(placed)) turn = hammer ? placed : Value(-placed.Real());
        s::qs_list_add(List(v::dyn_obj_rotlist), turn);
    });
    Walk(kGoo, [&] {
        s::qs_list_add(List(v::goo_obj_list), Name());
        s::qs_list_add(List(v::goo_obj_xlist), self[v::x]);
        s::qs_list_add(List(v::goo_obj_ylist), self[v::y]);
        s::qs_list_add(List(v::goo_obj_builderlist), Own(v::builder));
        Value cannon = Own(v::canon);
        Value aim;
        if (is_real(cannon) && b::instance_exists(cannon)) aim = at(cannon)[v::phy_rotation];
        s::qs_list_add(List(v::goo_obj_rotlist), aim);
        s::qs_list_add(List(v::goo_obj_phyrotlist), self[v::phy_rotation]);
    });
    Walk(kSpec, [&] {
        s::qs_list_add(List(v::spec_obj_list), Name());
        s::qs_list_add(own.specFlips, self[v::object_index] == o::obj_flip.index ? Own(v::flip) : Value(1));
        s::qs_list_add(List(v::spec_obj_xlist), self[v::xstart]);
        s::qs_list_add(List(v::spec_obj_ylist), self[v::ystart]);
        s::qs_list_add(List(v::spec_obj_builderlist), Own(v::builder));
        s::qs_list_add(List(v::spec_obj_rotlist), Own(v::rot));
    });
    Walk(kPart, [&] {
        // A fire without `recreate` is one the level does not make again.
        Value recreate = Own(v::recreate);
        if (!((is_real(recreate) || is_bool(recreate)) && recreate == 1)) return;
        s::qs_list_add(List(v::part_obj_list), Name());
        s::qs_list_add(List(v::part_obj_xlist), self[v::x]);
        s::qs_list_add(List(v::part_obj_ylist), self[v::y]);
    });
}

// The running instance's document, emptied for a new save: the lists an earlier save put in it go
// with its keys, since nothing else holds them once the level-list variables are new.
Value FreshMap() {
    Value map = Own(v::levelmap);
    if (!s::qs_exists(map, 1)) return s::qs_map_create();
    for (int f = 0; f < kFamilyCount; ++f) {
        const FamilyKeys& family = KeysOf(static_cast<Family>(f));
        for (int k = 0; k < family.count; ++k) {
            Value list = s::qs_map_find_value(map, family.keys[k].key);
            if (s::qs_exists(list, 2)) s::qs_list_destroy(list);
        }
    }
    s::qs_map_clear(map);
    return map;
}

}  // namespace

// 1 once the level is in the running instance's map (and, asked for a file, in its file); 0 when
// the file was not written.
TSL_SCRIPT(scr_save_custom_level) {
    Value name = SaveName(args[0]);
    bool toFile = args.Count() >= 2 && static_cast<bool>(args[1]);
    // A level without a name would be a file without one: nothing is written (the save page
    // tells the player).
    if (toFile && name == "") return 0;
    s::scr_init_save_sp_track_lists();
    OwnLists own;
    RecordFamilies(own, name, toFile);

    Value map = FreshMap();
    self[v::levelmap] = map;
    for (int f = 0; f < kFamilyCount; ++f) {
        Family family = static_cast<Family>(f);
        const FamilyKeys& keys = KeysOf(family);
        for (int k = 0; k < keys.count; ++k) {
            const FamilyKey& key = keys.keys[k];
            s::qs_map_add_list(map, key.key, key.var.id != 0 ? Value(self[key.var]) : own.Of(family, key.column));
        }
    }
    bool ready = b::instance_exists(o::obj_platform_startpos) && b::instance_exists(o::obj_platform_finish);
    s::qs_map_replace(map, "startok", ready ? 1 : 0);
    s::scr_save_background_new();
    s::qs_map_replace(map, "levelname", name);
    s::qs_map_replace(map, "room", b::room_get_name(global[g::room]));
    if (!toFile) return 1;
    // A file the save area refuses is said on the console with the system's reason, and the old
    // file of that name stays as it was; the caller tells the player.
    bool written = static_cast<bool>(s::qs_json_save(map, Value("my_levels/") + name + ".dat"));
    s::qs_map_destroy(map);
    return written ? 1 : 0;
}
