// The seven families of a level document: their keys and level-list variables, which objects
// belong to which family, the fresh lists a saver fills, and the re-creation of a room's level
// objects from a checked document, with each entry and value checked where it is used.
#include "levels/level_families.h"

#include <cmath>
#include <vector>

#include "core/room.h"
#include "game_link.h"

using namespace tsl;

namespace levels {
namespace {

constexpr VarId kNoVar{0};

constexpr FamilyKey kDestKeys[] = {{"destobj", kName, v::dest_obj_list},
                                   {"destobjx", kX, v::dest_obj_xlist},
                                   {"destobjy", kY, v::dest_obj_ylist},
                                   {"destobjspr", kPicture, v::dest_obj_spritelist}};
constexpr FamilyKey kCpKeys[] = {
    {"cpobj", kName, v::cp_obj_list}, {"cpobjx", kX, v::cp_obj_xlist}, {"cpobjy", kY, v::cp_obj_ylist}};
constexpr FamilyKey kStatKeys[] = {{"statobjcol", kColour, kNoVar},
                                   {"statobj", kName, v::stat_obj_list},
                                   {"statobjx", kX, v::stat_obj_xlist},
                                   {"statobjy", kY, v::stat_obj_ylist},
                                   {"statobjb", kBuilder, v::stat_obj_builderlist},
                                   {"statobjr", kRotation, v::stat_obj_rotlist}};
constexpr FamilyKey kDynKeys[] = {{"dynobj", kName, v::dyn_obj_list},
                                  {"dynobjx", kX, v::dyn_obj_xlist},
                                  {"dynobjy", kY, v::dyn_obj_ylist},
                                  {"dynobjb", kBuilder, v::dyn_obj_builderlist},
                                  {"dynobjr", kRotation, v::dyn_obj_rotlist},
                                  {"dynobjflip", kFlip, kNoVar}};
constexpr FamilyKey kGooKeys[] = {{"gooobj", kName, v::goo_obj_list},
                                  {"gooobjx", kX, v::goo_obj_xlist},
                                  {"gooobjy", kY, v::goo_obj_ylist},
                                  {"gooobjb", kBuilder, v::goo_obj_builderlist},
                                  {"gooobjr", kRotation, v::goo_obj_rotlist},
                                  {"goophyrot", kPhyRotation, v::goo_obj_phyrotlist}};
constexpr FamilyKey kSpecKeys[] = {{"specobj", kName, v::spec_obj_list},
                                   {"specobjx", kX, v::spec_obj_xlist},
                                   {"specobjy", kY, v::spec_obj_ylist},
                                   {"specobjb", kBuilder, v::spec_obj_builderlist},
                                   {"specobjr", kRotation, v::spec_obj_rotlist},
                                   {"specobjflip", kFlip, kNoVar}};
constexpr FamilyKey kPartKeys[] = {
    {"partobj", kName, v::part_obj_list}, {"partobjx", kX, v::part_obj_xlist}, {"partobjy", kY, v::part_obj_ylist}};

const FamilyKeys kFamilies[kFamilyCount] = {
    {kDestKeys, 4, o::obj_destruct_parent}, {kCpKeys, 3, o::obj_indestructible_parent},
    {kStatKeys, 6, o::obj_static_parent},   {kDynKeys, 6, o::obj_dynamic_parent},
    {kGooKeys, 6, o::obj_goocanon_mount},   {kSpecKeys, 6, o::obj_special_parent},
    {kPartKeys, 3, o::obj_particle_parent}};

// The level-list variables in the order a fresh set is made.
constexpr VarId kListVariables[] = {
    v::cp_obj_list,          v::cp_obj_xlist,         v::cp_obj_ylist,          v::stat_obj_list,
    v::stat_obj_xlist,       v::stat_obj_ylist,       v::stat_obj_builderlist,  v::stat_obj_rotlist,
    v::dyn_obj_list,         v::dyn_obj_xlist,        v::dyn_obj_ylist,         v::dyn_obj_builderlist,
    v::dyn_obj_rotlist,      v::spec_obj_list,        v::spec_obj_xlist,        v::spec_obj_ylist,
    v::spec_obj_builderlist, v::spec_obj_rotlist,     v::goo_obj_list,          v::goo_obj_xlist,
    v::goo_obj_ylist,        v::goo_obj_builderlist,  v::goo_obj_rotlist,       v::goo_obj_phyrotlist,
    v::dest_obj_list,        v::dest_obj_xlist,       v::dest_obj_ylist,        v::dest_obj_spritelist,
    v::part_obj_list,        v::part_obj_xlist,       v::part_obj_ylist};

// Objects other level objects make at run time: a level keeps the part that makes them, which
// makes them again. Walked under whichever family parent they have, they are recorded by none.
constexpr ObjectId kMadeByOthers[] = {o::obj_teeth_bot,  o::obj_teeth_top, o::obj_sucker,
                                      o::obj_goocanon,   o::obj_hedge_down, o::obj_hedge_up,
                                      o::obj_coal,       o::obj_boxglove_front};

// The families in the order a document is re-created.
constexpr Family kCreationOrder[] = {kDest, kPart, kCp, kStat, kDyn, kGoo, kSpec};

bool IsNumber(const Value& value) { return is_real(value) || is_int32(value) || is_int64(value); }
bool IsFinite(const Value& value) { return IsNumber(value) && std::isfinite(value.Real()); }

bool MadeByOthers(double object) {
    for (ObjectId made : kMadeByOthers)
        if (object == made.index) return true;
    return false;
}

bool DescendsFrom(double object, ObjectId parent) {
    return object == parent.index || b::object_is_ancestor(object, parent.index);
}

// The family objects that are some other object's parent and no part themselves, looked up once
// per document: no level holds one, and one made from a document would run events written for the
// parts below it. A part with a sprite of its own is one even where another object takes it as
// parent (the log, whose upright form is its child): refused, it went from every level loaded.
class ParentObjects {
public:
    ParentObjects() {
        int count = 0;
        Game_ObjectNames(&count);
        is_.assign((size_t)count, false);
        for (int i = 0; i < count; ++i) {
            if (!b::object_exists(i)) continue;
            int parent = Value(b::object_get_parent(i)).Int();
            if (parent >= 0 && parent < count && b::object_get_sprite(parent) < 0) is_[(size_t)parent] = true;
        }
    }
    bool Is(double object) const { return object >= 0 && object < (double)is_.size() && is_[(size_t)object]; }

private:
    std::vector<bool> is_;
};

// The object a stored name names when it is an object of the family, else -1.
double FamilyObject(Family family, const Value& name, const ParentObjects& parents) {
    if (!is_string(name)) return -1;
    Value object = b::asset_get_index(name);
    // A sprite or a room may bear the name too: only an object of exactly this name counts.
    if (object < 0 || !b::object_exists(object) || b::object_get_name(object) != name) return -1;
    double obj = object.Real();
    if (!DescendsFrom(obj, kFamilies[family].parent) || parents.Is(obj)) return -1;
    // Terrain is laid out over its object's own sprite.
    if (family == kDest && b::object_get_sprite(object) < 0) return -1;
    return RecordedBySaver(family, object) ? obj : -1;
}

Value EntryName(const char* key, int i) { return Value("\"") + key + "\" entry " + b::string(i); }

// The text of a stored value for a refusal line.
Value Shown(const Value& value) {
    if (is_string(value)) return Value("\"") + value + "\"";
    if (IsNumber(value) || is_bool(value)) return b::string(value);
    return "a value of another kind";
}

// The running instance's physics body: reading its rotation gives undefined without one, where a
// write would stop the game.
bool HasBody() { return !is_undefined(Value(target::self[v::phy_rotation])); }

struct Entry {
    Value values[kColumnCount];
    const char* keys[kColumnCount] = {};
    int index = 0;
};

// The builder rule: the stored player, or -4 (the level's own part) when it is missing or names
// no player of a match.
Value BuilderOf(const Entry& e, const Value& source) {
    const Value& builder = e.values[kBuilder];
    if (is_undefined(builder)) return -4;
    if (IsFinite(builder)) {
        double b = builder.Real();
        if (b == -4 || (b >= 0 && b <= 3 && b == std::floor(b))) return builder;
    }
    Refuse(source, EntryName(e.keys[kBuilder], e.index) + ": builder " + Shown(builder) + " is none of -4 and 0 to 3");
    return -4;
}

// A stored rotation that may be applied: false for a missing one, and for one that is no finite
// number after a refusal line. The physics world keeps angles in 32-bit floats, so a number past
// their range is no finite rotation either.
bool RotationFits(const Entry& e, Column column, const Value& source) {
    const Value& r = e.values[column];
    if (is_undefined(r)) return false;
    if (IsFinite(r) && std::isfinite(static_cast<float>(r.Real()))) return true;
    Refuse(source, EntryName(e.keys[column], e.index) + ": rotation " + Shown(r) + " is no finite number");
    return false;
}

// Turns the running instance's body, and the angle it is drawn at with it: the drawn angle follows
// the body only when the physics world next steps, and a level loaded while the world stands (the
// editor's, a race's intro) drew its turned parts unturned until then.
void SetBodyTurn(double rotation) {
    target::self[v::phy_rotation] = rotation;
    target::self[v::image_angle] = -rotation;
}

// The body's rotation, when the instance has a body; a stored rotation for a part without one is
// refused, since writing it would stop the game.
void TurnBody(const Entry& e, Column column, const Value& rotation, const Value& source) {
    if (HasBody()) {
        SetBodyTurn(rotation.Real());
        return;
    }
    Refuse(source, EntryName(e.keys[column], e.index) + ": the part has no body to turn");
}

void ApplyFlip(const Entry& e, const Value& source) {
    const Value& flip = e.values[kFlip];
    if (is_undefined(flip)) return;
    if (IsNumber(flip) && (flip.Real() == 1 || flip.Real() == -1)) {
        target::self[v::flip] = flip;
        return;
    }
    Refuse(source, EntryName(e.keys[kFlip], e.index) + ": flip " + Shown(flip) + " is neither 1 nor -1");
}

void ApplyColour(const Entry& e, const Value& source) {
    const Value& col = e.values[kColour];
    if (is_undefined(col)) return;
    if (IsFinite(col)) {
        double c = col.Real();
        if (c >= 0 && c <= 16777215 && c == std::floor(c)) {
            target::self[v::col] = col;
            return;
        }
    }
    Refuse(source, EntryName(e.keys[kColour], e.index) + ": colour " + Shown(col) + " is no colour");
}

// The settings of one family on the instance just created, run as that instance.
void ApplySettings(Family family, const Entry& e, const Value& source) {
    switch (family) {
        case kDest:
            RestoreTerrainPicture(target::self[v::id], e.values[kPicture], source);
            return;
        case kStat:
            if (RotationFits(e, kRotation, source)) {
                TurnBody(e, kRotation, e.values[kRotation], source);
                // The placed turn too, which the pick-up hands back and the parts drawn by it
                // (the fake platforms) show: a static body stays at the angle it was placed at.
                if (HasBody()) target::self[v::rot] = QuarterTurn(-e.values[kRotation].Real());
            }
            ApplyColour(e, source);
            target::self[v::builder] = BuilderOf(e, source);
            return;
        case kDyn: {
            ApplyFlip(e, source);
            if (RotationFits(e, kRotation, source)) {
                Value object = target::self[v::object_index];
                // The hammers' documents hold their placer rotation, the negative of their body's.
                bool hammer = object == o::obj_hammer.index || object == o::obj_hammer_flip.index;
                double body = hammer ? -e.values[kRotation].Real() : e.values[kRotation].Real();
                TurnBody(e, kRotation, body, source);
                // The placed turn too, which the parts act by (the grinder's travel along its axis)
                // and a save keeps: the quarter turn nearest the body's angle.
                if (HasBody()) target::self[v::rot] = QuarterTurn(-body);
            }
            target::self[v::builder] = BuilderOf(e, source);
            return;
        }
        case kGoo:
            if (RotationFits(e, kRotation, source)) target::self[v::rot] = e.values[kRotation];
            if (RotationFits(e, kPhyRotation, source)) TurnBody(e, kPhyRotation, e.values[kPhyRotation], source);
            target::self[v::builder] = BuilderOf(e, source);
            target::self[v::loaded] = true;
            return;
        case kSpec: {
            ApplyFlip(e, source);
            if (RotationFits(e, kRotation, source)) {
                target::self[v::rot] = e.values[kRotation];
                Value dynamic = target::self[v::phy_dynamic];
                if (IsNumber(dynamic) && dynamic.Real() > 0.5) SetBodyTurn(-e.values[kRotation].Real());
            }
            target::self[v::builder] = BuilderOf(e, source);
            return;
        }
        case kCp:
        case kPart:
        case kFamilyCount:
            return;
    }
}

}  // namespace

const FamilyKeys& KeysOf(Family family) { return kFamilies[family]; }

const char* KeyOf(Family family, Column column) {
    const FamilyKeys& f = kFamilies[family];
    for (int i = 0; i < f.count; ++i)
        if (f.keys[i].column == column) return f.keys[i].key;
    return nullptr;
}

void Refuse(const Value& source, const Value& reason) {
    b::show_debug_message(Value("[Level] refused ") + source + ": " + reason);
}

bool RecordedBySaver(Family family, const Value& object) {
    double obj = object.Real();
    if (MadeByOthers(obj)) return false;
    // The mount counts among the dynamic parts but is the goo family's own.
    return !(family == kDyn && obj == o::obj_goocanon_mount.index);
}

Value PartVariable(VarId var) {
    RValue r = RValue_Undefined();
    Frame* f = Frame::Current();
    if (f && f->self.p) Var(f->self.p, var.id).Get(&r);
    return Value::Adopt(r);
}

bool PositionFits(const Value& x, const Value& y, double w, double h) {
    if (!IsFinite(x) || !IsFinite(y)) return false;
    double px = x.Real(), py = y.Real();
    return px >= -w && px <= 2 * w && py >= -h && py <= 2 * h;
}

int CountEntries(const Value& document, Family family, ObjectId object, double room) {
    // Counted for the level's own room, which need not be the room the index runs in.
    const CRoom* data = Room_Data((int)room);
    if (!data) return 0;
    double w = data->width, h = data->height;
    Value names = s::qs_map_find_value(document, KeyOf(family, kName));
    Value xs = s::qs_map_find_value(document, KeyOf(family, kX));
    Value ys = s::qs_map_find_value(document, KeyOf(family, kY));
    ParentObjects parents;
    int count = 0;
    Value n = s::qs_list_size(names);
    for (Value i = 0; i < n; ++i) {
        double found = FamilyObject(family, s::qs_list_find_value(names, i), parents);
        if (found < 0 || !DescendsFrom(found, object)) continue;
        if (PositionFits(s::qs_list_find_value(xs, i), s::qs_list_find_value(ys, i), w, h)) ++count;
    }
    return count;
}

void DestroyLevelObjects() {
    for (ObjectId object : {o::obj_particle_parent, o::obj_indestructible_parent, o::obj_dynamic_parent,
                            o::obj_dynamic_debris_parent, o::obj_static_parent, o::obj_special_parent,
                            o::obj_destruct_parent, o::obj_goocanon, o::obj_goocanon_mount}) {
        TSL_WITH(object) { b::instance_destroy(); }
    }
}

double QuarterTurn(double angle) {
    double q = std::fmod(std::round(angle / 90) * 90, 360.0);
    return q < 0 ? q + 360 : q + 0.0;
}

void RecreateFamilies(const Value& document, const Value& source) {
    // Every list is looked up, and the level-list variables bound, before the first instance is
    // made.
    Value lists[kFamilyCount][kColumnCount];
    const char* keys[kFamilyCount][kColumnCount] = {};
    for (int f = 0; f < kFamilyCount; ++f) {
        const FamilyKeys& family = kFamilies[f];
        for (int k = 0; k < family.count; ++k) {
            const FamilyKey& key = family.keys[k];
            lists[f][key.column] = s::qs_map_find_value(document, key.key);
            keys[f][key.column] = key.key;
            if (key.var.id != 0) target::self[key.var] = lists[f][key.column];
        }
    }
    ParentObjects parents;
    const double roomWidth = Value(global[g::room_width]).Real(), roomHeight = Value(global[g::room_height]).Real();
    for (Family family : kCreationOrder) {
        const Value& names = lists[family][kName];
        for (int i = 0; Value(i) < s::qs_list_size(names); ++i) {
            Entry e;
            e.index = i;
            for (int c = 0; c < kColumnCount; ++c) {
                e.keys[c] = keys[family][c];
                if (keys[family][c]) e.values[c] = s::qs_list_find_value(lists[family][c], i);
            }
            const Value& name = e.values[kName];
            // Elevators come with their shafts.
            if (family == kDyn && is_string(name) && name == "obj_elevator") continue;
            double object = FamilyObject(family, name, parents);
            if (object < 0) {
                Refuse(source, EntryName(e.keys[kName], i) + ": " + Shown(name) + " is no object of its family");
                continue;
            }
            if (!PositionFits(e.values[kX], e.values[kY], roomWidth, roomHeight)) {
                Refuse(source, EntryName(e.keys[kName], i) + ": the position (" + Shown(e.values[kX]) + ", " +
                                   Shown(e.values[kY]) + ") lies outside the room's reach");
                continue;
            }
            Value instance = b::instance_create_layer(e.values[kX], e.values[kY], "instances", object);
            // A part may remove itself in its create event (one below the room, a funnel out of its
            // mode): there is nothing left to set.
            if (!b::instance_exists(instance)) continue;
            TSL_WITH(instance) { ApplySettings(family, e, source); }
        }
    }
}

}  // namespace levels

using namespace levels;

TSL_SCRIPT(scr_init_save_sp_track_lists) {
    for (VarId var : kListVariables) self[var] = s::qs_list_create();
    return 0;
}
