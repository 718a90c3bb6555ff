// Debug views of the physics: the world's drawer, which the library calls for its shapes, joints,
// boxes and centres of mass, and the drawing of one instance's fixtures and joints. Both draw in
// room pixels with the 2D shapes of the draw state.
#include <algorithm>
#include <cmath>

#include "core/game_data.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_quads.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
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

namespace {

// The primitives of one body's view, drawn or only measured.
struct DrawnLines {
    void Line(float x1, float y1, float x2, float y2) { Draw_Line(x1, y1, x2, y2); }
    void Outline(const b2Vec2* corners, int32 count) {
        for (int32 i = 0; i < count; ++i) {
            const b2Vec2& a = corners[i];
            const b2Vec2& b = corners[i + 1 < count ? i + 1 : 0];
            Draw_Line(a.x, a.y, b.x, b.y);
        }
    }
    void Circle(float x, float y, float r, bool outline) { Draw_Circle(x, y, r, outline); }
};
struct Extent {
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    bool unknown = false;
    void Point(float x, float y, float r) {
        if (!std::isfinite(x - r) || !std::isfinite(y - r) || !std::isfinite(x + r) || !std::isfinite(y + r))
            unknown = true;
        left = std::min(left, x - r);
        top = std::min(top, y - r);
        right = std::max(right, x + r);
        bottom = std::max(bottom, y + r);
    }
    // A point of a line: finite exactly when its coordinates are, as Point with no radius finds.
    void Corner(float x, float y) {
        if (!std::isfinite(x) || !std::isfinite(y)) unknown = true;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    void Line(float x1, float y1, float x2, float y2) {
        Corner(x1, y1);
        Corner(x2, y2);
    }
    // The sides' ends are the corners, each met twice: once is enough for the extent.
    void Outline(const b2Vec2* corners, int32 count) {
        for (int32 i = 0; i < count; ++i) Corner(corners[i].x, corners[i].y);
    }
    void Circle(float x, float y, float r, bool) { Point(x, y, std::fabs(r)); }
    // Wholly outside the visible room area, by the rule that culls sprites: a pixel of margin for
    // the lines' width, nothing culled under the cursor's 2D projection, in 3D mode or in a
    // rotated view. A view with a point that is no finite number is drawn.
    bool Culled() const {
        if (unknown) return false;
        const int* rect = GR_CurrentCullRect();
        constexpr float kMargin = 2;
        bool outside = bottom + kMargin < (float)rect[1] || top - kMargin > (float)rect[3] ||
                       right + kMargin < (float)rect[0] || left - kMargin > (float)rect[2];
        if (!outside || GR_Is2DProjection() || Graphics_Is3DMode()) return false;
        return !(g_Version2 && PageEntry_ViewIsRotated && PageEntry_ViewIsRotated());
    }
};

template <class Out>
void BodyView(b2Body* body, float s, Out& out) {
    const b2Transform& xf = body->GetTransform();
    const b2Vec2 origin = (1 / s) * xf.p;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            out.Circle(origin.x, origin.y, shape->m_radius / s, true);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            // Each corner in room pixels once: a side ends where the next one starts.
            auto* poly = static_cast<const b2PolygonShape*>(shape);
            const int32 count = poly->m_count;
            b2Vec2 corners[b2_maxPolygonVertices];
            for (int32 i = 0; i < count; ++i) corners[i] = (1 / s) * b2Mul(xf, poly->m_vertices[i]);
            out.Outline(corners, count);
        }
    }
    for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) {
        b2Joint* joint = edge->joint;
        const b2Vec2 anchorA = (1 / s) * joint->GetAnchorA();
        switch (PhysicsJoint_KindOf(joint)) {
            case PHYSICS_JOINT_REVOLUTE:
                out.Line(anchorA.x - 2, anchorA.y - 2, anchorA.x + 2, anchorA.y + 2);
                out.Line(anchorA.x - 2, anchorA.y + 2, anchorA.x + 2, anchorA.y - 2);
                break;
            case PHYSICS_JOINT_PRISMATIC:
                out.Line(anchorA.x, anchorA.y, origin.x, origin.y);
                break;
            case PHYSICS_JOINT_DISTANCE: {
                const b2Vec2 anchorB = (1 / s) * joint->GetAnchorB();
                out.Line(anchorA.x, anchorA.y, anchorB.x, anchorB.y);
                break;
            }
            case PHYSICS_JOINT_PULLEY: {
                auto* pulley = static_cast<b2PulleyJoint*>(joint);
                const b2Vec2 groundA = (1 / s) * pulley->GetGroundAnchorA();
                const b2Vec2 groundB = (1 / s) * pulley->GetGroundAnchorB();
                bool isA = joint->GetBodyA() == body;
                const b2Vec2 anchor = isA ? anchorA : (1 / s) * joint->GetAnchorB();
                const b2Vec2 ground = isA ? groundA : groundB;
                out.Line(anchor.x, anchor.y, ground.x, ground.y);
                out.Line(groundA.x, groundA.y, groundB.x, groundB.y);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace

// A world of parts on anchors draws every anchor's view in each frame, most of them out of sight:
// the view is measured first and drawn only when some of it can be seen.
void CPhysicsWorld::DrawBodyDebug(CInstance* inst) const {
    CPhysicsObject* record = inst ? inst->physicsObject : nullptr;
    if (!record || !record->body) return;
    Extent extent;
    BodyView(record->body, scale, extent);
    if (extent.Culled()) return;
    DrawnLines lines;
    BodyView(record->body, scale, lines);
}
