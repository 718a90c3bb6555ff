// What the physics sources share: the library, the contact record, reports and unit helpers.
#pragma once
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "physics/physics.h"

struct CInstance;

// World-space form of one manifold: the normal (unit, from A to B) and up to two points, metres.
struct PhysicsWorldManifold {
    float normalX, normalY;
    float point0X, point0Y;
    float point1X, point1Y;
};

struct PhysicsContact {
    int32_t manifoldCount;
    b2Fixture* fixtureA;   // null once the fixture was destroyed
    b2Fixture* fixtureB;
    b2Manifold manifolds[PHYSICS_MAX_MANIFOLDS];
    PhysicsWorldManifold worldManifolds[PHYSICS_MAX_MANIFOLDS];
};

constexpr float PHYSICS_PI = 3.1415927f;
constexpr float PHYSICS_RAD_TO_DEG = 180.0f / PHYSICS_PI;
constexpr float PHYSICS_DEG_TO_RAD = PHYSICS_PI / 180.0f;

// The library gives user data only through non-const accessors.
inline CInstance* Physics_BodyInstance(const b2Body* body) {
    return body ? reinterpret_cast<CInstance*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

inline bool Physics_Finite(float v) { return std::isfinite(v); }
inline bool Physics_Finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }

// The 32-bit category and mask of a bound fixture ride in its user data: the library's own filter
// has 16 bits, so the world's contact filter reads these instead.
inline uint32_t Physics_FixtureCategory(b2Fixture* f) { return (uint32_t)(f->GetUserData().pointer & 0xFFFFFFFFu); }
inline uint32_t Physics_FixtureMask(b2Fixture* f) { return (uint32_t)((uint64_t)f->GetUserData().pointer >> 32); }
void Physics_SetFixtureFilter(b2Fixture* f, uint32_t category, uint32_t mask, int16_t group);

// A body tried at another place for overlap tests against many bodies: its fixtures' boxes there
// are worked out once, not once a body it is tested against. An object's test runs over every one
// of its instances, a course's many small platforms among them, most of them far away.
struct PhysicsOverlapProbe {
    b2Body* body = nullptr;
    b2Transform placed;
    std::vector<b2AABB> boxes;  // by fixture, in the body's fixture order
};
// False, and nothing tested, when the instance has no body.
bool Physics_PlaceOverlapProbe(CInstance* inst, float x, float y, float angle, PhysicsOverlapProbe* probe);
bool Physics_ProbeOverlaps(const PhysicsOverlapProbe& probe, CInstance* other);

// Non-fatal runtime error report with the printf-formatted message.
void Physics_Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Fatal runtime error report.
void Physics_ReportFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An error shown as it is, without the event context of a report.
void Physics_Display(bool fatal, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A library precondition: true when it holds. When it does not, the library is not called (it
// would abort the process) and, with the error handler installed, the check's text is reported.
bool Physics_Check(bool holds, const char* checkText);

// Shape soundness: what the library asserts on when the shape is set or its mass computed.
bool Physics_PolygonPointsSound(const b2Vec2* points, int count);
bool Physics_ShapeSound(const b2Shape* shape, float density);
// The body's mass data, recomputed from its fixtures with one fixture added (or one density
// changed), keeps a positive rotational inertia about its centre. A null body stands for a new
// dynamic body without fixtures.
bool Physics_BodyMassSound(const b2Body* body, const b2Shape* addedShape, float addedDensity,
                           const b2Fixture* changed, float changedDensity, bool fixedRotation);

// Destroys the gear joints built on a joint and removes their table entries; a gear joint keeps
// pointers to both of its joints and would read freed memory once either is gone.
void PhysicsJoint_DestroyGearsOn(b2World* world, b2Joint* joint);
// Removes every joint of the body from the table (the library destroys them with the body).
void PhysicsJoint_ForgetBodyJoints(b2Body* body);
// Removes the table entries of every joint of a world that is going away.
void PhysicsJoint_ForgetWorldJoints(b2World* world);
int PhysicsJoint_Register(CPhysicsWorld* world, b2Joint* joint, int kind, float frequency, float dampingRatio);
// Hands every motor of the world the speed its script asked for, cut to what one library step of
// dt seconds can turn or slide a body (the library's per-step rotation and translation limits).
// Beyond that limit the library throws away each step the speed the motor gave the driven body
// but keeps the equal and opposite push on the other one: a wheel motor asked to outrun the limit
// twists its car without end.
void PhysicsJoint_FitMotorsToStep(b2World* world, float dt);

// Sets image_angle the way its setter does (the plain-drawing bit follows it).
void Physics_SetImageAngle(CInstance* inst, float degrees);

// Registers the particle builtins in their fixed order (the last of the physics group).
void Physics_RegisterParticleFunctions();

// Looks a joint's kind up in the joint table; 0 for a joint the table does not hold.
int PhysicsJoint_KindOf(b2Joint* joint);

// The world's debug drawer: the library's shapes, joints, boxes and centres drawn in room pixels
// in the current draw colour, which each primitive first sets from the library's colour.
class CPhysicsDebugRender : public b2Draw {
public:
    explicit CPhysicsDebugRender(CPhysicsWorld* owner) : world_(owner) {}
    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    // Outlined circles of the radius, each in its particle's colour.
    void DrawParticles(const b2Vec2* centres, float radius, const uint32_t* colours, int32 count);
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    // The scripts' drawer has no points to draw.
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

private:
    CPhysicsWorld* world_;
};
