// Instances: live copies of objects in the running game.
#pragma once
#include <cstdint>

#include "script/qx_object.h"

struct CObject;
struct CCode;
struct InstListNode;
class CPhysicsObject;
class IBuffer;

enum InstanceFlags : uint32_t {
    INST_DEAD = 0x1,
    INST_DEACTIVATED = 0x2,
    INST_CREATE_DONE = 0x4,
    INST_BBOX_DIRTY = 0x8,
    INST_VISIBLE = 0x10,
    INST_SOLID = 0x20,
    INST_PERSISTENT = 0x40,
    INST_DESTROYING = 0x80,
    INST_SKIP_CREATION = 0x100,
    INST_PRECISE = 0x200,
    INST_ON_LAYER = 0x400,
    INST_TIMELINE_RUNNING = 0x800,
    INST_TIMELINE_LOOP = 0x1000,
    INST_OUTSIDE_ROOM = 0x2000,
    INST_PLAIN_DRAW = 0x4000,
    INST_IN_COLLISION_TREE = 0x8000,
    INST_ON_INACTIVE_LIST = 0x10000,
};

struct InstancePathTimeline {
    int32_t pathIndex = -1;
    float pathPosition = 0, pathPositionPrevious = 0, pathSpeed = 0, pathScale = 0, pathOrientation = 0;
    int32_t pathEndAction = 0;
    float pathOriginX = 0, pathOriginY = 0;
    int32_t timelineIndex = -1;
    float timelinePositionPrevious = 0, timelinePosition = 0, timelineSpeed = 1;
};

struct CInstance;
// Membership of one of the collision index's instance lists (dirty boxes, moved instances).
struct CollisionListLink {
    CInstance* next = nullptr;
    CInstance* prev = nullptr;
    bool listed = false;
};

// An instance is a script object: its user variables are members of its variable map.
struct CInstance : QxObjectBase {
    // Fields every frame pass reads come first, so a pass over the room touches few cache lines.
    CInstance* next = nullptr;      // towards the last instance of the room list
    CInstance* previous = nullptr;
    uint32_t flags = 0;
    int32_t object_index = 0;
    int64_t creationStep = 0;
    CObject* object = nullptr;
    // The body and the moved-list link sit by the flags: the physics step's passes over the bodies
    // and the collision stage's over the moved instances read these with the flags and position.
    CPhysicsObject* physicsObject = nullptr;   // the rigid body, in rooms with physics
    CollisionListLink movedLink;
    float x = 0, y = 0, xprevious = 0, yprevious = 0;
    float hspeed = 0, vspeed = 0, friction = 0, gravity = 0;
    float image_index = 0, image_speed = 1;
    int32_t sprite_index = -1;
    int32_t layerId = -1;
    InstancePathTimeline* pathTimeline = nullptr;
    int32_t id = 0;
    float depth = 0;

    float image_xscale = 1, image_yscale = 1, image_angle = 0, image_alpha = 1;
    uint32_t image_blend = 0xFFFFFF;
    float xstart = 0, ystart = 0;
    float direction = 0, speed = 0, gravity_direction = 270;
    int32_t bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;
    // Steps left on each alarm (-1 stopped). Written only through SetAlarm, AssignFrom and the
    // alarm stage: the stage walks only objects whose pending bits (CObject::alarmsPending) say an
    // instance of theirs may have one running, and those writes keep the bits set.
    int32_t alarmSteps[12];
    CCode* creationCode = nullptr;
    CCode* preCreateCode = nullptr;
    CObject* previousObject = nullptr;
    int32_t mask_index = -1;
    float sortDepth = 0;
    float frameCountCache = -1;
    // The angle the box was last computed at when rotated, with its cosine and sine: parts that
    // keep their angle are boxed again for every collision query that moves them.
    float bboxTrigAngle = 0;
    double bboxCos = 1, bboxSin = 0;
    int32_t collisionPass = -1;
    // The pointer over it, as the mouse stage last found: bits 0-1 the result (1 inside, 2
    // outside), bits 2-3 its change since the test before.
    uint16_t pointerOver = 2;
    InstListNode* objectNodes = nullptr;  // nodes of the object instance lists this instance is on
    CollisionListLink dirtyLink;

    CInstance(float x, float y, int id, int objectIndex, bool link);
    ~CInstance() override;
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    void SetObjectIndex(int index, bool link);
    void AssignFrom(const CInstance* other, bool link);
    void SetPosition(float nx, float ny);
    void SetSpriteIndex(int index);
    void SetMaskIndex(int index);
    void SetDepth(float d);
    // Bit 0x20; a non-solid instance leaves the collision index unless its object keeps it there.
    void SetSolid(bool on);
    int GetImageNumber() const;       // frames of the sprite, 0 without one
    void ChangeObject(int index);     // deferred: relinked after the stage
    void RelinkObject();
    void SetDeactivated(bool on);
    void ApplyFrictionGravity();
    // Adds a motion vector to hspeed and vspeed; speed and direction follow.
    void AddMotion(float dir, float sp);
    void UpdateSpeedDirection();      // speed and direction from hspeed and vspeed
    void UpdateHVSpeed();             // hspeed and vspeed from speed and direction
    void SetHspeed(float v);
    void SetVspeed(float v);
    void SetSpeed(float v);
    void SetDirection(float v);
    int GetAlarm(int i) const { return (i < 0 || i > 11) ? -1 : alarmSteps[i]; }
    void SetAlarm(int i, int v) {
        if (i < 0 || i > 11) return;
        alarmSteps[i] = v;
        if (v >= 0) NoteAlarmsPending(1u << i);
    }
    // One bit for each alarm with steps left (0 counts: the stage still takes it to -1).
    uint32_t RunningAlarms() const {
        uint32_t bits = 0;
        for (int i = 0; i < 12; ++i) bits |= (alarmSteps[i] >= 0 ? 1u : 0u) << i;
        return bits;
    }
    // Sets the bits in the pending mask of every object whose own list may hold this instance:
    // its object, and the one it leaves when a change of object is still to be relinked.
    void NoteAlarmsPending(uint32_t bits);
    bool IsActive() const { return (flags & (INST_DEAD | INST_DEACTIVATED)) == 0; }

    // Path following (instance_path.cpp). The record is made on first use.
    InstancePathTimeline* PathRecord();
    int PathIndex() const { return pathTimeline ? pathTimeline->pathIndex : -1; }
    // Starts a path (or ends it, for a negative index); a missing or empty path, or a negative
    // scale, leaves the instance without one.
    void StartPath(int path, float speed, float scale, float orientation, bool relative, int endAction);
    // One step along the path; true when an end was reached while moving.
    bool AdvancePath();

    // Geometry and collision tests (instance_geometry.cpp).
    void ComputeBoundingBox(bool updateIndex);
    void RefreshBoundingBox() { if (flags & INST_BBOX_DIRTY) ComputeBoundingBox(true); }
    // The sprite whose box and masks the instance collides with: the mask, else the sprite.
    int CollisionSpriteIndex() const { return mask_index >= 0 ? mask_index : sprite_index; }
    bool CollisionPoint(float px, float py, bool precise);
    bool CollisionRectangle(float x1, float y1, float x2, float y2, bool precise);
    bool CollisionLine(float x1, float y1, float x2, float y2, bool precise);
    bool CollisionEllipse(float x1, float y1, float x2, float y2, bool precise);
    bool CollisionInstance(CInstance* other, bool precise, bool refreshBoxes);

    // The instance's record in a saved game (instance_save.cpp).
    void Serialise(IBuffer* buffer);
    // Reads a record into this new instance; link enters an active one into its object's lists.
    // False when the record is cut short or names an object that does not exist.
    bool Deserialise(IBuffer* buffer, bool link);
};

// The global stage counter that new instances stamp themselves with.
extern int64_t g_StageCounter;

// Instance id map.
CInstance* Instance_FindById(int id);
void InstanceIdMap_Insert(int id, CInstance* inst);
bool InstanceIdMap_Remove(int id);
int InstanceIdMap_Count();
void InstanceIdMap_Clear();
// Shut-down: every instance still in the id map is taken out of it and destroyed.
void Instance_DestroyAll();
// Calls fn for every instance in the id map.
void InstanceIdMap_ForEach(void (*fn)(CInstance*, void*), void* ctx);

// Hooks other subsystems fill in when they land (collision index, variables).
void Collision_MarkBBoxDirty(CInstance* inst);
void Collision_RemoveInstance(CInstance* inst);
void Collision_AddInstance(CInstance* inst);
void InstanceVars_Free(CInstance* inst);
void InstanceVars_CopyFrom(CInstance* dst, const CInstance* src);
