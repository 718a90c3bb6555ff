// Helpers of the physics tests: a game with a physics room, builtin calls from C++, reports.
#pragma once
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/room.h"
#include "core/run.h"
#include "harness/game_harness.h"
#include "physics/physics.h"
#include "physics/physics_variables.h"
#include "script/builtins.h"
#include "script/error_hook.h"
#include "script/instance.h"
#include "script/value.h"

namespace phys {

// Calls a registered builtin with real arguments; the result as a real (NaN when none was set).
inline double Call(const char* name, CInstance* self, std::initializer_list<double> args) {
    int id = Code_FindFunctionId(name);
    EXPECT_GE(id, 0) << name << " is not registered";
    if (id < 0) return NAN;
    std::vector<RValue> values;
    for (double d : args) values.push_back(RValue_Real(d));
    RValue result = RValue_Undefined();
    Function_Get(id)->function(result, self, self, (int)values.size(), values.data());
    double r = result.Kind() == VALUE_REAL ? result.real : NAN;
    RValue_Clear(&result);
    return r;
}

// Reads a phy_* variable: the real, or NaN for undefined and for a result left unset.
inline double Read(bool (*getter)(CInstance*, int32_t, RValue*), CInstance* inst, int32_t index = ARRAY_INDEX_NONE) {
    RValue result = RValue_Unset();
    getter(inst, index, &result);
    double r = result.Kind() == VALUE_REAL ? result.real : NAN;
    RValue_Clear(&result);
    return r;
}

inline bool Write(bool (*setter)(CInstance*, int32_t, const RValue*), CInstance* inst, double v) {
    RValue value = RValue_Real(v);
    return setter(inst, ARRAY_INDEX_NONE, &value);
}

// Collects the physics reports and the raised runtime errors while it lives.
class Reports {
public:
    std::vector<std::string> reported;   // non-fatal and fatal physics reports
    std::vector<std::string> raised;     // runtime errors raised through the script layer

    Reports() : sink_(Physics_ReportSink), hook_(Runtime_ErrorHook) {
        current_ = this;
        Physics_ReportSink = [](const char* message, bool) { current_->reported.push_back(message); };
        Runtime_ErrorHook = [](const char* message, const char*) {
            current_->raised.push_back(message);
            // A raised error ends the game at the end of the frame; the tests go on reading.
            New_Room = ROOM_CHANGE_NONE;
        };
    }
    ~Reports() {
        Physics_ReportSink = sink_;
        Runtime_ErrorHook = hook_;
        current_ = nullptr;
    }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;
    void Clear() {
        reported.clear();
        raised.clear();
    }

private:
    static inline Reports* current_ = nullptr;
    PhysicsReportSink sink_;
    RuntimeErrorHook hook_;
};

// Installs the debug option's handler for failed library checks while it lives.
struct CheckReports {
    CheckReports() { Physics_InstallErrorHandler(); }
    ~CheckReports() { Physics_RemoveErrorHandler(); }
};

inline datafile::ObjectDesc Object(const std::string& name) {
    datafile::ObjectDesc o;
    o.name = name;
    o.linearDamping = 0;
    o.angularDamping = 0;
    return o;
}

// Sprite 0 of the test games: an instance needs a sprite for its object's physics settings to
// give it a body.
inline datafile::SpriteDesc TestSprite() {
    datafile::SpriteDesc s;
    s.name = "spr_block";
    s.width = s.height = 20;
    s.originX = s.originY = 10;
    s.bboxRight = s.bboxBottom = 19;
    return s;
}

// A physics object (with sprite 0) whose shape is a box of the given half sizes around the origin.
inline datafile::ObjectDesc BoxObject(const std::string& name, float halfW, float halfH, float density) {
    datafile::ObjectDesc o = Object(name);
    o.sprite = 0;
    o.physics = true;
    o.shape = 1;
    o.density = density;
    o.restitution = 0;
    o.points = {{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}};
    return o;
}

inline datafile::InstanceDesc Placed(int object, int x, int y) {
    datafile::InstanceDesc in;
    in.object = object;
    in.x = x;
    in.y = y;
    return in;
}

inline datafile::RoomDesc PhysicsRoom(std::vector<datafile::InstanceDesc> instances, float gravityY = 10) {
    datafile::RoomDesc room;
    room.name = "r0";
    room.width = 8000;
    room.height = 2000;
    room.physics = true;
    room.gravityX = 0;
    room.gravityY = gravityY;
    room.pixelsToMetres = 0.1f;
    room.instances = std::move(instances);
    return room;
}

inline std::vector<CInstance*> InstancesOf(int objectIndex) {
    std::vector<CInstance*> out;
    if (!Run_Room) return out;
    for (CInstance* i = Run_Room->active.first; i; i = i->next)
        if (i->object_index == objectIndex && !(i->flags & INST_DEAD)) out.push_back(i);
    return out;
}

inline CInstance* First(int objectIndex) {
    auto all = InstancesOf(objectIndex);
    return all.empty() ? nullptr : all.front();
}

inline CPhysicsWorld* World() { return Physics_CurrentWorld(); }

// Binds a box fixture of the given half sizes (pixels) and density to an instance.
inline double BindBox(CInstance* inst, float halfW, float halfH, float density, float restitution = 0) {
    double f = Call("physics_fixture_create", inst, {});
    Call("physics_fixture_set_box_shape", inst, {f, halfW, halfH});
    Call("physics_fixture_set_density", inst, {f, density});
    Call("physics_fixture_set_restitution", inst, {f, restitution});
    double index = Call("physics_fixture_bind", inst, {f, (double)inst->id});
    Call("physics_fixture_delete", inst, {f});
    return index;
}

inline double BindCircle(CInstance* inst, float radius, float density) {
    double f = Call("physics_fixture_create", inst, {});
    Call("physics_fixture_set_circle_shape", inst, {f, radius});
    Call("physics_fixture_set_density", inst, {f, density});
    double index = Call("physics_fixture_bind", inst, {f, (double)inst->id});
    Call("physics_fixture_delete", inst, {f});
    return index;
}

}  // namespace phys
