// Debug views of the physics: the world's drawer, which the library calls for its shapes, joints,
// boxes and centres of mass, and the drawing of one instance's fixtures and joints. Both draw in
// room pixels with the 2D shapes of the draw state.
#include "graphics/draw_colour.h"
#include "graphics/draw_state.h"
#include "physics/physics_internal.h"
#include "script/instance.h"

namespace {

// A channel of the library's colour (0..1) as a byte: x 256 cut toward zero, low byte kept.
uint32_t ChannelByte(float c) {
    float v = c * 256.0f;
    if (!(v > -2147483648.0f && v < 2147483647.0f)) return 0;
    return (uint32_t)(int32_t)v & 0xFFu;
}

void UseColour(const b2Color& c) { Draw_SetColour(Colour_FromBytes(ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b))); }

}  // namespace

// --- the world's drawer ---

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    UseColour(color);
    const float s = world_->scale;
    for (int32 i = 0; i < vertexCount; ++i) {
        const b2Vec2& a = vertices[i];
        const b2Vec2& b = vertices[i + 1 < vertexCount ? i + 1 : 0];
        Draw_Line(a.x / s, a.y / s, b.x / s, b.y / s);
    }
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    UseColour(color);
    const float s = world_->scale;
    for (int32 i = 1; i + 1 < vertexCount; ++i)
        Draw_Triangle(vertices[0].x / s, vertices[0].y / s, vertices[i].x / s, vertices[i].y / s,
                      vertices[i + 1].x / s, vertices[i + 1].y / s, false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    UseColour(color);
    const float s = world_->scale;
    Draw_Ellipse((center.x - radius) / s, (center.y - radius) / s, (center.x + radius) / s, (center.y + radius) / s,
                 true);
}

void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2&, const b2Color& color) {
    UseColour(color);
    const float s = world_->scale;
    Draw_Circle(center.x / s, center.y / s, radius / s, false);
}

void CPhysicsDebugRender::DrawParticles(const b2Vec2* centres, float radius, const uint32_t* colours, int32 count) {
    const float s = world_->scale;
    for (int32 i = 0; i < count; ++i) {
        uint32_t c = colours[i];
        uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF, a = c >> 24;
        Draw_SetColour(a << 24 | b << 16 | g << 8 | r);
        Draw_Circle(centres[i].x / s, centres[i].y / s, radius / s, true);
    }
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    UseColour(color);
    const float s = world_->scale;
    Draw_Line(p1.x / s, p1.y / s, p2.x / s, p2.y / s);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
    const float s = world_->scale;
    const float axis = 0.4f;
    b2Vec2 x = xf.p + axis * xf.q.GetXAxis();
    b2Vec2 y = xf.p + axis * xf.q.GetYAxis();
    Draw_SetColour(Colour_FromBytes(255, 0, 0));
    Draw_Line(xf.p.x / s, xf.p.y / s, x.x / s, x.y / s);
    Draw_SetColour(Colour_FromBytes(0, 0, 255));
    Draw_Line(xf.p.x / s, xf.p.y / s, y.x / s, y.y / s);
}

void CPhysicsDebugRender::DrawPoint(const b2Vec2&, float, const b2Color&) {}

// --- the views ---

void CPhysicsWorld::DrawDebug(uint32_t flags) {
    uint32 library = 0;
    if (flags & 1) library |= b2Draw::e_shapeBit;
    if (flags & 2) library |= b2Draw::e_jointBit;
    if (flags & 8) library |= b2Draw::e_aabbBit;
    if (flags & 64) library |= b2Draw::e_pairBit;
    if (flags & 4) library |= b2Draw::e_centerOfMassBit;
    debugRender->SetFlags(library);
    world->DebugDraw();
    debugRender->SetFlags(0);
}

void CPhysicsWorld::DrawBodyDebug(CInstance* inst) const {
    CPhysicsObject* record = inst ? inst->physicsObject : nullptr;
    if (!record || !record->body) return;
    b2Body* body = record->body;
    const float s = scale;
    const b2Transform& xf = body->GetTransform();
    const b2Vec2 origin = (1 / s) * xf.p;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            Draw_Circle(origin.x, origin.y, shape->m_radius / s, true);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            auto* poly = static_cast<const b2PolygonShape*>(shape);
            for (int32 i = 0; i < poly->m_count; ++i) {
                b2Vec2 a = (1 / s) * b2Mul(xf, poly->m_vertices[i]);
                b2Vec2 b = (1 / s) * b2Mul(xf, poly->m_vertices[i + 1 < poly->m_count ? i + 1 : 0]);
                Draw_Line(a.x, a.y, b.x, b.y);
            }
        }
    }
    for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) {
        b2Joint* joint = edge->joint;
        const b2Vec2 anchorA = (1 / s) * joint->GetAnchorA();
        switch (PhysicsJoint_KindOf(joint)) {
            case PHYSICS_JOINT_REVOLUTE:
                Draw_Line(anchorA.x - 2, anchorA.y - 2, anchorA.x + 2, anchorA.y + 2);
                Draw_Line(anchorA.x - 2, anchorA.y + 2, anchorA.x + 2, anchorA.y - 2);
                break;
            case PHYSICS_JOINT_PRISMATIC:
                Draw_Line(anchorA.x, anchorA.y, origin.x, origin.y);
                break;
            case PHYSICS_JOINT_DISTANCE: {
                const b2Vec2 anchorB = (1 / s) * joint->GetAnchorB();
                Draw_Line(anchorA.x, anchorA.y, anchorB.x, anchorB.y);
                break;
            }
            case PHYSICS_JOINT_PULLEY: {
                auto* pulley = static_cast<b2PulleyJoint*>(joint);
                const b2Vec2 groundA = (1 / s) * pulley->GetGroundAnchorA();
                const b2Vec2 groundB = (1 / s) * pulley->GetGroundAnchorB();
                bool isA = joint->GetBodyA() == body;
                const b2Vec2 anchor = isA ? anchorA : (1 / s) * joint->GetAnchorB();
                const b2Vec2 ground = isA ? groundA : groundB;
                Draw_Line(anchor.x, anchor.y, ground.x, ground.y);
                Draw_Line(groundA.x, groundA.y, groundB.x, groundB.y);
                break;
            }
            default:
                break;
        }
    }
}
