// The physics builtins: argument reading, unit conversion and the reports of the physics layer.
#include "core/instance_iterator.h"
#include "core/object.h"
#include "core/room.h"
#include "physics/physics_internal.h"
#include "script/builtin_table.h"
#include "script/builtins.h"
#include "script/instance.h"
#include "script/value.h"

namespace {

// Report texts used by more than one builtin. The bind text also serves physics_remove_fixture,
// which passes it to WorldOrReport in place of the default.
const char* const kNoWorld = "The current room does not have a physics world representation";
const char* const kNoBindWorld = "Cannot bind a fixture if no physics world exists for the current room";
const char* const kNoFixture = "The physics fixture does not exist";
const char* const kNoBody = "The instance does not have an associated physics representation";
const char* const kNoJoint = "A joint does not exist";

// The signature Function_Add is given for nearly all builtins here. Scripts' arguments arrive in
// args by position, and a builtin that leaves result alone returns whatever the caller put there.
#define BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

void SetResult(RValue& result, double v) { RValue_SetReal(&result, v); }

float ArgF(RValue* args, int n) { return Arg_GetFloat(args, n); }
int32_t ArgI(RValue* args, int n) { return Arg_GetInt32(args, n); }
bool ArgB(RValue* args, int n) { return Arg_GetBool(args, n); }

// Reports a missing world itself and returns null, so callers only test the pointer and leave. The
// message can be replaced where another wording fits the operation better.
CPhysicsWorld* WorldOrReport(const char* message = kNoWorld) {
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (!world) Physics_Report("%s", message);
    return world;
}

// Takes the fixture id from argument 0, so a builtin that uses this helper must have the fixture
// as its first parameter.
CPhysicsFixture* FixtureOrReport(RValue* args) {
    CPhysicsFixture* f = PhysicsFixture_Find(ArgI(args, 0));
    if (!f) Physics_Report("%s", kNoFixture);
    return f;
}

CPhysicsObject* SelfBodyOrReport(CInstance* self) {
    // A missing self, a self without a physics record and a record without a body all end in the
    // same report, so callers may use record->body without another test.
    CPhysicsObject* record = self ? self->physicsObject : nullptr;
    if (!record || !record->body) {
        Physics_Report("%s", kNoBody);
        return nullptr;
    }
    return record;
}

// The force, mass and overlap builtins need self's body, then the world.
bool BodyAndWorld(CInstance* self, CPhysicsObject** record, CPhysicsWorld** world) {
    *record = SelfBodyOrReport(self);
    // The body is tested before the world: when both are missing, only the body is reported. Both
    // out pointers are usable only after a true return.
    if (!*record) return false;
    *world = WorldOrReport();
    return *world != nullptr;
}

// Walks the live, active instances a target designates.
template <typename F>
void ForEachTarget(int target, CInstance* self, CInstance* other, F fn) {
    InstanceIterator it;
    InstanceIterator_Init(&it, target, self, other, false);
    for (CInstance* inst; (inst = InstanceIterator_Get(&it)); InstanceIterator_Next(&it)) {
        // Instances marked dead or deactivated are passed over but do not end the walk.
        if (inst->flags & (INST_DEAD | INST_DEACTIVATED)) continue;
        // The callback returns true to go on and false to stop, which lets one walk serve both "do
        // it to all" and "find the first".
        if (!fn(inst)) break;
    }
}

// -1 is the calling instance; otherwise other, an object's first instance or an instance id.
CInstance* JointInstance(int id, CInstance* self, CInstance* other) {
    // The calling instance needs no walk. A null self comes back as null and is then reported by
    // JointInstances as an instance that was not found.
    if (id == TARGET_SELF) return self;
    CInstance* found = nullptr;
    // Negative ids other than self and other skip the walk and so find nothing.
    if (id == TARGET_OTHER || id >= 0) {
        // Returning false after the first hit makes an object index stand for its first live,
        // active instance, even when many exist.
        ForEachTarget(id, self, other, [&](CInstance* inst) {
            found = inst;
            return false;
        });
    }
    return found;
}

// The checks every joint creator makes of its two instances; with them passed, the bodies and
// the world to build in.
bool JointInstances(const char* name, RValue* args, CInstance* self, CInstance* other, CPhysicsObject** a,
                    CPhysicsObject** b) {
    // Arguments 0 and 1 are the two instances in every joint creator; the arguments special to a
    // kind start at 2.
    int id1 = ArgI(args, 0), id2 = ArgI(args, 1);
    // The instances are resolved in turn, so when neither exists only the first id is reported.
    CInstance* i1 = JointInstance(id1, self, other);
    if (!i1) {
        Physics_Report("Unable to find instance: %d", id1);
        return false;
    }
    CInstance* i2 = JointInstance(id2, self, other);
    if (!i2) {
        Physics_Report("Unable to find instance: %d", id2);
        return false;
    }
    *a = i1->physicsObject;
    *b = i2->physicsObject;
    // Both records and both bodies must exist, because the creators hand them on to the world
    // without testing them again.
    if (!*a || !*b || !(*a)->body || !(*b)->body) {
        // Without a world no body could be expected, so the report then names the world as the
        // cause instead of the instance.
        if (Physics_CurrentWorld()) Physics_Report("%s: An instance does not have an associated physics representation", name);
        else Physics_Report("%s", kNoWorld);
        return false;
    }
    return true;
}

bool JointPrologue(const char* name, RValue& result, RValue* args, CInstance* self, CInstance* other,
                   CPhysicsObject** a, CPhysicsObject** b, CPhysicsWorld** world) {
    // The result is set to -1 before any test, so every early return of a joint creator already
    // carries the failure value.
    SetResult(result, -1);
    if (!JointInstances(name, args, self, other, a, b)) return false;
    *world = WorldOrReport();
    return *world != nullptr;
}

// Takes the id itself rather than the argument array, since the gear builtin looks up two joints,
// from arguments 2 and 3.
CPhysicsJoint* JointOrReport(int id) {
    CPhysicsJoint* j = PhysicsJoint_Find(id);
    if (!j) Physics_Report("%s", kNoJoint);
    return j;
}

// --- world ---

BUILTIN(F_PhysicsWorldCreate) {
    if (!Run_Room) {
        Physics_Report("No room is available to create a physics world for");
        return;
    }
    float scale = ArgF(args, 0);
    // The world's update speed starts out equal to the frame speed; physics_world_update_speed can
    // change it later.
    int speed = Physics_FrameSpeed(Run_Room);
    // A room has at most one world. Calling this again keeps the existing world with its bodies
    // and joints and changes just these two settings, which also replaces an update speed set by
    // script.
    if (!Run_Room->physicsWorld) {
        Run_Room->physicsWorld = new CPhysicsWorld(scale, speed);
    } else {
        Run_Room->physicsWorld->scale = scale;
        Run_Room->physicsWorld->updateSpeed = speed;
    }
}

CPhysicsWorld* RoomWorldOrReport() {
    // The room is tested ahead of the world so that a missing room gets its own message.
    if (!Run_Room) {
        Physics_Report("No room is available to create a physics world for");
        return nullptr;
    }
    return WorldOrReport();
}

BUILTIN(F_PhysicsWorldGravity) {
    // Gravity is passed on as given, without the pixel scale.
    if (CPhysicsWorld* w = RoomWorldOrReport()) w->SetGravity(ArgF(args, 0), ArgF(args, 1));
}

BUILTIN(F_PhysicsWorldUpdateSpeed) {
    if (CPhysicsWorld* w = RoomWorldOrReport()) w->updateSpeed = ArgI(args, 0);
}

BUILTIN(F_PhysicsWorldUpdateIterations) {
    if (CPhysicsWorld* w = RoomWorldOrReport()) w->iterations = (uint32_t)ArgI(args, 0);
}

BUILTIN(F_PhysicsPauseEnable) {
    // Looks the world up directly rather than through WorldOrReport because its report is prefixed
    // with the builtin's name.
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) {
        Physics_Report("physics_pause_enable() %s", kNoWorld);
        return;
    }
    w->paused = ArgB(args, 0);
}

// --- fixture definitions ---

BUILTIN(F_PhysicsFixtureCreate) { SetResult(result, PhysicsFixture_Create()->id); }

BUILTIN(F_PhysicsFixtureSetKinematic) {
    // There is no on/off argument: calling the builtin makes the definition kinematic, and no
    // builtin here turns that off again.
    if (CPhysicsFixture* f = FixtureOrReport(args)) f->kinematic = true;
}
BUILTIN(F_PhysicsFixtureSetAwake) {
    if (CPhysicsFixture* f = FixtureOrReport(args)) f->awake = ArgB(args, 1);
}
BUILTIN(F_PhysicsFixtureSetDensity) {
    if (CPhysicsFixture* f = FixtureOrReport(args)) f->SetDensity(ArgF(args, 1));
}
BUILTIN(F_PhysicsFixtureSetRestitution) {
    if (CPhysicsFixture* f = FixtureOrReport(args)) f->SetRestitution(ArgF(args, 1));
}
BUILTIN(F_PhysicsFixtureSetFriction) {
    if (CPhysicsFixture* f = FixtureOrReport(args)) {
        float v = ArgF(args, 1);
        // A negative friction becomes 0, so -0.5 is stored as 0. Density and restitution are
        // handed on without such a limit.
        f->SetFriction(v < 0 ? 0 : v);
    }
}
BUILTIN(F_PhysicsFixtureSetCollisionGroup) {
    // The group is 16 bits wide, so only the low 16 bits of the argument survive, read as signed:
    // -1 stays -1, while 40000 becomes -25536.
    if (CPhysicsFixture* f = FixtureOrReport(args)) f->SetGroup((int16_t)(uint16_t)ArgI(args, 1));
}
BUILTIN(F_PhysicsFixtureSetSensor) {
    if (CPhysicsFixture* f = FixtureOrReport(args)) f->SetSensor(ArgB(args, 1));
}
BUILTIN(F_PhysicsFixtureSetLinearDamping) {
    if (CPhysicsFixture* f = FixtureOrReport(args)) f->linearDamping = ArgF(args, 1);
}
BUILTIN(F_PhysicsFixtureSetAngularDamping) {
    if (CPhysicsFixture* f = FixtureOrReport(args)) f->angularDamping = ArgF(args, 1);
}
BUILTIN(F_PhysicsFixtureSetCircleShape) {
    CPhysicsFixture* f = FixtureOrReport(args);
    if (!f) return;
    // Fixture sizes are kept in metres, so a world must exist before a shape is given a size. With
    // a scale of 0.1, a radius of 32 pixels becomes 3.2. Changing the world's scale afterwards
    // does not resize the stored shape.
    if (CPhysicsWorld* w = WorldOrReport()) f->SetCircleShape(ArgF(args, 1) * w->scale);
}
BUILTIN(F_PhysicsFixtureSetBoxShape) {
    CPhysicsFixture* f = FixtureOrReport(args);
    if (!f) return;
    // The two sizes are half extents: 16 and 16 describe a box 32 pixels on each side, which is
    // 3.2 metres at a scale of 0.1.
    if (CPhysicsWorld* w = WorldOrReport()) f->SetBoxShape(ArgF(args, 1) * w->scale, ArgF(args, 2) * w->scale);
}
BUILTIN(F_PhysicsFixtureSetEdgeShape) {
    CPhysicsFixture* f = FixtureOrReport(args);
    if (!f) return;
    // Arguments 1 to 4 are the two end points, x before y, each converted from pixels to metres.
    if (CPhysicsWorld* w = WorldOrReport())
        f->SetEdgeShape(ArgF(args, 1) * w->scale, ArgF(args, 2) * w->scale, ArgF(args, 3) * w->scale,
                        ArgF(args, 4) * w->scale);
}
BUILTIN(F_PhysicsFixtureSetPolygonShape) {
    // No lengths are involved yet, so no world is needed. The corners follow through
    // physics_fixture_add_point, which does need one.
    if (CPhysicsFixture* f = FixtureOrReport(args)) f->SetPolygonShape();
}
BUILTIN(F_PhysicsFixtureSetChainShape) {
    if (CPhysicsFixture* f = FixtureOrReport(args)) f->SetChainShape(ArgB(args, 1));
}
BUILTIN(F_PhysicsFixtureAddPoint) {
    CPhysicsFixture* f = FixtureOrReport(args);
    if (!f) return;
    CPhysicsWorld* w = WorldOrReport();
    if (!w) return;
    // A point is converted to metres before it is offered to the fixture. Any refusal gives this
    // one message, whatever the reason was.
    if (!f->AddPoint(ArgF(args, 1) * w->scale, ArgF(args, 2) * w->scale))
        Physics_Report("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

void BindToTargets(RValue& result, CInstance* self, CInstance* other, RValue* args, float ox, float oy) {
    CPhysicsFixture* f = FixtureOrReport(args);
    // Leaving here or at the world test writes no result; -1 is returned only when both exist and
    // no instance was reached.
    if (!f) return;
    CPhysicsWorld* w = WorldOrReport(kNoBindWorld);
    if (!w) return;
    // Every target is bound, but only the last one's fixture index is returned. If three instances
    // answer 0, 0 and 2, the script gets 2 and the earlier indices are not reported.
    int last = -1;
    ForEachTarget(ArgI(args, 1), self, other, [&](CInstance* inst) {
        last = w->BindFixture(f, inst, ox, oy);
        return true;
    });
    SetResult(result, last);
}
// The plain form is the extended one with a zero offset.
BUILTIN(F_PhysicsFixtureBind) { BindToTargets(result, self, other, args, 0, 0); }
// The offsets stay in pixels, unlike the fixture's own points and sizes, because the body record
// keeps its offset in pixels.
BUILTIN(F_PhysicsFixtureBindExt) { BindToTargets(result, self, other, args, ArgF(args, 2), ArgF(args, 3)); }
// An id that matches no fixture passes without a report, and the outcome is not returned to the
// script.
BUILTIN(F_PhysicsFixtureDelete) { PhysicsFixture_Delete(ArgI(args, 0)); }

// --- bodies, forces and tests ---

BUILTIN(F_PhysicsApplyForce) {
    CPhysicsObject* r;
    CPhysicsWorld* w;
    // The point of application is converted to metres; the force components are passed on
    // unscaled. At a scale of 0.1, the point (100, 50) becomes (10, 5).
    if (BodyAndWorld(self, &r, &w))
        r->ApplyForce(ArgF(args, 0) * w->scale, ArgF(args, 1) * w->scale, ArgF(args, 2), ArgF(args, 3));
}
BUILTIN(F_PhysicsApplyImpulse) {
    CPhysicsObject* r;
    CPhysicsWorld* w;
    // As for a force: the point is scaled, the impulse is not.
    if (BodyAndWorld(self, &r, &w))
        r->ApplyImpulse(ArgF(args, 0) * w->scale, ArgF(args, 1) * w->scale, ArgF(args, 2), ArgF(args, 3));
}
BUILTIN(F_PhysicsApplyAngularImpulse) {
    CPhysicsObject* r;
    CPhysicsWorld* w;
    // The value needs no conversion, yet a world is still required here, whereas
    // physics_apply_torque asks only for a body.
    if (BodyAndWorld(self, &r, &w)) r->ApplyAngularImpulse(ArgF(args, 0));
}
BUILTIN(F_PhysicsApplyLocalForce) {
    CPhysicsObject* r;
    CPhysicsWorld* w;
    // The local forms convert their arguments just as the others do; the difference lies wholly in
    // the body method they call.
    if (BodyAndWorld(self, &r, &w))
        r->ApplyLocalForce(ArgF(args, 0) * w->scale, ArgF(args, 1) * w->scale, ArgF(args, 2), ArgF(args, 3));
}
BUILTIN(F_PhysicsApplyLocalImpulse) {
    CPhysicsObject* r;
    CPhysicsWorld* w;
    if (BodyAndWorld(self, &r, &w))
        r->ApplyLocalImpulse(ArgF(args, 0) * w->scale, ArgF(args, 1) * w->scale, ArgF(args, 2), ArgF(args, 3));
}
BUILTIN(F_PhysicsApplyTorque) {
    // Needs only self's body, since no length has to be converted.
    if (CPhysicsObject* r = SelfBodyOrReport(self)) r->ApplyTorque(ArgF(args, 0));
}
BUILTIN(F_PhysicsMassProperties) {
    CPhysicsObject* r;
    CPhysicsWorld* w;
    // Only the centre of mass is a position and gets scaled. Mass and inertia go on as given.
    if (BodyAndWorld(self, &r, &w))
        r->SetMassProperties(ArgF(args, 0), ArgF(args, 1) * w->scale, ArgF(args, 2) * w->scale, ArgF(args, 3));
}
BUILTIN(F_PhysicsTestOverlap) {
    // Set first so that every failure below reads as "no overlap".
    SetResult(result, 0);
    CPhysicsObject* r;
    CPhysicsWorld* w;
    if (!BodyAndWorld(self, &r, &w)) return;
    float x = ArgF(args, 0) * w->scale, y = ArgF(args, 1) * w->scale;
    // Degrees to radians with the sign kept: 90 becomes about 1.5708.
    float angle = ArgF(args, 2) * PHYSICS_PI / 180.0f;
    bool hit = false;
    PhysicsOverlapProbe probe;
    // The probe is placed once from self at the tested position and angle, then reused for each
    // target. When it cannot be placed, the result stays 0.
    if (!Physics_PlaceOverlapProbe(self, x, y, angle, &probe)) return;
    ForEachTarget(ArgI(args, 3), self, other, [&](CInstance* inst) {
        hit = Physics_ProbeOverlaps(probe, inst);
        // Stops at the first overlap, so later targets are not tested.
        return !hit;
    });
    SetResult(result, hit ? 1 : 0);
}
BUILTIN(F_PhysicsRemoveFixture) {
    SetResult(result, -1);
    // The world is tested only for its presence; the removal itself goes through each instance's
    // own record.
    if (!WorldOrReport(kNoBindWorld)) return;
    int index = ArgI(args, 1);
    int last = -1;
    ForEachTarget(ArgI(args, 0), self, other, [&](CInstance* inst) {
        // An instance without a physics record leaves the earlier outcome standing. The result is
        // thus 1 or 0 from the last instance that has a record, and -1 when none has: outcomes of
        // removed, no record, not removed give 0.
        if (inst->physicsObject) last = inst->physicsObject->RemoveFixture(index) ? 1 : 0;
        return true;
    });
    SetResult(result, last);
}
BUILTIN(F_PhysicsGetFriction) {
    // The three getters preset -1, which is what a script receives when self has no body.
    SetResult(result, -1);
    if (CPhysicsObject* r = SelfBodyOrReport(self)) SetResult(result, r->GetFriction(ArgI(args, 0)));
}
BUILTIN(F_PhysicsGetDensity) {
    SetResult(result, -1);
    if (CPhysicsObject* r = SelfBodyOrReport(self)) SetResult(result, r->GetDensity(ArgI(args, 0)));
}
BUILTIN(F_PhysicsGetRestitution) {
    SetResult(result, -1);
    if (CPhysicsObject* r = SelfBodyOrReport(self)) SetResult(result, r->GetRestitution(ArgI(args, 0)));
}
BUILTIN(F_PhysicsSetFriction) {
    // The three setters return 0 whether or not a body was found.
    SetResult(result, 0);
    if (CPhysicsObject* r = SelfBodyOrReport(self)) {
        float v = ArgF(args, 1);
        // The same lower limit of 0 as for a fixture definition, applied here to one fixture
        // already bound to self.
        r->SetFriction(ArgI(args, 0), v < 0 ? 0 : v);
    }
}
BUILTIN(F_PhysicsSetDensity) {
    SetResult(result, 0);
    if (CPhysicsObject* r = SelfBodyOrReport(self)) r->SetDensity(ArgI(args, 0), ArgF(args, 1));
}
BUILTIN(F_PhysicsSetRestitution) {
    SetResult(result, 0);
    if (CPhysicsObject* r = SelfBodyOrReport(self)) r->SetRestitution(ArgI(args, 0), ArgF(args, 1));
}

// --- joints ---

BUILTIN(F_PhysicsJointDistanceCreate) {
    CPhysicsObject *a, *b;
    CPhysicsWorld* w;
    // The name given to the prologue appears in the report about an instance without a body.
    if (!JointPrologue("physics_joint_distance_create", result, args, self, other, &a, &b, &w)) return;
    float s = w->scale;
    // Arguments 2 to 5 are one anchor point for each body, in pixels, followed by the flag that
    // lets the two bodies collide.
    SetResult(result, w->CreateDistanceJoint(a, b, ArgF(args, 2) * s, ArgF(args, 3) * s, ArgF(args, 4) * s,
                                             ArgF(args, 5) * s, ArgB(args, 6)));
}
BUILTIN(F_PhysicsJointRopeCreate) {
    CPhysicsObject *a, *b;
    CPhysicsWorld* w;
    if (!JointPrologue("physics_rope_distance_create", result, args, self, other, &a, &b, &w)) return;
    float s = w->scale;
    // The maximum length is a distance, so it is scaled with the anchors: 200 pixels at a scale of
    // 0.1 is 20 metres.
    SetResult(result, w->CreateRopeJoint(a, b, ArgF(args, 2) * s, ArgF(args, 3) * s, ArgF(args, 4) * s,
                                         ArgF(args, 5) * s, ArgF(args, 6) * s, ArgB(args, 7)));
}
BUILTIN(F_PhysicsJointRevoluteCreate) {
    CPhysicsObject *a, *b;
    CPhysicsWorld* w;
    if (!JointPrologue("physics_joint_revolute_create", result, args, self, other, &a, &b, &w)) return;
    float s = w->scale;
    // The anchor is scaled and the two angle limits become radians, so limits of -45 and 45 arrive
    // as about -0.785 and 0.785. Motor torque and motor speed are passed on unconverted.
    SetResult(result, w->CreateRevoluteJoint(a, b, ArgF(args, 2) * s, ArgF(args, 3) * s,
                                             ArgF(args, 4) * PHYSICS_PI / 180.0f, ArgF(args, 5) * PHYSICS_PI / 180.0f,
                                             ArgB(args, 6), ArgF(args, 7), ArgF(args, 8), ArgB(args, 9), ArgB(args, 10)));
}
BUILTIN(F_PhysicsJointPrismaticCreate) {
    CPhysicsObject *a, *b;
    CPhysicsWorld* w;
    if (!JointPrologue("physics_joint_prismatic_create", result, args, self, other, &a, &b, &w)) return;
    float s = w->scale;
    // Arguments 4 and 5 give the axis, a direction, so they are not scaled. The limits in 6 and 7
    // are distances along it and are. Motor force and speed go on as given.
    SetResult(result, w->CreatePrismaticJoint(a, b, ArgF(args, 2) * s, ArgF(args, 3) * s, ArgF(args, 4), ArgF(args, 5),
                                              ArgF(args, 6) * s, ArgF(args, 7) * s, ArgB(args, 8), ArgF(args, 9),
                                              ArgF(args, 10), ArgB(args, 11), ArgB(args, 12)));
}
BUILTIN(F_PhysicsJointPulleyCreate) {
    CPhysicsObject *a, *b;
    CPhysicsWorld* w;
    if (!JointPrologue("physics_joint_pulley_create", result, args, self, other, &a, &b, &w)) return;
    float s = w->scale;
    // Arguments 2 to 5 are the two ground anchors and 6 to 9 the two local anchors, all lengths to
    // be scaled. The ratio in 10 has no unit and is left alone.
    SetResult(result, w->CreatePulleyJoint(a, b, ArgF(args, 2) * s, ArgF(args, 3) * s, ArgF(args, 4) * s,
                                           ArgF(args, 5) * s, ArgF(args, 6) * s, ArgF(args, 7) * s, ArgF(args, 8) * s,
                                           ArgF(args, 9) * s, ArgF(args, 10), ArgB(args, 11)));
}
BUILTIN(F_PhysicsJointWheelCreate) {
    CPhysicsObject *a, *b;
    CPhysicsWorld* w;
    if (!JointPrologue("physics_joint_wheel_create", result, args, self, other, &a, &b, &w)) return;
    float s = w->scale;
    // Only the anchor is scaled. The motor flag comes ahead of the torque and speed here, while
    // the revolute and prismatic builtins take it after them; keep that order in mind when moving
    // arguments around.
    SetResult(result, w->CreateWheelJoint(a, b, ArgF(args, 2) * s, ArgF(args, 3) * s, ArgF(args, 4), ArgF(args, 5),
                                          ArgB(args, 6), ArgF(args, 7), ArgF(args, 8), ArgF(args, 9), ArgF(args, 10),
                                          ArgB(args, 11)));
}
BUILTIN(F_PhysicsJointGearCreate) {
    // JointPrologue is not used, so the failure value is set here. The order of tests is
    // instances, first joint, second joint, world, and only the first failure is reported.
    SetResult(result, -1);
    CPhysicsObject *a, *b;
    if (!JointInstances("physics_joint_gear_create", args, self, other, &a, &b)) return;
    CPhysicsJoint* j1 = JointOrReport(ArgI(args, 2));
    if (!j1) return;
    CPhysicsJoint* j2 = JointOrReport(ArgI(args, 3));
    if (!j2) return;
    CPhysicsWorld* w = WorldOrReport();
    if (!w) return;
    // The ratio is the sole numeric setting and has no unit; the scale plays no part because a
    // gear takes no positions.
    SetResult(result, w->CreateGearJoint(a, b, j1, j2, ArgF(args, 4)));
}
BUILTIN(F_PhysicsJointWeldCreate) {
    CPhysicsObject *a, *b;
    CPhysicsWorld* w;
    if (!JointPrologue("physics_joint_weld_create", result, args, self, other, &a, &b, &w)) return;
    float s = w->scale;
    // The reference angle changes sign as well as unit, since image angles run opposite to body
    // angles: 90 becomes about -1.5708. Frequency and damping ratio are passed on as given.
    SetResult(result, w->CreateWeldJoint(a, b, ArgF(args, 2) * s, ArgF(args, 3) * s,
                                         ArgF(args, 4) * (-PHYSICS_PI / 180.0f), ArgF(args, 5), ArgF(args, 6),
                                         ArgB(args, 7)));
}
BUILTIN(F_PhysicsJointFrictionCreate) {
    CPhysicsObject *a, *b;
    CPhysicsWorld* w;
    if (!JointPrologue("physics_joint_friction_create", result, args, self, other, &a, &b, &w)) return;
    float s = w->scale;
    // Only the anchor point is scaled; the force and torque limits are not.
    SetResult(result, w->CreateFrictionJoint(a, b, ArgF(args, 2) * s, ArgF(args, 3) * s, ArgF(args, 4), ArgF(args, 5),
                                             ArgB(args, 6)));
}
BUILTIN(F_PhysicsJointEnableMotor) {
    if (CPhysicsJoint* j = JointOrReport(ArgI(args, 0))) PhysicsJoint_EnableMotor(j, ArgB(args, 1));
}
BUILTIN(F_PhysicsJointGetValue) {
    // The second argument is a PhysicsJointField selector. For an unknown joint nothing is written
    // to the result.
    if (CPhysicsJoint* j = JointOrReport(ArgI(args, 0))) SetResult(result, PhysicsJoint_GetValue(j, ArgI(args, 1)));
}
BUILTIN(F_PhysicsJointSetValue) {
    if (CPhysicsJoint* j = JointOrReport(ArgI(args, 0))) PhysicsJoint_SetValue(j, ArgI(args, 1), ArgF(args, 2));
}
BUILTIN(F_PhysicsJointDelete) {
    // Joints are found by id alone, so the world is required but not used further. An id with no
    // entry passes without a report.
    if (!WorldOrReport()) return;
    PhysicsJoint_Delete(ArgI(args, 0));
}

// --- debug views ---

void F_PhysicsWorldDrawDebug(BuiltinArgs& a) {
    // The debug views receive a BuiltinArgs instead of the raw argument array, which is why they
    // are registered through rows and not with Function_Add.
    if (CPhysicsWorld* w = WorldOrReport()) w->DrawDebug(a.UInt(0));
}

void F_PhysicsDrawDebug(BuiltinArgs& a) {
    if (CPhysicsWorld* w = WorldOrReport()) w->DrawBodyDebug(a.self);
}

// Two tables of one row each, so that Physics_InitFunctions can register them at separate points
// in its sequence.
const BuiltinRow kWorldDrawDebugRow[] = {BUILTIN_ROW("physics_world_draw_debug", 1, "u", F_PhysicsWorldDrawDebug)};
const BuiltinRow kDrawDebugRow[] = {BUILTIN_ROW("physics_draw_debug", 0, "", F_PhysicsDrawDebug)};

#undef BUILTIN
}  // namespace

// The number with each name is the count of arguments its body reads:
// physics_joint_revolute_create reads 0 to 10 and is registered with 11. Change the two together.
void Physics_InitFunctions() {
    Function_Add("physics_world_create", F_PhysicsWorldCreate, 1);
    Function_Add("physics_world_gravity", F_PhysicsWorldGravity, 2);
    Function_Add("physics_world_update_speed", F_PhysicsWorldUpdateSpeed, 1);
    Function_Add("physics_world_update_iterations", F_PhysicsWorldUpdateIterations, 1);
    Builtin_RegisterTable(kWorldDrawDebugRow);
    Function_Add("physics_pause_enable", F_PhysicsPauseEnable, 1);
    Function_Add("physics_fixture_create", F_PhysicsFixtureCreate, 0);
    Function_Add("physics_fixture_set_kinematic", F_PhysicsFixtureSetKinematic, 1);
    Function_Add("physics_fixture_set_awake", F_PhysicsFixtureSetAwake, 2);
    Function_Add("physics_fixture_set_density", F_PhysicsFixtureSetDensity, 2);
    Function_Add("physics_fixture_set_restitution", F_PhysicsFixtureSetRestitution, 2);
    Function_Add("physics_fixture_set_friction", F_PhysicsFixtureSetFriction, 2);
    Function_Add("physics_fixture_set_collision_group", F_PhysicsFixtureSetCollisionGroup, 2);
    Function_Add("physics_fixture_set_sensor", F_PhysicsFixtureSetSensor, 2);
    Function_Add("physics_fixture_set_linear_damping", F_PhysicsFixtureSetLinearDamping, 2);
    Function_Add("physics_fixture_set_angular_damping", F_PhysicsFixtureSetAngularDamping, 2);
    Function_Add("physics_fixture_set_circle_shape", F_PhysicsFixtureSetCircleShape, 2);
    Function_Add("physics_fixture_set_box_shape", F_PhysicsFixtureSetBoxShape, 3);
    Function_Add("physics_fixture_set_edge_shape", F_PhysicsFixtureSetEdgeShape, 5);
    Function_Add("physics_fixture_set_polygon_shape", F_PhysicsFixtureSetPolygonShape, 1);
    Function_Add("physics_fixture_set_chain_shape", F_PhysicsFixtureSetChainShape, 2);
    Function_Add("physics_fixture_add_point", F_PhysicsFixtureAddPoint, 3);
    Function_Add("physics_fixture_bind", F_PhysicsFixtureBind, 2);
    Function_Add("physics_fixture_bind_ext", F_PhysicsFixtureBindExt, 4);
    Function_Add("physics_fixture_delete", F_PhysicsFixtureDelete, 1);

    Function_Add("physics_apply_force", F_PhysicsApplyForce, 4);
    Function_Add("physics_apply_impulse", F_PhysicsApplyImpulse, 4);
    Function_Add("physics_apply_angular_impulse", F_PhysicsApplyAngularImpulse, 1);
    Function_Add("physics_apply_local_force", F_PhysicsApplyLocalForce, 4);
    Function_Add("physics_apply_local_impulse", F_PhysicsApplyLocalImpulse, 4);
    Function_Add("physics_apply_torque", F_PhysicsApplyTorque, 1);
    Function_Add("physics_mass_properties", F_PhysicsMassProperties, 4);
    Builtin_RegisterTable(kDrawDebugRow);
    Function_Add("physics_test_overlap", F_PhysicsTestOverlap, 4);
    Function_Add("physics_remove_fixture", F_PhysicsRemoveFixture, 2);
    Function_Add("physics_get_friction", F_PhysicsGetFriction, 1);
    Function_Add("physics_get_density", F_PhysicsGetDensity, 1);
    Function_Add("physics_get_restitution", F_PhysicsGetRestitution, 1);
    Function_Add("physics_set_friction", F_PhysicsSetFriction, 2);
    Function_Add("physics_set_density", F_PhysicsSetDensity, 2);
    Function_Add("physics_set_restitution", F_PhysicsSetRestitution, 2);

    Function_Add("physics_joint_distance_create", F_PhysicsJointDistanceCreate, 7);
    Function_Add("physics_joint_rope_create", F_PhysicsJointRopeCreate, 8);
    Function_Add("physics_joint_revolute_create", F_PhysicsJointRevoluteCreate, 11);
    Function_Add("physics_joint_prismatic_create", F_PhysicsJointPrismaticCreate, 13);
    Function_Add("physics_joint_pulley_create", F_PhysicsJointPulleyCreate, 12);
    Function_Add("physics_joint_wheel_create", F_PhysicsJointWheelCreate, 12);
    Function_Add("physics_joint_gear_create", F_PhysicsJointGearCreate, 5);
    Function_Add("physics_joint_weld_create", F_PhysicsJointWeldCreate, 8);
    Function_Add("physics_joint_friction_create", F_PhysicsJointFrictionCreate, 7);
    Function_Add("physics_joint_enable_motor", F_PhysicsJointEnableMotor, 2);
    Function_Add("physics_joint_get_value", F_PhysicsJointGetValue, 2);
    Function_Add("physics_joint_set_value", F_PhysicsJointSetValue, 3);
    Function_Add("physics_joint_delete", F_PhysicsJointDelete, 1);
    // The particle builtins have their own registration routine, called from here so that one call
    // to Physics_InitFunctions covers them too.
    Physics_RegisterParticleFunctions();
}
