// The liquid's neighbour and fixture searches against their plain rules over seeded worlds: the
// same contacts with the same bits in the same order, since the forces are summed in that order
// and play depends on it.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <random>
#include <span>
#include <unordered_set>
#include <vector>

#include "physics/physics_particles.h"

namespace {

using Contact = PhysicsParticleSystem::Contact;
using BodyContact = PhysicsParticleSystem::BodyContact;
using Sweep = PhysicsParticleSystem::SweepCandidate;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
bool Same(const b2Vec2& a, const b2Vec2& b) { return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y); }

// A particle's cell, one diameter wide, with far-away particles held in the border cells.
int64_t CellOf(float v) {
    constexpr float limit = (float)(int64_t(1) << 30);
    if (v >= -limit && v <= limit) return (int64_t)std::floor(v);
    return v < 0 ? -(int64_t(1) << 30) : int64_t(1) << 30;
}

struct Place {
    int64_t cx, cy;
    int32_t index;
};

// The particles in cell order: by row, then column, then index.
std::vector<Place> CellOrder(const std::vector<b2Vec2>& pos, float inverseDiameter) {
    std::vector<Place> order;
    for (int32_t i = 0; i < (int32_t)pos.size(); ++i)
        order.push_back({CellOf(pos[(size_t)i].x * inverseDiameter), CellOf(pos[(size_t)i].y * inverseDiameter), i});
    std::sort(order.begin(), order.end(), [](const Place& a, const Place& b) {
        if (a.cy != b.cy) return a.cy < b.cy;
        if (a.cx != b.cx) return a.cx < b.cx;
        return a.index < b.index;
    });
    return order;
}

// Every pair nearer than a diameter once: for each particle in cell order, the later ones of its
// own cell and the cell to its right, then those of the three cells below.
std::vector<Contact> PlainContacts(const std::vector<b2Vec2>& pos, const std::vector<uint32_t>& flags, float diameter) {
    const float inverse = 1 / diameter;
    const std::vector<Place> order = CellOrder(pos, inverse);
    std::vector<Contact> out;
    auto test = [&](const Place& p, const Place& q) {
        const b2Vec2 d = pos[(size_t)q.index] - pos[(size_t)p.index];
        const float d2 = d.x * d.x + d.y * d.y;
        if (!(d2 < diameter * diameter)) return;
        const float distance = std::sqrt(d2);
        const b2Vec2 normal = distance > 0 ? (1 / distance) * d : b2Vec2(1, 0);
        out.push_back({p.index, q.index, 1 - distance * inverse, normal,
                       flags[(size_t)p.index] | flags[(size_t)q.index]});
    };
    for (size_t i = 0; i < order.size(); ++i) {
        const Place& p = order[i];
        for (size_t j = i + 1; j < order.size(); ++j)
            if (order[j].cy == p.cy && (order[j].cx == p.cx || order[j].cx == p.cx + 1)) test(p, order[j]);
        for (const Place& q : order)
            if (q.cy == p.cy + 1 && q.cx >= p.cx - 1 && q.cx <= p.cx + 1) test(p, q);
    }
    return out;
}

b2Vec2 ClosestOnSegment(const b2Vec2& a, const b2Vec2& b, const b2Vec2& p) {
    b2Vec2 ab = b - a;
    float len2 = b2Dot(ab, ab);
    if (len2 <= 0) return a;
    float t = b2Dot(p - a, ab) / len2;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return a + t * ab;
}

void SegmentDistance(const b2Vec2& a, const b2Vec2& b, float skin, const b2Vec2& p, float* distance, b2Vec2* normal) {
    b2Vec2 q = ClosestOnSegment(a, b, p);
    b2Vec2 d = p - q;
    float len = d.Length();
    if (len > 0) {
        *normal = (1 / len) * d;
    } else {
        b2Vec2 e = b - a;
        float el = e.Length();
        *normal = el > 0 ? b2Vec2(e.y / el, -e.x / el) : b2Vec2(1, 0);
    }
    *distance = len - skin;
}

// Signed distance from the surface (negative inside) and the direction away from it: the nearest
// side inside a polygon, the nearest point of all sides outside it.
void PlainDistance(const b2Fixture* fixture, int32_t child, const b2Vec2& p, float* distance, b2Vec2* normal) {
    const b2Transform& xf = fixture->GetBody()->GetTransform();
    const b2Shape* shape = fixture->GetShape();
    b2Vec2 local = b2MulT(xf, p);
    b2Vec2 n(1, 0);
    if (shape->GetType() == b2Shape::e_circle) {
        auto* circle = static_cast<const b2CircleShape*>(shape);
        b2Vec2 d = local - circle->m_p;
        float len = d.Length();
        if (len > 0) n = (1 / len) * d;
        *distance = len - circle->m_radius;
    } else if (shape->GetType() == b2Shape::e_polygon) {
        auto* poly = static_cast<const b2PolygonShape*>(shape);
        const int count = poly->m_count;
        float maxSeparation = -FLT_MAX;
        int best = 0;
        for (int i = 0; i < count; ++i) {
            float s = b2Dot(poly->m_normals[i], local - poly->m_vertices[i]);
            if (s > maxSeparation) {
                maxSeparation = s;
                best = i;
            }
        }
        if (maxSeparation <= 0) {
            n = poly->m_normals[best];
            *distance = maxSeparation - poly->m_radius;
        } else {
            float bestLen2 = FLT_MAX;
            b2Vec2 bestQ = poly->m_vertices[0];
            for (int i = 0; i < count; ++i) {
                b2Vec2 q = ClosestOnSegment(poly->m_vertices[i], poly->m_vertices[i + 1 < count ? i + 1 : 0], local);
                float len2 = b2DistanceSquared(q, local);
                if (len2 < bestLen2) {
                    bestLen2 = len2;
                    bestQ = q;
                }
            }
            float len = std::sqrt(bestLen2);
            n = len > 0 ? (1 / len) * (local - bestQ) : poly->m_normals[best];
            *distance = len - poly->m_radius;
        }
    } else {
        b2EdgeShape edge;
        if (shape->GetType() == b2Shape::e_edge) edge = *static_cast<const b2EdgeShape*>(shape);
        else static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
        SegmentDistance(edge.m_vertex1, edge.m_vertex2, edge.m_radius, local, distance, &n);
    }
    *normal = b2Mul(xf.q, n);
}

struct FixtureList : b2QueryCallback {
    std::vector<b2Fixture*> fixtures;
    std::unordered_set<b2Fixture*> seen;
    bool ReportFixture(b2Fixture* f) override {
        if (!f->IsSensor() && seen.insert(f).second) fixtures.push_back(f);
        return true;
    }
};

struct BodyFound {
    std::vector<BodyContact> contacts;
    std::vector<Sweep> sweeps;
};

// For each fixture near the particles in the broad phase's order, and each of its parts: the
// particles within a diameter of its box (row by row in cell order, or all by index when the box
// spans more rows than a search of each would pay for), each swept, and those within a diameter
// of its surface in touch.
BodyFound PlainBodyContacts(b2World& world, const std::vector<b2Vec2>& pos, const std::vector<uint32_t>& flags,
                            float diameter, float particleMass) {
    BodyFound out;
    const float inverse = 1 / diameter;
    b2AABB bounds;
    bounds.lowerBound.Set(FLT_MAX, FLT_MAX);
    bounds.upperBound.Set(-FLT_MAX, -FLT_MAX);
    for (const b2Vec2& p : pos) {
        bounds.lowerBound = b2Min(bounds.lowerBound, p);
        bounds.upperBound = b2Max(bounds.upperBound, p);
    }
    const b2Vec2 reach(2 * diameter, 2 * diameter);
    b2AABB area;
    area.lowerBound = bounds.lowerBound - reach;
    area.upperBound = bounds.upperBound + reach;
    FixtureList query;
    world.QueryAABB(&query, area);
    const std::vector<Place> order = CellOrder(pos, inverse);
    const int64_t rowLow = CellOf(bounds.lowerBound.y * inverse), rowHigh = CellOf(bounds.upperBound.y * inverse);
    const size_t n = pos.size();
    for (b2Fixture* fixture : query.fixtures) {
        b2Body* body = fixture->GetBody();
        float bodyInvMass = 0, bodyInvInertia = 0;
        if (body->GetType() == b2_dynamicBody) {
            float mass = body->GetMass();
            if (mass > 0) bodyInvMass = 1 / mass;
            float inertia = body->GetInertia() - mass * b2Dot(body->GetLocalCenter(), body->GetLocalCenter());
            if (!body->IsFixedRotation() && inertia > 0) bodyInvInertia = 1 / inertia;
        }
        const b2Vec2 centre = body->GetWorldCenter();
        for (int32_t child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
            b2AABB box = fixture->GetAABB(child);
            box.lowerBound -= b2Vec2(diameter, diameter);
            box.upperBound += b2Vec2(diameter, diameter);
            if (!b2TestOverlap(box, area)) continue;
            auto visit = [&](int32_t a) {
                const b2Vec2& p = pos[(size_t)a];
                if (!(p.x >= box.lowerBound.x && p.x <= box.upperBound.x && p.y >= box.lowerBound.y &&
                      p.y <= box.upperBound.y))
                    return;
                out.sweeps.push_back({a, fixture, child});
                float distance;
                b2Vec2 normal;
                PlainDistance(fixture, child, p, &distance, &normal);
                if (!(distance < diameter)) return;
                float invA = (flags[(size_t)a] & PARTICLE_WALL) ? 0 : 1 / particleMass;
                float rn = b2Cross(p - centre, normal);
                float invM = invA + bodyInvMass + bodyInvInertia * rn * rn;
                out.contacts.push_back({a, body, 1 - distance * inverse, normal, invM > 0 ? 1 / invM : 0});
            };
            const int64_t cx0 = CellOf(box.lowerBound.x * inverse), cx1 = CellOf(box.upperBound.x * inverse);
            const int64_t cy0 = std::max(CellOf(box.lowerBound.y * inverse), rowLow);
            const int64_t cy1 = std::min(CellOf(box.upperBound.y * inverse), rowHigh);
            if (cy1 < cy0) continue;
            if ((double)(cy1 - cy0 + 1) * std::log2((double)n + 2) * 2 > (double)n) {
                for (size_t i = 0; i < n; ++i) visit((int32_t)i);
                continue;
            }
            for (int64_t cy = cy0; cy <= cy1; ++cy)
                for (const Place& q : order)
                    if (q.cy == cy && q.cx >= cx0 && q.cx <= cx1) visit(q.index);
        }
    }
    return out;
}

// A convex polygon of 3 to 8 corners around the origin, of about the given size.
b2PolygonShape RandomPolygon(std::mt19937& rng, float size) {
    std::uniform_real_distribution<float> u(0, 1);
    int count = 3 + (int)(rng() % 6);
    b2Vec2 pts[8];
    for (int i = 0; i < count; ++i) {
        float angle = (float)i / (float)count * 6.2831853f + 0.3f * u(rng);
        float r = size * (0.5f + 0.5f * u(rng));
        pts[i].Set(r * std::cos(angle), r * std::sin(angle));
    }
    b2PolygonShape poly;
    poly.Set(pts, count);
    return poly;
}

// A world of static and moving shapes of every kind and a liquid among them: a pool packed on a
// lattice with jitter, loose drops, pairs at one point and on cell borders, and in some worlds
// particles far off in the border cells.
struct SearchWorld {
    b2World world{b2Vec2(0, 10)};
    PhysicsParticleSystem system{&world};

    explicit SearchWorld(uint32_t seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> u(0, 1);
        // In every fourth world the diameter is a power of two, so that particles on the lattice
        // below lie exactly on cell borders, negative ones among them.
        const bool exact = seed % 4 == 1;
        const float radius = exact ? 0.25f : 0.2f + 0.5f * u(rng);
        system.SetRadius(radius);
        system.SetDensity(0.6f);
        system.damping = 0.2f;
        const float d = 2 * radius;
        const float span = 40 * d;
        for (int k = 0; k < 14; ++k) {
            b2BodyDef def;
            def.type = k % 3 == 0 ? b2_staticBody : b2_dynamicBody;
            def.position.Set(span * u(rng) - span / 2, span * u(rng) - span / 2);
            def.angle = 6.2831853f * u(rng);
            def.fixedRotation = k % 5 == 4;
            b2Body* body = world.CreateBody(&def);
            b2FixtureDef fd;
            fd.density = 1;
            const int kind = (int)(rng() % 10);
            b2PolygonShape poly;
            b2CircleShape circle;
            b2EdgeShape edge;
            b2ChainShape chain;
            if (kind < 5) {
                poly = RandomPolygon(rng, d * (1 + 6 * u(rng)));
                fd.shape = &poly;
            } else if (kind < 7) {
                circle.m_radius = d * (0.5f + 4 * u(rng));
                circle.m_p.Set(d * u(rng), 0);
                fd.shape = &circle;
            } else if (kind < 8) {
                edge.SetTwoSided(b2Vec2(-8 * d, 0), b2Vec2(8 * d, d * u(rng)));
                fd.shape = &edge;
            } else {
                b2Vec2 pts[6];
                for (int i = 0; i < 6; ++i) pts[i].Set(3 * d * (float)i - 8 * d, 2 * d * u(rng));
                chain.CreateChain(pts, 6, pts[0] - b2Vec2(d, 0), pts[5] + b2Vec2(d, 0));
                fd.shape = &chain;
            }
            fd.isSensor = kind == 9 && seed % 2 == 0;
            body->CreateFixture(&fd);
        }
        auto add = [&](float x, float y) {
            PhysicsParticleDef def;
            def.position.Set(x, y);
            def.velocity.Set(2 * u(rng) - 1, 2 * u(rng) - 1);
            const uint32_t kinds[] = {0, 0, 0, PARTICLE_WALL, PARTICLE_VISCOUS, PARTICLE_POWDER, PARTICLE_TENSILE};
            def.flags = kinds[rng() % 7];
            system.CreateParticle(def);
        };
        const float stride = 0.75f * d;
        const float jitter = exact ? 0 : 0.2f;
        float x0 = span * (u(rng) - 0.5f), y0 = span * (u(rng) - 0.5f);
        if (exact) {
            x0 = -3 * d * (float)(1 + rng() % 8);
            y0 = -3 * d * (float)(rng() % 8) + 3 * d;
        }
        const int columns = 4 + (int)(rng() % 20), rows = 2 + (int)(rng() % 14);
        for (int iy = 0; iy < rows; ++iy)
            for (int ix = 0; ix < columns; ++ix)
                add(x0 + stride * (float)ix + jitter * d * u(rng), y0 + stride * (float)iy + jitter * d * u(rng));
        for (int i = 0; i < 30; ++i) add(span * (u(rng) - 0.5f), span * (u(rng) - 0.5f));
        // Two at one point, and a pair astride a cell's corner.
        add(x0 - 3 * d, y0 - 3 * d);
        add(x0 - 3 * d, y0 - 3 * d);
        add(8 * d, -4 * d);
        add(8 * d - 0.01f * d, -4 * d - 0.01f * d);
        if (seed % 3 == 0) {
            // Far off: these share the border cells and stretch the rows past any search.
            add(3e12f, 1e9f);
            add(3e12f + 0.5f * d, 1e9f);
            add(-5e11f, -2e11f);
        }
    }
};

}  // namespace

TEST(PhysicsParticleSearch, ContactsAndFixtureContactsFollowThePlainRules) {
    for (uint32_t seed = 1; seed <= 36; ++seed) {
        SearchWorld scene(seed);
        PhysicsParticleSystem& ps = scene.system;
        ASSERT_GT(ps.Count(), 30) << "seed " << seed;
        for (int step = 0; step < 6; ++step) {
            const std::vector<b2Vec2> before = ps.positions;
            const std::vector<uint32_t> flags = ps.flags;
            // The bodies as the solve finds them: it runs before the library's step.
            const BodyFound plainBody = PlainBodyContacts(scene.world, before, flags, 2 * ps.Radius(), ps.ParticleMass());
            const std::vector<Contact> plain = PlainContacts(before, flags, 2 * ps.Radius());
            ps.Solve(1.0f / 60);
            const std::span<const Contact> got = ps.Contacts();
            ASSERT_EQ(got.size(), plain.size()) << "seed " << seed << " step " << step;
            for (size_t i = 0; i < got.size(); ++i) {
                const Contact &g = got[i], &w = plain[i];
                ASSERT_TRUE(g.a == w.a && g.b == w.b && Bits(g.weight) == Bits(w.weight) && Same(g.normal, w.normal) &&
                            g.flags == w.flags)
                    << "seed " << seed << " step " << step << " contact " << i << ": " << g.a << "-" << g.b
                    << " against " << w.a << "-" << w.b;
            }
            const std::vector<BodyContact>& body = ps.BodyContacts();
            ASSERT_EQ(body.size(), plainBody.contacts.size()) << "seed " << seed << " step " << step;
            for (size_t i = 0; i < body.size(); ++i) {
                const BodyContact &g = body[i], &w = plainBody.contacts[i];
                ASSERT_TRUE(g.index == w.index && g.body == w.body && Bits(g.weight) == Bits(w.weight) &&
                            Same(g.normal, w.normal) && Bits(g.mass) == Bits(w.mass))
                    << "seed " << seed << " step " << step << " body contact " << i << ": particle " << g.index
                    << " against " << w.index;
            }
            const std::vector<Sweep>& sweeps = ps.Sweeps();
            ASSERT_EQ(sweeps.size(), plainBody.sweeps.size()) << "seed " << seed << " step " << step;
            for (size_t i = 0; i < sweeps.size(); ++i)
                ASSERT_TRUE(sweeps[i].index == plainBody.sweeps[i].index &&
                            sweeps[i].fixture == plainBody.sweeps[i].fixture &&
                            sweeps[i].child == plainBody.sweeps[i].child)
                    << "seed " << seed << " step " << step << " sweep " << i;
            scene.world.Step(1.0f / 60, 8, 3);
        }
    }
}

// The sweep leaves out a particle's move that keeps out of a polygon's box. Over seeded polygons
// (turned, small and large, near the origin and far from it) and moves just outside, across and
// inside their boxes: every move left out is one the fixture's ray cast finds no crossing for, and
// moves whose boxes meet the polygon's are never left out.
TEST(PhysicsParticleSearch, MovesLeftOutOfTheSweepMissTheirPolygons) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 1);
    b2World world(b2Vec2(0, 0));
    int leftOut = 0, crossings = 0;
    for (int k = 0; k < 400; ++k) {
        b2BodyDef def;
        def.type = k % 2 ? b2_dynamicBody : b2_staticBody;
        const float reach = k % 4 == 3 ? 4000.0f : 50.0f;
        def.position.Set(reach * (2 * u(rng) - 1), reach * (2 * u(rng) - 1));
        def.angle = 6.2831853f * u(rng);
        b2Body* body = world.CreateBody(&def);
        const b2PolygonShape poly = RandomPolygon(rng, 0.05f + 5 * u(rng) * u(rng));
        b2Fixture* fixture = body->CreateFixture(&poly, 1);
        const b2AABB box = fixture->GetAABB(0);
        const b2Vec2 size = box.upperBound - box.lowerBound;
        for (int m = 0; m < 60; ++m) {
            // A start about the box, from well inside to a little beyond its sides; a move of up to
            // a metre, as one step of the particles' speed limit takes.
            b2Vec2 p1(box.lowerBound.x + size.x * (1.6f * u(rng) - 0.3f), box.lowerBound.y + size.y * (1.6f * u(rng) - 0.3f));
            if (m % 3 == 0) {
                // Just off a side, by a hair to a few centimetres.
                const float gap = std::pow(10.0f, -6 + 4 * u(rng));
                const int side = (int)(rng() % 4);
                if (side == 0) p1.x = box.lowerBound.x - gap;
                if (side == 1) p1.x = box.upperBound.x + gap;
                if (side == 2) p1.y = box.lowerBound.y - gap;
                if (side == 3) p1.y = box.upperBound.y + gap;
            }
            const float angle = 6.2831853f * u(rng), length = u(rng) * u(rng);
            const b2Vec2 p2 = p1 + b2Vec2(length * std::cos(angle), length * std::sin(angle));
            b2RayCastInput input{p1, p2, 1};
            b2RayCastOutput output;
            const bool crosses = fixture->RayCast(&output, input, 0);
            const bool missed = PhysicsParticle_MoveMissesPolygon(fixture, 0, p1, p2);
            crossings += crosses;
            leftOut += missed;
            ASSERT_FALSE(missed && crosses) << "polygon " << k << " move " << m;
            const bool boxesMeet = std::max(p1.x, p2.x) >= box.lowerBound.x && std::min(p1.x, p2.x) <= box.upperBound.x &&
                                   std::max(p1.y, p2.y) >= box.lowerBound.y && std::min(p1.y, p2.y) <= box.upperBound.y;
            ASSERT_FALSE(missed && boxesMeet) << "polygon " << k << " move " << m << ": its box meets the polygon's";
        }
    }
    EXPECT_GT(leftOut, 2000);
    EXPECT_GT(crossings, 1000);
    // Circles are always cast: their box touches them.
    b2BodyDef def;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 1;
    b2Fixture* round = body->CreateFixture(&circle, 1);
    EXPECT_FALSE(PhysicsParticle_MoveMissesPolygon(round, 0, b2Vec2(5, 5), b2Vec2(6, 6)));
}
