// Joints between bodies: the table of ids scripts hold, creation of every kind, the field
// getter and setter, and keeping the table in step when bodies and worlds go.
#include <cfloat>
#include <memory>
#include <unordered_map>
#include <vector>

#include "physics/physics_internal.h"

namespace {
// Maps the integer ids scripts hold to Box2D joints, and creates, reads, changes and removes those
// joints. Each creation method checks the two bodies, fills a library definition and registers the
// result, which stores the id in the joint's user data so that either side can find the other. An
// entry also keeps what the library does not: the kind, the spring's frequency and damping ratio,
// and the motor speed asked for. Erasing an entry does not destroy its joint, and since the way
// back goes through the joint's user data, Forget has to run while the joint still exists.
std::unordered_map<int, std::unique_ptr<CPhysicsJoint>> g_joints;
// The first id is 1, so a joint whose user data is still 0 matches no entry.
int g_lastJointId = 0;

CPhysicsJoint* EntryOf(b2Joint* joint) {
    auto it = g_joints.find((int)joint->GetUserData().pointer);
    // The id alone is not enough: the entry must also point back at this very joint, so a number
    // that belongs to another joint gives null.
    return (it != g_joints.end() && it->second->joint == joint) ? it->second.get() : nullptr;
}

// Reads the joint's user data, so it has to be called before the library frees the joint. A joint
// without an entry is passed over.
void Forget(b2Joint* joint) {
    if (CPhysicsJoint* entry = EntryOf(joint)) g_joints.erase(entry->id);
}

// Script limits in either order are taken as the range between them; the library stops the
// process on a lower limit above the upper one.
void OrderLimits(float* lower, float* upper) {
    if (!Physics_Check(Physics_Finite(*lower, *upper), "b2IsValid(lower) && b2IsValid(upper)")) {
        // A limit that is not finite takes the value of the other one, and 0 when neither is
        // usable. NaN and 2 become 2 and 2; NaN and NaN become 0 and 0.
        if (!Physics_Finite(*lower)) *lower = Physics_Finite(*upper) ? *upper : 0;
        if (!Physics_Finite(*upper)) *upper = *lower;
    }
    // Comes after the finite check because no order can be established with a NaN. Limits of 3 and
    // -1 are reported and become -1 to 3.
    if (!Physics_Check(*lower <= *upper, "lower <= upper")) std::swap(*lower, *upper);
}

// Wraps PhysicsJoint_Register for joints with a motor. A failed registration hands in -1, which
// matches no entry and is returned unchanged.
int RegisterMotor(int id, float motorSpeed) {
    auto it = g_joints.find(id);
    // Keeps the speed as the script gave it; PhysicsJoint_FitMotorsToStep cuts from this value at
    // each call, so an earlier cut is not carried over.
    if (it != g_joints.end()) it->second->motorSpeed = motorSpeed;
    return id;
}

float NonNegative(float v, const char* check) {
    // A negative, infinite or NaN value is reported under the given check text and replaced by 0,
    // so the joint is still made or changed.
    return Physics_Check(Physics_Finite(v) && v >= 0.0f, check) ? v : 0.0f;
}

// The frequency and damping ratio of a spring as the library's stiffness and damping for the
// two bodies' current masses.
void DistanceSpring(b2DistanceJoint* j, float frequency, float ratio) {
    float stiffness = 0, damping = 0;
    // With a frequency of 0 or less both values stay 0, which selects the rigid branch below.
    if (frequency > 0) b2LinearStiffness(stiffness, damping, frequency, ratio, j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
    // The joint's set length, not the present distance of the bodies, is what a rigid joint is
    // pinned to.
    float length = j->GetLength();
    if (stiffness > 0) {
        // A soft joint springs around its length without bounds.
        j->SetMaxLength(FLT_MAX);
        // Box2D holds the minimum and maximum in order as they are set, so the bounds are opened
        // from the top first and then from the bottom.
        j->SetMinLength(0);
    } else {
        // A rigid joint holds its length: the library keeps a rigid length between its bounds.
        j->SetMinLength(0);
        // The maximum can't be set below the current minimum, which is why that was lowered first.
        // Going from length 5 to 3 with the minimum still at 5 would leave the maximum at 5.
        j->SetMaxLength(length);
        // Raised last because the minimum is cut to the maximum. Going from 3 to 5, setting it
        // before the maximum would stop it at 3.
        j->SetMinLength(length);
    }
}

void WheelSpring(b2WheelJoint* j, float frequency, float ratio) {
    float stiffness = 0, damping = 0;
    b2LinearStiffness(stiffness, damping, frequency, ratio, j->GetBodyA(), j->GetBodyB());
    // The library squares the frequency, so a negative one would yield a positive stiffness; the
    // test turns the spring off for it. Without stiffness a wheel slides freely along its axis,
    // where a distance joint would turn rigid.
    j->SetStiffness(frequency > 0 ? stiffness : 0);
    j->SetDamping(frequency > 0 ? damping : 0);
}

void WeldSpring(b2WeldJoint* j, float frequency, float ratio) {
    float stiffness = 0, damping = 0;
    // A soft weld springs in rotation, so the stiffness comes from the bodies' inertia and not
    // from their mass as in the other two springs. With stiffness 0 the angle is held rigidly.
    b2AngularStiffness(stiffness, damping, frequency, ratio, j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(frequency > 0 ? stiffness : 0);
    j->SetDamping(frequency > 0 ? damping : 0);
}

bool JointBodiesSound(CPhysicsObject* a, CPhysicsObject* b, b2World* world) {
    // A missing record or body is refused without a report, unlike the checks that follow.
    if (!a || !b || !a->body || !b->body) return false;
    if (!Physics_Check(a->body != b->body, "def->bodyA != def->bodyB")) return false;
    if (!Physics_Check(a->body->GetWorld() == world && b->body->GetWorld() == world, "bodies of this world")) return false;
    // The world is locked while it steps, for example inside a contact callback, and no joint may
    // be created then.
    if (!Physics_Check(!world->IsLocked(), "IsLocked() == false")) return false;
    // Creating a joint doesn't wake its bodies, so a sleeping pair would ignore the new joint
    // until something else moved it. Both are woken once all the checks have passed.
    a->body->SetAwake(true);
    b->body->SetAwake(true);
    return true;
}
}  // namespace

// --- table ---

int PhysicsJoint_Register(CPhysicsWorld* world, b2Joint* joint, int kind, float frequency, float dampingRatio) {
    // CreateJoint can return null, and -1 tells the caller that there is no joint.
    if (!joint) return -1;
    auto entry = std::make_unique<CPhysicsJoint>();
    entry->world = world;
    entry->joint = joint;
    entry->id = ++g_lastJointId;
    entry->kind = kind;
    entry->frequency = frequency;
    entry->dampingRatio = dampingRatio;
    // The way back from the library's joint to its entry, which EntryOf follows.
    joint->GetUserData().pointer = (uintptr_t)entry->id;
    // Copied out because entry is null once it has been moved into the map.
    int id = entry->id;
    g_joints.emplace(id, std::move(entry));
    return id;
}

namespace {
// Sets a motor's speed for the coming step without waking bodies the script left asleep.
template <typename Joint>
void FitMotor(Joint* j, float speed) {
    // With the speed already in place there is nothing to set and no sleep state to restore.
    if (j->GetMotorSpeed() == speed) return;
    b2Body* a = j->GetBodyA();
    b2Body* b = j->GetBodyB();
    // SetMotorSpeed wakes both bodies when the speed changes, so their state is noted first and
    // the sleepers are put back afterwards. Without that, a motor whose speed is cut anew for a
    // changing step would keep its bodies from resting.
    bool awakeA = a->IsAwake(), awakeB = b->IsAwake();
    j->SetMotorSpeed(speed);
    if (!awakeA) a->SetAwake(false);
    if (!awakeB) b->SetAwake(false);
}
}  // namespace

void PhysicsJoint_FitMotorsToStep(b2World* world, float dt) {
    // The negated test also turns away NaN, and it guards the divisions by dt below.
    if (!(dt > 0.0f)) return;
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext()) {
        CPhysicsJoint* entry = EntryOf(j);
        // A joint that is not in the table has no requested speed to work from and keeps the one
        // it has.
        if (!entry) continue;
        // Box2D allows a quarter turn and 2 metres a step. At 1/60 s that is about 94.2 rad/s and
        // 120 m/s, so a motor asked for 200 rad/s gets 94.2 while its entry still says 200.
        float turn = b2_maxRotation / dt, slide = b2_maxTranslation / dt;
        if (entry->kind == PHYSICS_JOINT_REVOLUTE)
            FitMotor(static_cast<b2RevoluteJoint*>(j), b2Clamp(entry->motorSpeed, -turn, turn));
        else if (entry->kind == PHYSICS_JOINT_WHEEL)
            FitMotor(static_cast<b2WheelJoint*>(j), b2Clamp(entry->motorSpeed, -turn, turn));
        else if (entry->kind == PHYSICS_JOINT_PRISMATIC)
            FitMotor(static_cast<b2PrismaticJoint*>(j), b2Clamp(entry->motorSpeed, -slide, slide));
    }
}

int PhysicsJoint_KindOf(b2Joint* joint) {
    CPhysicsJoint* entry = EntryOf(joint);
    return entry ? entry->kind : 0;
}

// The pointer is valid until the entry is erased, which also happens when the body or the world of
// the joint goes away, so callers should look an id up again instead of keeping the pointer.
CPhysicsJoint* PhysicsJoint_Find(int id) {
    auto it = g_joints.find(id);
    return it == g_joints.end() ? nullptr : it->second.get();
}

int PhysicsJoint_Count() { return (int)g_joints.size(); }

void PhysicsJoint_DestroyGearsOn(b2World* world, b2Joint* joint) {
    // The gears are collected first because destroying one frees the node that the walk would read
    // its next pointer from.
    std::vector<b2Joint*> gears;
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext()) {
        if (j->GetType() != e_gearJoint) continue;
        auto* gear = static_cast<b2GearJoint*>(j);
        if (gear->GetJoint1() == joint || gear->GetJoint2() == joint) gears.push_back(j);
    }
    for (b2Joint* g : gears) {
        // The entry goes first, as Forget still reads the joint that the next line frees.
        Forget(g);
        world->DestroyJoint(g);
    }
}

bool PhysicsJoint_Delete(int id) {
    CPhysicsJoint* entry = PhysicsJoint_Find(id);
    if (!entry) return false;
    b2World* world = entry->world->world;
    b2Joint* joint = entry->joint;
    // Checked before anything is touched, so a refused delete leaves joint, gears and table entry
    // as they were.
    if (!Physics_Check(!world->IsLocked(), "IsLocked() == false")) return false;
    // Frees the entry, which is why world and joint were copied out of it above.
    g_joints.erase(id);
    // Gears built on this joint must go while it still exists, since destroying a gear touches the
    // joints it connects.
    PhysicsJoint_DestroyGearsOn(world, joint);
    world->DestroyJoint(joint);
    return true;
}

void PhysicsJoint_ForgetBodyJoints(b2Body* body) {
    b2World* world = body->GetWorld();
    // Destroying gears changes the body's joint list, so the joints are gathered before that
    // starts. Gears are left out of the list because an earlier round may already have freed them.
    std::vector<b2Joint*> joints;
    for (b2JointEdge* e = body->GetJointList(); e; e = e->next)
        if (e->joint->GetType() != e_gearJoint) joints.push_back(e->joint);
    // The library destroys the body's joints with it but not the gear joints that lean on them.
    for (b2Joint* j : joints) PhysicsJoint_DestroyGearsOn(world, j);
    // Walks the list afresh, as the gears destroyed above are no longer in it. Just the entries
    // are removed here; the joints themselves fall with the body, so this must run before the body
    // is destroyed.
    for (b2JointEdge* e = body->GetJointList(); e; e = e->next) Forget(e->joint);
}

// Goes through the table instead of the world's joint list, so entry->world must still be readable
// when this is called.
void PhysicsJoint_ForgetWorldJoints(b2World* world) {
    for (auto it = g_joints.begin(); it != g_joints.end();) {
        // erase returns the next entry, which is why the iterator advances in one branch or the
        // other but not in both.
        if (it->second->world && it->second->world->world == world) it = g_joints.erase(it);
        else ++it;
    }
}

// Drops the entries alone: the library's joints stay in their worlds, and the id counter goes on
// from where it was.
void PhysicsJointMap_Clear() { g_joints.clear(); }

// --- creation ---

int CPhysicsWorld::CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by,
                                       bool collide) {
    if (!JointBodiesSound(a, b, world)) return -1;
    b2DistanceJointDef d;
    // Takes world anchors and makes their present distance the joint's length, so the bodies have
    // to be in place before the call.
    d.Initialize(a->body, b->body, b2Vec2(ax, ay), b2Vec2(bx, by));
    d.collideConnected = collide;
    d.stiffness = 0;
    d.damping = 0;
    // A frequency of 0 in the entry matches the rigid joint just made; setting the frequency later
    // turns it into a spring through DistanceSpring.
    return PhysicsJoint_Register(this, world->CreateJoint(&d), PHYSICS_JOINT_DISTANCE, 0, 0);
}

int CPhysicsWorld::CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by,
                                   float maxLength, bool collide) {
    if (!JointBodiesSound(a, b, world)) return -1;
    // A rope is a distance joint that only stops the bodies from moving further apart.
    b2DistanceJointDef d;
    d.bodyA = a->body;
    d.bodyB = b->body;
    d.localAnchorA = a->body->GetLocalPoint(b2Vec2(ax, ay));
    d.localAnchorB = b->body->GetLocalPoint(b2Vec2(bx, by));
    d.length = maxLength;
    // Between 0 and the maximum the joint does nothing. With a maxLength of 3, anchors 1 or 2
    // apart move freely and are held back at 3.
    d.minLength = 0;
    d.maxLength = maxLength;
    d.stiffness = 0;
    d.damping = 0;
    d.collideConnected = collide;
    // The library sees a distance joint here, so the kind in the entry is what tells ropes apart
    // in the getter and setter.
    return PhysicsJoint_Register(this, world->CreateJoint(&d), PHYSICS_JOINT_ROPE, 0, 0);
}

int CPhysicsWorld::CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lower,
                                       float upper, bool limit, float maxMotorTorque, float motorSpeed, bool motor,
                                       bool collide) {
    if (!JointBodiesSound(a, b, world)) return -1;
    b2RevoluteJointDef d;
    d.Initialize(a->body, b->body, b2Vec2(x, y));
    // Ordered even when limit is false, so that switching the limit on later finds a valid range.
    OrderLimits(&lower, &upper);
    d.lowerAngle = lower;
    d.upperAngle = upper;
    d.enableLimit = limit;
    d.maxMotorTorque = maxMotorTorque;
    d.motorSpeed = motorSpeed;
    d.enableMotor = motor;
    d.collideConnected = collide;
    // The definition already carries the speed; RegisterMotor also stores it in the entry, where
    // the per-step cut and the getter read it.
    return RegisterMotor(PhysicsJoint_Register(this, world->CreateJoint(&d), PHYSICS_JOINT_REVOLUTE, 0, 0), motorSpeed);
}

int CPhysicsWorld::CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX,
                                        float axisY, float lower, float upper, bool limit, float maxMotorForce,
                                        float motorSpeed, bool motor, bool collide) {
    if (!JointBodiesSound(a, b, world)) return -1;
    b2PrismaticJointDef d;
    // The point and axis are given in world space and fixed to the bodies as they stand now, so
    // the translation is 0 at creation and the limits count from there.
    d.Initialize(a->body, b->body, b2Vec2(x, y), b2Vec2(axisX, axisY));
    OrderLimits(&lower, &upper);
    d.lowerTranslation = lower;
    d.upperTranslation = upper;
    d.enableLimit = limit;
    d.maxMotorForce = maxMotorForce;
    d.motorSpeed = motorSpeed;
    d.enableMotor = motor;
    d.collideConnected = collide;
    return RegisterMotor(PhysicsJoint_Register(this, world->CreateJoint(&d), PHYSICS_JOINT_PRISMATIC, 0, 0), motorSpeed);
}

int CPhysicsWorld::CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float groundAX, float groundAY,
                                     float groundBX, float groundBY, float localAX, float localAY, float localBX,
                                     float localBY, float ratio, bool collide) {
    if (!JointBodiesSound(a, b, world)) return -1;
    // Only a ratio of 0 breaks the joint; the definition is filled here because the library's
    // initialiser also stops the process on a negative one.
    if (!Physics_Check(Physics_Finite(ratio) && ratio != 0.0f, "def->ratio != 0.0f")) return -1;
    b2Vec2 groundA(groundAX, groundAY), groundB(groundBX, groundBY);
    // The anchors arrive in body space, but the rope lengths have to be measured in world space
    // against the ground anchors.
    b2Vec2 anchorA = a->body->GetWorldPoint(b2Vec2(localAX, localAY));
    b2Vec2 anchorB = b->body->GetWorldPoint(b2Vec2(localBX, localBY));
    b2PulleyJointDef d;
    d.bodyA = a->body;
    d.bodyB = b->body;
    d.groundAnchorA = groundA;
    d.groundAnchorB = groundB;
    d.localAnchorA = a->body->GetLocalPoint(anchorA);
    d.localAnchorB = b->body->GetLocalPoint(anchorB);
    // The lengths are taken as they are now, so the rope starts taut. The pulley keeps lengthA +
    // ratio * lengthB constant: 3 and 4 with ratio 2 give 11, so when side A shortens to 1, side B
    // can reach 5.
    d.lengthA = (anchorA - groundA).Length();
    d.lengthB = (anchorB - groundB).Length();
    d.ratio = ratio;
    d.collideConnected = collide;
    return PhysicsJoint_Register(this, world->CreateJoint(&d), PHYSICS_JOINT_PULLEY, 0, 0);
}

int CPhysicsWorld::CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                                    bool motor, float maxMotorTorque, float motorSpeed, float frequency,
                                    float dampingRatio, bool collide) {
    if (!JointBodiesSound(a, b, world)) return -1;
    b2WheelJointDef d;
    d.Initialize(a->body, b->body, b2Vec2(x, y), b2Vec2(axisX, axisY));
    d.enableMotor = motor;
    d.maxMotorTorque = maxMotorTorque;
    d.motorSpeed = motorSpeed;
    d.collideConnected = collide;
    b2Joint* joint = world->CreateJoint(&d);
    // The spring is worked out from the masses of the joint's two bodies, so the joint has to
    // exist first. A locked world, where CreateJoint would return null, was already refused by
    // JointBodiesSound.
    WheelSpring(static_cast<b2WheelJoint*>(joint), frequency, dampingRatio);
    return RegisterMotor(PhysicsJoint_Register(this, joint, PHYSICS_JOINT_WHEEL, frequency, dampingRatio), motorSpeed);
}

int CPhysicsWorld::CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float referenceAngle,
                                   float frequency, float dampingRatio, bool collide) {
    if (!JointBodiesSound(a, b, world)) return -1;
    b2WeldJointDef d;
    d.Initialize(a->body, b->body, b2Vec2(x, y));
    // Must follow Initialize, which sets the angle to the bodies' present difference; the caller's
    // angle replaces that.
    d.referenceAngle = referenceAngle;
    d.collideConnected = collide;
    b2Joint* joint = world->CreateJoint(&d);
    WeldSpring(static_cast<b2WeldJoint*>(joint), frequency, dampingRatio);
    return PhysicsJoint_Register(this, joint, PHYSICS_JOINT_WELD, frequency, dampingRatio);
}

int CPhysicsWorld::CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce,
                                       float maxTorque, bool collide) {
    if (!JointBodiesSound(a, b, world)) return -1;
    b2FrictionJointDef d;
    d.Initialize(a->body, b->body, b2Vec2(x, y));
    // A bad force or torque costs the joint that part of its friction, not its existence.
    d.maxForce = NonNegative(maxForce, "b2IsValid(force) && force >= 0.0f");
    d.maxTorque = NonNegative(maxTorque, "b2IsValid(torque) && torque >= 0.0f");
    d.collideConnected = collide;
    return PhysicsJoint_Register(this, world->CreateJoint(&d), PHYSICS_JOINT_FRICTION, 0, 0);
}

int CPhysicsWorld::CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* joint1, CPhysicsJoint* joint2,
                                   float ratio) {
    auto gearable = [](const CPhysicsJoint* j) {
        return j->kind == PHYSICS_JOINT_REVOLUTE || j->kind == PHYSICS_JOINT_PRISMATIC;
    };
    // The library builds gears on revolute and prismatic joints alone. Both entries are read here
    // without a null test, so the caller must pass existing ones.
    if (!gearable(joint1) || !gearable(joint2)) return -1;
    if (!JointBodiesSound(a, b, world)) return -1;
    if (!Physics_Check(joint1->world == this && joint2->world == this, "joints of this world")) return -1;
    b2GearJointDef d;
    d.bodyA = a->body;
    d.bodyB = b->body;
    // The gear keeps these raw pointers, which is why the paths that remove a joint or body call
    // PhysicsJoint_DestroyGearsOn first.
    d.joint1 = joint1->joint;
    d.joint2 = joint2->joint;
    d.ratio = ratio;
    d.collideConnected = false;
    return PhysicsJoint_Register(this, world->CreateJoint(&d), PHYSICS_JOINT_GEAR, 0, 0);
}

// --- fields ---

double PhysicsJoint_GetValue(CPhysicsJoint* entry, int field) {
    b2Joint* j = entry->joint;
    CPhysicsWorld* current = Physics_CurrentWorld();
    CPhysicsWorld* own = entry->world;
    // The current world's scale comes first and the joint's own world is the fallback. Positions
    // and lengths in metres are divided by it: 3 m at a scale of 0.1 reads as 30.
    float scale = current ? current->scale : own->scale;
    float step = 1.0f / (float)(current ? current->updateSpeed : own->updateSpeed);
    float ownStep = 1.0f / (float)own->updateSpeed;
    int kind = entry->kind;
    switch (field) {
    case PHY_JOINT_ANCHOR_1_X: return j->GetAnchorA().x / scale;
    case PHY_JOINT_ANCHOR_1_Y: return j->GetAnchorA().y / scale;
    case PHY_JOINT_ANCHOR_2_X: return j->GetAnchorB().x / scale;
    case PHY_JOINT_ANCHOR_2_Y: return j->GetAnchorB().y / scale;
    case PHY_JOINT_REACTION_FORCE_X: return j->GetReactionForce(step).x;
    case PHY_JOINT_REACTION_FORCE_Y: return j->GetReactionForce(step).y;
    case PHY_JOINT_REACTION_TORQUE: return j->GetReactionTorque(step);
    case PHY_JOINT_MOTOR_SPEED:
        // The speed asked for, not the share of it the current step can carry out.
        if (kind == PHYSICS_JOINT_REVOLUTE || kind == PHYSICS_JOINT_PRISMATIC || kind == PHYSICS_JOINT_WHEEL)
            return entry->motorSpeed;
        return 0;
    case PHY_JOINT_ANGLE:
        if (kind == PHYSICS_JOINT_REVOLUTE) return static_cast<b2RevoluteJoint*>(j)->GetJointAngle();
        // For a weld this is the fixed angle it was made with, not one measured from the bodies.
        if (kind == PHYSICS_JOINT_WELD) return static_cast<b2WeldJoint*>(j)->GetReferenceAngle();
        return 0;
    case PHY_JOINT_MOTOR_TORQUE:
        if (kind == PHYSICS_JOINT_REVOLUTE) return static_cast<b2RevoluteJoint*>(j)->GetMotorTorque(ownStep);
        if (kind == PHYSICS_JOINT_WHEEL) return static_cast<b2WheelJoint*>(j)->GetMotorTorque(ownStep);
        return 0;
    case PHY_JOINT_MAX_MOTOR_TORQUE:
        if (kind == PHYSICS_JOINT_REVOLUTE) return static_cast<b2RevoluteJoint*>(j)->GetMaxMotorTorque();
        if (kind == PHYSICS_JOINT_WHEEL) return static_cast<b2WheelJoint*>(j)->GetMaxMotorTorque();
        return 0;
    case PHY_JOINT_TRANSLATION:
        if (kind == PHYSICS_JOINT_PRISMATIC) return static_cast<b2PrismaticJoint*>(j)->GetJointTranslation() / scale;
        if (kind == PHYSICS_JOINT_WHEEL) return static_cast<b2WheelJoint*>(j)->GetJointTranslation() / scale;
        return 0;
    case PHY_JOINT_SPEED:
        if (kind == PHYSICS_JOINT_PRISMATIC) return static_cast<b2PrismaticJoint*>(j)->GetJointSpeed();
        if (kind == PHYSICS_JOINT_WHEEL) return static_cast<b2WheelJoint*>(j)->GetJointLinearSpeed();
        return 0;
    case PHY_JOINT_MOTOR_FORCE:
        if (kind == PHYSICS_JOINT_PRISMATIC) return static_cast<b2PrismaticJoint*>(j)->GetMotorForce(ownStep);
        return 0;
    case PHY_JOINT_MAX_MOTOR_FORCE:
        if (kind == PHYSICS_JOINT_PRISMATIC) return static_cast<b2PrismaticJoint*>(j)->GetMaxMotorForce();
        return 0;
    case PHY_JOINT_LENGTH_1:
        // The cast relies on the entry's kind. A rope is a distance joint to the library too, but
        // it answers through PHY_JOINT_MAX_LENGTH and gives 0 here.
        if (kind == PHYSICS_JOINT_DISTANCE) return static_cast<b2DistanceJoint*>(j)->GetLength() / scale;
        // The length measured when the pulley was created, which does not follow the bodies as
        // they move.
        if (kind == PHYSICS_JOINT_PULLEY) return static_cast<b2PulleyJoint*>(j)->GetLengthA() / scale;
        return 0;
    case PHY_JOINT_LENGTH_2:
        if (kind == PHYSICS_JOINT_PULLEY) return static_cast<b2PulleyJoint*>(j)->GetLengthB() / scale;
        return 0;
    case PHY_JOINT_DAMPING_RATIO:
        // Read from the entry because the library holds a spring just as stiffness and damping.
        if (kind == PHYSICS_JOINT_DISTANCE || kind == PHYSICS_JOINT_WHEEL || kind == PHYSICS_JOINT_WELD)
            return entry->dampingRatio;
        return 0;
    case PHY_JOINT_FREQUENCY:
        if (kind == PHYSICS_JOINT_DISTANCE || kind == PHYSICS_JOINT_WHEEL || kind == PHYSICS_JOINT_WELD)
            return entry->frequency;
        return 0;
    case PHY_JOINT_LOWER_ANGLE_LIMIT:
        if (kind == PHYSICS_JOINT_REVOLUTE) return static_cast<b2RevoluteJoint*>(j)->GetLowerLimit() * PHYSICS_RAD_TO_DEG;
        return 0;
    case PHY_JOINT_UPPER_ANGLE_LIMIT:
        if (kind == PHYSICS_JOINT_REVOLUTE) return static_cast<b2RevoluteJoint*>(j)->GetUpperLimit() * PHYSICS_RAD_TO_DEG;
        return 0;
    case PHY_JOINT_ANGLE_LIMITS:
        if (kind == PHYSICS_JOINT_REVOLUTE) return static_cast<b2RevoluteJoint*>(j)->IsLimitEnabled() ? 1 : 0;
        return 0;
    case PHY_JOINT_MAX_LENGTH:
        if (kind == PHYSICS_JOINT_ROPE) return static_cast<b2DistanceJoint*>(j)->GetMaxLength() / scale;
        return 0;
    case PHY_JOINT_MAX_TORQUE:
        if (kind == PHYSICS_JOINT_FRICTION) return static_cast<b2FrictionJoint*>(j)->GetMaxTorque();
        return 0;
    case PHY_JOINT_MAX_FORCE:
        if (kind == PHYSICS_JOINT_FRICTION) return static_cast<b2FrictionJoint*>(j)->GetMaxForce();
        return 0;
    default: return 0;
    }
}

void PhysicsJoint_SetValue(CPhysicsJoint* entry, int field, float value) {
    b2Joint* j = entry->joint;
    int kind = entry->kind;
    switch (field) {
    case PHY_JOINT_MOTOR_SPEED:
        // A motor given a speed wakes its bodies even when the speed is the one it had.
        if (kind == PHYSICS_JOINT_REVOLUTE || kind == PHYSICS_JOINT_PRISMATIC || kind == PHYSICS_JOINT_WHEEL) {
            j->GetBodyA()->SetAwake(true);
            j->GetBodyB()->SetAwake(true);
        }
        // The entry keeps the full request, and the joint gets it uncut below until
        // PhysicsJoint_FitMotorsToStep next runs.
        if (kind == PHYSICS_JOINT_REVOLUTE || kind == PHYSICS_JOINT_PRISMATIC || kind == PHYSICS_JOINT_WHEEL)
            entry->motorSpeed = value;
        if (kind == PHYSICS_JOINT_REVOLUTE) static_cast<b2RevoluteJoint*>(j)->SetMotorSpeed(value);
        else if (kind == PHYSICS_JOINT_PRISMATIC) static_cast<b2PrismaticJoint*>(j)->SetMotorSpeed(value);
        else if (kind == PHYSICS_JOINT_WHEEL) static_cast<b2WheelJoint*>(j)->SetMotorSpeed(value);
        break;
    case PHY_JOINT_MAX_MOTOR_TORQUE:
        if (kind == PHYSICS_JOINT_REVOLUTE) static_cast<b2RevoluteJoint*>(j)->SetMaxMotorTorque(value);
        else if (kind == PHYSICS_JOINT_WHEEL) static_cast<b2WheelJoint*>(j)->SetMaxMotorTorque(value);
        break;
    case PHY_JOINT_MAX_MOTOR_FORCE:
        if (kind == PHYSICS_JOINT_PRISMATIC) static_cast<b2PrismaticJoint*>(j)->SetMaxMotorForce(value);
        break;
    case PHY_JOINT_LENGTH_1:
        if (kind == PHYSICS_JOINT_DISTANCE) {
            auto* d = static_cast<b2DistanceJoint*>(j);
            d->SetLength(value);
            // The bounds still belong to the old length, and a rigid joint would go on holding
            // that. This moves them along and works the spring out again for the bodies' current
            // masses.
            DistanceSpring(d, entry->frequency, entry->dampingRatio);
        }
        break;
    case PHY_JOINT_DAMPING_RATIO:
    case PHY_JOINT_FREQUENCY: {
        // Ropes are kept out although they are distance joints: DistanceSpring would pin their
        // minimum to their length and turn them into rods.
        if (kind != PHYSICS_JOINT_DISTANCE && kind != PHYSICS_JOINT_WHEEL && kind != PHYSICS_JOINT_WELD) break;
        // One value changes and the other comes from the entry, since both are needed for the
        // spring. A damping ratio set while the frequency is 0 is remembered but has no effect
        // until a frequency is given.
        if (field == PHY_JOINT_FREQUENCY) entry->frequency = value;
        else entry->dampingRatio = value;
        if (kind == PHYSICS_JOINT_DISTANCE)
            DistanceSpring(static_cast<b2DistanceJoint*>(j), entry->frequency, entry->dampingRatio);
        else if (kind == PHYSICS_JOINT_WHEEL)
            WheelSpring(static_cast<b2WheelJoint*>(j), entry->frequency, entry->dampingRatio);
        else
            WeldSpring(static_cast<b2WeldJoint*>(j), entry->frequency, entry->dampingRatio);
        break;
    }
    case PHY_JOINT_LOWER_ANGLE_LIMIT:
    case PHY_JOINT_UPPER_ANGLE_LIMIT: {
        if (kind != PHYSICS_JOINT_REVOLUTE) break;
        auto* r = static_cast<b2RevoluteJoint*>(j);
        float angle = value * PHYSICS_DEG_TO_RAD;
        // A value that is not finite is reported and leaves both limits alone.
        if (!Physics_Check(Physics_Finite(angle), "b2IsValid(angle)")) break;
        float lower = r->GetLowerLimit(), upper = r->GetUpperLimit();
        // The limit just given wins: a lower limit above the upper one drags the upper along,
        // and the other way round.
        if (field == PHY_JOINT_LOWER_ANGLE_LIMIT) {
            lower = angle;
            // With limits of 0 and 45 degrees, a lower limit of 60 makes both 60.
            if (!Physics_Check(lower <= upper, "lower <= upper")) upper = lower;
        } else {
            upper = angle;
            // With the same limits, an upper limit of -10 makes both -10.
            if (!Physics_Check(lower <= upper, "lower <= upper")) lower = upper;
        }
        r->SetLimits(lower, upper);
        break;
    }
    case PHY_JOINT_ANGLE_LIMITS:
        // The flag arrives as a float, so anything above one half counts as on.
        if (kind == PHYSICS_JOINT_REVOLUTE) static_cast<b2RevoluteJoint*>(j)->EnableLimit(value > 0.5f);
        break;
    case PHY_JOINT_MAX_LENGTH:
        if (kind == PHYSICS_JOINT_ROPE) {
            auto* d = static_cast<b2DistanceJoint*>(j);
            d->SetMaxLength(value);
            // The length follows the maximum, as it did when the rope was created.
            d->SetLength(value);
        }
        break;
    case PHY_JOINT_MAX_TORQUE:
        if (kind == PHYSICS_JOINT_FRICTION)
            static_cast<b2FrictionJoint*>(j)->SetMaxTorque(NonNegative(value, "b2IsValid(torque) && torque >= 0.0f"));
        break;
    case PHY_JOINT_MAX_FORCE:
        if (kind == PHYSICS_JOINT_FRICTION)
            static_cast<b2FrictionJoint*>(j)->SetMaxForce(NonNegative(value, "b2IsValid(force) && force >= 0.0f"));
        break;
    default: break;
    }
}

void PhysicsJoint_EnableMotor(CPhysicsJoint* entry, bool on) {
    b2Joint* j = entry->joint;
    int kind = entry->kind;
    // Other kinds have no motor and are left alone, without waking their bodies. This also lets
    // the last branch below take a wheel for granted.
    if (kind != PHYSICS_JOINT_REVOLUTE && kind != PHYSICS_JOINT_PRISMATIC && kind != PHYSICS_JOINT_WHEEL) return;
    // Woken here in all cases, because the library does so only when the motor's state really
    // changes.
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
    if (kind == PHYSICS_JOINT_REVOLUTE) static_cast<b2RevoluteJoint*>(j)->EnableMotor(on);
    else if (kind == PHYSICS_JOINT_PRISMATIC) static_cast<b2PrismaticJoint*>(j)->EnableMotor(on);
    else static_cast<b2WheelJoint*>(j)->EnableMotor(on);
}
