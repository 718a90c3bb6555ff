// Carved terrain on the recording device, which headless runs and most tests play on, against the
// OpenGL device (Mesa in the test runs): the same scenery carved the same way gives the same
// picture and the same collision mask on both, before and after the rebuild from its picture.
#include <cstdlib>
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

}  // namespace
}  // namespace terrain_test
