// The world's particle operations as scripts see them: pixels and degrees in, metres and radians to
// the particle system; single particles, deletion in regions, the pending group and the table of
// group slots, group readers and particle data written into buffers.
#include <cmath>
#include <cstdlib>

#include "data/buffer.h"
#include "physics/physics_internal.h"
#include "physics/physics_particles.h"

namespace {

// The low byte of alpha x 255 cut toward zero (what a colour byte keeps of it); 0 for values no
// integer holds.
uint32_t AlphaByte(float alpha) {
    // The product is cut, not rounded: alpha 0.5 gives 127.5 and so 127, and alpha 1 gives 255.
    // Values past 1 wrap instead of clamping: alpha 2 gives 510, whose low byte is 254.
    float v = alpha * 255.0f;
    // Written as a negated range test so that NaN, which fails both comparisons, also returns 0.
    // The range has to be tested before the cast because converting a float outside int32_t is
    // undefined.
    if (!(v > -2147483648.0f && v < 2147483647.0f)) return 0;
    // The cast goes through int32_t first, since a negative float has no defined conversion to
    // unsigned. An alpha of -1 becomes -255 and leaves the byte 1.
    return (uint32_t)(int32_t)v & 0xFFu;
}

// A script colour 0xBBGGRR and alpha as the particle's bytes r, g, b, a from the low one up.
uint32_t ParticleColour(uint32_t colour, float alpha) { return (colour & 0xFFFFFFu) | AlphaByte(alpha) << 24; }

}  // namespace

// Has to run before the other particle methods, which use these pointers without a null test. The
// slot table starts as null with no slots; EndParticleGroup allocates it when the first group is
// made.
void CPhysicsWorld::InitParticles() {
    particles = new PhysicsParticleSystem(world);
    pendingGroup = new PhysicsPendingGroup;
    particleGroups = nullptr;
    particleGroupSlots = 0;
}

// The groups are emptied through the particle system, so the slots are walked before that system
// is deleted. Resetting the table and its count leaves GroupAt answering null for any slot
// afterwards.
void CPhysicsWorld::FreeParticles() {
    for (int i = 0; i < particleGroupSlots; ++i)
        if (PhysicsParticleGroup* g = particleGroups[i]) {
            particles->DestroyParticlesInGroup(g);
            particleGroups[i] = nullptr;
        }
    free(particleGroups);
    particleGroups = nullptr;
    particleGroupSlots = 0;
    delete particles;
    particles = nullptr;
    delete pendingGroup;
    pendingGroup = nullptr;
}

// --- the system's settings ---

int CPhysicsWorld::ParticleCount() const { return particles->Count(); }
int CPhysicsWorld::GetParticleMaxCount() const { return particles->maxCount; }

void CPhysicsWorld::SetParticleMaxCount(int count) {
    Physics_Check(count >= 0 && count >= particles->Count(), "m_count <= count");
    particles->maxCount = count;
}

// Scale is metres per pixel, so values going in are multiplied by it and values coming out
// divided. With a scale of 0.1, a radius of 5 pixels is held as 0.5 metres.
float CPhysicsWorld::GetParticleRadius() const { return particles->Radius() / scale; }
void CPhysicsWorld::SetParticleRadius(float radius) {
    // The library would divide by a radius of 0 and carry NaN into every particle after.
    Physics_Check(particles->SetRadius(radius * scale), "radius > 0");
}
float CPhysicsWorld::GetParticleDensity() const { return particles->Density(); }
void CPhysicsWorld::SetParticleDensity(float density) { Physics_Check(particles->SetDensity(density), "density > 0"); }
float CPhysicsWorld::GetParticleDamping() const { return particles->damping; }
void CPhysicsWorld::SetParticleDamping(float damping) { particles->damping = damping; }
float CPhysicsWorld::GetParticleGravityScale() const { return particles->GravityScale(); }
void CPhysicsWorld::SetParticleGravityScale(float gravityScale) {
    Physics_Check(particles->SetGravityScale(gravityScale), "b2IsValid(gravityScale)");
}

// --- single particles ---

int CPhysicsWorld::CreateParticle(uint32_t flags, float x, float y, float vx, float vy, uint32_t colour, float alpha,
                                  int32_t category) {
    PhysicsParticleDef def;
    def.flags = flags;
    def.position.Set(x * scale, y * scale);
    def.velocity.Set(vx * scale, vy * scale);
    // Opaque red, colour 0x0000FF with alpha 1, is stored as 0xFF0000FF.
    def.colour = ParticleColour(colour, alpha);
    def.userData = category;
    // The test looks at the scaled values, so a product that overflowed to infinity is refused as
    // well as a bad argument. On failure no particle is made and the caller gets -1.
    if (!Physics_Check(Physics_Finite(def.position.x, def.position.y) && Physics_Finite(def.velocity.x, def.velocity.y),
                       "def.position.IsValid() && def.velocity.IsValid()"))
        return -1;
    return particles->CreateParticle(def);
}

void CPhysicsWorld::DeleteParticle(int index) { particles->DestroyParticle(index); }

void CPhysicsWorld::SetParticleFlags(int index, uint32_t flags) {
    // An index outside the live particles is ignored, which keeps the write inside the array.
    if (index >= 0 && index < particles->Count()) particles->flags[(size_t)index] = flags;
}

// Category 0 stands for every particle, so particles whose own category is 0 cannot be picked out
// alone. The flags replace the old ones; they are not combined with them.
void CPhysicsWorld::SetParticleCategoryFlags(int32_t category, uint32_t flags) {
    for (int32_t i = 0; i < particles->Count(); ++i)
        if (category == 0 || particles->userData[(size_t)i] == category) particles->flags[(size_t)i] = flags;
}

void CPhysicsWorld::DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight) {
    b2PolygonShape box;
    box.SetAsBox(halfWidth * scale, halfHeight * scale);
    // The box is built around the origin and moved into place by the transform. The circle and
    // polygon versions hold world coordinates in the shape itself and pass an identity transform
    // instead.
    particles->DestroyParticlesInShape(box, b2Transform(b2Vec2(x * scale, y * scale), b2Rot(0)));
}

void CPhysicsWorld::DeleteParticlesInCircle(float x, float y, float radius) {
    b2CircleShape circle;
    circle.m_p.Set(x * scale, y * scale);
    circle.m_radius = radius * scale;
    b2Transform identity;
    identity.SetIdentity();
    particles->DestroyParticlesInShape(circle, identity);
}

void CPhysicsWorld::DeleteParticlesInPolygon(const float* points, int pointCount) {
    // Points past the library's limit are dropped. This has to come before the copy, because v has
    // room for just that many.
    if (pointCount > b2_maxPolygonVertices) pointCount = b2_maxPolygonVertices;
    b2Vec2 v[b2_maxPolygonVertices];
    for (int i = 0; i < pointCount; ++i) v[i].Set(points[2 * i] * scale, points[2 * i + 1] * scale);
    // The library stops the process on fewer than three points or a hull without area.
    if (!Physics_Check(pointCount >= 3 && Physics_PolygonPointsSound(v, pointCount),
                       "3 <= count && count <= b2_maxPolygonVertices"))
        return;
    b2PolygonShape polygon;
    polygon.Set(v, pointCount);
    b2Transform identity;
    identity.SetIdentity();
    particles->DestroyParticlesInShape(polygon, identity);
}

// --- the pending group ---

void CPhysicsWorld::BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx,
                                       float vy, float angularVelocity, uint32_t colour, float alpha, float strength,
                                       int32_t category) {
    // Only the definition is written here. The shape and points chosen for an earlier group stay
    // pending until one of the shape setters replaces them.
    PhysicsParticleGroupDef& d = pendingGroup->def;
    d.flags = flags;
    d.groupFlags = groupFlags;
    d.position.Set(x * scale, y * scale);
    // Degrees become radians with the sign turned round: 90 degrees is held as about -1.571.
    d.angle = angle * (-PHYSICS_PI / 180.0f);
    d.linearVelocity.Set(vx * scale, vy * scale);
    d.angularVelocity = angularVelocity * (PHYSICS_PI / 180.0f);
    d.colour = ParticleColour(colour, alpha);
    d.strength = strength;
    d.destroyAutomatically = true;
    d.userData = category;
}

void CPhysicsWorld::SetParticleGroupBox(float halfWidth, float halfHeight) {
    PhysicsPendingGroup& p = *pendingGroup;
    // A half size of 0 counts as 1 pixel, so leaving out a dimension still gives a box with area.
    float hw = (halfWidth == 0 ? 1 : halfWidth) * scale;
    float hh = (halfHeight == 0 ? 1 : halfHeight) * scale;
    p.shapeKind = PENDING_SHAPE_POLYGON;
    p.polygon.SetAsBox(hw, hh);
    p.pointCount = p.polygon.m_count;
    // EndParticleGroup rebuilds the polygon from points, not from the shape, so the box's corners
    // must be copied there. Points added afterwards join these four.
    for (int i = 0; i < p.pointCount; ++i) p.points[i] = p.polygon.m_vertices[i];
}

void CPhysicsWorld::SetParticleGroupCircle(float radius) {
    PhysicsPendingGroup& p = *pendingGroup;
    p.shapeKind = PENDING_SHAPE_CIRCLE;
    // The circle sits at the group's own origin; the position in the definition places it in the
    // world.
    p.circle.m_p.SetZero();
    p.circle.m_radius = std::fabs(radius * scale);
}

// Starts an empty outline, to be called before AddParticleGroupPoint. Any points collected so far,
// including a box's corners, are forgotten.
void CPhysicsWorld::SetParticleGroupPolygon() {
    PhysicsPendingGroup& p = *pendingGroup;
    p.shapeKind = PENDING_SHAPE_POLYGON;
    p.polygon.m_count = 0;
    p.pointCount = 0;
}

void CPhysicsWorld::AddParticleGroupPoint(float x, float y) {
    PhysicsPendingGroup& p = *pendingGroup;
    // A point is silently ignored while the pending shape is not a polygon, or once the array is
    // full.
    if (p.shapeKind != PENDING_SHAPE_POLYGON || p.pointCount >= b2_maxPolygonVertices) return;
    p.points[p.pointCount++].Set(x * scale, y * scale);
}

// Makes a group from what is pending and returns its slot, or -1 if the table cannot grow. The
// pending state is not cleared, so a second call makes another group from the same settings.
int CPhysicsWorld::EndParticleGroup() {
    PhysicsPendingGroup& p = *pendingGroup;
    // Working on a copy keeps the shape pointer out of the pending definition, where it would
    // otherwise carry over to the next group.
    PhysicsParticleGroupDef def = p.def;
    def.shape = nullptr;
    if (p.shapeKind == PENDING_SHAPE_CIRCLE) {
        def.shape = &p.circle;
    } else if (p.shapeKind == PENDING_SHAPE_POLYGON) {
        // The library stops the process on a polygon of fewer than three points or no area: such a
        // group is made without particles.
        if (Physics_Check(p.pointCount >= 3 && Physics_PolygonPointsSound(p.points, p.pointCount),
                          "3 <= count && count <= b2_maxPolygonVertices")) {
            p.polygon.Set(p.points, p.pointCount);
            def.shape = &p.polygon;
        }
    }
    PhysicsParticleGroup* group = particles->CreateGroup(def);
    // The lowest free slot is taken, so the number of a deleted or joined group is given out
    // again. Scripts must not keep using an old number.
    int slot = 0;
    while (slot < particleGroupSlots && particleGroups[slot]) ++slot;
    if (slot == particleGroupSlots) {
        // Grows by about half, and by at least one even from nothing: 0, 1, 3, 6, 10 slots.
        int grown = (3 * particleGroupSlots + 3) / 2;
        auto* table = (PhysicsParticleGroup**)realloc(particleGroups, sizeof(PhysicsParticleGroup*) * (size_t)grown);
        // A failed realloc leaves the old table valid, so the existing groups keep their slots.
        // The new group has no slot to be reached by and is taken down again here.
        if (!table) {
            particles->DestroyParticlesInGroup(group);
            particles->ReleaseGroup(group);
            return -1;
        }
        // Null marks a free slot for both the search above and GroupAt, and realloc does not clear
        // the memory it adds.
        for (int i = particleGroupSlots; i < grown; ++i) table[i] = nullptr;
        particleGroups = table;
        particleGroupSlots = grown;
    }
    particleGroups[slot] = group;
    return slot;
}

// --- groups in their slots ---

namespace {
// The common lookup for script-given slots: a number out of range and a free slot both give null,
// which the callers treat as nothing to do.
PhysicsParticleGroup* GroupAt(const CPhysicsWorld* w, int slot) {
    return (slot >= 0 && slot < w->particleGroupSlots) ? w->particleGroups[slot] : nullptr;
}
}  // namespace

void CPhysicsWorld::DeleteParticleGroup(int slot) {
    PhysicsParticleGroup* g = GroupAt(this, slot);
    if (!g) return;
    particles->DestroyParticlesInGroup(g);
    particles->ReleaseGroup(g);
    // Clearing the slot keeps later calls from reaching the released group and lets
    // EndParticleGroup use the number again.
    particleGroups[slot] = nullptr;
}

void CPhysicsWorld::JoinParticleGroups(int slotA, int slotB) {
    PhysicsParticleGroup* a = GroupAt(this, slotA);
    PhysicsParticleGroup* b = GroupAt(this, slotB);
    // Joining a group into itself would free the group its slot still names.
    if (!a || !b || a == b) return;
    // The joined group lives on under slotA; slotB becomes free.
    particles->JoinGroups(a, b);
    particleGroups[slotB] = nullptr;
}

double CPhysicsWorld::GetParticleGroupValue(int slot, int field) const {
    const PhysicsParticleGroup* g = GroupAt(this, slot);
    if (!g) return 0;
    // Fields the group holds itself are answered first, so the statistics are fetched only for the
    // mass, centre and velocity values. An unknown field ends as 0, the same answer as an empty
    // slot.
    switch (field) {
        case PARTICLE_GROUP_COUNT: return g->Count();
        case PARTICLE_GROUP_X: return g->transform.p.x / scale;
        case PARTICLE_GROUP_Y: return g->transform.p.y / scale;
        case PARTICLE_GROUP_ANGLE: return g->transform.q.GetAngle() * (180.0f / PHYSICS_PI);
        case PARTICLE_GROUP_FLAGS: return g->groupFlags;
        default: break;
    }
    PhysicsGroupStatistics s = particles->GroupStatistics(g);
    switch (field) {
        case PARTICLE_GROUP_MASS: return s.mass;
        case PARTICLE_GROUP_INERTIA: return s.inertia;
        case PARTICLE_GROUP_CENTRE_X: return s.centre.x / scale;
        case PARTICLE_GROUP_CENTRE_Y: return s.centre.y / scale;
        case PARTICLE_GROUP_VELOCITY_X: return s.linearVelocity.x / scale;
        case PARTICLE_GROUP_VELOCITY_Y: return s.linearVelocity.y / scale;
        case PARTICLE_GROUP_ANGULAR_VELOCITY: return s.angularVelocity * (180.0f / PHYSICS_PI);
        default: return 0;
    }
}

void CPhysicsWorld::SetParticleGroupFlags(int slot, uint32_t flags) {
    if (PhysicsParticleGroup* g = GroupAt(this, slot)) particles->SetGroupFlags(g, flags);
}

// On false the two outputs are left untouched, so the caller must test the result before reading
// them.
bool CPhysicsWorld::GetParticleGroupRange(int slot, int* first, int* end) const {
    const PhysicsParticleGroup* g = GroupAt(this, slot);
    if (!g) return false;
    *first = g->firstIndex;
    *end = g->lastIndex;
    return true;
}

// --- particle data ---

void CPhysicsWorld::GetParticleData(IBuffer* buffer, uint32_t dataFlags, int first, int end) const {
    const int count = particles->Count();
    // The range runs from first up to but not including end. A range that does not fit the live
    // particles writes nothing at all; it is not trimmed.
    if (!(first >= 0 && first < count && first <= end && end <= count)) return;
    // Kept so the buffer can be put back where the data begins, ready for reading from the first
    // particle.
    const int32_t start = buffer->m_Position;
    auto write = [&](int type, double v) {
        RValue value = RValue_Real(v);
        buffer->Write(type, &value);
    };
    // Values are interleaved per particle in fixed order: flags, position, velocity, colour,
    // category, with unrequested ones left out. Asking for all five gives 28 bytes of values per
    // particle. Readers depend on this order.
    for (int i = first; i < end; ++i) {
        const size_t k = (size_t)i;
        if (dataFlags & PARTICLE_DATA_FLAGS) write(BUFFER_U32, particles->flags[k]);
        if (dataFlags & PARTICLE_DATA_POSITION) {
            write(BUFFER_F32, particles->positions[k].x / scale);
            write(BUFFER_F32, particles->positions[k].y / scale);
        }
        if (dataFlags & PARTICLE_DATA_VELOCITY) {
            write(BUFFER_F32, particles->velocities[k].x / scale);
            write(BUFFER_F32, particles->velocities[k].y / scale);
        }
        if (dataFlags & PARTICLE_DATA_COLOUR) {
            uint32_t c = particles->colours[k];
            // Red and blue trade places: the stored form has red in the low byte, the written one
            // has blue there. Opaque red goes from 0xFF0000FF to 0xFFFF0000.
            uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF, a = c >> 24;
            write(BUFFER_U32, (double)(a << 24 | r << 16 | g << 8 | b));
        }
        if (dataFlags & PARTICLE_DATA_CATEGORY) write(BUFFER_S32, particles->userData[k]);
    }
    buffer->Seek(BUFFER_SEEK_START, start);
}
