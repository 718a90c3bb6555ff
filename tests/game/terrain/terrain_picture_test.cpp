// Destructible terrain with the real OpenGL device (Mesa in the test runs): its picture, the
// conversion of a carved picture into the collision mask and the rebuild after it, the scenery's
// own drawing, and the rebuild of a level loaded from a saved picture.
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "assets/sprite.h"
#include "call_spy.h"
#include "graphics/surface.h"
#include "terrain_fixture.h"

namespace terrain_test {
namespace {

// A placer lives in the build phase beside its player's helicopter, which it follows on the grid:
// a stand-in helicopter at (-144, 0) puts it at (0, 0), where it takes `outline` as its mask. The
// stand-in is an object without events of its own (a HUD panel would slide away and end itself
// outside the match's room). Returns the helicopter.
Value PlacerOver(int outline, Value* placer = nullptr) {
    o::obj_control[v::build] = 1;
    CInstance* heliInst = Command_CreateInstance(-144, 0, o::obj_help_parent.index);
    at(heliInst->id)[v::iamready] = 0;
    global[g::player][0] = heliInst->id;
    Value made = Command_CreateInstance(0, 0, o::obj_trackpart_placer.index)->id;
    at(made)[v::sprite_index] = outline;
    at(made)[v::mask_index] = outline;
    if (placer) *placer = made;
    return heliInst->id;
}

void Carve(const Value& id, double x, double y, double radius) {
    s::destruct_make_hole(id, x, y, radius, 1);
    at(id)[v::sculpted] = 1;
}

class Picture : public TerrainTest {
protected:
    Picture() { window = true; }
    // The surface's pixels (0xAABBGGRR), row by row.
    static std::vector<uint32_t> Pixels(const Value& id) {
        int s = Var(id, v::surface).Int();
        int w = Surface_GetWidth(s), h = Surface_GetHeight(s);
        std::vector<uint32_t> out;
        if (uint32_t* p = Surface_ReadPixels(s, 0, 0, w, h)) {
            out.assign(p, p + (size_t)w * (size_t)h);
            free(p);
        }
        return out;
    }
    static uint32_t Pixel(const Value& id, int x, int y) {
        uint32_t out = 0;
        if (uint32_t* p = Surface_ReadPixels(Var(id, v::surface).Int(), x, y, 1, 1)) {
            out = *p;
            free(p);
        }
        return out;
    }
    // A scenery object made by the room's own code path, drawn once.
    Value Scenery(ObjectId object, double x, double y) {
        CInstance* inst = Command_CreateInstance((float)x, (float)y, object.index);
        return inst->id;
    }
};

TEST_F(Picture, HolesShowThroughAndTheRestIsTheSprite) {
    Value carved = Scenery(o::obj_destruct_mountain, 0, 0);
    Value twin = Scenery(o::obj_destruct_mountain, 0, 600);
    game.Step(1);
    ASSERT_TRUE(b::surface_exists(Var(carved, v::surface)));
    EXPECT_EQ(b::surface_get_width(Var(carved, v::surface)), Value(960));
    s::destruct_make_hole(carved, 480, 330, 96, 1);
    game.Step(1);
    EXPECT_EQ(Var(carved, v::dirty_regions), Value(0));
    EXPECT_EQ(Pixel(carved, 480, 330) >> 24, 0u) << "the hole's centre";
    EXPECT_EQ(Pixel(carved, 630, 330), Pixel(twin, 630, 330)) << "150 px away";
    EXPECT_EQ(Pixel(twin, 630, 330) >> 24, 255u);
    EXPECT_EQ(Pixel(twin, 480, 330) >> 24, 255u);
    EXPECT_EQ(Pixel(carved, 5, 5) >> 24, 0u) << "above the hill";
    // A lost surface is made again and painted in full, the hole included.
    b::surface_free(Var(carved, v::surface));
    game.Step(1);
    EXPECT_EQ(Pixel(carved, 480, 330) >> 24, 0u);
    EXPECT_EQ(Pixel(carved, 630, 330), Pixel(twin, 630, 330));
}

// A repaint writes only inside its rectangle: partly transparent pixels outside it keep their
// values instead of being multiplied by the sprite's alpha again.
TEST_F(Picture, RepaintsLeaveThePictureOutsideTheirRectangle) {
    Value t = Terrain(0, 0, MakeSprite(240, 120, [](int x, int y) { return 0x80000000u | (uint32_t)(x * 256 + y); }));
    ASSERT_TRUE(s::destruct_prepare_surface(t));
    EXPECT_FALSE(s::destruct_prepare_surface(t));
    s::destruct_redraw_region(t, 0, 0, 10, 5);
    std::vector<uint32_t> before = Pixels(t);
    ASSERT_EQ(before.size(), 240u * 120u);
    EXPECT_NEAR((double)(before[24 * 240 + 24] >> 24), 128, 2);
    Value n = Var(t, v::dirty_regions);
    s::destruct_make_hole(t, 120, 48, 0, 1);
    ASSERT_EQ(Var(t, v::dirty_regions), n + 1);
    int x1 = Value(at(t)[v::dirty_x1][n]).Int() * 24, y1 = Value(at(t)[v::dirty_y1][n]).Int() * 24;
    int x2 = Value(at(t)[v::dirty_x2][n]).Int() * 24, y2 = Value(at(t)[v::dirty_y2][n]).Int() * 24;
    s::destruct_redraw_region(t, at(t)[v::dirty_x1][n], at(t)[v::dirty_y1][n], at(t)[v::dirty_x2][n],
                              at(t)[v::dirty_y2][n]);
    std::vector<uint32_t> after = Pixels(t);
    int changedOutside = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x)
            if ((x < x1 || x >= x2 || y < y1 || y >= y2) && after[(size_t)(y * 240 + x)] != before[(size_t)(y * 240 + x)])
                ++changedOutside;
    EXPECT_EQ(changedOutside, 0);
    EXPECT_EQ(after[48 * 240 + 120] >> 24, 0u) << "the hole";
    // An empty rectangle draws nothing.
    s::destruct_redraw_region(t, 3, 0, 3, 5);
    EXPECT_EQ(Pixels(t), after);
}

// The end step turns the picture into the mask once a placer stands on the terrain; a second
// later one rebuild lays the terrain out again from the last picture.
TEST_F(Picture, ConversionWaitsForAPlacerAndOneRebuildFollows) {
    Value t = Scenery(o::obj_destruct_aardbei, 0, 0);
    const int own = Var(t, v::sprite_index).Int();
    game.Step(1);
    Carve(t, 240, 300, 48);
    game.Step(3);
    EXPECT_EQ(Var(t, v::sculpted), Value(1)) << "nothing touches the terrain";
    EXPECT_EQ(Var(t, v::tempsprite), Value(-4));
    EXPECT_EQ(at(t)[v::alarm][0], Value(-1));

    PlacerOver(own);
    game.Step(1);
    EXPECT_EQ(Var(t, v::sculpted), Value(0));
    Value first = Var(t, v::tempsprite);
    ASSERT_TRUE(b::sprite_exists(first));
    EXPECT_EQ(Var(t, v::mask_index), first);
    EXPECT_EQ(Var(t, v::sprite_index), Value(own));
    // The carved shape now decides collisions: the hole's centre is off the mask.
    EXPECT_EQ(b::instance_position(240, 300, t), Value(-4));
    EXPECT_EQ(b::instance_position(100, 330, t), t);

    // Two more holes in the next steps: each conversion replaces the temporary sprite.
    Value last = first;
    std::vector<Value> made{first};
    for (double x : {150.0, 330.0}) {
        Carve(t, x, 300, 48);
        game.Step(1);
        EXPECT_FALSE(b::sprite_exists(last));
        last = Var(t, v::tempsprite);
        made.push_back(last);
    }
    int rebuilds = 0;
    Value shown = Var(t, v::sprite_index);
    for (int step = 0; step < 40; ++step) {
        game.Step(1);
        if (Var(t, v::sprite_index) != shown) {
            ++rebuilds;
            shown = Var(t, v::sprite_index);
            EXPECT_EQ(step, 27) << "room_speed steps after the first conversion";
        }
    }
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(shown, last);
    EXPECT_EQ(Var(t, v::mask_index), last);
    EXPECT_EQ(Var(t, v::tempsprite), Value(-4));
    EXPECT_EQ(Density(t, 10, 12), Value(0)) << "the first hole survives the rebuild";
    EXPECT_EQ(Density(t, 4, 13), Value(1));
    EXPECT_EQ(Fixtures(t).size(), (size_t)ExpectedFixtures(t));
    EXPECT_TRUE(b::sprite_exists(own)) << "the object's own sprite stays";

    // A second rebuild deletes the run-time sprite it replaces.
    Carve(t, 240, 200, 48);
    game.Step(40);
    EXPECT_FALSE(b::sprite_exists(last));
    Value now = Var(t, v::sprite_index);
    EXPECT_TRUE(b::sprite_exists(now));
    made.push_back(now);

    // Room end frees the surface and the run-time sprite still shown.
    Value surface = Var(t, v::surface);
    ASSERT_TRUE(b::surface_exists(surface));
    CallBuiltin("event_perform", t, {k::ev_other, k::ev_room_end});
    EXPECT_FALSE(b::surface_exists(surface));
    for (const Value& sprite : made) EXPECT_FALSE(b::sprite_exists(sprite));
    EXPECT_TRUE(b::sprite_exists(own));
}

// The beast head ends itself at room end, which frees its surface; a destroyed scenery object frees
// its surface, the run-time sprite it shows and the temporary mask sprite of its last conversion.
TEST_F(Picture, DestroyAndRoomEndFreeWhatTheTerrainMade) {
    Value head = Scenery(o::obj_destruct_beasthead, 0, 0);
    Value leg = Scenery(o::obj_destruct_beastleg1, 0, 600);
    game.Step(1);
    Value headSurface = Var(head, v::surface), legSurface = Var(leg, v::surface);
    ASSERT_TRUE(b::surface_exists(headSurface));
    CallBuiltin("event_perform", head, {k::ev_other, k::ev_room_end});
    EXPECT_FALSE(b::instance_exists(head));
    EXPECT_FALSE(b::surface_exists(headSurface));

    Carve(leg, 240, 300, 48);
    TSL_WITH(leg) { s::destruct_update_fix(); }
    Value shown = Var(leg, v::sprite_index);
    game.Step(1);
    Carve(leg, 100, 330, 48);
    at(o::obj_control)[v::race] = 1;
    game.Step(1);
    at(o::obj_control)[v::race] = 0;
    Value mask = Var(leg, v::tempsprite);
    ASSERT_TRUE(b::sprite_exists(mask));
    legSurface = Var(leg, v::surface);
    b::instance_destroy(leg);
    EXPECT_FALSE(b::surface_exists(legSurface));
    EXPECT_FALSE(b::sprite_exists(shown));
    EXPECT_FALSE(b::sprite_exists(mask)) << "the temporary mask sprite goes with the instance";
}

// A terrain destroyed between a conversion and the rebuild after it (a course laid anew while a
// tool cuts it, the shark, whose rebuild never comes) leaves none of the sprites it made: each
// would keep its whole picture for the rest of the game. Room end frees them as destroy does.
TEST_F(Picture, ATerrainDestroyedWhileConvertedLeavesNoSprite) {
    const ObjectId objects[] = {o::obj_destruct_banana, o::obj_destruct_duck, o::obj_destruct_shark,
                                o::obj_destruct_mountain};
    for (const ObjectId& object : objects)
        for (bool roomEnd : {false, true}) {
            SCOPED_TRACE(std::string(roomEnd ? "room end " : "destroy ") + std::to_string(object.index));
            const int before = Sprite_CountExisting();
            for (int cycle = 0; cycle < 3; ++cycle) {
                Value t = Scenery(object, 0, 0);
                game.Step(1);
                for (int cut = 0; cut < 2; ++cut) {
                    Carve(t, 150 + 120 * cut, 300, 48);
                    at(o::obj_control)[v::race] = 1;
                    game.Step(1);
                    at(o::obj_control)[v::race] = 0;
                }
                const Value mask = Var(t, v::tempsprite);
                ASSERT_TRUE(b::sprite_exists(mask)) << "the race's step converted the picture";
                ASSERT_EQ(Var(t, v::mask_index), mask);
                if (roomEnd) CallBuiltin("event_perform", t, {k::ev_other, k::ev_room_end});
                b::instance_destroy(t);
                EXPECT_FALSE(b::sprite_exists(mask));
                EXPECT_EQ(Sprite_CountExisting(), before) << "after cycle " << cycle;
            }
        }
}

// The duck never draws, yet collides; its conversion paints the picture it never drew first.
TEST_F(Picture, TheDuckCollidesUnseen) {
    CallSpy spy;
    Value duck = Scenery(o::obj_destruct_duck, 0, 0);
    game.Step(2);
    EXPECT_EQ(Var(duck, v::surface), Value(-4));
    for (const Call& c : spy.calls) EXPECT_NE(c.name, "draw_surface") << "the duck drew";
    EXPECT_GT(Fixtures(duck).size(), 0u);
    EXPECT_EQ(Fixtures(duck).size(), (size_t)ExpectedFixtures(duck));
    EXPECT_EQ(b::instance_position(240, 300, duck), duck);
    Carve(duck, 240, 300, 48);
    at(o::obj_control)[v::race] = 1;
    game.Step(1);
    at(o::obj_control)[v::race] = 0;
    EXPECT_EQ(Var(duck, v::sculpted), Value(0));
    EXPECT_TRUE(b::sprite_exists(Var(duck, v::tempsprite)));
    EXPECT_EQ(b::instance_position(240, 300, duck), Value(-4)) << "the hole is off the new mask";
    EXPECT_EQ(b::instance_position(100, 330, duck), duck) << "the rest is on it";
}

// Saw overlay: frames 0 to 3 for 5, 6, 4 and 1 steps while dash is 1, until a race starts; the
// tree draws its crown over the terrain all the time.
TEST_F(Picture, SawOverlayAnimatesUntilARace) {
    Value banana = Scenery(o::obj_destruct_banana, 0, 0);
    Value tree = Scenery(o::obj_destruct_tree, 0, 600);
    at(banana)[v::dash] = 1;
    CallSpy spy;
    std::vector<int> frames;
    for (int step = 0; step < 16; ++step) {
        spy.calls.clear();
        game.Step(1);
        int overlay = -1, under = 0, crown = 0;
        for (const Call& c : spy.Of("draw_sprite")) {
            if (c.Arg(0) == 384) overlay = (int)c.Arg(1);   // the frame drawn: the counter cut to a whole number
            if (c.Arg(0) == 385) under += c.Arg(1) == 0;
            if (c.Arg(0) == 400) ++crown;
            EXPECT_NE(c.Arg(0), 401) << "the tree's overlay without dash";
        }
        EXPECT_EQ(under, 1);
        EXPECT_EQ(crown, 1);
        frames.push_back(overlay);
    }
    std::vector<int> expected;
    for (auto [frame, steps] : {std::pair{0, 4}, {1, 6}, {2, 4}, {3, 1}, {0, 1}})
        for (int k = 0; k < steps; ++k) expected.push_back(frame);
    // The first step advances the counter before the first draw: 0.2 is still frame 0.
    EXPECT_EQ(frames, expected);
    at(o::obj_control)[v::race] = 1;
    game.Step(1);
    at(o::obj_control)[v::race] = 0;
    EXPECT_EQ(Var(banana, v::dash), Value(0));
    spy.calls.clear();
    game.Step(1);
    for (const Call& c : spy.Of("draw_sprite")) EXPECT_NE(c.Arg(0), 384);
}

// A carved terrain's picture saved as a file and loaded into a fresh instance the way the level
// loaders do gives the grid the rebuild in place gives the original; an uncut one is left alone.
TEST_F(Picture, RebuildAfterALevelLoad) {
    Value carved = Scenery(o::obj_destruct_mountain, 0, 0);
    Value uncut = Scenery(o::obj_destruct_mountain, 0, 600);
    game.Step(1);
    Carve(carved, 480, 330, 96);
    Carve(carved, 700, 400, 48);
    game.Step(1);
    // The writer's picture.
    Value surface = Var(carved, v::surface);
    Value copy = b::sprite_create_from_surface(surface, 0, 0, b::surface_get_width(surface),
                                               b::surface_get_height(surface), false, true, 0, 0);
    CallBuiltin("sprite_save", carved, {copy, 0, "spr_destruct_0.png"});
    b::sprite_delete(copy);
    // The loader's sequence on a fresh instance.
    Value loaded = Scenery(o::obj_destruct_mountain, 0, 0);
    TSL_WITH(loaded) {
        s::destruct_clear_region(loaded, 0, 0, target::self[v::sprite_width], target::self[v::sprite_height]);
        target::self[v::sprite_index] = CallBuiltin("sprite_add", loaded, {"spr_destruct_0.png", 1, false, false, 0, 0});
        b::sprite_collision_mask(target::self[v::sprite_index], false, 0, 0, 0, 0, 0, 0, 0);
        target::self[v::mask_index] = target::self[v::sprite_index];
        s::destruct_init(target::self[v::sprite_index], 24, target::self[v::sprite_index]);
        s::destruct_set_density_region(loaded, 0, 0, target::self[v::width], target::self[v::height], 1);
    }
    TSL_WITH(carved) { s::destruct_update_fix(); }
    EXPECT_EQ(Var(carved, v::sculpted), Value(0));
    EXPECT_EQ(Var(carved, v::surface), Value(-4));
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 20; ++j) EXPECT_EQ(Density(loaded, i, j), Density(carved, i, j)) << i << "," << j;
    EXPECT_EQ(Density(carved, 20, 14), Value(0)) << "the hole";
    EXPECT_EQ(Fixtures(loaded).size(), Fixtures(carved).size());
    EXPECT_EQ(Fixtures(carved).size(), (size_t)ExpectedFixtures(carved));

    const Value sprite = Var(uncut, v::sprite_index), uncutSurface = Var(uncut, v::surface);
    const size_t fixtures = Fixtures(uncut).size();
    TSL_WITH(uncut) { s::destruct_update_fix(); }
    EXPECT_EQ(Var(uncut, v::sprite_index), sprite);
    EXPECT_EQ(Var(uncut, v::surface), uncutSurface);
    EXPECT_EQ(Fixtures(uncut).size(), fixtures);
}

// The rebuild a second after a conversion lays the terrain out from the mask: a cut made after the
// placer had left, inside that second, is read into the mask first, so the hole is still there a
// second later in the grid, the mask and the picture. On the recording device and on OpenGL.
class Relayout : public TerrainTest, public ::testing::WithParamInterface<bool> {
protected:
    Relayout() { window = GetParam(); }
    static uint32_t Alpha(const Value& id, int x, int y) {
        uint32_t out = 0;
        if (uint32_t* p = Surface_ReadPixels(Var(id, v::surface).Int(), x, y, 1, 1)) {
            out = *p >> 24;
            free(p);
        }
        return out;
    }
};

TEST_P(Relayout, ACutMadeAfterThePlacerLeftOutlivesTheRebuild) {
    Value t = Command_CreateInstance(0, 0, o::obj_destruct_aardbei.index)->id;
    game.Step(1);
    Carve(t, 240, 300, 48);
    Value placer;
    Value heli = PlacerOver(Var(t, v::sprite_index).Int(), &placer);
    game.Step(1);
    ASSERT_TRUE(b::sprite_exists(Var(t, v::tempsprite))) << "the placer's step converted the picture";
    ASSERT_GT(at(t)[v::alarm][0], Value(20));
    // The player flies off with the part, and a cut follows a few steps later.
    at(heli)[v::x] = 2400;
    game.Step(5);
    TSL_WITH(t) { ASSERT_EQ(b::instance_place(0, 0, o::obj_trackpart_placer), Value(-4)) << "the placer left"; }
    ASSERT_EQ(b::instance_position(96, 336, t), t);
    Carve(t, 96, 336, 48);
    const Value shown = Var(t, v::sprite_index);
    game.Step(40);
    ASSERT_NE(Var(t, v::sprite_index), shown) << "the rebuild ran";
    EXPECT_EQ(Var(t, v::tempsprite), Value(-4));
    for (auto [i, j, x, y] : {std::array<int, 4>{10, 12, 240, 288}, {4, 14, 96, 336}}) {
        EXPECT_EQ(Density(t, i, j), Value(0)) << "the hole at " << x << ", " << y << " in the grid";
        EXPECT_EQ(b::instance_position(x, y, t), Value(-4)) << "and off the mask";
        EXPECT_EQ(Alpha(t, x, y), 0u) << "and in the picture";
    }
    EXPECT_EQ(b::instance_position(40, 330, t), t) << "the rest stands";
    EXPECT_EQ(Fixtures(t).size(), (size_t)ExpectedFixtures(t));
}

INSTANTIATE_TEST_SUITE_P(Devices, Relayout, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OpenGL" : "RecordingDevice";
                         });

// While a placer stands on the terrain, a tool held in its own cut carves every step and changes
// nothing: the picture is read back once, and again only when a cut changes the shape.
class ReadBack : public TerrainTest {};

TEST_F(ReadBack, OnlyAChangedShapeIsReadBack) {
    Value t = Command_CreateInstance(0, 0, o::obj_destruct_aardbei.index)->id;
    game.Step(1);
    PlacerOver(Var(t, v::sprite_index).Int());
    CallRecorder reads({"sprite_create_from_surface"});
    for (int step = 0; step < 10; ++step) {
        Carve(t, 240, 300, 48);
        game.Step(1);
        EXPECT_EQ(Var(t, v::sculpted), Value(0));
    }
    EXPECT_EQ(reads.calls.size(), 1u) << "the first cut's shape, once";
    EXPECT_EQ(b::instance_position(240, 300, t), Value(-4));
    Carve(t, 120, 300, 48);
    game.Step(1);
    EXPECT_EQ(reads.calls.size(), 2u) << "a cut that changed the shape";
    EXPECT_EQ(b::instance_position(120, 300, t), Value(-4));
}

// While a placer stands on it, the terrain makes its mask from its picture at every cut, reading
// only what the repaint changed since the last read: at every step the converted picture and its
// mask are what the whole picture read back and smoothed gives, and collisions follow the mask.
// Cuts at the ground's corners and edges, two in one step, one cutting through another.
TEST_F(ReadBack, EveryConversionGivesTheWholePicturesMask) {
    Value t = Command_CreateInstance(0, 0, o::obj_destruct_aardbei.index)->id;
    game.Step(1);
    PlacerOver(Var(t, v::sprite_index).Int());
    const int w = Var(t, v::width).Int() * Var(t, v::csize).Int(), h = Var(t, v::height).Int() * Var(t, v::csize).Int();
    // The strawberry's ground reaches the picture's left edge and its last solid rows.
    const std::vector<std::vector<std::array<double, 3>>> steps = {
        {{240, 300, 48}},
        {{0, 347, 40}},
        {{467, 347, 40}, {300, 90, 30}},
        {{0, 230, 60}},
        {{250, 320, 60}},
        {{240, 347, 36}, {467, 250, 36}},
    };
    CallRecorder reads({"sprite_create_from_surface"});
    for (size_t step = 0; step < steps.size(); ++step) {
        const size_t before = reads.calls.size();
        for (const auto& cut : steps[step]) Carve(t, cut[0], cut[1], cut[2]);
        game.Step(1);
        SCOPED_TRACE("step " + std::to_string(step));
        const Value sprite = Var(t, v::tempsprite);
        ASSERT_TRUE(b::sprite_exists(sprite));
        EXPECT_EQ(reads.calls.size(), before + 1) << "a conversion at every cut";
        // The whole path: every pixel read back, smoothed.
        uint32_t* read = Surface_ReadPixels(Var(t, v::surface).Int(), 0, 0, w, h);
        ASSERT_NE(read, nullptr);
        std::unique_ptr<CBitmap32> whole(CBitmap32::CreateFromPixels(read, w, h));
        free(read);
        whole->Smooth();
        const CSprite* sp = Sprite_Get(sprite.Int());
        ASSERT_TRUE(sp && sp->bitmapCount == 1 && sp->masks && sp->masks[0].data);
        ASSERT_EQ(sp->bitmaps[0]->GetWidth(), w);
        ASSERT_EQ(sp->bitmaps[0]->GetHeight(), h);
        int wrongPixels = 0, wrongMask = 0;
        for (int i = 0; i < w * h; ++i) {
            wrongPixels += sp->bitmaps[0]->Pixels()[i] != whole->Pixels()[i];
            wrongMask += sp->masks[0].data[i] != ((whole->Pixels()[i] >> 24) != 0);
        }
        EXPECT_EQ(wrongPixels, 0);
        EXPECT_EQ(wrongMask, 0);
        for (const auto& cut : steps[step]) {
            const double x = std::min(std::max(cut[0], 1.0), w - 1.0), y = std::min(std::max(cut[1], 1.0), h - 1.0);
            EXPECT_EQ(b::instance_position(x, y, t), Value(-4)) << "in the cut at " << x << ", " << y;
        }
    }
    EXPECT_EQ(b::instance_position(w / 2 + 100, h / 2, t), t) << "uncut ground still collides";
}

}  // namespace
}  // namespace terrain_test
