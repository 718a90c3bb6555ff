// Carved terrain on the recording device, which headless runs and most tests play on, against the
// OpenGL device (Mesa in the test runs): the same scenery carved the same way gives the same
// picture and the same collision mask on both, before and after the rebuild from its picture.
#include <cstdlib>
#include <random>
#include <string>

#include "assets/sprite.h"
#include "graphics/surface.h"
#include "terrain_fixture.h"

namespace terrain_test {
namespace {

struct Carving {
    std::vector<uint32_t> picture;   // the surface of the first piece, after the last repaint
    std::vector<uint8_t> mask;       // the collision mask of its last conversion
    std::vector<uint8_t> rebuiltMask;
    int width = 0, height = 0;
    size_t fixtures = 0;
    std::string error;
};

std::vector<uint32_t> SurfacePixels(const Value& surface, int* w, int* h) {
    *w = Surface_GetWidth(surface.Int());
    *h = Surface_GetHeight(surface.Int());
    std::vector<uint32_t> out;
    if (uint32_t* p = Surface_ReadPixels(surface.Int(), 0, 0, *w, *h)) {
        out.assign(p, p + (size_t)*w * (size_t)*h);
        free(p);
    }
    return out;
}

std::vector<uint8_t> MaskOf(const Value& sprite) {
    CSprite* s = Sprite_Get(sprite.Int());
    if (!s || s->maskCount < 1 || !s->masks) return {};
    const uint8_t* m = s->MaskForFrame(0);
    return std::vector<uint8_t>(m, m + s->masks[0].size);
}

// Holes of several sizes, some overlapping, some at the piece's edge, on a mountain (the sprite of
// a texture page) and on a strawberry with its drawn-under picture; a conversion and a rebuild;
// then more holes in the rebuilt picture (a sprite made at run time) and a second conversion.
Carving Carve(bool window) {
    Carving out;
    GameHarness game;
    game.UseWindow(window);
    if (!game.Start()) {
        out.error = game.Error();
        return out;
    }
    if (!ReachRoom1(game)) {
        out.error = "room 1 was not reached";
        return out;
    }
    Frame frame("test", nullptr, nullptr);
    Value mountain = Command_CreateInstance(0, 0, o::obj_destruct_mountain.index)->id;
    Value berry = Command_CreateInstance(0, 600, o::obj_destruct_aardbei.index)->id;
    game.Step(1);
    const struct {
        double x, y, r;
    } first[] = {{480, 330, 96}, {530, 380, 30}, {130, 250, 48}, {700, 420, 20}, {955, 300, 60}, {300, 470, 11}};
    for (const auto& h : first) {
        s::destruct_make_hole(mountain, h.x, h.y, h.r, 1);
        s::destruct_make_hole(berry, h.x / 2, 600 + h.y / 2, h.r, 1);
    }
    at(mountain)[v::sculpted] = 1;
    at(berry)[v::sculpted] = 1;
    game.Step(1);
    TSL_WITH(mountain) { s::destruct_update_fix(); }
    TSL_WITH(berry) { s::destruct_update_fix(); }
    out.rebuiltMask = MaskOf(Value(at(mountain)[v::sprite_index]));
    game.Step(1);
    for (const auto& h : {first[1], first[3]}) s::destruct_make_hole(mountain, h.x + 150, h.y - 40, h.r * 1.5, 1);
    s::destruct_make_hole(berry, 200, 800, 40, 1);
    at(mountain)[v::sculpted] = 1;
    at(o::obj_control)[v::race] = 1;
    game.Step(1);
    at(o::obj_control)[v::race] = 0;
    out.mask = MaskOf(Value(at(mountain)[v::tempsprite]));
    out.picture = SurfacePixels(Value(at(mountain)[v::surface]), &out.width, &out.height);
    out.fixtures = Fixtures(mountain).size() + Fixtures(berry).size();
    game.Finish();
    return out;
}

int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(TerrainDevices, ACarvedPieceHasTheSamePictureAndMaskOnBoth) {
    if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    Carving gl = Carve(true);
    ASSERT_EQ(gl.error, "");
    Carving recorded = Carve(false);
    ASSERT_EQ(recorded.error, "");
    ASSERT_EQ(recorded.width, gl.width);
    ASSERT_EQ(recorded.height, gl.height);
    ASSERT_EQ(recorded.picture.size(), gl.picture.size());
    ASSERT_FALSE(gl.mask.empty());
    size_t solid = 0;
    for (uint8_t m : gl.mask) solid += m;
    EXPECT_GT(solid, gl.mask.size() / 4) << "the mountain is mostly there";
    EXPECT_LT(solid, gl.mask.size()) << "with its holes";
    EXPECT_EQ(Differing(recorded.rebuiltMask, gl.rebuiltMask), 0) << "the mask of the first conversion";
    EXPECT_EQ(Differing(recorded.mask, gl.mask), 0) << "the mask after holes in the rebuilt picture";
    EXPECT_EQ(recorded.fixtures, gl.fixtures);
    int alpha = 0, colour = 0;
    for (size_t i = 0; i < gl.picture.size(); ++i) {
        uint32_t a = recorded.picture[i], b = gl.picture[i];
        alpha += (a >> 24) != (b >> 24);
        for (int c = 0; c < 3; ++c) colour += std::abs((int)((a >> (8 * c)) & 0xff) - (int)((b >> (8 * c)) & 0xff)) > 1;
    }
    EXPECT_EQ(alpha, 0) << "pixels whose alpha differs";
    EXPECT_EQ(colour, 0) << "colour channels more than 1 apart";
}

// The repaint as the plain rule draws it: each triangle a fan of its own three corners, and each
// solid square in between as the walk over the cells meets it.
void RepaintShapeByShape(const Value& id, const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    auto t = at(id);
    b::surface_set_target(t[v::surface]);
    Value c = t[v::csize];
    Value X1 = x1 * c, Y1 = y1 * c, X2 = x2 * c, Y2 = y2 * c;
    b::gpu_set_blendmode_ext(k::bm_zero, k::bm_zero);
    b::draw_rectangle(X1, Y1, X2 - 1, Y2 - 1, false);
    b::gpu_set_blendmode(k::bm_normal);
    Value colour = b::draw_get_color();
    b::draw_set_colour(k::c_white);
    const Value rows = Value(t[v::height]) + 1;
    for (Value i = x1; i < x2; ++i) {
        for (Value j = y1; j < y2; ++j) {
            const Value g = i * rows + j;
            Value n = t[v::polygons][g];
            if (n > 0) {
                for (Value k = 0; k < n; ++k) {
                    b::draw_primitive_begin(k::pr_trianglefan);
                    b::draw_vertex(t[v::px1][g][k], t[v::py1][g][k]);
                    b::draw_vertex(t[v::px2][g][k], t[v::py2][g][k]);
                    b::draw_vertex(t[v::px3][g][k], t[v::py3][g][k]);
                    b::draw_primitive_end();
                }
            } else if (t[v::density][g] >= 0.5 && t[v::density][g + rows] >= 0.5 && t[v::density][g + 1] >= 0.5 &&
                       t[v::density][g + rows + 1] >= 0.5) {
                b::draw_rectangle(i * c, j * c, (i + 1) * c, (j + 1) * c, t[v::wireframe]);
            }
        }
    }
    Value image = t[v::image];
    b::gpu_set_blendmode_ext(k::bm_dest_alpha, k::bm_zero);
    Value w = b::sprite_get_width(image), h = b::sprite_get_height(image);
    Value xo = b::sprite_get_xoffset(image), yo = b::sprite_get_yoffset(image);
    Value SX = b::floor(X1 / w) * w - 1, SY = b::floor(Y1 / h) * h - 1;
    Value EX = b::ceil(X2 / w) * w + 1, EY = b::ceil(Y2 / h) * h + 1;
    for (Value sx = SX; sx <= EX; sx += w) {
        for (Value sy = SY; sy <= EY; sy += h) {
            Value left = sx - xo, top = sy - yo;
            Value l = b::max(X1, left), tp = b::max(Y1, top);
            Value r = b::min(X2, left + w), bt = b::min(Y2, top + h);
            if (l < r && tp < bt) b::draw_sprite_part(image, 0, l - left, tp - top, r - l, bt - tp, l, tp);
        }
    }
    b::gpu_set_blendmode(k::bm_normal);
    b::draw_set_colour(colour);
    b::surface_reset_target();
}

// Two like pieces carved alike (many small holes, so most cells of the picture are cut), one
// repainted whole by the game and its twin by the plain rule, also in part and with the squares
// drawn as outlines; the pixels of each pair of repaints, and how many differ.
std::string RepaintDifferences(bool window, size_t* compared) {
    GameHarness game;
    game.UseWindow(window);
    if (!game.Start()) return game.Error();
    if (!ReachRoom1(game)) return "room 1 was not reached";
    Frame frame("test", nullptr, nullptr);
    Value piece = Command_CreateInstance(0, 0, o::obj_destruct_mountain.index)->id;
    Value twin = Command_CreateInstance(0, 600, o::obj_destruct_mountain.index)->id;
    game.Step(1);
    std::mt19937 rng(6131);
    for (int n = 0; n < 60; ++n) {
        double x = rng() % 960, y = rng() % 400, r = 6 + rng() % 40;
        s::destruct_make_hole(piece, x, y, r, 1);
        s::destruct_make_hole(twin, x, 600 + y, r, 1);
    }
    game.Step(1);
    std::string differences;
    const Value w = at(piece)[v::width], h = at(piece)[v::height];
    const struct {
        Value x1, y1, x2, y2;
        int wireframe;
    } repaints[] = {{0, 0, w, h, 0}, {3, 2, 17, 11, 0}, {0, 0, w, h, 1}};
    for (const auto& r : repaints) {
        at(piece)[v::wireframe] = r.wireframe;
        at(twin)[v::wireframe] = r.wireframe;
        s::destruct_redraw_region(piece, r.x1, r.y1, r.x2, r.y2);
        RepaintShapeByShape(twin, r.x1, r.y1, r.x2, r.y2);
        int pw, ph, tw, th;
        std::vector<uint32_t> a = SurfacePixels(Value(at(piece)[v::surface]), &pw, &ph);
        std::vector<uint32_t> b2 = SurfacePixels(Value(at(twin)[v::surface]), &tw, &th);
        if (a.empty() || a.size() != b2.size()) return "the surfaces could not be read alike";
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b2[i];
        *compared += a.size();
        if (differing) differences += std::to_string(differing) + " pixels differ; ";
    }
    game.Finish();
    return differences;
}

TEST(TerrainDevices, ARepaintDrawsWhatTheShapesOneByOneDraw) {
    for (bool window : {false, true}) {
        if (window && !GlContextAvailable()) continue;
        size_t compared = 0;
        EXPECT_EQ(RepaintDifferences(window, &compared), "") << (window ? "OpenGL" : "recording device");
        EXPECT_GT(compared, 0u);
    }
}

}  // namespace
}  // namespace terrain_test
