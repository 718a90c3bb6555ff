// Rigid-body physics of a room: a world over the rigid-body library, bodies bound to instances
// from fixture definitions, contacts turned into collision events, and joints between bodies.
//
// Units: metres = room pixels x the world's scale; script angles are degrees, the library's
// radians; image_angle = -(body angle) x 180/pi; y points down as in the room.
#pragma once
#include <cstdint>

class b2World;
class b2Body;
class b2Fixture;
class b2Joint;
class b2Shape;
class b2ContactListener;
class b2ContactFilter;
class b2Contact;
struct b2FixtureDef;
struct CInstance;
struct CRoom;
class IBuffer;
class PhysicsParticleSystem;
struct PhysicsParticleGroup;
struct PhysicsPendingGroup;
class CPhysicsDebugRender;

// One fixture pair's reports during one step (defined where the contacts are kept).
struct PhysicsContact;
// Finds a fixture pair's record in constant time while the step fills the stack.
struct PhysicsPairIndex;
// The category each object was last given, kept while nothing it depends on changes.
struct PhysicsCategoryMemo;

// The contacts recorded by the library steps of one frame, popped last first by the dispatch.
struct PhysicsContactStack {
    PhysicsContact* records = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

// A collision category of a world: objects keyed here collide with the categories in the mask.
struct PhysicsCategory {
    int32_t key = -1;   // key object index; -1 while free
    uint32_t categoryBits = 0;
    uint32_t maskBits = 0;
};

constexpr int PHYSICS_CATEGORY_COUNT = 32;
constexpr int PHYSICS_MAX_MANIFOLDS = 8;
constexpr int PHYSICS_MAX_POLYGON_POINTS = 8;

enum PhysicsShapeKind : int32_t {
    PHYSICS_SHAPE_NONE = -1, PHYSICS_SHAPE_CIRCLE = 0, PHYSICS_SHAPE_BOX = 1, PHYSICS_SHAPE_POLYGON = 2,
    PHYSICS_SHAPE_EDGE = 3, PHYSICS_SHAPE_CHAIN = 4,
};

// A piece of collision geometry with its material, bound to instances as often as wanted.
// Points and sizes are metres.
class CPhysicsFixture {
public:
    float linearDamping = 0, angularDamping = 0;
    bool awake = true;
    int32_t pointCount = 0, pointCapacity = 0;
    float* points = nullptr;   // (x, y) pairs
    bool kinematic = false;
    bool chainLoop = false;
    int32_t id = 0;
    b2FixtureDef* def = nullptr;   // shape, friction, restitution, density, sensor, 16-bit group
    // The library's filter is 16-bit; the full 32-bit category and mask live here.
    uint32_t categoryBits = 1, maskBits = 0xFFFF;
    int32_t shapeKind = PHYSICS_SHAPE_NONE;

    CPhysicsFixture();
    ~CPhysicsFixture();
    CPhysicsFixture(const CPhysicsFixture&) = delete;
    CPhysicsFixture& operator=(const CPhysicsFixture&) = delete;

    void SetCircleShape(float radius);
    void SetBoxShape(float halfWidth, float halfHeight);
    void SetPolygonShape();
    void SetEdgeShape(float x1, float y1, float x2, float y2);
    void SetChainShape(bool loop);
    // True when the point was taken.
    bool AddPoint(float x, float y);

    float Density() const;
    void SetDensity(float v);
    float Friction() const;
    void SetFriction(float v);
    float Restitution() const;
    void SetRestitution(float v);
    bool Sensor() const;
    void SetSensor(bool v);
    int16_t Group() const;
    void SetGroup(int16_t v);
    const b2Shape* Shape() const;

private:
    void DropShape();
};

CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_Find(int id);
bool PhysicsFixture_Delete(int id);
// The fixture definitions made and not deleted.
int PhysicsFixture_Count();
// Frees every fixture definition (program exit).
void PhysicsFixture_FreeAll();

class CPhysicsWorld;

// An instance's rigid body and the fixtures bound to it, by index from 0 (never reused).
class CPhysicsObject {
public:
    b2Body* body = nullptr;
    float offsetX = 0, offsetY = 0;       // pixels, unrotated, from the first bind
    float previousX = 0, previousY = 0;   // metres, before the last step
    int32_t category = -1;
    int32_t fixtureCount = 0;
    CPhysicsWorld* world = nullptr;       // the world the body lives in

    CPhysicsObject(CPhysicsWorld* owner, b2Body* b);
    // Removes the body's joints from the joint table and destroys the body in its world.
    ~CPhysicsObject();
    CPhysicsObject(const CPhysicsObject&) = delete;
    CPhysicsObject& operator=(const CPhysicsObject&) = delete;

    int AddFixture(b2Fixture* fixture);
    bool RemoveFixture(int index);
    b2Fixture* Fixture(int index) const;
    float GetDensity(int index) const;
    float GetFriction(int index) const;
    float GetRestitution(int index) const;
    void SetDensity(int index, float v);
    void SetFriction(int index, float v);
    void SetRestitution(int index, float v);

    void SetPosition(float x, float y);                 // metres
    void SetRotation(float degrees);
    void SetLinearVelocity(float vx, float vy);         // metres per second
    void SetAngularVelocity(float degreesPerSecond);
    void SetMassProperties(float mass, float centreX, float centreY, float inertia);
    void ApplyForce(float px, float py, float fx, float fy);
    void ApplyImpulse(float px, float py, float ix, float iy);
    void ApplyLocalForce(float px, float py, float fx, float fy);
    void ApplyLocalImpulse(float px, float py, float ix, float iy);
    void ApplyTorque(float torque);
    void ApplyAngularImpulse(float impulse);

private:
    friend class CPhysicsWorld;
    b2Fixture** fixtures_ = nullptr;   // by index; null once removed or when none was made
    int32_t fixtureCapacity_ = 0;
};

// Joint kinds as scripts see them (a rope is a distance joint with a maximum length underneath).
enum PhysicsJointKind : int32_t {
    PHYSICS_JOINT_REVOLUTE = 1, PHYSICS_JOINT_PRISMATIC = 2, PHYSICS_JOINT_DISTANCE = 3, PHYSICS_JOINT_PULLEY = 4,
    PHYSICS_JOINT_GEAR = 6, PHYSICS_JOINT_WHEEL = 7, PHYSICS_JOINT_WELD = 8, PHYSICS_JOINT_FRICTION = 9,
    PHYSICS_JOINT_ROPE = 10,
};

// Joint field selectors of physics_joint_get_value and physics_joint_set_value.
enum PhysicsJointField : int32_t {
    PHY_JOINT_ANCHOR_1_X = 0, PHY_JOINT_ANCHOR_1_Y, PHY_JOINT_ANCHOR_2_X, PHY_JOINT_ANCHOR_2_Y,
    PHY_JOINT_REACTION_FORCE_X, PHY_JOINT_REACTION_FORCE_Y, PHY_JOINT_REACTION_TORQUE, PHY_JOINT_MOTOR_SPEED,
    PHY_JOINT_ANGLE, PHY_JOINT_MOTOR_TORQUE, PHY_JOINT_MAX_MOTOR_TORQUE, PHY_JOINT_TRANSLATION, PHY_JOINT_SPEED,
    PHY_JOINT_MOTOR_FORCE, PHY_JOINT_MAX_MOTOR_FORCE, PHY_JOINT_LENGTH_1, PHY_JOINT_LENGTH_2,
    PHY_JOINT_DAMPING_RATIO, PHY_JOINT_FREQUENCY, PHY_JOINT_LOWER_ANGLE_LIMIT, PHY_JOINT_UPPER_ANGLE_LIMIT,
    PHY_JOINT_ANGLE_LIMITS, PHY_JOINT_MAX_LENGTH, PHY_JOINT_MAX_TORQUE, PHY_JOINT_MAX_FORCE,
};

// A joint table entry. The library keeps springs as stiffness and damping; the frequency and
// damping ratio scripts gave are kept here to read back and to convert again.
struct CPhysicsJoint {
    CPhysicsWorld* world = nullptr;
    b2Joint* joint = nullptr;
    int32_t id = 0;
    int32_t kind = 0;
    float frequency = 0, dampingRatio = 0;
    // The motor speed scripts asked for; each library step gets it cut to what that step can move.
    float motorSpeed = 0;
};

CPhysicsJoint* PhysicsJoint_Find(int id);
// Removes the entry and destroys its joint (and any gear joint built on it); false for no entry.
bool PhysicsJoint_Delete(int id);
// Empties the joint table without touching the library (program exit).
void PhysicsJointMap_Clear();
int PhysicsJoint_Count();
double PhysicsJoint_GetValue(CPhysicsJoint* joint, int field);
void PhysicsJoint_SetValue(CPhysicsJoint* joint, int field, float value);
void PhysicsJoint_EnableMotor(CPhysicsJoint* joint, bool on);

// Particle group readers of CPhysicsWorld::GetParticleGroupValue.
enum PhysicsParticleGroupField : int32_t {
    PARTICLE_GROUP_COUNT, PARTICLE_GROUP_MASS, PARTICLE_GROUP_INERTIA, PARTICLE_GROUP_CENTRE_X,
    PARTICLE_GROUP_CENTRE_Y, PARTICLE_GROUP_VELOCITY_X, PARTICLE_GROUP_VELOCITY_Y, PARTICLE_GROUP_ANGULAR_VELOCITY,
    PARTICLE_GROUP_X, PARTICLE_GROUP_Y, PARTICLE_GROUP_ANGLE, PARTICLE_GROUP_FLAGS,
};

// Bits of the particle data written into a buffer, in the order they are written.
enum PhysicsParticleDataBit : uint32_t {
    PARTICLE_DATA_FLAGS = 1, PARTICLE_DATA_POSITION = 2, PARTICLE_DATA_VELOCITY = 4, PARTICLE_DATA_COLOUR = 8,
    PARTICLE_DATA_CATEGORY = 16,
};

// A room's physics world.
class CPhysicsWorld {
public:
    PhysicsContactStack contacts;
    PhysicsContact* currentContact = nullptr;   // the record whose collision events are running
    b2World* world = nullptr;
    PhysicsPendingGroup* pendingGroup = nullptr;        // the next particle group's settings and shape
    PhysicsParticleGroup** particleGroups = nullptr;    // by slot; null where free
    int32_t particleGroupSlots = 0;
    CPhysicsDebugRender* debugRender = nullptr;
    PhysicsParticleSystem* particles = nullptr;         // the world's one particle system
    int32_t updateSpeed = 30;   // library steps per second
    uint32_t iterations = 10;   // velocity and position iterations of each library step
    float scale = 0.1f;         // metres per pixel
    bool paused = false;
    PhysicsCategory categories[PHYSICS_CATEGORY_COUNT];

    CPhysicsWorld(float metresPerPixel, int32_t speed);
    // The world of a copied room: the settings and gravity, none of the bodies.
    CPhysicsWorld(const CPhysicsWorld& other);
    ~CPhysicsWorld();
    CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

    // One frame: sub-steps at the update speed, forces cleared, instances written back,
    // contacts dispatched as collision events.
    void Step(int32_t roomSpeed, bool pathsActive);
    void SetGravity(float x, float y);

    // Returns the fixture's index on the instance's body, or -1.
    int BindFixture(CPhysicsFixture* fixture, CInstance* inst, float offsetX, float offsetY);
    // Destroys the record's body (its joints leave the table first); the caller frees the record.
    void DestroyBody(CPhysicsObject* object);
    int CategoryForObject(int objectIndex);
    int CategoryForObjectUncached(int objectIndex, bool* refused);
    int AssignCategory(int keyObject);
    void RefreshFilters();

    void ForgetFixture(b2Fixture* fixture);
    void DispatchContacts();
    int GetContactPointCount(const CInstance* inst) const;
    bool GetContactNormal(const CInstance* inst, int index, float* x, float* y) const;
    bool GetContactPoint(const CInstance* inst, int index, float* x, float* y) const;

    // Joint creation; positions and lengths in metres, angles in radians. Each returns the new
    // joint's id, or -1 when the library was not called because the arguments would break it.
    int CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by, bool collide);
    int CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by, float maxLength,
                        bool collide);
    int CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lower, float upper,
                            bool limit, float maxMotorTorque, float motorSpeed, bool motor, bool collide);
    int CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                             float lower, float upper, bool limit, float maxMotorForce, float motorSpeed, bool motor,
                             bool collide);
    int CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float groundAX, float groundAY, float groundBX,
                          float groundBY, float localAX, float localAY, float localBX, float localBY, float ratio,
                          bool collide);
    int CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY, bool motor,
                         float maxMotorTorque, float motorSpeed, float frequency, float dampingRatio, bool collide);
    int CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float referenceAngle,
                        float frequency, float dampingRatio, bool collide);
    int CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce, float maxTorque,
                            bool collide);
    int CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* joint1, CPhysicsJoint* joint2,
                        float ratio);

    // --- particles (positions and lengths in pixels, angles in degrees) ---
    int ParticleCount() const;
    int GetParticleMaxCount() const;
    // A maximum below the current count refuses new particles until enough are gone.
    void SetParticleMaxCount(int count);
    float GetParticleRadius() const;
    void SetParticleRadius(float radius);
    float GetParticleDensity() const;
    void SetParticleDensity(float density);
    float GetParticleDamping() const;
    void SetParticleDamping(float damping);
    float GetParticleGravityScale() const;
    void SetParticleGravityScale(float scale);

    // colour 0xBBGGRR and alpha 0..1; the category rides as the particle's user data. The index,
    // or -1 when no particle could be made.
    int CreateParticle(uint32_t flags, float x, float y, float vx, float vy, uint32_t colour, float alpha,
                       int32_t category);
    // Deletions take effect at the next step; the later indices then move down.
    void DeleteParticle(int index);
    void SetParticleFlags(int index, uint32_t flags);
    // Category 0 means every particle.
    void SetParticleCategoryFlags(int32_t category, uint32_t flags);
    void DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight);
    void DeleteParticlesInCircle(float x, float y, float radius);
    // points: x1, y1, x2, y2, ...; at most 8 points are used.
    void DeleteParticlesInPolygon(const float* points, int pointCount);

    void BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx, float vy,
                            float angularVelocity, uint32_t colour, float alpha, float strength, int32_t category);
    void SetParticleGroupBox(float halfWidth, float halfHeight);
    void SetParticleGroupCircle(float radius);
    void SetParticleGroupPolygon();
    void AddParticleGroupPoint(float x, float y);
    // The slot of the new group.
    int EndParticleGroup();
    void DeleteParticleGroup(int slot);
    void JoinParticleGroups(int slotA, int slotB);
    // 0 for a slot outside the table or empty.
    double GetParticleGroupValue(int slot, int field) const;
    void SetParticleGroupFlags(int slot, uint32_t flags);
    // The group's particle range [first, end); false for a slot outside the table or empty.
    bool GetParticleGroupRange(int slot, int* first, int* end) const;
    // Writes the data of particles first .. end - 1 at the buffer's position and seeks back there;
    // nothing unless 0 <= first < count and first <= end <= count.
    void GetParticleData(IBuffer* buffer, uint32_t dataFlags, int first, int end) const;

    // Particles whose flags are 0 or meet the mask, and whose category is the given one (0: any),
    // as frames of the sprite.
    void DrawParticles(uint32_t typeMask, int32_t category, int sprite, int subimg) const;
    void DrawParticlesExt(uint32_t typeMask, int32_t category, int sprite, int subimg, float xscale, float yscale,
                          float angle, uint32_t colour, float alpha) const;

    // The world's debug view of the script's flag word, in pixels and the current draw colour.
    void DrawDebug(uint32_t flags);
    // Self's fixtures and joints in the current draw colour.
    void DrawBodyDebug(CInstance* inst) const;

private:
    b2ContactListener* listener_ = nullptr;
    b2ContactFilter* filter_ = nullptr;
    PhysicsPairIndex* pairIndex_ = nullptr;
    PhysicsCategoryMemo* categoryMemo_ = nullptr;
    bool manifoldsWarned_ = false;   // the full record's line was written
    friend class CRunnerContactListener;

    void Init(float gx, float gy);
    void InitParticles();
    void FreeParticles();
    void InitContacts();
    void FreeContacts();
    void BeginRecording();
    void UpdatePathBodies();
    void PrepareBodies();
    void WriteBackInstances();
    void PushContact(b2Contact* contact);
};

// The speed of one frame that physics variables and the world step use: the game speed in
// frames per second in version-2 games, else the room's speed.
int Physics_FrameSpeed(const CRoom* room);
// The world of the current room, or null.
CPhysicsWorld* Physics_CurrentWorld();

// Builds the body of an instance whose object uses physics, when the room has a world.
void Instance_CreatePhysicsBody(CInstance* inst, CRoom* room);
// Destroys the instance's body, then builds one anew when its object uses physics.
void Instance_RecreatePhysicsBody(CInstance* inst, CRoom* room);

// Registers the physics builtins.
void Physics_InitFunctions();
// From now on a failed library precondition is reported as a non-fatal runtime error.
void Physics_InstallErrorHandler();
void Physics_RemoveErrorHandler();

// Takes the physics error reports instead of the runtime's error report when set (tests read
// the messages through it).
typedef void (*PhysicsReportSink)(const char* message, bool fatal);
extern PhysicsReportSink Physics_ReportSink;
