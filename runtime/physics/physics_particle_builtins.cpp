// The particle builtins: single particles, the system's settings, particle groups, particle data
// written into buffers and particle drawing. Each reports a missing world with its own name (a few
// with an older one), and the readers answer -1 without a world.
#include <cstdint>

#include "data/buffer_table.h"
#include "data/data.h"
#include "data/ds_list.h"
#include "physics/physics_internal.h"
#include "script/builtin_table.h"

namespace {

// Tail shared by the missing-world messages; WorldOrReport puts the builtin's name and "()" in
// front of it, as in "physics_particle_count() The current room does not have a physics world
// representation".
const char* const kNoWorld = "The current room does not have a physics world representation";

// Every builtin here comes through this, directly or by way of WriteData, and does no work when it
// gets null. The name is used for the message alone, so it may differ from the registered one
// without changing which function a script reaches.
CPhysicsWorld* WorldOrReport(const char* name) {
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (!world) Physics_Report("%s() %s", name, kNoWorld);
    return world;
}

// Returns null after reporting, so the caller only has to stop. WriteData asks for the world
// first, so a call that lacks both a world and a buffer reports just the world.
IBuffer* BufferOrReport(int32_t index) {
    IBuffer* buffer = Buffer_Get(index);
    if (!buffer) Physics_Report("Illegal Buffer Index");
    return buffer;
}

// --- single particles and the system ---

void F_ParticleCreate(BuiltinArgs& a) {
    // Set before the lookup so the path without a world needs no branch of its own; with a world,
    // the value from CreateParticle replaces it. The other readers follow the same order.
    a.SetReal(-1);
    // The accessors match the kinds "uffffufi" in this builtin's row, position by position:
    // argument 5 is a u and is read with UInt, argument 7 is an i and is read with Int. A change
    // to one side needs the same change on the other.
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_create"))
        a.SetReal(w->CreateParticle(a.UInt(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.UInt(5), a.Float(6),
                                    a.Int(7)));
}
void F_ParticleDelete(BuiltinArgs& a) {
    // No result is set here or in the region deleters, so a script cannot learn from them whether
    // anything was removed.
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_delete")) w->DeleteParticle(a.Int(0));
}
void F_ParticleDeleteRegionCircle(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_delete_region_circle"))
        w->DeleteParticlesInCircle(a.Float(0), a.Float(1), a.Float(2));
}
void F_ParticleDeleteRegionBox(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_delete_region_box"))
        w->DeleteParticlesInBox(a.Float(0), a.Float(1), a.Float(2), a.Float(3));
}
// Takes the polygon from a list holding two numbers per point, one after the other, and copies it
// into a flat float array for the world. The world is checked before the list, so without a world
// the list index is never looked at.
void F_ParticleDeleteRegionPoly(BuiltinArgs& a) {
    CPhysicsWorld* w = WorldOrReport("physics_particle_delete_region_poly");
    if (!w) return;
    const int32_t index = a.Int(0);
    // Must come before DsList_Get, because the pointer that returns is used below without a null
    // test.
    if (!Ds_Exists(index, DS_TYPE_LIST)) {
        Physics_Report("Data structure with index does not exist.");
        return;
    }
    const CDS_List* list = DsList_Get(index);
    // Integer division drops an unpaired last entry: a list of 7 gives 3 points, and entries 0 to
    // 5 are read. A short list is not turned away here; an empty one still makes the call, with a
    // count of 0.
    int count = list->Size() / 2;
    // The array below has a fixed size on the stack, so this limit keeps the loop inside it.
    // Points past the limit are left out without a report.
    if (count > PHYSICS_MAX_POLYGON_POINTS) count = PHYSICS_MAX_POLYGON_POINTS;
    float points[2 * PHYSICS_MAX_POLYGON_POINTS];
    // Fills only the first 2 * count floats. The rest of the array stays uninitialised, so the
    // count passed on is what marks the valid part.
    for (int i = 0; i < 2 * count; ++i) points[i] = (float)RValue_ToReal(list->Get(i));
    w->DeleteParticlesInPolygon(points, count);
}
void F_ParticleSetFlags(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_set_flags")) w->SetParticleFlags(a.Int(0), a.UInt(1));
}
void F_ParticleSetCategoryFlags(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_set_category_flags"))
        w->SetParticleCategoryFlags(a.Int(0), a.UInt(1));
}
void F_ParticleDraw(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particles_draw")) w->DrawParticles(a.UInt(0), a.Int(1), a.Int(2), a.Int(3));
}
// Reports under the same name as F_ParticleDraw, so the message alone does not tell which of the
// two was called.
void F_ParticleDrawExt(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particles_draw"))
        w->DrawParticlesExt(a.UInt(0), a.Int(1), a.Int(2), a.Int(3), a.Float(4), a.Float(5), a.Float(6), a.UInt(7),
                            a.Float(8));
}
void F_ParticleCount(BuiltinArgs& a) {
    a.SetReal(-1);
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_count")) a.SetReal(w->ParticleCount());
}

// Tells WriteData how to find its range. DATA_GROUP and DATA_PARTICLE take argument 0 as a group
// or a particle index, while for DATA_ALL argument 0 is already the buffer.
enum DataRange { DATA_ALL, DATA_GROUP, DATA_PARTICLE };

// Writes the particles of the range into the buffer argument; -1 whatever was written.
void WriteData(BuiltinArgs& a, const char* name, DataRange range, int bufferArg, int flagsArg) {
    a.SetReal(-1);
    CPhysicsWorld* w = WorldOrReport(name);
    if (!w) return;
    // The position is passed in because it shifts: the whole-system call has the buffer at 0 and
    // the flags at 1, the other two have an index first and so use 1 and 2.
    IBuffer* buffer = BufferOrReport(a.Int(bufferArg));
    if (!buffer) return;
    // The range is half open, with end one past the last particle. These defaults cover the whole
    // system and stand unchanged for DATA_ALL.
    int first = 0, end = w->ParticleCount();
    // The range test comes first so that argument 0 is looked up as a group only when it is one.
    // When the world finds no range for it, the function ends with nothing written and no report
    // made here.
    if (range == DATA_GROUP && !w->GetParticleGroupRange(a.Int(0), &first, &end)) return;
    if (range == DATA_PARTICLE) {
        // An index whose successor overflows names no particle.
        if (a.Int(0) == INT32_MAX) return;
        // Index 5 becomes first 5 and end 6, a range of one. The test above has to precede the
        // addition, since signed overflow is undefined in C++.
        first = a.Int(0);
        end = first + 1;
    }
    w->GetParticleData(buffer, a.UInt(flagsArg), first, end);
}
void F_ParticleGetData(BuiltinArgs& a) { WriteData(a, "physics_particle_data", DATA_ALL, 0, 1); }
void F_ParticleGetDataParticle(BuiltinArgs& a) {
    WriteData(a, "physics_particle_get_data_particle", DATA_PARTICLE, 1, 2);
}

// The message leaves out the "get_" of the registered name, physics_particle_get_max_count. The
// four readers after this one do the same, so a search for a reported name will not find their
// rows.
void F_ParticleGetMaxCount(BuiltinArgs& a) {
    a.SetReal(-1);
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_max_count")) a.SetReal(w->GetParticleMaxCount());
}
void F_ParticleGetRadius(BuiltinArgs& a) {
    a.SetReal(-1);
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_radius")) a.SetReal(w->GetParticleRadius());
}
void F_ParticleGetDensity(BuiltinArgs& a) {
    a.SetReal(-1);
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_density")) a.SetReal(w->GetParticleDensity());
}
void F_ParticleGetDamping(BuiltinArgs& a) {
    a.SetReal(-1);
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_damping")) a.SetReal(w->GetParticleDamping());
}
void F_ParticleGetGravityScale(BuiltinArgs& a) {
    a.SetReal(-1);
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_gravity_scale")) a.SetReal(w->GetParticleGravityScale());
}
// Like the four setters after it, this hands on its argument as read and sets no result; any limit
// on the value is up to the world's method.
void F_ParticleSetMaxCount(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_set_max_count")) w->SetParticleMaxCount(a.Int(0));
}
void F_ParticleSetRadius(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_set_radius")) w->SetParticleRadius(a.Float(0));
}
void F_ParticleSetDensity(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_set_density")) w->SetParticleDensity(a.Float(0));
}
void F_ParticleSetDamping(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_set_damping")) w->SetParticleDamping(a.Float(0));
}
void F_ParticleSetGravityScale(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_set_gravity_scale")) w->SetParticleGravityScale(a.Float(0));
}

// --- groups ---

void F_GroupBegin(BuiltinArgs& a) {
    // Begin, shape, point and end calls pass no group index, and nothing is kept between them in
    // these functions. The group being built is therefore known only on the world's side, and the
    // order of the script's calls is what ties them together.
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_group_begin"))
        w->BeginParticleGroup(a.UInt(0), a.UInt(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Float(6),
                              a.Float(7), a.UInt(8), a.Float(9), a.Float(10), a.Int(11));
}
void F_GroupCircle(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_group_circle")) w->SetParticleGroupCircle(a.Float(0));
}
void F_GroupBox(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_group_box")) w->SetParticleGroupBox(a.Float(0), a.Float(1));
}
// Reads none of its arguments. The outline arrives separately, one point per call, through
// F_GroupAddPoint.
void F_GroupPolygon(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_group_polygon")) w->SetParticleGroupPolygon();
}
void F_GroupAddPoint(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_group_add_point"))
        w->AddParticleGroupPoint(a.Float(0), a.Float(1));
}
// The only step of building a group that gives the script a result: whatever EndParticleGroup
// returns, or -1 without a world.
void F_GroupEnd(BuiltinArgs& a) {
    a.SetReal(-1);
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_group_end")) a.SetReal(w->EndParticleGroup());
}
void F_GroupJoin(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_group_join")) w->JoinParticleGroups(a.Int(0), a.Int(1));
}
void F_GroupDelete(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_group_delete")) w->DeleteParticleGroup(a.Int(0));
}
void F_GroupGetData(BuiltinArgs& a) { WriteData(a, "physics_particle_group_get_data", DATA_GROUP, 1, 2); }

// Declared without a body, so only the fields given a GROUP_READER below have a function; a row
// naming any other field would not build. A separate function per field is needed because a row's
// function receives nothing but the arguments.
template <int Field>
void F_GroupRead(BuiltinArgs& a);

// Makes one full specialisation, with the field fixed at compile time and the group index taken
// from argument 0. The uses must stay above kParticleRows, since a specialisation has to be
// declared before its first use.
#define GROUP_READER(field, name)                                                     \
    template <>                                                                       \
    void F_GroupRead<field>(BuiltinArgs & a) {                                        \
        a.SetReal(-1);                                                                \
        if (CPhysicsWorld* w = WorldOrReport(name))                                   \
            a.SetReal(w->GetParticleGroupValue(a.Int(0), field));                     \
    }
// A new reader needs a line here and a row in kParticleRows. The string here appears only in the
// missing-world message; the row's string is the name that gets registered.
GROUP_READER(PARTICLE_GROUP_COUNT, "physics_particle_group_count")
GROUP_READER(PARTICLE_GROUP_MASS, "physics_particle_group_get_mass")
GROUP_READER(PARTICLE_GROUP_INERTIA, "physics_particle_group_get_inertia")
GROUP_READER(PARTICLE_GROUP_CENTRE_X, "physics_particle_group_get_centre_x")
GROUP_READER(PARTICLE_GROUP_CENTRE_Y, "physics_particle_group_get_centre_y")
GROUP_READER(PARTICLE_GROUP_VELOCITY_X, "physics_particle_group_get_vel_x")
GROUP_READER(PARTICLE_GROUP_VELOCITY_Y, "physics_particle_group_get_vel_y")
GROUP_READER(PARTICLE_GROUP_ANGULAR_VELOCITY, "physics_particle_group_get_ang_vel")
GROUP_READER(PARTICLE_GROUP_X, "physics_particle_group_get_x")
GROUP_READER(PARTICLE_GROUP_Y, "physics_particle_group_get_y")
GROUP_READER(PARTICLE_GROUP_ANGLE, "physics_particle_group_get_angle")
GROUP_READER(PARTICLE_GROUP_FLAGS, "physics_particle_get_group_flags")
#undef GROUP_READER

void F_GroupSetFlags(BuiltinArgs& a) {
    // Flags are the one field among the readers above that has a setter of its own here.
    if (CPhysicsWorld* w = WorldOrReport("physics_particle_set_group_flags"))
        w->SetParticleGroupFlags(a.Int(0), a.UInt(1));
}

// Registered counts are the scripts' own; where a builtin reads fewer arguments than it is
// registered with, its kinds list only those it reads.
const BuiltinRow kParticleRows[] = {
    BUILTIN_ROW("physics_particle_create", 8, "uffffufi", F_ParticleCreate),
    BUILTIN_ROW("physics_particle_delete", 1, "i", F_ParticleDelete),
    BUILTIN_ROW("physics_particle_delete_region_circle", 3, "fff", F_ParticleDeleteRegionCircle),
    BUILTIN_ROW("physics_particle_delete_region_box", 4, "ffff", F_ParticleDeleteRegionBox),
    BUILTIN_ROW("physics_particle_delete_region_poly", 1, "i", F_ParticleDeleteRegionPoly),
    BUILTIN_ROW("physics_particle_set_flags", 2, "iu", F_ParticleSetFlags),
    BUILTIN_ROW("physics_particle_set_category_flags", 2, "iu", F_ParticleSetCategoryFlags),
    BUILTIN_ROW("physics_particle_draw", 4, "uiii", F_ParticleDraw),
    BUILTIN_ROW("physics_particle_draw_ext", 9, "uiiifffuf", F_ParticleDrawExt),
    BUILTIN_ROW("physics_particle_count", 0, "", F_ParticleCount),
    BUILTIN_ROW("physics_particle_get_data", 2, "iu", F_ParticleGetData),
    // Registered with two arguments but reads three: the flags are read only when passed.
    BUILTIN_ROW("physics_particle_get_data_particle", 2, "ii|u", F_ParticleGetDataParticle),
    BUILTIN_ROW("physics_particle_get_max_count", 0, "", F_ParticleGetMaxCount),
    BUILTIN_ROW("physics_particle_get_radius", 0, "", F_ParticleGetRadius),
    BUILTIN_ROW("physics_particle_get_density", 0, "", F_ParticleGetDensity),
    BUILTIN_ROW("physics_particle_get_damping", 0, "", F_ParticleGetDamping),
    BUILTIN_ROW("physics_particle_get_gravity_scale", 0, "", F_ParticleGetGravityScale),
    BUILTIN_ROW("physics_particle_set_max_count", 1, "i", F_ParticleSetMaxCount),
    BUILTIN_ROW("physics_particle_set_radius", 1, "f", F_ParticleSetRadius),
    BUILTIN_ROW("physics_particle_set_density", 1, "f", F_ParticleSetDensity),
    BUILTIN_ROW("physics_particle_set_damping", 1, "f", F_ParticleSetDamping),
    BUILTIN_ROW("physics_particle_set_gravity_scale", 1, "f", F_ParticleSetGravityScale),

    BUILTIN_ROW("physics_particle_group_begin", 12, "uuffffffuffi", F_GroupBegin),
    BUILTIN_ROW("physics_particle_group_circle", 2, "f", F_GroupCircle),
    BUILTIN_ROW("physics_particle_group_box", 3, "ff", F_GroupBox),
    BUILTIN_ROW("physics_particle_group_polygon", 1, "", F_GroupPolygon),
    BUILTIN_ROW("physics_particle_group_add_point", 3, "ff", F_GroupAddPoint),
    BUILTIN_ROW("physics_particle_group_end", 0, "", F_GroupEnd),
    BUILTIN_ROW("physics_particle_group_join", 2, "ii", F_GroupJoin),
    BUILTIN_ROW("physics_particle_group_delete", 1, "i", F_GroupDelete),
    BUILTIN_ROW("physics_particle_group_count", 1, "i", F_GroupRead<PARTICLE_GROUP_COUNT>),
    BUILTIN_ROW("physics_particle_group_get_data", 3, "iiu", F_GroupGetData),
    BUILTIN_ROW("physics_particle_group_get_mass", 1, "i", F_GroupRead<PARTICLE_GROUP_MASS>),
    BUILTIN_ROW("physics_particle_group_get_inertia", 1, "i", F_GroupRead<PARTICLE_GROUP_INERTIA>),
    BUILTIN_ROW("physics_particle_group_get_centre_x", 1, "i", F_GroupRead<PARTICLE_GROUP_CENTRE_X>),
    BUILTIN_ROW("physics_particle_group_get_centre_y", 1, "i", F_GroupRead<PARTICLE_GROUP_CENTRE_Y>),
    BUILTIN_ROW("physics_particle_group_get_vel_x", 1, "i", F_GroupRead<PARTICLE_GROUP_VELOCITY_X>),
    BUILTIN_ROW("physics_particle_group_get_vel_y", 1, "i", F_GroupRead<PARTICLE_GROUP_VELOCITY_Y>),
    BUILTIN_ROW("physics_particle_group_get_ang_vel", 1, "i", F_GroupRead<PARTICLE_GROUP_ANGULAR_VELOCITY>),
    BUILTIN_ROW("physics_particle_group_get_x", 1, "i", F_GroupRead<PARTICLE_GROUP_X>),
    BUILTIN_ROW("physics_particle_group_get_y", 1, "i", F_GroupRead<PARTICLE_GROUP_Y>),
    BUILTIN_ROW("physics_particle_group_get_angle", 1, "i", F_GroupRead<PARTICLE_GROUP_ANGLE>),
    BUILTIN_ROW("physics_particle_set_group_flags", 2, "iu", F_GroupSetFlags),
    BUILTIN_ROW("physics_particle_get_group_flags", 1, "i", F_GroupRead<PARTICLE_GROUP_FLAGS>),
};

}  // namespace

// The one function here visible to other sources; the rest sits in an unnamed namespace and is
// reached through these rows. The table has static storage, so its rows remain valid after this
// returns.
void Physics_RegisterParticleFunctions() { Builtin_RegisterTable(kParticleRows); }
