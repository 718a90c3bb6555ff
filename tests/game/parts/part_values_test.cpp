// The placeable parts' own values, the outlines of the shaped parts against their bodies, the
// anchors, and balls rolling off ramps.
#include <algorithm>
#include <optional>

#include "parts_fixture.h"

namespace parts_test {
namespace {

using PartValues = PartsTest;

// Stands in a row's w and h for a part that must not have those variables at all. The check looks
// at w alone, so a row sets both to this or neither.
constexpr double kUnset = -99999;

// One part and the values its instance must hold right after creation. For a mirrored member,
// plain names the partner and cat and part are the partner's catalogue slot; otherwise object and
// plain are the same.
struct Row {
    ObjectId object;
    ObjectId plain;   // the catalogue's member of the pair
    double w, h, col, cat, part;
};

TEST_F(PartValues, EveryPartTakesItsCatalogueValues) {
    const Row rows[] = {
        {o::obj_platform_1x1, o::obj_platform_1x1, 1, 1, 16777215, 0, 0},
        {o::obj_platform_2x1, o::obj_platform_2x1, 2, 1, 16777215, 0, 1},
        {o::obj_platform_3x1, o::obj_platform_3x1, 3, 1, 16777215, 0, 2},
        {o::obj_platform_6x1, o::obj_platform_6x1, 6, 1, 16777215, 0, 3},
        {o::obj_platform_6x6, o::obj_platform_6x6, 6, 6, 16777215, 0, 4},
        {o::obj_platform_3x1_fake, o::obj_platform_3x1_fake, 3, 1, 16777215, 0, 8},
        {o::obj_platform_6x6_fake, o::obj_platform_6x6_fake, 6, 6, 16777215, 0, 9},
        {o::obj_platform_6x1_R, o::obj_platform_6x1_R, 6, 1, 8421504, 0, 10},
        {o::obj_platform_ice, o::obj_platform_ice, 6, 1, 16777215, 0, 7},
        {o::obj_ramp_3x1, o::obj_ramp_3x1, 3, 1, 16777215, 1, 0},
        {o::obj_ramp_3x1_flip, o::obj_ramp_3x1, 3, 1, 16777215, 1, 0},
        {o::obj_ramp_3x2, o::obj_ramp_3x2, 3, 2, 16777215, 1, 1},
        {o::obj_ramp_3x2_flip, o::obj_ramp_3x2, 3, 2, 16777215, 1, 1},
        {o::obj_ramp_3x3, o::obj_ramp_3x3, 3, 3, 16777215, 1, 2},
        {o::obj_ramp_3x3_flip, o::obj_ramp_3x3, 3, 3, 16777215, 1, 2},
        {o::obj_ramp_6x2, o::obj_ramp_6x2, 6, 2, 16777215, 1, 3},
        {o::obj_ramp_6x2_flip, o::obj_ramp_6x2, 6, 2, 16777215, 1, 3},
        {o::obj_ramp_6x4, o::obj_ramp_6x4, 6, 4, 16777215, 1, 4},
        {o::obj_ramp_6x4_flip, o::obj_ramp_6x4, 6, 4, 16777215, 1, 4},
        {o::obj_ramp_6x6, o::obj_ramp_6x6, 6, 6, 16777215, 1, 5},
        {o::obj_ramp_6x6_flip, o::obj_ramp_6x6, 6, 6, 16777215, 1, 5},
        {o::obj_pieslice, o::obj_pieslice, kUnset, kUnset, 16777215, 1, 8},
        {o::obj_pieslice_flip, o::obj_pieslice, kUnset, kUnset, 16777215, 1, 8},
        {o::obj_bowl_7x7, o::obj_bowl_7x7, kUnset, kUnset, 16777215, 1, 6},
        {o::obj_bowl_7x7_flip, o::obj_bowl_7x7, kUnset, kUnset, 16777215, 1, 6},
        {o::obj_apple, o::obj_apple, kUnset, kUnset, 16777215, 1, 7},
    };
    double x = 200;
    for (const Row& r : rows) {
        SCOPED_TRACE(Object_Name(r.object.index));
        // The parts stay where they are made, 60 pixels apart from x 200 to 1700, so wide ones
        // overlap. No frame is stepped in this test, so the overlap has no time to matter.
        Value id = Make(r.object, x, 600);
        x += 60;
        // Asks by name whether the instance holds the variable, so that a part without w and h can
        // be told from one that holds some default in them.
        auto has = [&](const char* name) { return CallBuiltin("variable_instance_exists", id, {id, name}).Real() > 0.5; };
        if (r.w == kUnset) {
            EXPECT_FALSE(has("w"));
            EXPECT_FALSE(has("h"));
        } else {
            EXPECT_EQ(Var(id, v::w), Value(r.w));
            EXPECT_EQ(Var(id, v::h), Value(r.h));
        }
        EXPECT_EQ(Var(id, v::col), Value(r.col));
        EXPECT_EQ(Var(id, v::cat), Value(r.cat));
        EXPECT_EQ(Var(id, v::part), Value(r.part));
        EXPECT_EQ(Var(id, v::builder), Value(-4));
        EXPECT_EQ(Var(id, v::rot), Value(0));
        EXPECT_EQ(Var(id, v::flip), Value(0)) << "from the parent only";
        bool mirrored = r.object.index != r.plain.index;
        EXPECT_EQ(Var(id, v::image_xscale), Value(mirrored ? -1 : 1));
        // The catalogue is looked up with the row's own cat and part and must give the plain
        // member for both of a pair: obj_ramp_6x4_flip holds 1 and 4, and trackpart[1][4] is
        // obj_ramp_6x4.
        EXPECT_EQ(Value(global[g::trackpart][r.cat][r.part]), Value(r.plain.index));
        // A part shows its ghost with the ghost's own mask; a mirrored member its partner's.
        CInstance* inst = Instance_FindById(IndexOf(id));
        // A mirrored row makes its partner for the comparison. For other rows plain is the very
        // instance under test, which is why the destroy below runs for mirrored rows alone.
        CInstance* plain = mirrored ? Command_CreateInstance(0, 0, r.plain.index) : inst;
        EXPECT_EQ(inst->sprite_index, plain->sprite_index);
        EXPECT_EQ(Object_FindByIndex(r.object.index)->maskIndex, Object_FindByIndex(r.plain.index)->maskIndex);
        if (mirrored) b::instance_destroy(plain->id);
    }
    // The loop above shows that the two members of a pair share a mask; this list pins which one.
    // Pinning obj_pieslice_flip to 270 therefore pins obj_pieslice as well.
    const std::pair<ObjectId, int> masks[] = {{o::obj_platform_1x1, 244}, {o::obj_platform_6x6, 248},
                                              {o::obj_ramp_6x4, 264},     {o::obj_bowl_7x7, 266},
                                              {o::obj_apple, 268},        {o::obj_pieslice_flip, 270}};
    for (auto [object, mask] : masks) EXPECT_EQ(Object_FindByIndex(object.index)->maskIndex, mask) << object.index;

    // The tale is no catalogue part and keeps no builder or rotation of its own.
    Value tale = Make(o::obj_tale, 960, 540);
    EXPECT_EQ(Var(tale, v::cat), Value(-1));
    EXPECT_EQ(Var(tale, v::part), Value(-1));
    EXPECT_EQ(Var(tale, v::col), Value(16777215));
    EXPECT_EQ(CallBuiltin("variable_instance_exists", tale, {tale, "builder"}), Value(0));
    EXPECT_EQ(CallBuiltin("variable_instance_exists", tale, {tale, "rot"}), Value(0));
}

// ---- Outlines ----

struct P {
    // A point in pixels from the centre of the part's sprite, with y growing downwards as in the
    // room.
    double x, y;
};

// Counts the edges that a ray from the point towards +x crosses; an odd count means inside. In
// kBowlOutline the row y = 0 meets edges at x 63 and 168: from (150, 0) the ray crosses just the
// second, so the point is inside, while from (0, 0) it crosses both, so it is outside. Starting j
// at the last point closes the outline, and the winding does not matter.
bool InsidePolygon(const std::vector<P>& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // A horizontal edge has both ends on the same side of y, so it fails this test before the
        // division below could divide by zero. The strict comparison on both ends also counts a
        // vertex shared by two edges consistently.
        if ((poly[i].y > y) != (poly[j].y > y) &&
            x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    }
    return in;
}

// Distance to the nearest edge, the closing one included. Two equal neighbouring points would make
// an edge of length zero and divide zero by zero, so an outline must not repeat a point.
double EdgeDistance(const std::vector<P>& poly, double x, double y) {
    double best = 1e9;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        double dx = poly[i].x - poly[j].x, dy = poly[i].y - poly[j].y;
        // t is how far along the edge the nearest point lies, held to the segment so that a point
        // past an end is measured to that end. For an edge from (0, 0) to (10, 0) and the point
        // (13, 4), 1.3 becomes 1 and the distance is 5.
        double t = std::clamp(((x - poly[j].x) * dx + (y - poly[j].y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        best = std::min(best, std::hypot(x - poly[j].x - t * dx, y - poly[j].y - t * dy));
    }
    return best;
}

// The points run round the shape in order, and the last joins the first. Coordinates in the three
// outlines are multiples of 12, which the sampling grid below relies on to miss the vertices.
const std::vector<P> kBowlOutline = {{120, -168}, {168, -168}, {168, 168}, {-168, 168}, {-168, 120}, {-144, 120},
                                     {-84, 108},  {-12, 72},   {36, 36},   {72, -12},   {108, -84},  {120, -144}};
const std::vector<P> kAppleOutline = {{-312, -312}, {288, -312}, {192, -264}, {120, -192}, {72, -72},  {72, 72},
                                      {120, 168},   {192, 264},  {288, 312},  {-312, 312}, {-216, 264}, {-120, 168},
                                      {-72, 72},    {-72, -72},  {-120, -192}, {-216, -264}};
const std::vector<P> kTaleOutline = {
    {48, -444}, {72, -444}, {132, -408}, {180, -360}, {216, -288}, {252, -228}, {276, -132}, {288, -72},
    {288, 0},   {276, 84},  {240, 168},  {192, 228},  {144, 276},  {84, 324},   {0, 372},    {-84, 396},
    {-156, 408}, {-252, 396}, {-252, 264}, {-108, 264}, {0, 228}, {96, 168}, {156, 72}, {180, 0},
    {192, -72}, {180, -156}, {156, -228}, {96, -348}, {48, -420}};

// Works on its own copy, so the shared outline stays as it was. Turning x over reverses the
// winding, which neither InsidePolygon nor EdgeDistance depends on.
std::vector<P> Mirrored(std::vector<P> poly) {
    for (P& p : poly) p.x = -p.x;
    return poly;
}

// Every point of a 12-pixel grid over the part, off its edges, lies in the body exactly when it
// lies inside the outline; the centre of the drawn sprite is at (cx, cy).
void ExpectBodyFillsOutline(const Value& id, double cx, double cy, const std::vector<P>& outline) {
    int inside = 0, outside = 0, wrong = 0;
    for (double py = -450; py <= 450; py += 12)
        for (double px = -320; px <= 320; px += 12) {
            // The shift by 5 puts x 3 pixels and y 1 pixel short of a multiple of 12, so no sample
            // shares a coordinate with a vertex. The samples run from -315 to 321 across and -445
            // to 455 down, which spans the tallest outline, the tale's, from -444 to 408.
            double x = px + 5, y = py + 5;
            // Rounding to float metres could tip a point this close to an edge either way. The row
            // y = 167, for example, lies 1 pixel above the bowl's bottom edge at 168, so its
            // samples along that edge are left out.
            if (EdgeDistance(outline, x, y) < 1.5) continue;
            bool want = InsidePolygon(outline, x, y);
            (want ? inside : outside)++;
            // The count of wrong points rises only on a mismatch, and the first five are reported,
            // so a badly placed body does not flood the log.
            if (Covers(id, cx + x, cy + y) != want && ++wrong <= 5)
                ADD_FAILURE() << "point (" << x << ", " << y << ") should be " << (want ? "inside" : "outside");
        }
    // Without enough samples on both sides the comparison would prove little: with none inside, a
    // body that covers nothing would pass.
    EXPECT_GT(inside, 50);
    EXPECT_GT(outside, 50);
}

TEST_F(PartValues, ShapedPartsFillTheirOutlines) {
    // Box2D polygons are convex, so these hollowed shapes are built from several fixtures; the
    // expected number is part of the check.
    struct Case { ObjectId object; const std::vector<P>* outline; bool mirror; int fixtures; int group; };
    const Case cases[] = {
        {o::obj_bowl_7x7, &kBowlOutline, false, 8, 1},
        {o::obj_bowl_7x7_flip, &kBowlOutline, true, 8, 1},
        {o::obj_apple, &kAppleOutline, false, 9, 1},   // group 1 like the curved ramps
        {o::obj_tale, &kTaleOutline, false, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Object_Name(c.object.index));
        Value id = Make(c.object, 960, 540);
        ASSERT_NE(Body(id), nullptr);
        EXPECT_EQ(Body(id)->GetType(), b2_staticBody);
        std::vector<b2Fixture*> fixtures = Fixtures(id);
        EXPECT_EQ((int)fixtures.size(), c.fixtures);
        for (b2Fixture* f : fixtures) {
            EXPECT_EQ(f->GetFilterData().groupIndex, c.group);
            EXPECT_NEAR(f->GetFriction(), 0.2f, 1e-6);
            EXPECT_NEAR(f->GetRestitution(), 0.1f, 1e-6);
            EXPECT_FALSE(f->IsSensor());
        }
        ExpectBodyFillsOutline(id, 960, 540, c.mirror ? Mirrored(*c.outline) : *c.outline);
        b::instance_destroy(id);
    }
}

// The mirrored members of the ramps and the pizza slice fill their partners' regions turned
// over about the sprite's vertical centre line.
TEST_F(PartValues, MirroredDataBodiesAreTheirPartnersTurnedOver) {
    const std::pair<ObjectId, ObjectId> pairs[] = {
        {o::obj_ramp_3x1, o::obj_ramp_3x1_flip}, {o::obj_ramp_3x2, o::obj_ramp_3x2_flip},
        {o::obj_ramp_3x3, o::obj_ramp_3x3_flip}, {o::obj_ramp_6x2, o::obj_ramp_6x2_flip},
        {o::obj_ramp_6x4, o::obj_ramp_6x4_flip}, {o::obj_ramp_6x6, o::obj_ramp_6x6_flip},
        {o::obj_pieslice, o::obj_pieslice_flip},
    };
    for (auto [plainObject, flipObject] : pairs) {
        SCOPED_TRACE(Object_Name(flipObject.index));
        Value plain = Make(plainObject, 500, 500), flip = Make(flipObject, 1400, 500);
        int inside = 0;
        for (double py = -150; py <= 150; py += 12)
            for (double px = -150; px <= 150; px += 12) {
                double x = px + 5, y = py + 5;
                // The flip is sampled at the mirror image of the plain part's point about its own
                // centre: x = -145 tests 355 on the plain part and 1545 on the flip.
                bool a = Covers(plain, 500 + x, 500 + y), b = Covers(flip, 1400 - x, 500 + y);
                inside += a;
                // A point within a pixel of a sloped edge may fall either way.
                if (a != b) {
                    // A disagreement is accepted only where the plain body's cover changes between
                    // one pixel left and one pixel right, which means an edge passes there.
                    // Elsewhere it is a failure.
                    EXPECT_TRUE(Covers(plain, 500 + x + 1, 500 + y) != Covers(plain, 500 + x - 1, 500 + y))
                        << "(" << x << ", " << y << ")";
                }
            }
        // Two bodies that covered nothing would agree at every sample, so some must have hit the
        // part.
        EXPECT_GT(inside, 10);
        // The picture of the mirrored member is turned over too.
        EXPECT_EQ(Var(flip, v::image_xscale), Value(-1));
        b::instance_destroy(plain);
        b::instance_destroy(flip);
    }
}

TEST_F(PartValues, AnchorsAreSmallFixedSensors) {
    Value anchor = Make(o::obj_anchor, 700, 300), tree = Make(o::obj_treeanchor, 900, 300);
    for (const Value& id : {anchor, tree}) {
        ASSERT_NE(Body(id), nullptr);
        EXPECT_EQ(Body(id)->GetType(), b2_staticBody);
        std::vector<b2Fixture*> fixtures = Fixtures(id);
        ASSERT_EQ(fixtures.size(), 1u);
        EXPECT_TRUE(fixtures[0]->IsSensor());
        b2AABB box = fixtures[0]->GetAABB(0);
        // The library's box of a polygon takes its skin on every side.
        const double skin = 2 * b2_polygonRadius / kScale;
        // The skin is taken off both sides before comparing. With a polygon radius of 0.01 metres
        // it is 0.256 pixels a side, so an 8-pixel sensor has a box of about 8.51.
        EXPECT_NEAR((box.upperBound.x - box.lowerBound.x) / kScale - skin, 8, 0.1);
        EXPECT_NEAR((box.upperBound.y - box.lowerBound.y) / kScale - skin, 8, 0.1);
        EXPECT_EQ(Instance_FindById(IndexOf(id))->sprite_index, 611);
    }
    // The tree anchor goes before the calls are recorded, so that its drawing cannot add to them;
    // exactly one physics_draw_debug is expected below.
    b::instance_destroy(tree);

    // The anchor draws its sprite, then its body in red, and leaves the colour white.
    Spy spy({"draw_self", "draw_set_colour", "physics_draw_debug"});
    game.Step(1);
    std::vector<std::string> order;
    for (const Spy::Call& c : spy.calls) order.push_back(c.name);
    auto debug = std::find(order.begin(), order.end(), "physics_draw_debug");
    ASSERT_NE(debug, order.end());
    size_t at = (size_t)(debug - order.begin());
    // These two assertions keep the indexes at - 2 and at + 1 within the recorded calls; the first
    // also stops the unsigned subtraction from wrapping.
    ASSERT_GE(at, 2u);
    ASSERT_LT(at + 1, order.size());
    EXPECT_EQ(order[at - 2], "draw_self");
    EXPECT_EQ(order[at - 1], "draw_set_colour");
    EXPECT_EQ(spy.calls[at - 1].Arg(0), 255);
    EXPECT_EQ(order[at + 1], "draw_set_colour");
    EXPECT_EQ(spy.calls[at + 1].Arg(0), 16777215);
    EXPECT_EQ(std::count(order.begin(), order.end(), "physics_draw_debug"), 1);
    // Starts from another colour, so that the white read back must come from the anchor's own draw
    // event and not from the frame before.
    b::draw_set_colour(65280);
    Perform(anchor, k::ev_draw, 0);
    EXPECT_EQ(CallBuiltin("draw_get_colour", anchor, {}), Value(16777215));
}

// ---- Rolling balls ----

// A dynamic ball of radius 12 that the static parts hold up.
Value Ball(double x, double y) {
    Value id = Command_CreateInstance((float)x, (float)y, o::obj_dynamic_parent.index)->id;
    Value fix = b::physics_fixture_create();
    CallBuiltin("physics_fixture_set_circle_shape", id, {fix, 12});
    // A density above zero gives the ball mass, so it falls and rolls; a fixture with none would
    // make a static body.
    b::physics_fixture_set_density(fix, 1);
    b::physics_fixture_set_friction(fix, 0.5);
    b::physics_fixture_set_restitution(fix, 0.1);
    // The binding has to come before the delete, because it is what puts the described circle on
    // the ball's body.
    b::physics_fixture_bind(fix, id);
    b::physics_fixture_delete(fix);
    return id;
}

TEST_F(PartValues, BallsRollOffRampsTowardsTheirLowSide) {
    // The drop is an offset in pixels from the part's centre, and direction is the sign of x in
    // which the ball must leave.
    struct Case { ObjectId object; double dropX, dropY; int direction; };
    const Case cases[] = {
        // The ramp falls towards +x: dropped over its high end the ball rolls off the low one.
        {o::obj_ramp_6x2, -100, -120, 1},
        {o::obj_ramp_6x2_flip, 100, -120, -1},
        // Dropped on the top of the curve, the ball rides it down and leaves by the open side.
        {o::obj_bowl_7x7, 110, -240, -1},
        {o::obj_bowl_7x7_flip, -110, -240, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Object_Name(c.object.index));
        const double px = 960, py = 560;
        Value part = Make(c.object, px, py);
        Value ball = Ball(px + c.dropX, py + c.dropY);
        // How far from the part's centre, in pixels, the ball's centre must get to count as off.
        // For the bowls 168 is the outline's own side. With the part at 960, the flipped ramp
        // needs x below 816 and the plain one x above 1104.
        double leftBy = c.object.index == o::obj_ramp_6x2.index || c.object.index == o::obj_ramp_6x2_flip.index ? 144 : 168;
        bool off = false;
        // At room speed 60 this gives the ball up to four seconds, and the loop ends as soon as it
        // is off.
        for (int step = 0; step < 240 && !off; ++step) {
            game.Step(1);
            double bx = Var(ball, v::x).Real();
            off = c.direction > 0 ? bx > px + leftBy : bx < px - leftBy;
        }
        EXPECT_TRUE(off) << "the ball is at (" << Var(ball, v::x).Real() << ", " << Var(ball, v::y).Real() << ")";
        // Multiplying by direction makes one check serve both sides: the ball must still be moving
        // outwards when it passes the mark.
        EXPECT_GT(Body(ball)->GetLinearVelocity().x * c.direction, 0);
        // The next case uses the same spot, so both must be gone or its ball would meet the old
        // part.
        b::instance_destroy(ball);
        b::instance_destroy(part);
    }
}

}  // namespace
}  // namespace parts_test
