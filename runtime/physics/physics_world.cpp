// A room's physics world: creation and destruction, the frame step, binding fixtures to
// instances, collision categories and the overlap test.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/layers.h"
#include "core/collision.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "physics/physics_internal.h"
#include "net/profiler.h"
#include "physics/physics_particles.h"
#include "script/instance.h"

// The library's own filter carries 16 bits; this one reads the 32-bit category and mask that
// ride in each fixture's user data, and keeps the library's rule for groups.
class PhysicsContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const b2Filter& fa = a->GetFilterData();
        const b2Filter& fb = b->GetFilterData();
        if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
        return (Physics_FixtureMask(a) & Physics_FixtureCategory(b)) != 0 &&
               (Physics_FixtureMask(b) & Physics_FixtureCategory(a)) != 0;
    }
};

void Physics_SetFixtureFilter(b2Fixture* f, uint32_t category, uint32_t mask, int16_t group) {
    uintptr_t bits = ((uintptr_t)mask << 32) | category;
    b2Filter filter = f->GetFilterData();
    if (f->GetUserData().pointer == bits && filter.groupIndex == group) return;
    f->GetUserData().pointer = bits;
    filter.groupIndex = group;
    // Flags the fixture's contacts so the pair is filtered again in the next step.
    f->SetFilterData(filter);
}
static_assert(sizeof(uintptr_t) >= 8, "the fixture filter packs two 32-bit words into the user data");

void Physics_SetImageAngle(CInstance* inst, float degrees) {
    inst->image_angle = degrees;
    bool plain = inst->image_xscale == 1 && inst->image_yscale == 1 && inst->image_angle == 0 &&
                 inst->image_blend == 0xFFFFFF && inst->image_alpha == 1;
    if (plain) inst->flags |= INST_PLAIN_DRAW; else inst->flags &= ~(uint32_t)INST_PLAIN_DRAW;
}

int Physics_FrameSpeed(const CRoom* room) {
    if (g_Version2) return (int)g_GameSpeed.GetFPS();
    return room ? room->speed : 0;
}

CPhysicsWorld* Physics_CurrentWorld() { return Run_Room ? Run_Room->physicsWorld : nullptr; }

// --- lifetime ---

// Binding a fixture asks for its object's category, and a terrain binds hundreds at once: the walk
// over every collision pair of the game (thousands) is made once per object and kept while the
// pairs and the categories stay as they were, since a second walk would then change nothing.
struct PhysicsCategoryMemo {
    struct Entry {
        uint64_t listsVersion = 0, categoriesVersion = 0;
        int32_t category = -1;
        bool valid = false;
    };
    std::vector<Entry> entries;
    uint64_t categoriesVersion = 1;
    // Each object's partners in the pairs, in the pairs' order (object k's are
    // partners[firstPartner[k] .. firstPartner[k + 1]]), made again when the pairs change: an
    // object's walk then reads its own and its parents' partners instead of every pair of the game
    // once for itself and once more for each parent.
    uint64_t partnersVersion = 0;
    bool partnersMade = false;
    std::vector<int32_t> firstPartner, partners;

    void MakePartners() {
        uint64_t version = Event_ListsVersion();
        if (partnersMade && partnersVersion == version) return;
        int pairCount = 0;
        const int32_t* pairs = Event_CollisionPairs(&pairCount);
        int objects = 0;
        for (int i = 0; i < 2 * pairCount; ++i) objects = std::max(objects, pairs[i] + 1);
        firstPartner.assign((size_t)objects + 1, 0);
        // A pair counts once for each object in it, once only for an object paired with itself.
        auto each = [&](auto&& use) {
            for (int i = 0; i < pairCount; ++i) {
                int a = pairs[2 * i], b = pairs[2 * i + 1];
                if (a >= 0 && b != -1) use(a, b);
                if (b >= 0 && b != a && a != -1) use(b, a);
            }
        };
        each([&](int k, int) { ++firstPartner[(size_t)k + 1]; });
        for (int k = 0; k < objects; ++k) firstPartner[(size_t)k + 1] += firstPartner[(size_t)k];
        partners.assign((size_t)firstPartner[(size_t)objects], 0);
        std::vector<int32_t> next(firstPartner.begin(), firstPartner.end() - 1);
        each([&](int k, int p) { partners[(size_t)next[(size_t)k]++] = p; });
        partnersVersion = version;
        partnersMade = true;
    }
    int PartnerCount(int k) const {
        return k >= 0 && (size_t)k + 1 < firstPartner.size() ? firstPartner[(size_t)k + 1] - firstPartner[(size_t)k] : 0;
    }
    const int32_t* PartnersOf(int k) const { return PartnerCount(k) ? &partners[(size_t)firstPartner[(size_t)k]] : nullptr; }
};

CPhysicsWorld::CPhysicsWorld(float metresPerPixel, int32_t speed) : updateSpeed(speed), scale(metresPerPixel) {
    Init(0, 10);
}

CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld& other)
    : updateSpeed(other.updateSpeed), iterations(other.iterations), scale(other.scale) {
    b2Vec2 g = other.world->GetGravity();
    Init(g.x, g.y);
}

void CPhysicsWorld::Init(float gx, float gy) {
    contacts.capacity = 10;
    contacts.count = 0;
    contacts.records = (PhysicsContact*)malloc(sizeof(PhysicsContact) * (size_t)contacts.capacity);
    world = new b2World(b2Vec2(gx, gy));
    // Forces scripts apply in a frame act over all of its sub-steps; the step clears them after.
    world->SetAutoClearForces(false);
    paused = false;
    currentContact = nullptr;
    listener_ = nullptr;
    filter_ = new PhysicsContactFilter;
    world->SetContactFilter(filter_);
    for (PhysicsCategory& c : categories) c = PhysicsCategory{};
    InitContacts();
    InitParticles();
    debugRender = new CPhysicsDebugRender(this);
    world->SetDebugDraw(debugRender);
}

CPhysicsWorld::~CPhysicsWorld() {
    FreeParticles();
    world->SetContactListener(nullptr);
    // Body records of this world's instances go without touching the library: the world's
    // deletion below frees every body, fixture and joint at once.
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* inst = Physics_BodyInstance(b);
        if (!inst || !inst->physicsObject || inst->physicsObject->body != b) continue;
        CPhysicsObject* record = inst->physicsObject;
        record->world = nullptr;
        record->body = nullptr;
        delete record;
        inst->physicsObject = nullptr;
    }
    PhysicsJoint_ForgetWorldJoints(world);
    delete world;
    world = nullptr;
    delete filter_;
    delete categoryMemo_;
    delete debugRender;
    debugRender = nullptr;
    FreeContacts();
    free(contacts.records);
}

void CPhysicsWorld::SetGravity(float x, float y) {
    world->SetGravity(b2Vec2(x, y));
    if (x == 0 && y == 0) return;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
}

// --- the frame ---

void CPhysicsWorld::Step(int32_t roomSpeed, bool pathsActive) {
    if (roomSpeed <= 0) return;
    ProfilerScope sample(PROFILE_MARKER, PROFILE_PHYSICS_UPDATE);
    if (pathsActive) UpdatePathBodies();
    if (paused) return;
    PrepareBodies();
    float n = (float)updateSpeed / (float)roomSpeed;
    float dt = 1.0f / (float)updateSpeed;
    BeginRecording();
    while (n > 0) {
        float stepDt = n > 1 ? dt : n * dt;
        // Particles go first: their pushes on bodies are integrated by the library step that follows.
        particles->Solve(stepDt);
        PhysicsJoint_FitMotorsToStep(world, stepDt);
        world->Step(stepDt, (int32)iterations, (int32)iterations);
        n -= 1;
    }
    world->ClearForces();
    WriteBackInstances();
    DispatchContacts();
}

// Instances on paths move before the world steps; bodies that the world does not move itself
// (static and kinematic ones) are carried along, dynamic ones are left to the write-back.
void CPhysicsWorld::UpdatePathBodies() {
    if (!Run_Room) return;
    for (CInstance* inst = Run_Room->active.first; inst; inst = inst->next) {
        if (!inst->IsActive() || !inst->pathTimeline) continue;
        if (inst->AdvancePath()) Instance_PerformEvent(inst, inst, EV_OTHER, EV_OTHER_END_OF_PATH);
        CPhysicsObject* record = inst->physicsObject;
        if (record && record->body && record->body->GetType() != b2_dynamicBody)
            record->SetPosition(inst->x * scale, inst->y * scale);
    }
}

void CPhysicsWorld::PrepareBodies() {
    for (b2Body* b = world->GetBodyList(); b;) {
        b2Body* next = b->GetNext();
        CInstance* inst = Physics_BodyInstance(b);
        CPhysicsObject* record = inst ? inst->physicsObject : nullptr;
        if (record && record->body == b) {
            if (inst->flags & INST_DEAD) {
                DestroyBody(record);
                delete record;
                inst->physicsObject = nullptr;
            } else {
                record->previousX = b->GetPosition().x;
                record->previousY = b->GetPosition().y;
            }
        }
        b = next;
    }
}

void CPhysicsWorld::WriteBackInstances() {
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* inst = Physics_BodyInstance(b);
        if (!inst) continue;
        CPhysicsObject* record = inst->physicsObject;
        float theta = b->GetAngle();
        float rx = 0, ry = 0;
        if (record && (record->offsetX != 0 || record->offsetY != 0)) {
            float c = std::cos(theta), s = std::sin(theta);
            rx = record->offsetX * c - record->offsetY * s;
            ry = record->offsetX * s + record->offsetY * c;
        }
        const b2Vec2& p = b->GetPosition();
        const float nx = p.x / scale + rx, ny = p.y / scale + ry, angle = theta * (-180.0f / PHYSICS_PI);
        // A body at rest (the ground and parts of a whole course) keeps its instance's box: only
        // the bodies that moved are refreshed and re-filed in the collision index.
        const bool still = inst->x == nx && inst->y == ny && inst->image_angle == angle;
        inst->x = nx;
        inst->y = ny;
        Physics_SetImageAngle(inst, angle);
        if (still && Collision_MarkStill(inst)) continue;
        inst->flags |= INST_BBOX_DIRTY;
        Collision_MarkBBoxDirty(inst);
    }
}

// --- bodies ---

void CPhysicsWorld::DestroyBody(CPhysicsObject* object) {
    b2Body* body = object->body;
    if (!body) return;
    if (!Physics_Check(!world->IsLocked(), "m_world->IsLocked() == false")) return;
    PhysicsJoint_ForgetBodyJoints(body);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ForgetFixture(f);
    world->DestroyBody(body);
    object->body = nullptr;
}

// A chain's points as the library takes them: at least two (three for a loop), each far enough
// from the one before.
static bool ChainPointsSound(const b2Vec2* v, int count, bool loop) {
    if (count < (loop ? 3 : 2)) return false;
    for (int i = 0; i < count; ++i)
        if (!Physics_Finite(v[i].x, v[i].y)) return false;
    for (int i = 1; i < count; ++i)
        if (!(b2DistanceSquared(v[i - 1], v[i]) > b2_linearSlop * b2_linearSlop)) return false;
    return true;
}

// Puts the definition's point list into its shape; false when the shape cannot be used.
static bool PointsIntoShape(CPhysicsFixture* f, CInstance* inst) {
    if (!f->points) return true;
    b2Vec2 v[64];
    b2Vec2* pts = f->pointCount <= 64 ? v : (b2Vec2*)malloc(sizeof(b2Vec2) * (size_t)f->pointCount);
    for (int i = 0; i < f->pointCount; ++i) pts[i].Set(f->points[2 * i], f->points[2 * i + 1]);
    bool ok = true;
    if (f->shapeKind == PHYSICS_SHAPE_POLYGON) {
        if (f->pointCount > 2) {
            ok = Physics_Check(Physics_PolygonPointsSound(pts, f->pointCount), "polygon hull with area");
            if (ok) static_cast<b2PolygonShape*>(const_cast<b2Shape*>(f->Shape()))->Set(pts, f->pointCount);
        } else {
            const char* name = Object_Name(inst->object_index);
            Physics_ReportFatal("Too few vertices in polygon shape fixture for %s", name ? name : "");
            ok = false;
        }
    } else if (f->shapeKind == PHYSICS_SHAPE_CHAIN) {
        ok = Physics_Check(ChainPointsSound(pts, f->pointCount, f->chainLoop), "chain points apart");
        if (ok) {
            auto* chain = static_cast<b2ChainShape*>(const_cast<b2Shape*>(f->Shape()));
            // Building a chain twice is refused by the library: empty it first.
            chain->Clear();
            if (f->chainLoop) {
                chain->CreateLoop(pts, f->pointCount);
            } else {
                int n = f->pointCount;
                // Ghost vertices continue the end segments straight on, as an unconnected chain.
                b2Vec2 prev = pts[0] + (pts[0] - pts[1]);
                b2Vec2 next = pts[n - 1] + (pts[n - 1] - pts[n - 2]);
                chain->CreateChain(pts, n, prev, next);
            }
        }
    }
    if (pts != v) free(pts);
    return ok;
}

int CPhysicsWorld::BindFixture(CPhysicsFixture* f, CInstance* inst, float ox, float oy) {
    const char* name = Object_Name(inst->object_index);
    if (!PointsIntoShape(f, inst)) return -1;
    if (!f->Shape()) {
        Physics_Display(true, "No fixture shape data present for %s\n", name ? name : "");
        return -1;
    }
    if (!Physics_Check(Physics_ShapeSound(f->Shape(), f->Density()), "shape with finite size and area")) return -1;
    int category = CategoryForObject(inst->object_index);
    if (category >= 0) {
        f->categoryBits = categories[category].categoryBits;
        f->maskBits = categories[category].maskBits;
    } else {
        f->categoryBits = 0;
        f->maskBits = 0;
    }
    b2BodyType kind = f->Density() > 0 ? b2_dynamicBody : f->kinematic ? b2_kinematicBody : b2_staticBody;
    f->def->userData.pointer = ((uintptr_t)f->maskBits << 32) | f->categoryBits;

    if (CPhysicsObject* record = inst->physicsObject) {
        b2Body* body = record->body;
        if (!body) return -1;
        if (!Physics_Check(!world->IsLocked(), "m_world->IsLocked() == false")) return record->AddFixture(nullptr);
        if (!body->GetFixtureList()) body->SetType(kind);
        if (!Physics_Check(Physics_BodyMassSound(body, f->Shape(), f->Density(), nullptr, 0, body->IsFixedRotation()),
                           "m_I > 0.0f"))
            return record->AddFixture(nullptr);
        return record->AddFixture(body->CreateFixture(f->def));
    }

    float theta = inst->image_angle * (-PHYSICS_PI / 180.0f);
    float rx = 0, ry = 0;
    if (ox != 0 || oy != 0) {
        float c = std::cos(theta), s = std::sin(theta);
        rx = ox * c - oy * s;
        ry = ox * s + oy * c;
    }
    b2BodyDef bd;
    bd.type = kind;
    bd.angle = theta;
    bd.position.Set((inst->x - rx) * scale, (inst->y - ry) * scale);
    bd.linearDamping = f->linearDamping;
    bd.angularDamping = f->angularDamping;
    // The library refuses negative damping by aborting; no damping is the nearest it takes.
    if (!Physics_Check(Physics_Finite(bd.linearDamping) && bd.linearDamping >= 0.0f,
                       "b2IsValid(bd->linearDamping) && bd->linearDamping >= 0.0f"))
        bd.linearDamping = 0;
    if (!Physics_Check(Physics_Finite(bd.angularDamping) && bd.angularDamping >= 0.0f,
                       "b2IsValid(bd->angularDamping) && bd->angularDamping >= 0.0f"))
        bd.angularDamping = 0;
    bd.awake = f->awake;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(inst);
    if (!Physics_Check(Physics_Finite(bd.position.x, bd.position.y) && Physics_Finite(bd.angle),
                       "bd->position.IsValid() && b2IsValid(bd->angle)"))
        return -1;
    if (!Physics_Check(!world->IsLocked(), "m_world->IsLocked() == false")) return -1;
    if (kind == b2_dynamicBody && !Physics_Check(Physics_BodyMassSound(nullptr, f->Shape(), f->Density(), nullptr, 0, false),
                                                 "m_I > 0.0f"))
        return -1;
    b2Body* body = world->CreateBody(&bd);
    b2Fixture* fixture = body->CreateFixture(f->def);
    auto* record = new CPhysicsObject(this, body);
    record->category = category;
    record->offsetX = ox;
    record->offsetY = oy;
    record->previousX = body->GetPosition().x;
    record->previousY = body->GetPosition().y;
    inst->physicsObject = record;
    int index = record->AddFixture(fixture);
    RefreshFilters();
    return index;
}

// --- collision categories ---

int CPhysicsWorld::CategoryForObject(int k) {
    if (!categoryMemo_) categoryMemo_ = new PhysicsCategoryMemo;
    PhysicsCategoryMemo& memo = *categoryMemo_;
    if (k >= 0 && (size_t)k >= memo.entries.size()) memo.entries.resize((size_t)k + 1);
    PhysicsCategoryMemo::Entry* entry = k >= 0 ? &memo.entries[(size_t)k] : nullptr;
    if (entry && entry->valid && entry->listsVersion == Event_ListsVersion() &&
        entry->categoriesVersion == memo.categoriesVersion)
        return entry->category;
    bool refused = false;
    int category = CategoryForObjectUncached(k, &refused);
    // A refusal is reported at every bind, as it was: it is not kept.
    if (entry && !refused) *entry = {Event_ListsVersion(), memo.categoriesVersion, category, true};
    return category;
}

int CPhysicsWorld::CategoryForObjectUncached(int k, bool* refused) {
    if (!categoryMemo_) categoryMemo_ = new PhysicsCategoryMemo;
    PhysicsCategoryMemo& memo = *categoryMemo_;
    memo.MakePartners();
    const int partnerCount = memo.PartnerCount(k);
    if (partnerCount == 0) return -1;
    const int32_t* partners = memo.PartnersOf(k);
    // Children whose collisions are exactly their parent's share the parent's category.
    int key = k;
    for (int guard = 0; guard < 1024; ++guard) {
        CObject* obj = Object_FindByIndex(key);
        if (!obj || obj->parentIndex < 0 || !Object_FindByIndex(obj->parentIndex)) break;
        int parent = obj->parentIndex;
        if (memo.PartnerCount(parent) != partnerCount) break;
        key = parent;
    }
    int index = AssignCategory(key);
    if (index < 0) {
        *refused = true;
        return -1;
    }
    PhysicsCategory& mine = categories[index];
    for (int i = 0; i < partnerCount; ++i)
        for (PhysicsCategory& e : categories)
            if (e.key == partners[i]) {
                mine.maskBits |= e.categoryBits;
                e.maskBits |= mine.categoryBits;
            }
    return index;
}

int CPhysicsWorld::AssignCategory(int keyObject) {
    for (int i = 0; i < PHYSICS_CATEGORY_COUNT; ++i)
        if (categories[i].key == keyObject) return i;
    for (int i = 0; i < PHYSICS_CATEGORY_COUNT; ++i)
        if (categories[i].key == -1) {
            if (categoryMemo_) ++categoryMemo_->categoriesVersion;
            categories[i].key = keyObject;
            categories[i].categoryBits = 1u << i;
            categories[i].maskBits = 0;
            return i;
        }
    const char* name = Object_Name(keyObject);
    Physics_Report("Unable to assign a collision category for object %s.\n"
                   "Consider using parenting to reduce collision overheads where possible.",
                   name ? name : "");
    return -1;
}

void CPhysicsWorld::RefreshFilters() {
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* inst = Physics_BodyInstance(b);
        if (!inst || !inst->physicsObject || inst->physicsObject->category < 0) continue;
        const PhysicsCategory& e = categories[inst->physicsObject->category];
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            Physics_SetFixtureFilter(f, e.categoryBits, e.maskBits, f->GetFilterData().groupIndex);
    }
}

// --- overlap ---

bool Physics_PlaceOverlapProbe(CInstance* inst, float x, float y, float angle, PhysicsOverlapProbe* probe) {
    CPhysicsObject* record = inst ? inst->physicsObject : nullptr;
    if (!record || !record->body) return false;
    probe->body = record->body;
    probe->placed = b2Transform(b2Vec2(x, y), b2Rot(angle));
    probe->boxes.clear();
    // The margin covers the exact test's tolerance, so no touching pair is passed over.
    constexpr float kMargin = 1e-3f;
    for (b2Fixture* f = record->body->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, probe->placed, 0);
        box.lowerBound -= b2Vec2(kMargin, kMargin);
        box.upperBound += b2Vec2(kMargin, kMargin);
        probe->boxes.push_back(box);
    }
    return true;
}

bool Physics_ProbeOverlaps(const PhysicsOverlapProbe& probe, CInstance* other) {
    CPhysicsObject* record = other ? other->physicsObject : nullptr;
    if (!probe.body || !record || !record->body) return false;
    b2Body* body = record->body;
    const b2Transform& where = body->GetTransform();
    // Boxes that are apart cannot overlap, and the exact test is costly against a terrain's large
    // polygons. A body in the world keeps its fixtures' boxes in the broad-phase, covering where
    // it stands; a disabled one has none there, so its boxes are worked out here.
    const bool boxed = body->IsEnabled();
    size_t i = 0;
    for (b2Fixture* fa = probe.body->GetFixtureList(); fa && i < probe.boxes.size(); fa = fa->GetNext(), ++i) {
        for (b2Fixture* fb = body->GetFixtureList(); fb; fb = fb->GetNext()) {
            b2AABB boxB;
            if (boxed) boxB = fb->GetAABB(0);
            else fb->GetShape()->ComputeAABB(&boxB, where, 0);
            if (!b2TestOverlap(probe.boxes[i], boxB)) continue;
            if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, probe.placed, where)) return true;
        }
    }
    return false;
}
