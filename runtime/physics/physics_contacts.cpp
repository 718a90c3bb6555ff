// Contacts: the listener records the library's reports during the sub-steps, one record per
// fixture pair, and the dispatch turns the records into collision events after them.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/object.h"
#include "core/run.h"
#include "physics/physics_internal.h"
#include "script/instance.h"

// Solid contacts are recorded after every solve that touches them; sensor contacts once, when
// they begin to overlap.
class CRunnerContactListener : public b2ContactListener {
public:
    explicit CRunnerContactListener(CPhysicsWorld* w) : world_(w) {}
    void BeginContact(b2Contact* contact) override {
        if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) world_->PushContact(contact);
    }
    void EndContact(b2Contact*) override {}
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    void PostSolve(b2Contact* contact, const b2ContactImpulse*) override { world_->PushContact(contact); }

private:
    CPhysicsWorld* world_;
};

// Open-addressing map from an unordered fixture pair to its record in the stack. Slots carry the
// recording pass they belong to, so starting a pass forgets them all at once.
struct PhysicsPairIndex {
    struct Slot {
        const b2Fixture* a;
        const b2Fixture* b;
        int32_t record;
        uint32_t pass;
    };
    std::vector<Slot> slots = std::vector<Slot>(64, Slot{nullptr, nullptr, -1, 0});
    uint32_t pass = 1;
    int32_t used = 0;

    static size_t Hash(const b2Fixture* a, const b2Fixture* b) {
        uint64_t h = (uint64_t)(uintptr_t)a * 0x9E3779B97F4A7C15ull ^ ((uint64_t)(uintptr_t)b + 0x632BE59BD9B4E019ull);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return (size_t)(h ^ (h >> 32));
    }
    static void Order(const b2Fixture*& a, const b2Fixture*& b) {
        if (b < a) std::swap(a, b);
    }
    void Reset() {
        used = 0;
        if (++pass == 0) {
            for (Slot& s : slots) s.pass = 0;
            pass = 1;
        }
    }
    int32_t Find(const b2Fixture* a, const b2Fixture* b) const {
        Order(a, b);
        size_t mask = slots.size() - 1;
        for (size_t i = Hash(a, b) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots[i];
            if (s.pass != pass) return -1;
            if (s.a == a && s.b == b) return s.record;
        }
    }
    void Insert(const b2Fixture* a, const b2Fixture* b, int32_t record) {
        if ((size_t)(used + 1) * 2 > slots.size()) Grow();
        Order(a, b);
        size_t mask = slots.size() - 1;
        size_t i = Hash(a, b) & mask;
        while (slots[i].pass == pass) i = (i + 1) & mask;
        slots[i] = Slot{a, b, record, pass};
        ++used;
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots);
        slots.assign(old.size() * 2, Slot{nullptr, nullptr, -1, 0});
        uint32_t current = pass;
        pass = 1;
        used = 0;
        for (const Slot& s : old)
            if (s.pass == current) Insert(s.a, s.b, s.record);
    }
};

void CPhysicsWorld::InitContacts() {
    listener_ = new CRunnerContactListener(this);
    world->SetContactListener(listener_);
    pairIndex_ = new PhysicsPairIndex;
}

void CPhysicsWorld::FreeContacts() {
    delete listener_;
    listener_ = nullptr;
    delete pairIndex_;
    pairIndex_ = nullptr;
}

void CPhysicsWorld::BeginRecording() { pairIndex_->Reset(); }

void CPhysicsWorld::PushContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    int32_t index = pairIndex_->Find(fa, fb);
    // Past the record's room the report is dropped before any work is done for it: only the
    // collision events' points lose it, the solver has its contacts whole. A body that takes many
    // time-of-impact sub-steps in a frame (a wheel rolling over a carved ground's many small
    // fixtures, a bullet body pressed against what it touches) reports its contacts again at each
    // of them, frame after frame, so the line is written once a world: a line a report was dozens
    // of console writes in every frame of a battle.
    if (index >= 0 && contacts.records[index].manifoldCount >= PHYSICS_MAX_MANIFOLDS) {
        if (!manifoldsWarned_) {
            manifoldsWarned_ = true;
            Console_Debug("WARNING: Too many manifolds in collision\n");
        }
        return;
    }
    const b2Manifold* manifold = contact->GetManifold();
    PhysicsWorldManifold wm{};
    if (manifold->pointCount > 0) {
        b2WorldManifold w;
        w.Initialize(manifold, fa->GetBody()->GetTransform(), fa->GetShape()->m_radius, fb->GetBody()->GetTransform(),
                     fb->GetShape()->m_radius);
        wm.normalX = w.normal.x;
        wm.normalY = w.normal.y;
        wm.point0X = w.points[0].x;
        wm.point0Y = w.points[0].y;
        if (manifold->pointCount > 1) {
            wm.point1X = w.points[1].x;
            wm.point1Y = w.points[1].y;
        }
    }
    if (index >= 0) {
        PhysicsContact& rec = contacts.records[index];
        rec.manifolds[rec.manifoldCount] = *manifold;
        rec.worldManifolds[rec.manifoldCount] = wm;
        ++rec.manifoldCount;
        return;
    }
    if (contacts.count >= contacts.capacity) {
        // Grows by half rather than by a fixed step: a settled pile has a record per touching
        // pair, and the array keeps its size from frame to frame.
        int32_t capacity = contacts.capacity + (contacts.capacity / 2 > 10 ? contacts.capacity / 2 : 10);
        contacts.records = (PhysicsContact*)realloc(contacts.records, sizeof(PhysicsContact) * (size_t)capacity);
        contacts.capacity = capacity;
    }
    index = contacts.count++;
    PhysicsContact& rec = contacts.records[index];
    rec.manifoldCount = 1;
    rec.fixtureA = fa;
    rec.fixtureB = fb;
    rec.manifolds[0] = *manifold;
    rec.worldManifolds[0] = wm;
    pairIndex_->Insert(fa, fb, index);
}

void CPhysicsWorld::ForgetFixture(b2Fixture* fixture) {
    auto forget = [fixture](PhysicsContact& rec) {
        if (rec.fixtureA == fixture) rec.fixtureA = nullptr;
        if (rec.fixtureB == fixture) rec.fixtureB = nullptr;
    };
    for (int32_t i = 0; i < contacts.count; ++i) forget(contacts.records[i]);
    // The record being dispatched is already off the stack; the second instance's event still
    // reads it.
    if (currentContact) forget(*currentContact);
}

void CPhysicsWorld::DispatchContacts() {
    while (contacts.count > 0) {
        PhysicsContact* rec = &contacts.records[--contacts.count];
        if (!rec->fixtureA || !rec->fixtureB) continue;
        b2Body* ba = rec->fixtureA->GetBody();
        b2Body* bb = rec->fixtureB->GetBody();
        if (!ba || !bb) continue;
        currentContact = rec;
        CInstance* a = Physics_BodyInstance(ba);
        CInstance* b = Physics_BodyInstance(bb);
        if (a && b && !(a->flags & INST_DEAD) && !(b->flags & INST_DEAD)) {
            Instance_PerformEvent(a, b, EV_COLLISION, b->object_index);
            Instance_PerformEvent(b, a, EV_COLLISION, a->object_index);
        }
        currentContact = nullptr;
    }
}

// The current record when the instance is one of its two bodies' instances.
static const PhysicsContact* ContactOf(const PhysicsContact* rec, const CInstance* inst) {
    if (!rec || !inst || !rec->fixtureA || !rec->fixtureB) return nullptr;
    if (Physics_BodyInstance(rec->fixtureA->GetBody()) == inst) return rec;
    if (Physics_BodyInstance(rec->fixtureB->GetBody()) == inst) return rec;
    return nullptr;
}

int CPhysicsWorld::GetContactPointCount(const CInstance* inst) const {
    const PhysicsContact* rec = ContactOf(currentContact, inst);
    if (!rec) return 0;
    int total = 0;
    for (int i = 0; i < rec->manifoldCount; ++i) total += rec->manifolds[i].pointCount;
    return total;
}

bool CPhysicsWorld::GetContactNormal(const CInstance* inst, int index, float* x, float* y) const {
    const PhysicsContact* rec = ContactOf(currentContact, inst);
    if (!rec) return false;
    int total = 0;
    for (int i = 0; i < rec->manifoldCount; ++i) {
        total += rec->manifolds[i].pointCount;
        if (total >= index) {
            *x = rec->worldManifolds[i].normalX;
            *y = rec->worldManifolds[i].normalY;
            return true;
        }
    }
    return false;
}

bool CPhysicsWorld::GetContactPoint(const CInstance* inst, int index, float* x, float* y) const {
    const PhysicsContact* rec = ContactOf(currentContact, inst);
    if (!rec) return false;
    // A plain read of the variable passes no index (a negative one): it reads the first point, as
    // the normal does, instead of counting back out of the record.
    if (index < 0) index = 0;
    for (int i = 0; i < rec->manifoldCount; ++i) {
        int n = rec->manifolds[i].pointCount;
        if (index < n) {
            const PhysicsWorldManifold& w = rec->worldManifolds[i];
            *x = (index == 0 ? w.point0X : w.point1X) / scale;
            *y = (index == 0 ? w.point0Y : w.point1Y) / scale;
            return true;
        }
        index -= n;
    }
    return false;
}
