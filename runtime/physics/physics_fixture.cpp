// Fixture definitions, their table, shapes and points, and the soundness checks that stand in
// front of the library's shape and mass assertions.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "physics/physics_internal.h"
#include "script/code.h"

namespace {
// Keeps fixture definitions in a table by id, builds their shapes, and works out ahead of time
// whether the library would accept a polygon or a body's mass. A definition comes from the table,
// gets a shape that replaces whatever it had, and, for a polygon or chain, then collects points.
// The soundness functions read just their arguments, so they work for shapes that are not in the
// table too.
std::unordered_map<int, std::unique_ptr<CPhysicsFixture>> g_fixtures;
// Counts up and is not reset when the table is cleared, so an id a script still holds after that
// finds nothing instead of a newer fixture.
int g_lastFixtureId = 0;
}  // namespace

// --- table ---

CPhysicsFixture* PhysicsFixture_Create() {
    auto fixture = std::make_unique<CPhysicsFixture>();
    fixture->id = ++g_lastFixtureId;
    // The plain pointer is taken before ownership moves into the map, because the local fixture is
    // null afterwards.
    CPhysicsFixture* raw = fixture.get();
    g_fixtures.emplace(raw->id, std::move(fixture));
    return raw;
}

// The table keeps ownership of what is returned. The pointer stays good while other fixtures come
// and go, but not past the delete of this id or a clearing of the table.
CPhysicsFixture* PhysicsFixture_Find(int id) {
    auto it = g_fixtures.find(id);
    return it == g_fixtures.end() ? nullptr : it->second.get();
}

// Erasing the entry runs the destructor, which frees the shape and the points with it. An unknown
// id erases nothing and gives false.
bool PhysicsFixture_Delete(int id) { return g_fixtures.erase(id) > 0; }

int PhysicsFixture_Count() { return (int)g_fixtures.size(); }

void PhysicsFixture_FreeAll() { g_fixtures.clear(); }

// --- definition ---

CPhysicsFixture::CPhysicsFixture() : def(new b2FixtureDef) {
    def->shape = nullptr;
    def->friction = 0.2f;
    def->restitution = 0;
    def->density = 0;
    def->isSensor = false;
    def->filter.groupIndex = 0;
}

CPhysicsFixture::~CPhysicsFixture() {
    // The shape hangs on the definition, so it has to be dropped while def is still there.
    DropShape();
    delete def;
}

void CPhysicsFixture::DropShape() {
    // The destructor of b2Shape is virtual, so a chain also releases its own vertex array when
    // deleted through the base pointer.
    delete const_cast<b2Shape*>(def->shape);
    def->shape = nullptr;
    shapeKind = PHYSICS_SHAPE_NONE;
    free(points);
    points = nullptr;
    // Shape, kind, points and counts are reset together. Each shape setter starts here, so the
    // points of an earlier polygon or chain can't leak into the new shape, and a second call finds
    // only nulls to free.
    pointCount = pointCapacity = 0;
}

const b2Shape* CPhysicsFixture::Shape() const { return def->shape; }

float CPhysicsFixture::Density() const { return def->density; }
void CPhysicsFixture::SetDensity(float v) { def->density = v; }
float CPhysicsFixture::Friction() const { return def->friction; }
void CPhysicsFixture::SetFriction(float v) { def->friction = v; }
float CPhysicsFixture::Restitution() const { return def->restitution; }
void CPhysicsFixture::SetRestitution(float v) { def->restitution = v; }
bool CPhysicsFixture::Sensor() const { return def->isSensor; }
void CPhysicsFixture::SetSensor(bool v) { def->isSensor = v; }
int16_t CPhysicsFixture::Group() const { return def->filter.groupIndex; }
void CPhysicsFixture::SetGroup(int16_t v) { def->filter.groupIndex = v; }

void CPhysicsFixture::SetCircleShape(float radius) {
    DropShape();
    auto* circle = new b2CircleShape;
    // The circle sits on the body's origin; a centre elsewhere has to come from the offset used
    // when the fixture is bound.
    circle->m_p.SetZero();
    circle->m_radius = radius;
    def->shape = circle;
    shapeKind = PHYSICS_SHAPE_CIRCLE;
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight) {
    DropShape();
    auto* box = new b2PolygonShape;
    // A negative half size would turn the box inside out: its normals point inwards and its area
    // comes out negative, which the library's mass computation refuses by aborting.
    box->SetAsBox(std::fabs(halfWidth), std::fabs(halfHeight));
    def->shape = box;
    shapeKind = PHYSICS_SHAPE_BOX;
}

void CPhysicsFixture::SetPolygonShape() {
    DropShape();
    // The library polygon is left empty here. AddPoint gathers the vertices in points, and
    // Physics_ShapeSound refuses the shape as long as it has fewer than 3 of its own.
    def->shape = new b2PolygonShape;
    shapeKind = PHYSICS_SHAPE_POLYGON;
    pointCapacity = PHYSICS_MAX_POLYGON_POINTS;
    // Two floats a point, x then y. AddPoint refuses a polygon point beyond this capacity, so the
    // buffer of a polygon never has to grow.
    points = (float*)malloc(sizeof(float) * 2 * (size_t)pointCapacity);
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2) {
    DropShape();
    auto* edge = new b2EdgeShape;
    edge->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
    def->shape = edge;
    shapeKind = PHYSICS_SHAPE_EDGE;
    // An edge is complete at once: both ends are in the shape and copied to points, and AddPoint
    // takes no more for it.
    pointCapacity = pointCount = 2;
    points = (float*)malloc(sizeof(float) * 4);
    points[0] = x1; points[1] = y1; points[2] = x2; points[3] = y2;
}

void CPhysicsFixture::SetChainShape(bool loop) {
    DropShape();
    def->shape = new b2ChainShape;
    shapeKind = PHYSICS_SHAPE_CHAIN;
    chainLoop = loop;
    // For a chain this is a starting size and not a limit, since AddPoint enlarges the buffer when
    // it is full.
    pointCapacity = PHYSICS_MAX_POLYGON_POINTS;
    points = (float*)malloc(sizeof(float) * 2 * (size_t)pointCapacity);
}

// Clockwise on screen (y down) with every other point on the inner side of each edge.
static bool ConvexClockwise(const float* p, int n) {
    // AddPoint asks after every point, so the first two have to pass before there is a corner to
    // judge.
    if (n < 3) return true;
    for (int i = 0; i < n; ++i) {
        int k = (i + 1) % n;
        float ix = p[2 * i], iy = p[2 * i + 1], kx = p[2 * k], ky = p[2 * k + 1];
        for (int j = 0; j < n; ++j) {
            if (j == i || j == k) continue;
            // Cross product of the edge with the way to point j, positive on the inner side. With
            // (0,0), (10,0), (10,10) the first edge gives 10*10 - 10*0 = 100. With the last two
            // swapped it gives 0*10 - 10*10 = -100 and the order is refused.
            float c = (p[2 * j + 1] - iy) * (kx - ix) - (p[2 * j] - ix) * (ky - iy);
            // The small margin lets points on a straight line pass, where c is 0 or just below it
            // through rounding.
            if (c <= -0.00001f) return false;
        }
    }
    return true;
}

bool CPhysicsFixture::AddPoint(float x, float y) {
    if (shapeKind == PHYSICS_SHAPE_NONE) {
        Runtime_RaiseError("physics_fixture_add_point called without shape having been set");
        return false;
    }
    if (shapeKind == PHYSICS_SHAPE_POLYGON) {
        if (pointCount >= PHYSICS_MAX_POLYGON_POINTS) return false;
        points[2 * pointCount] = x;
        points[2 * pointCount + 1] = y;
        ++pointCount;
        // The check needs the whole outline, so the new point is stored and counted before it
        // runs.
        if (!ConvexClockwise(points, pointCount)) {
            Runtime_RaiseError("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", id);
            return false;
        }
        return true;
    }
    if (shapeKind == PHYSICS_SHAPE_CHAIN) {
        if (pointCount >= pointCapacity) {
            // Grows by half, for example from 8 points to 12 and then to 18, so a long chain is
            // not copied for each point.
            pointCapacity = pointCount * 3 / 2;
            // Integer division gives no growth for a count of 1 (3 / 2 is 1), so at least one more
            // place is forced.
            if (pointCapacity <= pointCount) pointCapacity = pointCount + 1;
            points = (float*)realloc(points, sizeof(float) * 2 * (size_t)pointCapacity);
        }
        points[2 * pointCount] = x;
        points[2 * pointCount + 1] = y;
        ++pointCount;
        return true;
    }
    // Circles, boxes and edges were finished by their setters and take no points; this is refused
    // without an error.
    return false;
}

// --- soundness ---

// The library's polygon builder (welding, gift-wrapped hull, edge lengths, centroid area),
// answering whether it would accept the points instead of asserting.
bool Physics_PolygonPointsSound(const b2Vec2* vertices, int count) {
    // The upper bound also keeps the fixed arrays below from being overrun.
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        b2Vec2 v = vertices[i];
        if (!Physics_Finite(v.x, v.y)) return false;
        bool unique = true;
        for (int j = 0; j < n; ++j)
            if (b2DistanceSquared(v, ps[j]) < ((0.5f * b2_linearSlop) * (0.5f * b2_linearSlop))) {
                unique = false;
                break;
            }
        // A point closer than half of b2_linearSlop to one already kept is dropped, so four points
        // with two of them almost equal count as a triangle.
        if (unique) ps[n++] = v;
    }
    if (n < 3) return false;
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        float x = ps[i].x;
        // Starts from the rightmost point, the one with the smaller y on a tie, because that point
        // is certain to be a corner of the hull.
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0, ih = i0;
    for (;;) {
        // Rounding could keep the walk from coming back to its start; without this bound hull
        // would be written past its end.
        if (m >= b2_maxPolygonVertices) return false;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            // The candidate is the current corner itself and gives no direction to compare with,
            // so the next point takes its place.
            if (ie == ih) {
                ie = j;
                continue;
            }
            b2Vec2 r = ps[ie] - ps[hull[m]];
            b2Vec2 v = ps[j] - ps[hull[m]];
            float c = b2Cross(r, v);
            // A negative cross product means j lies outside the line to the candidate. From
            // (10,0), with (0,0) as candidate, (10,10) gives -100 and becomes the next corner.
            if (c < 0.0f) ie = j;
            // Of points on one line the farthest wins, which leaves the ones between out of the
            // hull.
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    // Points all on one line end here: the walk goes to the far end and back, which makes 2
    // corners.
    if (m < 3) return false;
    b2Vec2 hv[b2_maxPolygonVertices];
    for (int i = 0; i < m; ++i) hv[i] = ps[hull[i]];
    for (int i = 0; i < m; ++i) {
        b2Vec2 edge = hv[i + 1 < m ? i + 1 : 0] - hv[i];
        // Written as a negated comparison so that a NaN length fails as well.
        if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon)) return false;
    }
    float area = 0;
    b2Vec2 s = hv[0];
    for (int i = 0; i < m; ++i) {
        b2Vec2 e1 = hv[i] - s;
        b2Vec2 e2 = (i + 1 < m ? hv[i + 1] : hv[0]) - s;
        // Sums the triangles fanned out from the first corner. The hull (10,0), (10,10), (0,0)
        // gives 0 + 50 + 0 = 50.
        area += 0.5f * b2Cross(e1, e2);
    }
    return area > b2_epsilon;
}

// The result is signed: vertices wound the other way give a negative area, which fails the
// caller's comparison. At least one vertex must exist, and the caller has already asked for 3.
static float PolygonArea(const b2PolygonShape* p) {
    float area = 0;
    b2Vec2 s = p->m_vertices[0];
    for (int i = 0; i < p->m_count; ++i) {
        b2Vec2 e1 = p->m_vertices[i] - s;
        b2Vec2 e2 = (i + 1 < p->m_count ? p->m_vertices[i + 1] : p->m_vertices[0]) - s;
        area += 0.5f * b2Cross(e1, e2);
    }
    return area;
}

bool Physics_ShapeSound(const b2Shape* shape, float density) {
    if (!shape) return false;
    switch (shape->GetType()) {
    case b2Shape::e_circle: {
        auto* c = static_cast<const b2CircleShape*>(shape);
        return Physics_Finite(c->m_radius) && Physics_Finite(c->m_p.x, c->m_p.y);
    }
    case b2Shape::e_polygon: {
        auto* p = static_cast<const b2PolygonShape*>(shape);
        if (p->m_count < 3 || p->m_count > b2_maxPolygonVertices) return false;
        for (int i = 0; i < p->m_count; ++i)
            if (!Physics_Finite(p->m_vertices[i].x, p->m_vertices[i].y)) return false;
        // The mass of a polygon is computed only when it has density; a flat one then aborts.
        return density == 0 || PolygonArea(p) > b2_epsilon;
    }
    case b2Shape::e_edge: {
        auto* e = static_cast<const b2EdgeShape*>(shape);
        return Physics_Finite(e->m_vertex1.x, e->m_vertex1.y) && Physics_Finite(e->m_vertex2.x, e->m_vertex2.y);
    }
    case b2Shape::e_chain: {
        auto* c = static_cast<const b2ChainShape*>(shape);
        if (c->m_count < 2) return false;
        for (int i = 0; i < c->m_count; ++i)
            if (!Physics_Finite(c->m_vertices[i].x, c->m_vertices[i].y)) return false;
        return true;
    }
    default: return false;
    }
}

// Follows the library's mass reset: the sum of the fixtures' mass data, a body without mass
// counted as 1 kg, and the inertia moved to the centre of mass, which must stay positive.
bool Physics_BodyMassSound(const b2Body* body, const b2Shape* addedShape, float addedDensity,
                           const b2Fixture* changed, float changedDensity, bool fixedRotation) {
    // Static and kinematic bodies get no mass from their fixtures, so nothing can fail. A null
    // body goes on as a new dynamic one.
    if (body && body->GetType() != b2_dynamicBody) return true;
    float mass = 0, inertia = 0;
    b2Vec2 centre(0, 0);
    auto add = [&](const b2Shape* shape, float density) {
        // A fixture without density adds nothing to the mass, so its shape isn't looked at either.
        if (density == 0.0f) return true;
        // Has to come before ComputeMass, which would stop the process on a polygon without area.
        if (!Physics_ShapeSound(shape, density)) return false;
        b2MassData md;
        shape->ComputeMass(&md, density);
        mass += md.mass;
        // Summed weighted by mass here and divided by the total after the loop, which gives the
        // common centre.
        centre += md.mass * md.center;
        inertia += md.I;
        return true;
    };
    for (const b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext())
        if (!add(f->GetShape(), f == changed ? changedDensity : f->GetDensity())) return false;
    if (addedShape && !add(addedShape, addedDensity)) return false;
    if (mass > 0.0f) centre *= 1.0f / mass;
    else mass = 1.0f;
    if (inertia > 0.0f && !fixedRotation) {
        // Fixture inertia is about the body's origin, and this moves it to the centre of mass. A
        // circle of mass 2 and radius 1 placed 3 from the origin has 2 * (0.5 + 9) = 19, and 19 -
        // 2 * 9 leaves 1, which passes.
        inertia -= mass * b2Dot(centre, centre);
        return inertia > 0.0f;
    }
    return true;
}
