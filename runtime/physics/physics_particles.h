// The particle system of a world: small round particles that push on each other and on the
// bodies' fixtures, for liquids, powders and soft blobs. The rigid-body library has none, so the
// system lives beside the library world and is solved before each library step.
//
// Particles are addressed by index 0 .. count - 1. Destroying one only marks it; the marked ones
// leave at the start of the next solve, and the later ones move down to close the gap, keeping
// their order. The particles of a group stay contiguous, [firstIndex, lastIndex).
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <span>
#include <vector>

// Particle flag bits, as scripts pass them.
enum PhysicsParticleFlag : uint32_t {
    PARTICLE_WATER = 0,
    PARTICLE_ZOMBIE = 1u << 1,    // leaves at the next solve
    PARTICLE_WALL = 1u << 2,      // never moves
    PARTICLE_VISCOUS = 1u << 5,   // drags its neighbours along
    PARTICLE_POWDER = 1u << 6,    // no pressure, no cohesion: only pushed apart when packed
    PARTICLE_TENSILE = 1u << 7,   // surface tension: holds together in drops
};

// Group flag bits.
enum PhysicsParticleGroupFlag : uint32_t {
    PARTICLE_GROUP_SOLID = 1u << 0,   // particles of other groups are pushed out of it
};

struct PhysicsParticleGroup {
    int32_t firstIndex = 0, lastIndex = 0;
    uint32_t groupFlags = 0;
    float strength = 1;
    b2Transform transform;   // where the group was made; nothing moves it afterwards
    int32_t userData = 0;
    bool destroyAutomatically = true;
    // A slot of the world's group table names the group. The group is freed once no slot names it
    // and its particles are gone, so a slot never names freed memory.
    bool held = true;
    bool depthDirty = false;
    int32_t Count() const { return lastIndex - firstIndex; }
};

// The settings of the next group and its shape (the shape is the caller's).
struct PhysicsParticleGroupDef {
    uint32_t flags = 0;
    uint32_t groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
    uint32_t colour = 0;   // bytes r, g, b, a from the low one up
    float strength = 1;
    const b2Shape* shape = nullptr;
    bool destroyAutomatically = true;
    int32_t userData = 0;
};

struct PhysicsParticleDef {
    uint32_t flags = 0;
    b2Vec2 position{0, 0};
    b2Vec2 velocity{0, 0};
    uint32_t colour = 0;
    int32_t userData = 0;
};

// The world's pending group: the settings of the next group and its shape, which the world owns.
// A box is a polygon of its four corners; points added later join those of the polygon.
enum PhysicsPendingShapeKind : int32_t { PENDING_SHAPE_NONE, PENDING_SHAPE_CIRCLE, PENDING_SHAPE_POLYGON };

struct PhysicsPendingGroup {
    PhysicsParticleGroupDef def;
    int32_t shapeKind = PENDING_SHAPE_NONE;
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2Vec2 points[b2_maxPolygonVertices];
    int32_t pointCount = 0;
};

// What a group's particles add up to right now.
struct PhysicsGroupStatistics {
    float mass = 0, inertia = 0;
    b2Vec2 centre{0, 0};
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
};

// True when the move p1-p2 keeps wholly out of a polygon fixture's box, near enough to the origin
// that the fixture's ray cast could not find a crossing: the sweep leaves such moves out. The box
// is the broad phase's record of the fixture at its body's present place, so it holds the polygon
// and its skin.
bool PhysicsParticle_MoveMissesPolygon(const b2Fixture* fixture, int32_t child, const b2Vec2& p1, const b2Vec2& p2);

// The largest number of particles a system holds whatever its maximum count says: beyond it a
// script's shape would only exhaust memory.
constexpr int32_t PHYSICS_PARTICLE_HARD_LIMIT = 1 << 22;

class PhysicsParticleSystem {
public:
    explicit PhysicsParticleSystem(b2World* world);
    ~PhysicsParticleSystem();
    PhysicsParticleSystem(const PhysicsParticleSystem&) = delete;
    PhysicsParticleSystem& operator=(const PhysicsParticleSystem&) = delete;

    int32_t Count() const { return (int32_t)flags.size(); }

    // Settings. The radius and density must be positive and finite, the gravity scale finite:
    // anything else is refused (false) and the setting stays.
    float Radius() const { return radius_; }
    bool SetRadius(float radius);
    float Density() const { return density_; }
    bool SetDensity(float density);
    float damping = 1;
    float GravityScale() const { return gravityScale_; }
    bool SetGravityScale(float scale);
    int32_t maxCount = 0;   // 0: no maximum

    // The new particle's index, or -1 at the maximum count or for a position or velocity that is
    // not finite.
    int32_t CreateParticle(const PhysicsParticleDef& def);
    void DestroyParticle(int32_t index);
    // Marks every particle inside the shape; the number marked.
    int32_t DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf);

    // A group filled from the definition's shape on a lattice one particle stride apart; never
    // null (a group without a shape, or past the maximum count, holds fewer particles or none).
    PhysicsParticleGroup* CreateGroup(const PhysicsParticleGroupDef& def);
    void DestroyParticlesInGroup(PhysicsParticleGroup* group);
    // Moves b's particles next to a's and makes them a's; b is freed.
    void JoinGroups(PhysicsParticleGroup* a, PhysicsParticleGroup* b);
    // No slot names the group any more: it is freed now when empty, else once its particles are gone.
    void ReleaseGroup(PhysicsParticleGroup* group);
    void SetGroupFlags(PhysicsParticleGroup* group, uint32_t flags);
    PhysicsGroupStatistics GroupStatistics(const PhysicsParticleGroup* group) const;

    // Particle mass and the lattice distance between particles of a new group.
    float ParticleStride() const;
    float ParticleMass() const;

    // One step of dt seconds: marked particles leave, neighbours are found, pressure, damping and
    // the flags' forces change the velocities, each particle's move is swept against the fixtures,
    // then every particle moves.
    void Solve(float dt);

    // Per-particle data by index.
    std::vector<uint32_t> flags;
    std::vector<b2Vec2> positions;
    std::vector<b2Vec2> velocities;
    std::vector<uint32_t> colours;   // r | g << 8 | b << 16 | a << 24
    std::vector<int32_t> userData;
    std::vector<PhysicsParticleGroup*> groupOf;

    // What the last solve found, in the order its forces were summed: pairs of particles in
    // touch, particles in touch with fixtures, and the particles whose moves were swept against a
    // fixture. Play depends on these orders, so the solver's checks compare them.
    struct Contact {
        int32_t a, b;
        float weight;
        b2Vec2 normal;   // from a towards b
        uint32_t flags;
    };
    struct BodyContact {
        int32_t index;
        b2Body* body;
        float weight;
        b2Vec2 normal;   // from the fixture towards the particle
        float mass;
    };
    struct SweepCandidate {
        int32_t index;
        b2Fixture* fixture;
        int32_t child;
    };
    std::span<const Contact> Contacts() const { return {contacts_.data(), contactCount_}; }
    const std::vector<BodyContact>& BodyContacts() const { return bodyContacts_; }
    const std::vector<SweepCandidate>& Sweeps() const { return sweeps_; }

private:
    struct Proxy {
        uint64_t tag;
        int32_t index;
    };
    struct CellRun {
        uint64_t tag;
        size_t begin;   // the run's first place in the sorted order
    };
    friend class ParticleFixtureQuery;

    b2World* world_;
    float radius_ = 1, diameter_ = 2, inverseDiameter_ = 0.5f;
    float density_ = 1;
    float gravityScale_ = 1;

    std::vector<float> depth_;    // per particle: distance inside its solid group, metres
    std::vector<float> weight_;   // scratch of a solve
    std::vector<float> pressure_;
    std::vector<b2Vec2> accumulation_;
    std::vector<Proxy> proxies_;
    std::vector<b2Vec2> sorted_;   // positions in the proxies' order
    std::vector<CellRun> runs_;    // the proxies of one cell each, in order
    // Keeps its length between solves, so that it is not filled anew each time: the first
    // contactCount_ are the last solve's.
    std::vector<Contact> contacts_;
    size_t contactCount_ = 0;
    std::vector<BodyContact> bodyContacts_;
    std::vector<SweepCandidate> sweeps_;
    std::vector<b2Fixture*> fixtures_;
    std::vector<PhysicsParticleGroup*> groups_;
    b2AABB bounds_;
    uint32_t allFlags_ = 0, allGroupFlags_ = 0;

    void AddParticle(const PhysicsParticleDef& def, PhysicsParticleGroup* group);
    void RemoveZombies();
    void RotateParticles(int32_t start, int32_t mid, int32_t end);
    void FreeGroup(PhysicsParticleGroup* group);
    void SortProxies();
    void FindContacts();
    void AddContact(size_t i, size_t j, const b2Vec2& d, float d2, Contact* out);
    void FindBodyContacts();
    void ComputeDepths();
    void SolveViscous();
    void SolvePowder(float criticalVelocity);
    void SolveTensile(float criticalVelocity);
    void SolveSolid(float inverseDt);
    void SolvePressure(float dt, float criticalVelocity);
    void SolveDamping(float criticalVelocity);
    void SolveCollision(float dt);
};
