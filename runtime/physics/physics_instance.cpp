// The body an instance gets from its object's physics settings.
#include <cmath>

#include "assets/sprite.h"
#include "core/object.h"
#include "core/room.h"
#include "physics/physics_internal.h"
#include "script/instance.h"

// Builds an instance's body through a temporary fixture: the object's shape is scaled by the world
// and the image, the material and damping settings are copied, and BindFixture makes the body
// before the fixture is deleted. Without a physics object, sprite, room or physics world nothing
// happens. Recreating removes the old body and its record first and then takes the same path.
void Instance_CreatePhysicsBody(CInstance* inst, CRoom* room) {
    CObject* obj = inst->object;
    if (!obj || !obj->usesPhysics || !Sprite_Exists(inst->sprite_index) || !room || !room->physicsWorld) return;
    CPhysicsWorld* world = room->physicsWorld;
    float k = world->scale;
    const char* name = obj->name ? obj->name : "";
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    float offsetX = 0, offsetY = 0;
    const float* p = obj->physicsPoints;
    int count = p ? obj->physicsPointCount : 0;
    if (obj->physicsShape == PHYSICS_SHAPE_CIRCLE) {
        if (count < 2) Physics_Display(false, "Corrupt shape data for %s\n", name);
        float d = inst->image_xscale;
        if (std::fabs(inst->image_xscale - inst->image_yscale) >= 0.0001f) {
            Physics_Display(false, "Image scale for physics object using circle collision should not vary across axes: %s\n",
                            name);
            d = 1;
        }
        // Missing points count as 0 so a damaged shape still gives a body.
        float centreX = count > 0 ? p[0] : 0, centreY = count > 0 ? p[1] : 0;
        float radius = count > 1 ? p[2] : 0;
        fixture->SetCircleShape(radius * k * d);
        // Moves the circle's centre onto the body's origin, in units not yet multiplied by k: a
        // centre of 16 at scale 2 gives -32.
        offsetX = -d * centreX;
        offsetY = -d * centreY;
    } else {
        fixture->SetPolygonShape();
        bool mirrored = inst->image_xscale * inst->image_yscale < 0;
        for (int i = 0; i < count; ++i) {
            // One negative scale mirrors the outline and reverses its winding, so the points are
            // fed backwards (3, 2, 1, 0 for four) to stay clockwise for AddPoint.
            int at = mirrored ? count - 1 - i : i;
            fixture->AddPoint(p[2 * at] * k * inst->image_xscale, p[2 * at + 1] * k * inst->image_yscale);
        }
    }
    fixture->linearDamping = obj->physicsLinearDamping;
    fixture->angularDamping = obj->physicsAngularDamping;
    fixture->SetSensor(obj->physicsSensor);
    fixture->SetGroup((int16_t)obj->physicsGroup);
    fixture->SetDensity(obj->physicsDensity);
    fixture->SetRestitution(obj->physicsRestitution);
    fixture->SetFriction(obj->physicsFriction);
    fixture->awake = obj->physicsAwake;
    if (obj->physicsKinematic) fixture->kinematic = true;
    world->BindFixture(fixture, inst, offsetX, offsetY);
    PhysicsFixture_Delete(fixture->id);
}

void Instance_RecreatePhysicsBody(CInstance* inst, CRoom* room) {
    if (CPhysicsObject* record = inst->physicsObject) {
        // The world needs the record to destroy the body, so the record is deleted after that.
        if (record->world) record->world->DestroyBody(record);
        delete record;
        inst->physicsObject = nullptr;
    }
    Instance_CreatePhysicsBody(inst, room);
}
