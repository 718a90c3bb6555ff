// Walks the instances a target designates (self, other, all, an id, or an object with its
// descendants) in a fixed order without allocating.
#pragma once
#include <cstdint>

struct CInstance;
struct CObject;
struct InstListNode;

enum InstanceTarget : int32_t {
    TARGET_SELF = -1, TARGET_OTHER = -2, TARGET_ALL = -3, TARGET_NOONE = -4, TARGET_GLOBAL = -5,
    TARGET_LOCAL = -7, TARGET_FIRST_ID = 100000,
};

struct InstanceIterator {
    InstListNode* objectCursor = nullptr;
    CInstance* roomCursor = nullptr;
    CInstance* deactivatedCursor = nullptr;
    CObject* object = nullptr;
    CInstance* single = nullptr;
    int32_t target = 0;
    int32_t state = -1;
    int32_t position = 0;
    bool includeDeactivated = false;
};

void InstanceIterator_Init(InstanceIterator* it, int target, CInstance* self, CInstance* other, bool includeDeactivated);
CInstance* InstanceIterator_Get(InstanceIterator* it);
void InstanceIterator_Next(InstanceIterator* it);

// True when the instance is on the object's list of its own and its descendants' instances.
bool Instance_InObjectList(const CInstance* inst, const CObject* object);

// The instances whose object changed, or whose activation changed, during the current stage.
int Run_ObjectChangeCount();
CInstance* Run_ObjectChangeAt(int i);
int Run_ActivationChangeCount();
CInstance* Run_ActivationChangeAt(int i);
