// Sprite drawing on the recording device: which frame is drawn, what is culled, the builtins'
// refusals and sprite_get_uvs.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets/particles.h"
#include "assets/sprite_run.h"
#include "core/random.h"
#include "graphics/batch.h"
#include "graphics/draw_quads.h"
#include "harness/console_capture.h"
#include "sprite_test_support.h"

namespace {
constexpr uint32_t OPAQUE = 0xff000000u;

// Four solid 8 x 8 frames side by side on the page: the frame drawn is read from the quad's u.
struct FourFrames : testing::Test {
    DrawingDisplay display;
    LoadedAssets assets{{SpriteWithPictures("spr_four", 8, 8,
                                            {Solid(8, 8, OPAQUE | 1), Solid(8, 8, OPAQUE | 2), Solid(8, 8, OPAQUE | 3),
                                             Solid(8, 8, OPAQUE | 4)})}};
    CSprite* sprite() { return Sprite_Get(0); }

    // The frames drawn since the last call, in order.
    std::vector<int> FramesDrawn() {
        std::vector<int> frames;
        for (const DrawnQuad& q : TexturedQuads(display)) frames.push_back((int)std::lround((q.u * 1024 - 2) / 10));
        display.Clear();
        return frames;
    }
};

TEST_F(FourFrames, TheSubImageChoosesTheFrame) {
    ASSERT_TRUE(assets.ok);
    struct Case {
        const char* how;
        float subimg;
        float imageIndex;   // of the calling instance
        int frame;
    };
    const Case cases[] = {
        {"Draw", 5.7f, 0, 1},                  // floor, then modulo
        {"Draw", -1.5f, 0, 2},                 // floor gives -2
        {"Draw", -1.0f, 0, 3},                 // negative wraps by the count
        {"Draw", 1e12f, 0, 0},                 // huge reals wrap without an overflow
        {"Draw", NAN, 0, 0},                   // NaN draws frame 0
        {"draw_sprite_ext", 5.7f, 0, 1},       // the builtin truncates the argument
        {"draw_sprite_ext", -0.5f, 3, 0},      // truncated to 0: not negative, the instance is not asked
        {"draw_sprite_ext", -1.0f, 2.7f, 2},   // the instance's frame, rounded down
        {"draw_sprite", -1.0f, -1.5f, 2},      // floor(-1.5) = -2 wraps to 2
        {"DrawInstance", 0, 3.9f, 3},          // image_index truncated
        {"DrawInstance", 0, -0.5f, 0},         // truncated toward zero, not rounded down
        {"Direct_draw_sprite", -1, 2.7f, 2},   // compiled code truncates the instance's frame
    };
    for (const Case& c : cases) {
        LooseInstance self(c.imageIndex);
        self.inst->x = self.inst->y = 32;
        std::string how = c.how;
        if (how == "Draw") sprite()->Draw(c.subimg, 32, 32, 1, 1, 0, 0xFFFFFF, 1);
        else if (how == "DrawInstance") sprite()->DrawInstance(self.inst);
        else if (how == "Direct_draw_sprite") Direct_draw_sprite(self.inst, 0, (int)c.subimg, 32, 32);
        else if (how == "draw_sprite") CallAs(self.inst, "draw_sprite", {0, c.subimg, 32, 32});
        else CallAs(self.inst, "draw_sprite_ext", {0, c.subimg, 32, 32, 1, 1, 0, 0xFFFFFF, 1});
        EXPECT_EQ(FramesDrawn(), std::vector<int>{c.frame}) << c.how << " with " << c.subimg << ", image index "
                                                           << c.imageIndex;
    }
}

TEST_F(FourFrames, MissingSpritesAreReportedNotDrawn) {
    Errors errors;
    CallAs(nullptr, "draw_sprite", {7, 0, 10, 10}, &errors);
    EXPECT_TRUE(errors.Reported("Trying to draw non-existing sprite.")) << errors.reported;
    Errors uv;
    CallAs(nullptr, "sprite_get_uvs", {7, 0}, &uv);
    EXPECT_TRUE(uv.Reported("Trying to get texture from non-existing sprite.")) << uv.reported;

    // Compiled code raises its own error.
    static std::string raised;
    RuntimeErrorHook previous = Runtime_ErrorHook;
    Runtime_ErrorHook = [](const char* message, const char*) { raised = message; };
    Direct_draw_sprite(nullptr, 7, 0, 10, 10);
    Runtime_ErrorHook = previous;
    EXPECT_EQ(raised, "Unable to render sprite 7\n");
    EXPECT_TRUE(FramesDrawn().empty());
}

TEST_F(FourFrames, RefusalsAndQuietNoDraws) {
    int vector = Sprite_CreateNew();
    Sprite_Get(vector)->kind = SPRITE_VECTOR;
    Sprite_Get(vector)->frameCount = 1;
    int skeleton = Sprite_CreateNew();
    Sprite_Get(skeleton)->kind = SPRITE_SKELETON;
    Sprite_Get(skeleton)->frameCount = 0x7FFFFFFF;
    int runtime = Sprite_CreateNew();
    LooseInstance none;
    struct Case {
        const char* builtin;
        std::vector<Arg> args;
        const char* report;   // "" when nothing may be reported
    };
    const Case cases[] = {
        {"draw_sprite_general", {vector, 0, 0, 0, 4, 4, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1},
         "draw_sprite_general: not supported for vector sprites"},
        {"draw_sprite_part", {skeleton, 0, 0, 0, 4, 4, 1, 1}, "draw_sprite_part: not supported for skeleton based sprites"},
        {"draw_sprite_pos", {vector, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1}, "draw_sprite_pos: not supported for vector sprites"},
        {"sprite_get_texture", {skeleton, 0}, "sprite_get_texture: not supported for skeleton based sprites"},
        {"sprite_get_uvs", {skeleton, 0}, "sprite_get_uvs: not supported for vector sprites"},
        {"draw_sprite_stretched", {0, 0, 10, 10, 0, 8}, ""},          // a width of 0
        {"draw_sprite_pos", {runtime, 0, 0, 0, 8, 0, 8, 8, 0, 8, 1}, ""},   // no page entries of the game data
        {"draw_sprite", {vector, 0, 10, 10}, ""},                     // vector shapes are not drawn here
    };
    for (const Case& c : cases) {
        Errors errors;
        CallAs(none.inst, c.builtin, c.args, &errors);
        if (*c.report) EXPECT_TRUE(errors.Reported(c.report)) << c.builtin << ": " << errors.reported;
        else EXPECT_EQ(errors.reported, "") << c.builtin;
        EXPECT_TRUE(FramesDrawn().empty()) << c.builtin;
    }
}

// A sprite that has no pictures fails at every draw, frame after frame: the console says so once
// for it, and once more for another such sprite, or for the same after it was made again.
TEST_F(FourFrames, ASpriteThatCannotBeDrawnIsToldOnce) {
    int bare = Sprite_CreateNew();
    int other = Sprite_CreateNew();
    // A frame, and no picture or texture for it.
    Sprite_Get(bare)->frameCount = Sprite_Get(other)->frameCount = 1;
    const std::string bareLine = std::string("Error attempting to draw sprite ") + Sprite_Get(bare)->name + "\n";
    const std::string otherLine = std::string("Error attempting to draw sprite ") + Sprite_Get(other)->name + "\n";
    LooseInstance none;
    std::string said = harness::CaptureConsole([&] {
        for (int frame = 0; frame < 5; ++frame) {
            CallAs(none.inst, "draw_sprite", {bare, 0, 10, 10});
            CallAs(none.inst, "draw_sprite_ext", {bare, 0, 10, 10, 1, 1, 0, 0xffffff, 1});
        }
        CallAs(none.inst, "draw_sprite", {other, 0, 10, 10});
    });
    EXPECT_EQ(harness::CountOf(said, bareLine), 1) << said;
    EXPECT_EQ(harness::CountOf(said, otherLine), 1) << said;
    EXPECT_TRUE(FramesDrawn().empty());
    Sprite_Get(bare)->Free();
    Sprite_Get(bare)->frameCount = 1;
    said = harness::CaptureConsole([&] { CallAs(none.inst, "draw_sprite", {bare, 0, 10, 10}); });
    EXPECT_EQ(harness::CountOf(said, "Error attempting to draw sprite "), 1) << "made again: " << said;
}

// A sprite of radius 10 (16 x 12, origin at its centre) against the view's left and top edges.
TEST(SpriteCulling, WholeSpritesOutsideTheViewAreSkipped) {
    DrawingDisplay display;
    LoadedAssets assets{{[] {
        auto s = SpriteWithPictures("spr_r10", 16, 12, {Solid(16, 12, OPAQUE | 0xff)});
        s.originX = 8;
        s.originY = 6;
        return s;
    }()}};
    CSprite* s = Sprite_Get(0);
    ASSERT_EQ(s->boundingRadius, 10);
    struct Case {
        const char* form;
        float x, y, xscale, yscale;
        bool drawn;
    };
    const Case cases[] = {
        {"Draw", -20, 30, 1, 1, false},   // 10 < 20
        {"Draw", -10, 30, 1, 1, true},
        {"Draw", 30, -11, 1, 1, false},
        {"Draw", -20, 30, 2, 1, true},    // the radius grows with the larger scale
        {"Draw", -20, 30, -2, 1, true},   // whatever its sign
        {"DrawSimple", -21, 30, 1, 1, false},
        {"DrawSimple", -9, 30, 1, 1, true},
        // Flipped both ways the part lies left of and above x, y: still partly in view.
        {"DrawGeneral", 5, 5, -1, -1, true},
        {"DrawGeneral", -21, 30, 1, 1, false},
    };
    for (const Case& c : cases) {
        std::string form = c.form;
        if (form == "Draw") s->Draw(0, c.x, c.y, c.xscale, c.yscale, 0, 0xFFFFFF, 1);
        else if (form == "DrawSimple") s->DrawSimple(0, c.x, c.y);
        else s->DrawGeneral(0, 0, 0, 16, 12, c.x, c.y, c.xscale, c.yscale, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
        EXPECT_EQ(TexturedQuads(display).size(), c.drawn ? 1u : 0u) << c.form << " at " << c.x << ", " << c.y;
        display.Clear();
    }

    // The 3D mode keeps Draw from culling (the simple form still culls).
    Graphics_Set3DMode(true);
    s->Draw(0, -100, 30, 1, 1, 0, 0xFFFFFF, 1);
    s->DrawSimple(0, -100, 30);
    EXPECT_EQ(TexturedQuads(display).size(), 1u);
    Graphics_Set3DMode(false);
}

// The vertices of every draw since the display was last cleared, once the batch is flushed; the
// display is cleared after.
std::vector<uint8_t> FlushedVertexBytes(DrawingDisplay& display) {
    GR_Batch_Flush();
    std::vector<uint8_t> out;
    for (const RecordedDraw& d : display.device->draws)
        out.insert(out.end(), display.device->DrawVertices(d), display.device->DrawVertices(d) + d.vertexBytesLength);
    display.Clear();
    return out;
}

// Sprites write their quads themselves; they must be the page-entry writer's, value for value.
TEST(SpriteQuads, AreThoseOfThePageEntryWriter) {
    DrawingDisplay display;
    auto desc = SpriteWithPictures("spr_trim", 16, 16, {Picture(16, 16, [](int x, int y) {
                                       return (x >= 5 && x < 11 && y >= 7 && y < 11) ? OPAQUE | 9u : 0u;
                                   })});
    desc.originX = 7;
    desc.originY = 3;
    LoadedAssets assets{{desc}};
    CSprite* s = Sprite_Get(0);
    struct Case {
        float x, y, xscale, yscale, degrees;
        uint32_t colour;
        float alpha;
    };
    const Case cases[] = {
        {20, 20, 1, 1, 0, 0xFFFFFF, 1},        {20.5f, 19.25f, 2, 0.5f, 30, 0x123456, 0.5f},
        {30, 30, -1, 1, 90, 0xFFFFFF, 1},      {30, 30, 1.5f, -2, -45.5f, 0x00FF00, 0.25f},
        {25, 25, 1, 1, 0.02f, 0xFFFFFF, 1},    // below the writer's rotation threshold
        {25, 25, 3, 3, 359, 0xFFFFFF, 2},      // an alpha above 1
        {25, 25, 1, 1, 1e4f, 0xFFFFFF, 1},     // far beyond a turn
    };
    auto bytes = [&] { return FlushedVertexBytes(display); };
    for (const Case& c : cases) {
        display.Clear();
        s->Draw(0, c.x, c.y, c.xscale, c.yscale, c.degrees, c.colour, c.alpha);
        std::vector<uint8_t> sprite = bytes();
        GR_PageEntry_Draw(const_cast<TexturePageEntry*>(s->frames[0]), 7, 3, c.x, c.y, c.xscale, c.yscale,
                          c.degrees * 3.1415927f / 180.0f, c.colour, c.alpha);
        std::vector<uint8_t> writer = bytes();
        ASSERT_EQ(sprite.size(), 6 * sizeof(VertexTextured)) << c.degrees;
        EXPECT_EQ(sprite, writer) << "angle " << c.degrees << ", scales " << c.xscale << ", " << c.yscale;
    }
}

// A run of draws of one sprite (a particle system's) writes DrawIn's quads, value for value, with
// frames in and out of range, repeated and changing, turned, flipped and culled.
TEST(SpriteQuads, ARunOfDrawsWritesDrawInsQuads) {
    DrawingDisplay display;
    auto frame = [](int x0, int y0) {
        return Picture(16, 16, [=](int x, int y) { return (x >= x0 && x < 12 && y >= y0 && y < 13) ? OPAQUE | 9u : 0u; });
    };
    auto desc = SpriteWithPictures("spr_run", 16, 16, {frame(5, 7), frame(1, 2), frame(0, 0)});
    desc.originX = 7;
    desc.originY = 3;
    LoadedAssets assets{{desc}};
    ASSERT_TRUE(assets.ok);
    CSprite* s = Sprite_Get(0);
    struct Case {
        float subimg, x, y, xscale, yscale, degrees;
        uint32_t colour;
        float alpha;
    };
    const Case cases[] = {
        {0, 20, 20, 1, 1, 0, 0xFFFFFF, 1},       {0, 21, 20, 2, 2, 0, 0xFFFFFF, 0.5f},
        {1, 20.5f, 19.25f, 2, 0.5f, 30, 0x123456, 0.5f}, {2.7f, 30, 30, -1, 1, 90, 0xFFFFFF, 1},
        {-1.5f, 30, 30, 1.5f, -2, -45.5f, 0x00FF00, 0.25f}, {5, 25, 25, 1, 1, 0.02f, 0xFFFFFF, 1},
        {1e10f, 25, 25, 3, 3, 359, 0xFFFFFF, 2}, {NAN, 25, 25, 1, 1, 1e4f, 0xFFFFFF, 1},
        {1, -500, 25, 1, 1, 0, 0xFFFFFF, 1},     // culled
        {1, 60, 60, 1, 1, 12, 0xFFFFFF, 1},      {4, 60, 60, 1, 1, 12, 0xFFFFFF, 1},
    };
    auto bytes = [&] { return FlushedVertexBytes(display); };
    // The run's quads are at the depth current when it began, as DrawIn's (a depth other than 0 is
    // kept in the later versions' drawing).
    const bool version2 = g_Version2;
    g_Version2 = true;
    Graphics_SetDepth(-3.5f);
    for (bool culls : {false, true}) {
        SpriteCullArea area;
        area = {0, 0, 200, 200, culls};
        display.Clear();
        for (const Case& c : cases) s->DrawIn(area, c.subimg, c.x, c.y, c.xscale, c.yscale, c.degrees, c.colour, c.alpha);
        std::vector<uint8_t> one = bytes();
        SpriteRunDrawer run(s, area);
        for (const Case& c : cases) run.Draw(c.subimg, c.x, c.y, c.xscale, c.yscale, c.degrees, c.colour, c.alpha);
        std::vector<uint8_t> many = bytes();
        EXPECT_EQ(one.size(), (culls ? 10u : 11u) * 6 * sizeof(VertexTextured));
        EXPECT_EQ(one, many) << (culls ? "culling" : "no culling");
    }
    // A whole sub-image wrapped in integers draws the frame its float draws, at and past the
    // numbers a float holds exactly.
    const int wholes[] = {0,       1,           2,           3,           4,        -1,       -2,
                          -3,      -4,          1000,        -1000,       1 << 24,  -(1 << 24), (1 << 24) + 1,
                          -(1 << 24) - 1, (1 << 24) + 3, 123456789, -123456789, INT32_MAX, INT32_MIN + 1, INT32_MIN};
    SpriteCullArea area{0, 0, 200, 200, true};
    for (int whole : wholes) {
        SpriteRunDrawer floats(s, area), ints(s, area);
        floats.Draw((float)whole, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
        floats.Draw((float)whole, 30, 25, 2, -1, 33, 0x00FF00, 0.5f);
        std::vector<uint8_t> expected = bytes();
        ints.DrawWhole(whole, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
        ints.DrawWhole(whole, 30, 25, 2, -1, 33, 0x00FF00, 0.5f);
        EXPECT_EQ(bytes(), expected) << "sub-image " << whole;
    }
    Graphics_SetDepth(0);
    g_Version2 = version2;
}

TEST(SpriteUVs, PageEntriesGiveTheirPlaceAndRunTimeSpritesTheirOwnEntries) {
    DrawingDisplay display;
    // A 16 x 16 frame whose visible part is the 6 x 4 block at (5, 7): trimmed on the page.
    LoadedAssets assets{{SpriteWithPictures("spr_trim", 16, 16, {Picture(16, 16, [](int x, int y) {
                                                return (x >= 5 && x < 11 && y >= 7 && y < 11) ? OPAQUE | 9u : 0u;
                                            })})}};
    ASSERT_TRUE(assets.ok);
    Result uvs = CallAs(nullptr, "sprite_get_uvs", {0, 0});
    const float w = 1.0f / 1024;
    const std::vector<double> expected = {2 * w, 2 * w, (2 + 6) * w, (2 + 4) * w, 5, 7, 6.0 / 16, 4.0 / 16};
    ASSERT_EQ(uvs.Reals().size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(uvs.Reals()[i], expected[i]) << "item " << i;

    int runtime = Sprite_CreateNew();
    EXPECT_EQ(CallAs(nullptr, "sprite_get_uvs", {runtime, 0}).Reals(), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}))
        << "no frames";

    // The same picture made at run time: its own entry covers the whole frame until the automatic
    // collision box trims it to the visible block.
    std::vector<uint32_t> pixels = Picture(16, 16, [](int x, int y) {
        return (x >= 5 && x < 11 && y >= 7 && y < 11) ? OPAQUE | 9u : 0u;
    });
    CSprite* s = Sprite_Get(runtime);
    ASSERT_TRUE(s->LoadFromPixels(pixels.data(), 16, 16, 1, false, false, false, 0, 0, true));
    EXPECT_EQ(CallAs(nullptr, "sprite_get_uvs", {runtime, 0}).Reals(), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    s->CreateCollisionMask(false, BBOX_AUTOMATIC, SpriteBox{}, MASK_PRECISE, 0);
    const double t = 1.0 / 16;
    EXPECT_EQ(CallAs(nullptr, "sprite_get_uvs", {runtime, 0}).Reals(),
              (std::vector<double>{5 * t, 7 * t, 11 * t, 11 * t, 5, 7, 6.0 / 16, 4.0 / 16}));
    EXPECT_EQ(CallAs(nullptr, "sprite_get_uvs", {runtime, 3}).Reals(), CallAs(nullptr, "sprite_get_uvs", {runtime, 0}).Reals())
        << "the frame wraps by the count";
}
}  // namespace

// Sprite particles at and beyond the view's left edge, their size wiggling between 0 and 2: the
// system draws exactly the quads each particle's own Draw gives (culled where Draw culls it), in
// order, step after step as the wiggle moves.
TEST(SpriteCulling, ParticlesDrawWhatTheirSpriteDrawsInView) {
    DrawingDisplay display;
    LoadedAssets assets{{[] {
        auto s = SpriteWithPictures("spr_r10", 16, 12, {Solid(16, 12, OPAQUE | 0xff)});
        s.originX = 8;
        s.originY = 6;
        return s;
    }()}};
    CSprite* sprite = Sprite_Get(0);
    Particles_FreeAll();
    Random_SetSeed(5);
    int t = ParticleType_Create();
    ParticleType* type = ParticleType_Get(t);
    type->sprite = 0, type->sizeWiggle = 1, type->lifeMin = type->lifeMax = 1000;
    type->xscale = 1.5f, type->orientationWiggle = 30;
    int s = ParticleSystem_Create();
    for (float x = -40; x <= 10; x += 2.5f) Particles_Create(s, x, 30, t, 2);
    Particles_Create(s, 40, -26, t, 4);
    ParticleSystem* system = ParticleSystem_Get(s);
    auto vertices = [&] {
        GR_Batch_Flush();
        std::vector<VertexTextured> v = display.Vertices<VertexTextured>();
        display.Clear();
        return v;
    };
    auto tri = [](float v) { return (v > 2.0f ? 4.0f - v : v) - 1.0f; };
    size_t fewest = SIZE_MAX, most = 0;
    for (int step = 0; step < 16; ++step) {
        ParticleSystem_Update(s);
        ParticleSystem_Draw(s);
        std::vector<VertexTextured> drawn = vertices();
        for (int i = 0; i < system->count; ++i) {
            Particle p = system->particles[i];
            float w = p.size + type->sizeWiggle * tri((float)((p.seed + p.age) % 16) * 0.25f);
            float angle = p.orientation + type->orientationWiggle * tri((float)((p.age + 2 * p.seed) % 16) * 0.25f);
            sprite->Draw((float)(p.startFrame + p.age), p.x, p.y, type->xscale * w, type->yscale * w, angle,
                         p.colour, p.alpha);
        }
        std::vector<VertexTextured> own = vertices();
        ASSERT_EQ(drawn.size(), own.size()) << "step " << step;
        EXPECT_EQ(memcmp(drawn.data(), own.data(), drawn.size() * sizeof(VertexTextured)), 0) << "step " << step;
        fewest = std::min(fewest, drawn.size() / 6), most = std::max(most, drawn.size() / 6);
    }
    EXPECT_LT(fewest, most) << "the wiggle brings particles into view and takes them out";
    EXPECT_LT(most, (size_t)system->count) << "some are never in view";
    Particles_FreeAll();
}

// Seeded systems of interleaved runs of three or five types (two sprites, additive ones, a type
// since destroyed), in and out of view by their positions, sizes and the system's offset, with particles
// of no life left among them, drawn oldest or newest first: the system's draw gives the draws
// (vertices, texture, blend) of the plain rule: each particle in turn, an unknown type passed over,
// a life below 1 ending the draw, the blend set as each type needs, and each particle drawn by its
// sprite's own Draw, which culls what is out of view.
TEST(SpriteCulling, RunsOfInterleavedTypesDrawAsEachParticleAlone) {
    DrawingDisplay display;
    LoadedAssets assets{{[] {
                             auto s = SpriteWithPictures("spr_a", 16, 12, {Solid(16, 12, OPAQUE | 0xff)});
                             s.originX = 8;
                             s.originY = 6;
                             return s;
                         }(),
                         [] {
                             auto s = SpriteWithPictures("spr_b", 8, 8, {Solid(8, 8, OPAQUE | 0x3f), Solid(8, 8, OPAQUE | 7)});
                             s.originX = 2;
                             s.originY = 5;
                             return s;
                         }()}};
    ASSERT_TRUE(assets.ok);
    Particles_FreeAll();
    Random_SetSeed(11);
    const int a = ParticleType_Create(), b = ParticleType_Create(), glow = ParticleType_Create();
    ParticleType* ta = ParticleType_Get(a);
    ta->sprite = 0, ta->sizeWiggle = 1, ta->xscale = 1.5f, ta->orientationWiggle = 30;
    ParticleType* tb = ParticleType_Get(b);
    tb->sprite = 1, tb->sizeWiggle = -0.5f, tb->yscale = -2, tb->animate = true;
    ParticleType* tg = ParticleType_Get(glow);
    tg->sprite = 1, tg->additive = true, tg->xscale = 3;
    // Two more, so that runs of five types with sprites take turns: more than a draw marks together.
    const int d = ParticleType_Create(), e = ParticleType_Create();
    ParticleType* td = ParticleType_Get(d);
    td->sprite = 0, td->additive = true, td->xscale = 0.25f, td->sizeWiggle = 2;
    ParticleType* te = ParticleType_Get(e);
    te->sprite = 1, te->xscale = 5, te->yscale = 1.25f, te->orientationWiggle = 10, te->animate = true;
    for (ParticleType* t : {ta, tb, tg, td, te}) t->lifeMin = t->lifeMax = 1000;
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * (float)(next() >> 8) / 16777216.0f; };
    auto tri = [](float v) { return (v > 2.0f ? 4.0f - v : v) - 1.0f; };
    size_t quads = 0;   // drawn by the plain rule
    auto draws = [&] {
        GR_Batch_Flush();
        std::vector<uint8_t> out;
        for (const RecordedDraw& d : display.device->draws) {
            quads += d.vertexCount / 6;
            out.insert(out.end(), display.device->DrawVertices(d), display.device->DrawVertices(d) + d.vertexBytesLength);
            const uint32_t state[] = {d.blend.enable,          (uint32_t)d.blend.src,       (uint32_t)d.blend.dest,
                                      (uint32_t)d.blend.srcAlpha, (uint32_t)d.blend.destAlpha, d.blend.writeMask,
                                      d.texture};
            out.insert(out.end(), (const uint8_t*)state, (const uint8_t*)state + sizeof state);
        }
        display.Clear();
        return out;
    };
    size_t drawn = 0, particles = 0, stopped = 0;
    for (int round = 0; round < 60; ++round) {
        const int gone = ParticleType_Create();
        ParticleType_Get(gone)->sprite = 0, ParticleType_Get(gone)->lifeMin = ParticleType_Get(gone)->lifeMax = 1000;
        const int types[] = {a, b, glow, d, e, gone};
        const int kinds = round % 3 == 2 ? 5 : 3;   // live types taking turns
        const int s = ParticleSystem_Create();
        ParticleSystem* system = ParticleSystem_Get(s);
        system->oldestFirst = round % 2 == 0;
        system->x = round % 3 == 0 ? uniform(-40, 40) : 0;
        system->y = round % 5 == 0 ? uniform(-40, 40) : 0;
        for (int runs = 1 + (int)(next() % 12); runs > 0; --runs) {
            const int type = types[next() % 7 < 6 ? next() % kinds : 5];
            const int length = 1 + (int)(next() % (next() % 3 == 0 ? 3 : 20));
            for (int k = 0; k < length; ++k) Particles_Create(s, uniform(-40, 104), uniform(-40, 104), type, 1);
        }
        float* sizes = system->particles.Column(PC_SIZE);
        int32_t* lives = system->particles.Column<int32_t>(PC_LIFE);
        int32_t* ages = system->particles.Column<int32_t>(PC_AGE);
        for (int i = 0; i < system->count; ++i) {
            const uint32_t r = next() % 100;
            sizes[i] = r < 3 ? NAN : r < 6 ? 1e38f : r < 10 ? uniform(-3, 0) : uniform(0, 4);
            ages[i] = (int)(next() % 40);
            if (round % 4 == 1 && next() % 60 == 0) lives[i] = (int)(next() % 2) - 1;   // 0 or -1
        }
        ParticleType_Destroy(gone);
        ParticleSystem_Draw(s);
        std::vector<uint8_t> fromSystem = draws();
        quads = 0;

        bool additive = false;
        for (int k = 0; k < system->count; ++k) {
            const int i = system->oldestFirst ? k : system->count - 1 - k;
            Particle p = system->particles[i];
            const ParticleType* t = ParticleType_Get(p.type);
            if (!t) continue;
            if (p.life < 1) {
                ++stopped;
                break;
            }
            if (t->additive != additive) GR_SetBlendMode((additive = t->additive) ? 1 : 0);
            float w = p.size + t->sizeWiggle * tri((float)((p.seed + p.age) % 16) * 0.25f);
            float angle = p.orientation + t->orientationWiggle * tri((float)((p.age + 2 * p.seed) % 16) * 0.25f);
            int f = t->animate ? p.startFrame + p.age : p.startFrame;
            Sprite_Get(t->sprite)->Draw((float)f, p.x + system->x, p.y + system->y, t->xscale * w, t->yscale * w,
                                        angle, p.colour, p.alpha);
        }
        if (additive) GR_SetBlendMode(0);
        std::vector<uint8_t> own = draws();
        ASSERT_EQ(fromSystem.size(), own.size()) << "round " << round;
        EXPECT_EQ(fromSystem, own) << "round " << round;
        drawn += quads;
        particles += (size_t)system->count;
        ParticleSystem_Destroy(s);
    }
    EXPECT_GT(drawn, 300u);
    EXPECT_GT(particles, drawn + 300u) << "many are out of view";
    EXPECT_GT(stopped, 3u) << "some draws end at a particle of no life";
    Particles_FreeAll();
}
