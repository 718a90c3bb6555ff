// An instance's body record: its fixtures by index, its motion and the forces scripts apply.
#include <cstdlib>

#include "physics/physics_internal.h"

CPhysicsObject::CPhysicsObject(CPhysicsWorld* owner, b2Body* b) : body(b), world(owner) {}

CPhysicsObject::~CPhysicsObject() {
    // The body goes with the world it was made in, which need not be the current room's.
    if (world && body) world->DestroyBody(this);
    free(fixtures_);
}

int CPhysicsObject::AddFixture(b2Fixture* fixture) {
    int index = fixtureCount++;
    if (index >= fixtureCapacity_) {
        int capacity = fixtureCapacity_ ? fixtureCapacity_ * 2 : 4;
        fixtures_ = (b2Fixture**)realloc(fixtures_, sizeof(b2Fixture*) * (size_t)capacity);
        fixtureCapacity_ = capacity;
    }
    fixtures_[index] = fixture;
    return index;
}

b2Fixture* CPhysicsObject::Fixture(int index) const {
    return (index >= 0 && index < fixtureCount) ? fixtures_[index] : nullptr;
}

bool CPhysicsObject::RemoveFixture(int index) {
    b2Fixture* f = Fixture(index);
    if (!f || !body) return false;
    if (!Physics_Check(!body->GetWorld()->IsLocked(), "m_world->IsLocked() == false")) return false;
    // Removing a fixture recomputes the body's mass from the ones left.
    if (!Physics_Check(Physics_BodyMassSound(body, nullptr, 0, f, 0, body->IsFixedRotation()), "m_I > 0.0f"))
        return false;
    if (world) world->ForgetFixture(f);
    body->DestroyFixture(f);
    fixtures_[index] = nullptr;
    return true;
}

float CPhysicsObject::GetDensity(int index) const {
    b2Fixture* f = Fixture(index);
    return f ? f->GetDensity() : 0;
}

float CPhysicsObject::GetFriction(int index) const {
    b2Fixture* f = Fixture(index);
    return f ? f->GetFriction() : 0;
}

float CPhysicsObject::GetRestitution(int index) const {
    b2Fixture* f = Fixture(index);
    return f ? f->GetRestitution() : 0;
}

void CPhysicsObject::SetDensity(int index, float v) {
    b2Fixture* f = Fixture(index);
    if (!f) return;
    if (!Physics_Check(Physics_Finite(v) && v >= 0.0f, "b2IsValid(density) && density >= 0.0f")) return;
    if (!Physics_Check(Physics_BodyMassSound(body, nullptr, 0, f, v, body->IsFixedRotation()), "m_I > 0.0f")) return;
    f->SetDensity(v);
    body->ResetMassData();
}

void CPhysicsObject::SetFriction(int index, float v) {
    if (b2Fixture* f = Fixture(index)) f->SetFriction(v);
}

void CPhysicsObject::SetRestitution(int index, float v) {
    if (b2Fixture* f = Fixture(index)) f->SetRestitution(v);
}

namespace {

// The broad phase keeps each fixture in a box a little larger than it, and a body set to a new
// place each step (a part on its rails) leaves that box nearly every step: the library re-files it
// in its tree and looks for new pairs. A body stepped by the world gets a box stretched along its
// motion instead; this gives one to a body that is set along, stretched no further than the
// library keeps a box that is larger than needed, so the transform then finds its box still fits.
void StretchBoxes(b2Body* body, const b2Vec2& to) {
    b2World* world = body->GetWorld();
    if (world->IsLocked() || !body->IsEnabled()) return;
    // The library stretches by four times the step, and keeps up to 0.4 m more box than needed.
    constexpr float kMostStretch = 0.09f * b2_lengthUnitsPerMeter;
    b2Vec2 d = to - body->GetPosition();
    d.x = b2Clamp(d.x, -kMostStretch, kMostStretch);
    d.y = b2Clamp(d.y, -kMostStretch, kMostStretch);
    if (d.x == 0 && d.y == 0) return;
    b2Transform xf(to, body->GetTransform().q);
    b2BroadPhase& broadPhase = const_cast<b2ContactManager&>(world->GetContactManager()).m_broadPhase;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        for (int32 child = 0, n = f->GetShape()->GetChildCount(); child < n; ++child) {
            // The box is the first member of the fixture's proxy record.
            const b2FixtureProxy* proxy = reinterpret_cast<const b2FixtureProxy*>(&f->GetAABB(child));
            b2AABB aabb;
            f->GetShape()->ComputeAABB(&aabb, xf, child);
            broadPhase.MoveProxy(proxy->proxyId, aabb, d);
        }
    }
}

}  // namespace

void CPhysicsObject::SetPosition(float x, float y) {
    if (!Physics_Check(Physics_Finite(x, y), "position.IsValid()")) return;
    StretchBoxes(body, b2Vec2(x, y));
    body->SetTransform(b2Vec2(x, y), body->GetAngle());
    body->SetAwake(true);
}

void CPhysicsObject::SetRotation(float degrees) {
    float angle = degrees * PHYSICS_PI / 180.0f;
    if (!Physics_Check(Physics_Finite(angle), "b2IsValid(angle)")) return;
    body->SetTransform(body->GetPosition(), angle);
    body->SetAwake(true);
}

void CPhysicsObject::SetLinearVelocity(float vx, float vy) {
    if (vx * vx + vy * vy > 0 && body->GetType() == b2_staticBody) body->SetType(b2_kinematicBody);
    if (body->GetType() != b2_staticBody) body->SetLinearVelocity(b2Vec2(vx, vy));
    body->SetAwake(true);
}

void CPhysicsObject::SetAngularVelocity(float degreesPerSecond) {
    if (body->GetType() != b2_staticBody) body->SetAngularVelocity(degreesPerSecond * PHYSICS_PI / 180.0f);
    body->SetAwake(true);
}

void CPhysicsObject::SetMassProperties(float mass, float centreX, float centreY, float inertia) {
    if (body->GetType() != b2_dynamicBody) return;   // the library ignores mass data of other bodies
    bool finite = Physics_Finite(mass) && Physics_Finite(centreX, centreY) && !std::isnan(inertia);
    if (!Physics_Check(finite, "massData->mass, center and I valid")) return;
    // The library takes a mass of 0 or less as 1 kg and moves the inertia to the centre of mass;
    // an inertia that does not stay positive there stops the process.
    float m = mass > 0.0f ? mass : 1.0f;
    b2Vec2 centre(centreX, centreY);
    if (inertia > 0.0f && !body->IsFixedRotation()) {
        float centred = inertia - m * b2Dot(centre, centre);
        if (!Physics_Check(centred > 0.0f, "m_I > 0.0f")) return;
    }
    b2MassData data;
    data.mass = mass;
    data.center = centre;
    data.I = inertia;
    body->SetMassData(&data);
}

void CPhysicsObject::ApplyForce(float px, float py, float fx, float fy) {
    body->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void CPhysicsObject::ApplyImpulse(float px, float py, float ix, float iy) {
    body->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px, py), true);
}

void CPhysicsObject::ApplyLocalForce(float px, float py, float fx, float fy) {
    b2Vec2 point = body->GetWorldPoint(b2Vec2(px, py));
    b2Vec2 force = body->GetWorldVector(b2Vec2(fx, fy));
    body->ApplyForce(force, point, true);
}

void CPhysicsObject::ApplyLocalImpulse(float px, float py, float ix, float iy) {
    b2Vec2 point = body->GetWorldPoint(b2Vec2(px, py));
    b2Vec2 impulse = body->GetWorldVector(b2Vec2(ix, iy));
    body->ApplyLinearImpulse(impulse, point, true);
}

void CPhysicsObject::ApplyTorque(float torque) { body->ApplyTorque(torque, true); }

void CPhysicsObject::ApplyAngularImpulse(float impulse) { body->ApplyAngularImpulse(impulse, true); }
