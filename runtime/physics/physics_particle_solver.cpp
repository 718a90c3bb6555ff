// The particle solver. Each solve, in order: marked particles leave; every particle is sorted into
// a grid of cells one particle diameter wide, so that neighbours are found among the particles of
// its own and the adjacent cells; the fixtures near the particles are found once through the
// library's broad phase and matched with the particles in the cells under them. Gravity, then the
// contact forces (viscosity, powder, surface tension, solid groups, pressure and damping) change
// the velocities; each velocity is limited to one diameter a step, which bounds how far a particle
// can move, and then each move is swept against the nearby fixtures so that a fast particle stops
// in front of a wall instead of passing through it. Forces between particles and bodies act on
// both: the bodies receive the opposite impulses.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_set>

#include "physics/physics_internal.h"
#include "physics/physics_particles.h"

namespace {

// Lattice distance of a new group's particles, in diameters.
constexpr float kStride = 0.75f;
// Pressure starts when the neighbours' weights add up to more than one, and stops growing at five.
constexpr float kMinWeight = 1.0f;
constexpr float kMaxWeight = 5.0f;
constexpr float kPressureStrength = 0.05f;
constexpr float kViscousStrength = 0.25f;
constexpr float kPowderStrength = 0.5f;
constexpr float kTensilePressure = 0.1f;
constexpr float kTensileNormal = 0.2f;
constexpr float kEjectionStrength = 0.5f;
// A particle of a solid group whose neighbours of the group weigh less than this lies on its surface.
constexpr float kSurfaceWeight = 0.8f;
// Damping takes at most this share of an approach speed in one step, so that it never reverses it.
constexpr float kMaxDamping = 0.5f;

// Cells are clamped to a range whose tags cannot overflow: far-away particles share the border
// cells, which costs neighbour tests but never misses one.
constexpr int64_t kCellLimit = int64_t(1) << 30;
constexpr int64_t kCellOffset = int64_t(1) << 31;
constexpr uint64_t kRow = uint64_t(1) << 32;

int64_t Cell(float v) {
    if (v >= -(float)kCellLimit && v <= (float)kCellLimit) {
        // floor: the cut toward zero is one too high for a negative fraction only. Within the
        // limit the cut converts back to float exactly (below 2^24 every integer is a float, and
        // above it v is whole), so the comparison is exact.
        const int64_t cut = (int64_t)v;
        return cut - (int64_t)(v < (float)cut);
    }
    return v < 0 ? -kCellLimit : kCellLimit;   // also NaN
}

uint64_t Tag(int64_t cx, int64_t cy) { return ((uint64_t)(cy + kCellOffset) << 32) | (uint64_t)(cx + kCellOffset); }

bool Finite(const b2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The point of segment a-b nearest to p.
b2Vec2 ClosestOnSegment(const b2Vec2& a, const b2Vec2& b, const b2Vec2& p) {
    b2Vec2 ab = b - a;
    float len2 = b2Dot(ab, ab);
    if (len2 <= 0) return a;
    float t = b2Dot(p - a, ab) / len2;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return a + t * ab;
}

// Distance from the surface of segment a-b (with its skin radius) to the local point, and the unit
// direction from the surface towards the point.
void SegmentDistance(const b2Vec2& a, const b2Vec2& b, float skin, const b2Vec2& p, float* distance, b2Vec2* normal) {
    b2Vec2 q = ClosestOnSegment(a, b, p);
    b2Vec2 d = p - q;
    float len = d.Length();
    if (len > 0) {
        *normal = (1 / len) * d;
    } else {
        // On the segment itself: the side its left-hand normal points to.
        b2Vec2 e = b - a;
        float el = e.Length();
        *normal = el > 0 ? b2Vec2(e.y / el, -e.x / el) : b2Vec2(1, 0);
    }
    *distance = len - skin;
}

// A polygon's sides as its distance takes them, worked out once for all the particles near it:
// each side's vector and squared length, as the closest point on a segment computes them.
struct PolygonSides {
    int count;
    float radius;
    b2Vec2 vertices[b2_maxPolygonVertices], normals[b2_maxPolygonVertices];
    b2Vec2 sides[b2_maxPolygonVertices];
    float lengthSq[b2_maxPolygonVertices];
};

void MeasureSides(const b2PolygonShape& poly, PolygonSides* out) {
    const int count = poly.m_count;
    out->count = count;
    out->radius = poly.m_radius;
    for (int i = 0; i < count; ++i) {
        out->vertices[i] = poly.m_vertices[i];
        out->normals[i] = poly.m_normals[i];
        out->sides[i] = poly.m_vertices[i + 1 < count ? i + 1 : 0] - poly.m_vertices[i];
        out->lengthSq[i] = b2Dot(out->sides[i], out->sides[i]);
    }
}

// FixtureDistance for a polygon of at least one corner.
[[gnu::always_inline]] inline void PolygonDistance(const PolygonSides& poly, const b2Transform& xf, const b2Vec2& p,
                                                   float* distance, b2Vec2* normal) {
    const b2Vec2 local = b2MulT(xf, p);
    const int count = poly.count;
    float maxSeparation = -FLT_MAX;
    int best = 0;
    for (int i = 0; i < count; ++i) {
        float s = b2Dot(poly.normals[i], local - poly.vertices[i]);
        if (s > maxSeparation) {
            maxSeparation = s;
            best = i;
        }
    }
    b2Vec2 n;
    if (maxSeparation <= 0) {
        n = poly.normals[best];
        *distance = maxSeparation - poly.radius;
    } else {
        float bestLen2 = FLT_MAX;
        b2Vec2 bestQ = poly.vertices[0];
        for (int i = 0; i < count; ++i) {
            const b2Vec2& a = poly.vertices[i];
            b2Vec2 q = a;
            if (!(poly.lengthSq[i] <= 0)) {
                float t = b2Dot(local - a, poly.sides[i]) / poly.lengthSq[i];
                t = t < 0 ? 0 : t > 1 ? 1 : t;
                q = a + t * poly.sides[i];
            }
            float len2 = b2DistanceSquared(q, local);
            if (len2 < bestLen2) {
                bestLen2 = len2;
                bestQ = q;
            }
        }
        float len = std::sqrt(bestLen2);
        n = len > 0 ? (1 / len) * (local - bestQ) : poly.normals[best];
        *distance = len - poly.radius;
    }
    *normal = b2Mul(xf.q, n);
}

// Signed distance from a fixture child's surface to a world point (negative inside) and the unit
// direction, in world space, from the surface towards the point.
void FixtureDistance(const b2Fixture* fixture, int32_t child, const b2Vec2& p, float* distance, b2Vec2* normal) {
    const b2Transform& xf = fixture->GetBody()->GetTransform();
    const b2Shape* shape = fixture->GetShape();
    b2Vec2 local = b2MulT(xf, p);
    b2Vec2 n(1, 0);
    switch (shape->GetType()) {
        case b2Shape::e_circle: {
            auto* circle = static_cast<const b2CircleShape*>(shape);
            b2Vec2 d = local - circle->m_p;
            float len = d.Length();
            if (len > 0) n = (1 / len) * d;
            *distance = len - circle->m_radius;
            break;
        }
        case b2Shape::e_polygon: {
            auto* poly = static_cast<const b2PolygonShape*>(shape);
            if (poly->m_count == 0) {
                *distance = FLT_MAX;
                break;
            }
            PolygonSides sides;
            MeasureSides(*poly, &sides);
            PolygonDistance(sides, xf, p, distance, normal);
            return;
        }
        case b2Shape::e_edge: {
            auto* edge = static_cast<const b2EdgeShape*>(shape);
            SegmentDistance(edge->m_vertex1, edge->m_vertex2, edge->m_radius, local, distance, &n);
            break;
        }
        case b2Shape::e_chain: {
            b2EdgeShape edge;
            static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
            SegmentDistance(edge.m_vertex1, edge.m_vertex2, edge.m_radius, local, distance, &n);
            break;
        }
        default:
            *distance = FLT_MAX;
            break;
    }
    *normal = b2Mul(xf.q, n);
}

// Inverse mass and inverse rotational inertia about the centre of mass of a body that particles
// push; both 0 for bodies that do not move.
void BodyInverseMass(const b2Body* body, float* invMass, float* invInertia) {
    *invMass = 0;
    *invInertia = 0;
    if (body->GetType() != b2_dynamicBody) return;
    float mass = body->GetMass();
    if (mass > 0) *invMass = 1 / mass;
    if (body->IsFixedRotation()) return;
    float inertia = body->GetInertia() - mass * b2Dot(body->GetLocalCenter(), body->GetLocalCenter());
    if (inertia > 0) *invInertia = 1 / inertia;
}

void Push(b2Body* body, const b2Vec2& impulse, const b2Vec2& point) {
    if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(impulse, point, true);
}

}  // namespace

// Coordinates, in metres, up to which a move that keeps out of a polygon's box is known to miss
// the polygon: the box holds the polygon and its skin (b2_polygonRadius, 1 cm) on every side, and
// the rounding of the box's corners and of the ray cast's turn into the body's frame (a few float
// steps of the coordinates, under 2 mm here) stays well inside that skin.
constexpr float kBoxedReach = 4096;

namespace {

[[gnu::always_inline]] inline bool MoveMissesPolygon(const b2Fixture* fixture, int32_t child, const b2Vec2& p1,
                                                     const b2Vec2& p2) {
    if (fixture->GetType() != b2Shape::e_polygon) return false;
    const b2AABB& box = fixture->GetAABB(child);
    const float lowX = std::min(p1.x, p2.x), highX = std::max(p1.x, p2.x);
    const float lowY = std::min(p1.y, p2.y), highY = std::max(p1.y, p2.y);
    if (!(highX < box.lowerBound.x || lowX > box.upperBound.x || highY < box.lowerBound.y || lowY > box.upperBound.y))
        return false;
    return std::fabs(box.lowerBound.x) <= kBoxedReach && std::fabs(box.upperBound.x) <= kBoxedReach &&
           std::fabs(box.lowerBound.y) <= kBoxedReach && std::fabs(box.upperBound.y) <= kBoxedReach &&
           std::fabs(lowX) <= kBoxedReach && std::fabs(highX) <= kBoxedReach && std::fabs(lowY) <= kBoxedReach &&
           std::fabs(highY) <= kBoxedReach &&
           static_cast<const b2PolygonShape*>(fixture->GetShape())->m_radius >= 0.5f * b2_polygonRadius;
}

}  // namespace

bool PhysicsParticle_MoveMissesPolygon(const b2Fixture* fixture, int32_t child, const b2Vec2& p1, const b2Vec2& p2) {
    return MoveMissesPolygon(fixture, child, p1, p2);
}

// Collects the fixtures whose boxes meet the particles' area, each once, in the broad phase's order.
class ParticleFixtureQuery : public b2QueryCallback {
public:
    explicit ParticleFixtureQuery(std::vector<b2Fixture*>* out) : out_(out) {}
    bool ReportFixture(b2Fixture* fixture) override {
        // A chain reports itself once for each of its edges; a fixture of one part, once.
        if (fixture->IsSensor()) return true;
        if (fixture->GetShape()->GetChildCount() == 1 || seen_.insert(fixture).second) out_->push_back(fixture);
        return true;
    }

private:
    std::vector<b2Fixture*>* out_;
    std::unordered_set<b2Fixture*> seen_;   // the chains reported
};

// --- settings ---

// The particles' lists and the steps' working lists take their first room when the system is
// made, rather than at the first particle and the first step that touches a body.
PhysicsParticleSystem::PhysicsParticleSystem(b2World* world) : world_(world) {
    constexpr size_t kRoom = 64;
    flags.reserve(kRoom);
    positions.reserve(kRoom);
    velocities.reserve(kRoom);
    colours.reserve(kRoom);
    userData.reserve(kRoom);
    groupOf.reserve(kRoom);
    depth_.reserve(kRoom);
    weight_.reserve(kRoom);
    pressure_.reserve(kRoom);
    accumulation_.reserve(kRoom);
    proxies_.reserve(kRoom);
    sorted_.reserve(kRoom);
    runs_.reserve(kRoom);
    contacts_.reserve(kRoom);
    bodyContacts_.reserve(kRoom);
    sweeps_.reserve(kRoom);
    fixtures_.reserve(kRoom);
    groups_.reserve(kRoom);
}

PhysicsParticleSystem::~PhysicsParticleSystem() {
    for (PhysicsParticleGroup* g : groups_) delete g;
}

bool PhysicsParticleSystem::SetRadius(float radius) {
    if (!(radius > 0) || !std::isfinite(radius)) return false;
    radius_ = radius;
    diameter_ = 2 * radius;
    inverseDiameter_ = 1 / diameter_;
    return true;
}

bool PhysicsParticleSystem::SetDensity(float density) {
    if (!(density > 0) || !std::isfinite(density)) return false;
    density_ = density;
    return true;
}

bool PhysicsParticleSystem::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) return false;
    gravityScale_ = scale;
    return true;
}

float PhysicsParticleSystem::ParticleStride() const { return kStride * diameter_; }

float PhysicsParticleSystem::ParticleMass() const {
    float stride = ParticleStride();
    return density_ * stride * stride;
}

// --- particles ---

void PhysicsParticleSystem::AddParticle(const PhysicsParticleDef& def, PhysicsParticleGroup* group) {
    flags.push_back(def.flags);
    positions.push_back(def.position);
    velocities.push_back(def.velocity);
    colours.push_back(def.colour);
    userData.push_back(def.userData);
    groupOf.push_back(group);
    depth_.push_back(0);
}

int32_t PhysicsParticleSystem::CreateParticle(const PhysicsParticleDef& def) {
    int32_t count = Count();
    if ((maxCount != 0 && count >= maxCount) || count >= PHYSICS_PARTICLE_HARD_LIMIT) return -1;
    if (!Finite(def.position) || !Finite(def.velocity)) return -1;
    AddParticle(def, nullptr);
    return count;
}

void PhysicsParticleSystem::DestroyParticle(int32_t index) {
    if (index >= 0 && index < Count()) flags[(size_t)index] |= PARTICLE_ZOMBIE;
}

int32_t PhysicsParticleSystem::DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf) {
    int32_t marked = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        if (flags[(size_t)i] & PARTICLE_ZOMBIE) continue;
        if (shape.TestPoint(xf, positions[(size_t)i])) {
            flags[(size_t)i] |= PARTICLE_ZOMBIE;
            ++marked;
        }
    }
    return marked;
}

// --- groups ---

PhysicsParticleGroup* PhysicsParticleSystem::CreateGroup(const PhysicsParticleGroupDef& def) {
    auto* group = new PhysicsParticleGroup;
    group->groupFlags = def.groupFlags;
    group->strength = def.strength;
    group->userData = def.userData;
    group->destroyAutomatically = def.destroyAutomatically;
    group->transform.Set(def.position, def.angle);
    group->firstIndex = group->lastIndex = Count();
    groups_.push_back(group);

    if (const b2Shape* shape = def.shape) {
        b2Transform identity;
        identity.SetIdentity();
        b2AABB box;
        shape->ComputeAABB(&box, identity, 0);
        for (int32_t child = 1; child < shape->GetChildCount(); ++child) {
            b2AABB more;
            shape->ComputeAABB(&more, identity, child);
            box.Combine(more);
        }
        const float stride = ParticleStride();
        const double x0 = std::floor((double)box.lowerBound.x / stride), y0 = std::floor((double)box.lowerBound.y / stride);
        const double columns = std::ceil((double)box.upperBound.x / stride) - x0 + 1;
        const double rows = std::ceil((double)box.upperBound.y / stride) - y0 + 1;
        // A lattice far beyond what the system may hold would only spin; such a shape fills nothing.
        bool fillable = std::isfinite(columns) && std::isfinite(rows) &&
                        columns * rows <= 4.0 * (double)PHYSICS_PARTICLE_HARD_LIMIT;
        if (Physics_Check(fillable, "particle group lattice within the particle limit")) {
            PhysicsParticleDef pd;
            pd.flags = def.flags;
            pd.colour = def.colour;
            pd.userData = def.userData;
            bool full = false;
            for (int64_t iy = (int64_t)y0; !full && (float)iy * stride < box.upperBound.y; ++iy) {
                for (int64_t ix = (int64_t)x0; (float)ix * stride < box.upperBound.x; ++ix) {
                    b2Vec2 p((float)ix * stride, (float)iy * stride);
                    if (!shape->TestPoint(identity, p)) continue;
                    pd.position = b2Mul(group->transform, p);
                    pd.velocity = def.linearVelocity + b2Cross(def.angularVelocity, pd.position - def.position);
                    int32_t count = Count();
                    if ((maxCount != 0 && count >= maxCount) || count >= PHYSICS_PARTICLE_HARD_LIMIT ||
                        !Finite(pd.position) || !Finite(pd.velocity)) {
                        full = true;
                        break;
                    }
                    AddParticle(pd, group);
                }
            }
        }
    }
    group->lastIndex = Count();
    if (group->groupFlags & PARTICLE_GROUP_SOLID) group->depthDirty = true;
    return group;
}

void PhysicsParticleSystem::DestroyParticlesInGroup(PhysicsParticleGroup* group) {
    for (int32_t i = group->firstIndex; i < group->lastIndex; ++i) flags[(size_t)i] |= PARTICLE_ZOMBIE;
}

void PhysicsParticleSystem::FreeGroup(PhysicsParticleGroup* group) {
    for (int32_t i = group->firstIndex; i < group->lastIndex; ++i) groupOf[(size_t)i] = nullptr;
    groups_.erase(std::find(groups_.begin(), groups_.end(), group));
    delete group;
}

void PhysicsParticleSystem::ReleaseGroup(PhysicsParticleGroup* group) {
    group->held = false;
    if (group->Count() == 0) FreeGroup(group);
}

void PhysicsParticleSystem::SetGroupFlags(PhysicsParticleGroup* group, uint32_t groupFlags) {
    if (groupFlags & PARTICLE_GROUP_SOLID) {
        if (!(group->groupFlags & PARTICLE_GROUP_SOLID)) group->depthDirty = true;
    } else {
        for (int32_t i = group->firstIndex; i < group->lastIndex; ++i) depth_[(size_t)i] = 0;
        group->depthDirty = false;
    }
    group->groupFlags = groupFlags;
}

// Moves [mid, end) to start and [start, mid) after it, in every per-particle array, and keeps the
// groups' ranges and the proxies on their particles.
void PhysicsParticleSystem::RotateParticles(int32_t start, int32_t mid, int32_t end) {
    if (start == mid || mid == end) return;
    auto rotate = [&](auto& v) { std::rotate(v.begin() + start, v.begin() + mid, v.begin() + end); };
    rotate(flags);
    rotate(positions);
    rotate(velocities);
    rotate(colours);
    rotate(userData);
    rotate(groupOf);
    rotate(depth_);
    auto map = [&](int32_t i) {
        if (i < start || i >= end) return i;
        return i < mid ? i + (end - mid) : i - (mid - start);
    };
    for (PhysicsParticleGroup* g : groups_) {
        int32_t count = g->Count();
        if (count == 0) continue;
        g->firstIndex = map(g->firstIndex);
        g->lastIndex = g->firstIndex + count;
    }
    for (Proxy& p : proxies_) p.index = map(p.index);
}

void PhysicsParticleSystem::JoinGroups(PhysicsParticleGroup* a, PhysicsParticleGroup* b) {
    if (!a || !b || a == b) return;
    if (b->Count() > 0) {
        if (a->Count() == 0) {
            // An empty group takes its place where the other's particles are.
            a->firstIndex = a->lastIndex = b->firstIndex;
        } else if (b->firstIndex >= a->lastIndex) {
            RotateParticles(a->lastIndex, b->firstIndex, b->lastIndex);
        } else {
            RotateParticles(b->firstIndex, b->lastIndex, a->lastIndex);
        }
        for (int32_t i = b->firstIndex; i < b->lastIndex; ++i) groupOf[(size_t)i] = a;
        a->lastIndex = b->lastIndex;
        b->firstIndex = b->lastIndex = 0;
    }
    a->groupFlags |= b->groupFlags;
    if (a->groupFlags & PARTICLE_GROUP_SOLID) a->depthDirty = true;
    FreeGroup(b);
}

PhysicsGroupStatistics PhysicsParticleSystem::GroupStatistics(const PhysicsParticleGroup* group) const {
    PhysicsGroupStatistics s;
    const int32_t count = group->Count();
    if (count <= 0) return s;
    const float m = ParticleMass();
    b2Vec2 centre(0, 0), velocity(0, 0);
    for (int32_t i = group->firstIndex; i < group->lastIndex; ++i) {
        centre += positions[(size_t)i];
        velocity += velocities[(size_t)i];
    }
    s.mass = m * (float)count;
    s.centre = (1.0f / (float)count) * centre;
    s.linearVelocity = (1.0f / (float)count) * velocity;
    float inertia = 0, angular = 0;
    for (int32_t i = group->firstIndex; i < group->lastIndex; ++i) {
        b2Vec2 r = positions[(size_t)i] - s.centre;
        inertia += m * b2Dot(r, r);
        angular += m * b2Cross(r, velocities[(size_t)i] - s.linearVelocity);
    }
    s.inertia = inertia;
    s.angularVelocity = inertia > 0 ? angular / inertia : 0;
    return s;
}

// --- the solve ---

void PhysicsParticleSystem::RemoveZombies() {
    const int32_t n = Count();
    bool any = false;
    for (int32_t i = 0; i < n && !any; ++i) any = (flags[(size_t)i] & PARTICLE_ZOMBIE) != 0;
    if (!any) return;
    // before[i]: how many particles that stay come before index i.
    std::vector<int32_t> before((size_t)n + 1);
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        before[(size_t)i] = kept;
        if (flags[(size_t)i] & PARTICLE_ZOMBIE) continue;
        if (i != kept) {
            flags[(size_t)kept] = flags[(size_t)i];
            positions[(size_t)kept] = positions[(size_t)i];
            velocities[(size_t)kept] = velocities[(size_t)i];
            colours[(size_t)kept] = colours[(size_t)i];
            userData[(size_t)kept] = userData[(size_t)i];
            groupOf[(size_t)kept] = groupOf[(size_t)i];
            depth_[(size_t)kept] = depth_[(size_t)i];
        }
        ++kept;
    }
    before[(size_t)n] = kept;
    flags.resize((size_t)kept);
    positions.resize((size_t)kept);
    velocities.resize((size_t)kept);
    colours.resize((size_t)kept);
    userData.resize((size_t)kept);
    groupOf.resize((size_t)kept);
    depth_.resize((size_t)kept);

    size_t out = 0;
    for (const Proxy& p : proxies_) {
        if (p.index >= n || before[(size_t)p.index + 1] == before[(size_t)p.index]) continue;
        proxies_[out++] = {p.tag, before[(size_t)p.index]};
    }
    proxies_.resize(out);

    for (size_t k = 0; k < groups_.size();) {
        PhysicsParticleGroup* g = groups_[k];
        int32_t first = before[(size_t)g->firstIndex], last = before[(size_t)g->lastIndex];
        if (last - first != g->Count() && (g->groupFlags & PARTICLE_GROUP_SOLID)) g->depthDirty = true;
        g->firstIndex = first;
        g->lastIndex = last;
        if (!g->held && first == last) {
            groups_.erase(groups_.begin() + (ptrdiff_t)k);
            delete g;
            continue;
        }
        ++k;
    }
}

void PhysicsParticleSystem::SortProxies() {
    const int32_t n = Count();
    if ((int32_t)proxies_.size() > n) proxies_.clear();
    for (int32_t i = (int32_t)proxies_.size(); i < n; ++i) proxies_.push_back({0, i});
    bounds_.lowerBound.Set(FLT_MAX, FLT_MAX);
    bounds_.upperBound.Set(-FLT_MAX, -FLT_MAX);
    for (Proxy& p : proxies_) {
        const b2Vec2& pos = positions[(size_t)p.index];
        p.tag = Tag(Cell(pos.x * inverseDiameter_), Cell(pos.y * inverseDiameter_));
        if (Finite(pos)) {
            bounds_.lowerBound = b2Min(bounds_.lowerBound, pos);
            bounds_.upperBound = b2Max(bounds_.upperBound, pos);
        }
    }
    auto less = [](const Proxy& a, const Proxy& b) { return a.tag < b.tag || (a.tag == b.tag && a.index < b.index); };
    // Particles rarely change cells between steps, so last step's order is nearly right: an
    // insertion sort finishes it in one pass, and gives way to a full sort when much has moved.
    size_t budget = 4 * proxies_.size() + 64;
    for (size_t i = 1; i < proxies_.size(); ++i) {
        Proxy x = proxies_[i];
        size_t j = i;
        while (j > 0 && less(x, proxies_[j - 1]) && budget > 0) {
            proxies_[j] = proxies_[j - 1];
            --j;
            --budget;
        }
        proxies_[j] = x;
        if (budget == 0) {
            std::sort(proxies_.begin(), proxies_.end(), less);
            break;
        }
    }
}

// Inlined in the scans that find the contacts, which make one call for each and have made room
// for it at out.
[[gnu::always_inline]] inline void PhysicsParticleSystem::AddContact(size_t i, size_t j, const b2Vec2& d, float d2,
                                                                     Contact* out) {
    const int32_t a = proxies_[i].index, b = proxies_[j].index;
    const float distance = std::sqrt(d2);
    // Two particles at one point still need a direction to part in; any fixed one serves.
    const b2Vec2 normal = distance > 0 ? (1 / distance) * d : b2Vec2(1, 0);
    const float w = 1 - distance * inverseDiameter_;
    weight_[(size_t)a] += w;
    weight_[(size_t)b] += w;
    *out = {a, b, w, normal, flags[(size_t)a] | flags[(size_t)b]};
}

void PhysicsParticleSystem::FindContacts() {
    const size_t n = proxies_.size();
    size_t count = 0;
    weight_.assign(n, 0.0f);
    // The positions in the proxies' order, so that the scans below read memory in sequence, and
    // the runs of particles that share a cell, closed by a run of no cell after the last.
    sorted_.resize(n);
    runs_.clear();
    for (size_t i = 0; i < n; ++i) {
        sorted_[i] = positions[(size_t)proxies_[i].index];
        if (i == 0 || proxies_[i].tag != proxies_[i - 1].tag) runs_.push_back({proxies_[i].tag, i});
    }
    runs_.push_back({UINT64_MAX, n});
    const float diameterSq = diameter_ * diameter_;
    // Each pair once: the rest of the own cell and the cell to the right, then the three cells
    // below. The particles of those cells lie in two spans of the sorted order, the same for
    // every particle of a cell, so the scans test distances only.
    size_t below = 0;
    for (size_t r = 0; r + 1 < runs_.size(); ++r) {
        const uint64_t tag = runs_[r].tag;
        const size_t end = runs_[r + 1].begin;
        // A real run's tag is below the closing one's, so a run after the right-hand one exists.
        const size_t sideEnd = runs_[r + 1].tag == tag + 1 ? runs_[r + 2].begin : end;
        const uint64_t lowLeft = tag + kRow - 1, lowRight = tag + kRow + 1;
        while (runs_[below].tag < lowLeft) ++below;
        size_t belowEnd = below;
        while (runs_[belowEnd].tag <= lowRight) ++belowEnd;
        const size_t k0 = runs_[below].begin, k1 = runs_[belowEnd].begin;
        const size_t begin = runs_[r].begin;
        // Room for every pair the cell's particles could make, so that the scans only write.
        const size_t most = (end - begin) * (sideEnd - begin + k1 - k0);
        if (count + most > contacts_.size()) contacts_.resize(std::max(2 * contacts_.size(), count + most));
        Contact* out = contacts_.data() + count;
        for (size_t i = begin; i < end; ++i) {
            const b2Vec2 p = sorted_[i];
            for (size_t j = i + 1; j < sideEnd; ++j) {
                const b2Vec2 d = sorted_[j] - p;
                const float d2 = d.x * d.x + d.y * d.y;
                if (d2 < diameterSq) AddContact(i, j, d, d2, out++);
            }
            for (size_t k = k0; k < k1; ++k) {
                const b2Vec2 d = sorted_[k] - p;
                const float d2 = d.x * d.x + d.y * d.y;
                if (d2 < diameterSq) AddContact(i, k, d, d2, out++);
            }
        }
        count = (size_t)(out - contacts_.data());
    }
    contactCount_ = count;
}

void PhysicsParticleSystem::FindBodyContacts() {
    bodyContacts_.clear();
    sweeps_.clear();
    fixtures_.clear();
    if (bounds_.lowerBound.x > bounds_.upperBound.x) return;
    const b2Vec2 reach(2 * diameter_, 2 * diameter_);
    b2AABB area;
    area.lowerBound = bounds_.lowerBound - reach;
    area.upperBound = bounds_.upperBound + reach;
    {
        ParticleFixtureQuery query(&fixtures_);
        world_->QueryAABB(&query, area);
    }
    const size_t n = proxies_.size();
    const float invMass = 1 / ParticleMass();
    const int64_t boundY0 = Cell(bounds_.lowerBound.y * inverseDiameter_);
    const int64_t boundY1 = Cell(bounds_.upperBound.y * inverseDiameter_);
    const double searchCost = std::log2((double)n + 2) * 2;
    const b2Vec2 margin(diameter_, diameter_);

    for (b2Fixture* fixture : fixtures_) {
        b2Body* body = fixture->GetBody();
        const b2Shape* shape = fixture->GetShape();
        // What the touches need of the body and the shape, worked out at the first particle near it.
        bool measured = false;
        float bodyInvMass = 0, bodyInvInertia = 0;
        b2Vec2 centre(0, 0);
        PolygonSides sides;
        const bool polygon = shape->GetType() == b2Shape::e_polygon && static_cast<const b2PolygonShape*>(shape)->m_count > 0;
        const int32_t childCount = shape->GetChildCount();
        for (int32_t child = 0; child < childCount; ++child) {
            b2AABB box = fixture->GetAABB(child);
            box.lowerBound -= margin;
            box.upperBound += margin;
            if (!b2TestOverlap(box, area)) continue;
            auto inside = [&box](const b2Vec2& p) {
                return p.x >= box.lowerBound.x && p.x <= box.upperBound.x && p.y >= box.lowerBound.y &&
                       p.y <= box.upperBound.y;
            };
            // A particle within a margin of the fixture's box.
            auto touch = [&](int32_t a, const b2Vec2& p) {
                if (!measured) {
                    measured = true;
                    BodyInverseMass(body, &bodyInvMass, &bodyInvInertia);
                    centre = body->GetWorldCenter();
                    if (polygon) MeasureSides(*static_cast<const b2PolygonShape*>(shape), &sides);
                }
                sweeps_.push_back({a, fixture, child});
                float distance;
                b2Vec2 normal;
                if (polygon) PolygonDistance(sides, body->GetTransform(), p, &distance, &normal);
                else FixtureDistance(fixture, child, p, &distance, &normal);
                if (!(distance < diameter_)) return;
                float invA = (flags[(size_t)a] & PARTICLE_WALL) ? 0 : invMass;
                float rn = b2Cross(p - centre, normal);
                float invM = invA + bodyInvMass + bodyInvInertia * rn * rn;
                float w = 1 - distance * inverseDiameter_;
                bodyContacts_.push_back({a, body, w, normal, invM > 0 ? 1 / invM : 0});
                weight_[(size_t)a] += w;
            };
            const int64_t cy0 = std::max(Cell(box.lowerBound.y * inverseDiameter_), boundY0);
            const int64_t cy1 = std::min(Cell(box.upperBound.y * inverseDiameter_), boundY1);
            if (cy1 < cy0) continue;
            if ((double)(cy1 - cy0 + 1) * searchCost > (double)n) {
                // A box taller than the particles are many: one pass over them all is cheaper.
                const b2Vec2* pos = positions.data();
                for (size_t i = 0; i < n; ++i)
                    if (inside(pos[i])) touch((int32_t)i, pos[i]);
                continue;
            }
            const int64_t cx0 = Cell(box.lowerBound.x * inverseDiameter_), cx1 = Cell(box.upperBound.x * inverseDiameter_);
            for (int64_t cy = cy0; cy <= cy1; ++cy) {
                const uint64_t lo = Tag(cx0, cy), hi = Tag(cx1, cy);
                auto it = std::lower_bound(proxies_.begin(), proxies_.end(), lo,
                                           [](const Proxy& p, uint64_t tag) { return p.tag < tag; });
                // The sorted positions are the particles', copied in this order.
                for (size_t k = (size_t)(it - proxies_.begin()); k < n && proxies_[k].tag <= hi; ++k)
                    if (inside(sorted_[k])) touch(proxies_[k].index, sorted_[k]);
            }
        }
    }
}

// Depth of each particle of a solid group below the group's surface: surface particles are 0, and
// each further neighbour step inwards adds its distance. Computed when a group is made or changed.
void PhysicsParticleSystem::ComputeDepths() {
    std::vector<PhysicsParticleGroup*> dirty;
    for (PhysicsParticleGroup* g : groups_) {
        if (!g->depthDirty) continue;
        if ((g->groupFlags & PARTICLE_GROUP_SOLID) && g->Count() > 0) dirty.push_back(g);
        else g->depthDirty = false;
    }
    if (dirty.empty()) return;
    std::vector<const Contact*> inner;
    for (const Contact& c : Contacts()) {
        PhysicsParticleGroup* g = groupOf[(size_t)c.a];
        if (g && g == groupOf[(size_t)c.b] && g->depthDirty) inner.push_back(&c);
    }
    for (PhysicsParticleGroup* g : dirty) g->depthDirty = false;
    for (PhysicsParticleGroup* g : dirty)
        for (int32_t i = g->firstIndex; i < g->lastIndex; ++i) depth_[(size_t)i] = 0;
    // Weights of each particle's own group's neighbours decide which particles are inside.
    for (const Contact* c : inner) {
        depth_[(size_t)c->a] += c->weight;
        depth_[(size_t)c->b] += c->weight;
    }
    for (PhysicsParticleGroup* g : dirty)
        for (int32_t i = g->firstIndex; i < g->lastIndex; ++i)
            depth_[(size_t)i] = depth_[(size_t)i] < kSurfaceWeight ? 0 : FLT_MAX;
    int32_t longest = 0;
    for (PhysicsParticleGroup* g : dirty) longest = std::max(longest, g->Count());
    for (int32_t pass = 0; pass < longest; ++pass) {
        bool changed = false;
        for (const Contact* c : inner) {
            float step = 1 - c->weight;
            float& da = depth_[(size_t)c->a];
            float& db = depth_[(size_t)c->b];
            if (da > db + step) {
                da = db + step;
                changed = true;
            }
            if (db > da + step) {
                db = da + step;
                changed = true;
            }
        }
        if (!changed) break;
    }
    for (PhysicsParticleGroup* g : dirty)
        for (int32_t i = g->firstIndex; i < g->lastIndex; ++i) {
            float& d = depth_[(size_t)i];
            d = d < FLT_MAX ? d * diameter_ : 0;
        }
}

void PhysicsParticleSystem::SolveViscous() {
    const float invMass = 1 / ParticleMass();
    for (const BodyContact& c : bodyContacts_) {
        if (!(flags[(size_t)c.index] & PARTICLE_VISCOUS)) continue;
        const b2Vec2& p = positions[(size_t)c.index];
        b2Vec2 relative = c.body->GetLinearVelocityFromWorldPoint(p) - velocities[(size_t)c.index];
        b2Vec2 f = (kViscousStrength * c.mass * c.weight) * relative;
        velocities[(size_t)c.index] += invMass * f;
        Push(c.body, -f, p);
    }
    for (const Contact& c : Contacts()) {
        if (!(c.flags & PARTICLE_VISCOUS)) continue;
        b2Vec2 f = (kViscousStrength * c.weight) * (velocities[(size_t)c.b] - velocities[(size_t)c.a]);
        velocities[(size_t)c.a] += f;
        velocities[(size_t)c.b] -= f;
    }
}

void PhysicsParticleSystem::SolvePowder(float criticalVelocity) {
    const float strength = kPowderStrength * criticalVelocity;
    const float minWeight = 1 - kStride;
    const float invMass = 1 / ParticleMass();
    for (const BodyContact& c : bodyContacts_) {
        if (!(flags[(size_t)c.index] & PARTICLE_POWDER) || c.weight <= minWeight) continue;
        b2Vec2 f = (c.mass * strength * (c.weight - minWeight)) * c.normal;
        velocities[(size_t)c.index] += invMass * f;
        Push(c.body, -f, positions[(size_t)c.index]);
    }
    for (const Contact& c : Contacts()) {
        if (!(c.flags & PARTICLE_POWDER) || c.weight <= minWeight) continue;
        b2Vec2 f = (strength * (c.weight - minWeight)) * c.normal;
        velocities[(size_t)c.a] -= f;
        velocities[(size_t)c.b] += f;
    }
}

// Surface tension: packed pairs push apart and sparse ones pull together (the weight sum against
// two), and particles on a curved surface are drawn towards its inside.
void PhysicsParticleSystem::SolveTensile(float criticalVelocity) {
    accumulation_.assign(flags.size(), b2Vec2(0, 0));
    for (const Contact& c : Contacts()) {
        if (!(c.flags & PARTICLE_TENSILE)) continue;
        b2Vec2 wn = ((1 - c.weight) * c.weight) * c.normal;
        accumulation_[(size_t)c.a] -= wn;
        accumulation_[(size_t)c.b] += wn;
    }
    const float strengthA = kTensilePressure * criticalVelocity;
    const float strengthB = kTensileNormal * criticalVelocity;
    for (const Contact& c : Contacts()) {
        if (!(c.flags & PARTICLE_TENSILE)) continue;
        float h = weight_[(size_t)c.a] + weight_[(size_t)c.b];
        b2Vec2 s = accumulation_[(size_t)c.b] - accumulation_[(size_t)c.a];
        float fn = (strengthA * (h - 2) + strengthB * b2Dot(s, c.normal)) * c.weight;
        b2Vec2 f = fn * c.normal;
        velocities[(size_t)c.a] -= f;
        velocities[(size_t)c.b] += f;
    }
}

// Particles of another group inside a solid group are pushed out, the harder the deeper.
void PhysicsParticleSystem::SolveSolid(float inverseDt) {
    const float strength = kEjectionStrength * inverseDt;
    for (const Contact& c : Contacts()) {
        if (groupOf[(size_t)c.a] == groupOf[(size_t)c.b]) continue;
        float h = depth_[(size_t)c.a] + depth_[(size_t)c.b];
        if (h <= 0) continue;
        b2Vec2 f = (strength * h * c.weight) * c.normal;
        velocities[(size_t)c.a] -= f;
        velocities[(size_t)c.b] += f;
    }
}

void PhysicsParticleSystem::SolvePressure(float dt, float criticalVelocity) {
    const float pressurePerWeight = kPressureStrength * density_ * criticalVelocity * criticalVelocity;
    const size_t n = flags.size();
    pressure_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        float w = std::min(weight_[i], kMaxWeight);
        // Powder only pushes when packed, and surface tension has a pressure of its own.
        bool own = (flags[i] & (PARTICLE_POWDER | PARTICLE_TENSILE)) != 0;
        pressure_[i] = own ? 0 : pressurePerWeight * std::max(0.0f, w - kMinWeight);
    }
    const float velocityPerPressure = dt / (density_ * diameter_);
    const float invMass = 1 / ParticleMass();
    for (const BodyContact& c : bodyContacts_) {
        // The fixture pushes back as a particle would.
        float h = pressure_[(size_t)c.index] + pressurePerWeight * c.weight;
        b2Vec2 f = (velocityPerPressure * c.weight * c.mass * h) * c.normal;
        velocities[(size_t)c.index] += invMass * f;
        Push(c.body, -f, positions[(size_t)c.index]);
    }
    for (const Contact& c : Contacts()) {
        float h = pressure_[(size_t)c.a] + pressure_[(size_t)c.b];
        b2Vec2 f = (velocityPerPressure * c.weight * h) * c.normal;
        velocities[(size_t)c.a] -= f;
        velocities[(size_t)c.b] += f;
    }
}

// Takes away part of every approach speed along a contact: the damping setting times the
// contact's weight, or more for fast approaches, but never more than half.
void PhysicsParticleSystem::SolveDamping(float criticalVelocity) {
    const float quadratic = 1 / criticalVelocity;
    const float invMass = 1 / ParticleMass();
    auto share = [&](float weight, float vn) {
        return std::min(std::max(damping * weight, std::min(-quadratic * vn, kMaxDamping)), kMaxDamping);
    };
    for (const BodyContact& c : bodyContacts_) {
        const b2Vec2& p = positions[(size_t)c.index];
        b2Vec2 relative = velocities[(size_t)c.index] - c.body->GetLinearVelocityFromWorldPoint(p);
        float vn = b2Dot(relative, c.normal);
        if (vn >= 0) continue;
        b2Vec2 f = (share(c.weight, vn) * c.mass * vn) * c.normal;
        velocities[(size_t)c.index] -= invMass * f;
        Push(c.body, f, p);
    }
    for (const Contact& c : Contacts()) {
        float vn = b2Dot(velocities[(size_t)c.b] - velocities[(size_t)c.a], c.normal);
        if (vn >= 0) continue;
        b2Vec2 f = (share(c.weight, vn) * vn) * c.normal;
        velocities[(size_t)c.a] += f;
        velocities[(size_t)c.b] -= f;
    }
}

// Each particle's move this step, from its position along its velocity, is tested against the
// fixtures near it; one that would cross a fixture's surface stops just in front of it, and the
// body takes the momentum the particle lost.
void PhysicsParticleSystem::SolveCollision(float dt) {
    const float inverseDt = 1 / dt;
    const float mass = ParticleMass();
    for (const SweepCandidate& s : sweeps_) {
        const int32_t a = s.index;
        if (flags[(size_t)a] & PARTICLE_WALL) continue;
        b2RayCastInput input;
        input.p1 = positions[(size_t)a];
        input.p2 = input.p1 + dt * velocities[(size_t)a];
        input.maxFraction = 1;
        if (input.p1 == input.p2) continue;
        if (MoveMissesPolygon(s.fixture, s.child, input.p1, input.p2)) continue;
        b2RayCastOutput output;
        if (!s.fixture->RayCast(&output, input, s.child)) continue;
        b2Vec2 stop = input.p1 + output.fraction * (input.p2 - input.p1) + b2_linearSlop * output.normal;
        b2Vec2 velocity = inverseDt * (stop - input.p1);
        Push(s.fixture->GetBody(), mass * (velocities[(size_t)a] - velocity), stop);
        velocities[(size_t)a] = velocity;
    }
}

void PhysicsParticleSystem::Solve(float dt) {
    if (!(dt > 0)) return;
    RemoveZombies();
    const size_t n = flags.size();
    if (n == 0) {
        proxies_.clear();
        contactCount_ = 0;
        return;
    }
    allFlags_ = 0;
    for (uint32_t f : flags) allFlags_ |= f;
    allGroupFlags_ = 0;
    for (const PhysicsParticleGroup* g : groups_) allGroupFlags_ |= g->groupFlags;

    SortProxies();
    FindContacts();
    FindBodyContacts();
    ComputeDepths();

    const float inverseDt = 1 / dt;
    const float criticalVelocity = diameter_ * inverseDt;
    const b2Vec2 gravity = (dt * gravityScale_) * world_->GetGravity();
    for (b2Vec2& v : velocities) v += gravity;
    if (allFlags_ & PARTICLE_VISCOUS) SolveViscous();
    if (allFlags_ & PARTICLE_POWDER) SolvePowder(criticalVelocity);
    if (allFlags_ & PARTICLE_TENSILE) SolveTensile(criticalVelocity);
    if (allGroupFlags_ & PARTICLE_GROUP_SOLID) SolveSolid(inverseDt);
    SolvePressure(dt, criticalVelocity);
    SolveDamping(criticalVelocity);

    // No particle moves more than a diameter in one step: the sweep below looks only that far.
    const float limitSq = criticalVelocity * criticalVelocity;
    for (size_t i = 0; i < n; ++i) {
        b2Vec2& v = velocities[i];
        float v2 = b2Dot(v, v);
        if (v2 <= limitSq) continue;
        if (std::isfinite(v2)) v *= std::sqrt(limitSq / v2);
        else v.SetZero();
    }
    if (allFlags_ & PARTICLE_WALL)
        for (size_t i = 0; i < n; ++i)
            if (flags[i] & PARTICLE_WALL) velocities[i].SetZero();
    SolveCollision(dt);
    for (size_t i = 0; i < n; ++i) positions[i] += dt * velocities[i];
}
