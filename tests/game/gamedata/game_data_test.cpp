// The game's own data file as the game loads it: header options, the object table, bodies from
// object data, the cited sprites and the fonts, all read back from the packed data.win.
#include <box2d/box2d.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/font.h"
#include "audio/audio.h"
#include "audio/audio_internal.h"
#include "assets/sprite.h"
#include "core/game_data.h"
#include "core/object.h"
#include "core/options.h"
#include "core/path.h"
#include "core/room.h"
#include "core/run.h"
#include "game_code.h"
#include "game_link.h"
#include "graphics/shader.h"
#include "graphics/texture.h"
#include "harness/game_harness.h"
#include "harness/gl_probe.h"
#include "input/dialogs.h"
#include "net/extension_package.h"
#include "physics/physics.h"
#include "platform/window.h"
#include "script/instance.h"

using namespace tsl;

namespace {

std::set<int> Range(int first, int last) {
    std::set<int> out;
    for (int i = first; i <= last; ++i) out.insert(i);
    return out;
}

std::set<int> Join(std::initializer_list<std::set<int>> parts) {
    std::set<int> out;
    for (const std::set<int>& p : parts) out.insert(p.begin(), p.end());
    return out;
}

// The objects whose flag is set.
std::set<int> ObjectsWith(uint32_t flag) {
    std::set<int> out;
    for (int i = 0; i < Object_Count(); ++i)
        if (CObject* o = Object_FindByIndex(i); o && (o->flags & flag)) out.insert(i);
    return out;
}

TEST(GameData, HeaderOptionsAndObjectTable) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    EXPECT_EQ(g_Header.optionMask, 4);                        // pads in slots 0-3 connect
    EXPECT_TRUE(g_Options.newAudio);
    // The header keeps the display name (splash mode 2, no splash), which titles the window and
    // every dialog; Alt+Enter is left on.
    EXPECT_EQ(g_Header.splashMode, 2);
    EXPECT_STREQ(g_Header.displayName, "Scrivlet");
    EXPECT_STREQ(Window_GetCaption(), "Scrivlet");
    EXPECT_STREQ(Dialog_Caption(), "Scrivlet");
    EXPECT_TRUE(g_Options.fullScreenKey);
    EXPECT_TRUE(g_MainWindow.altEnterOption);
    EXPECT_EQ(g_Header.flags & HEADER_NEW_OBJECT_MODEL, 0u);
    EXPECT_FLOAT_EQ(g_Header.gameSpeed, 30);

    int count = 0;
    const char* const* names = Game_ObjectNames(&count);
    ASSERT_EQ(count, 430);
    ASSERT_EQ(Object_Count(), 430);
    for (int i = 0; i < count; ++i) {
        if (i == 158) {
            EXPECT_EQ(names[i], nullptr);
            EXPECT_FALSE(Object_Exists(i)) << "object 158 stays empty";
            continue;
        }
        ASSERT_NE(names[i], nullptr) << i;
        ASSERT_TRUE(Object_Exists(i)) << names[i];
        EXPECT_STREQ(Object_Name(i), names[i]) << i;
    }

    // 3: the mod-service controller is made once, with the network controller, and serves every room.
    EXPECT_EQ(ObjectsWith(OBJ_PERSISTENT), (std::set<int>{1, 2, 3, 9, 28, 103, 166, 191, 193}));
    std::set<int> invisible;
    for (int i = 0; i < Object_Count(); ++i)
        if (CObject* o = Object_FindByIndex(i); o && !(o->flags & OBJ_VISIBLE)) invisible.insert(i);
    EXPECT_EQ(invisible, (std::set<int>{22, 23, 101, 102, 185, 198, 199, 342, 347, 402, 426}));
    EXPECT_EQ(ObjectsWith(OBJ_SOLID), Join({Range(290, 299), Range(414, 425)}));

    struct Family { std::set<int> children; int parent; };
    const Family families[] = {
        {{34, 35, 36}, 264},                                   // wheels
        {Join({Range(37, 62), Range(82, 85)}), 268},           // car bodies
        {Join({Range(63, 81), Range(86, 89)}), 90},            // ghosts
        {Join({Range(91, 96), {205, 206, 207, 209, 210}, Range(217, 220), {398, 399}}), 267},  // debris
        {{238, 250, 251, 252}, 237},                           // crates
        {Range(241, 245), 239},                                // ammo boxes
        {{246, 247}, 240},                                     // special boxes
        {Range(284, 287), 271},                                // checkpoints
        {{282}, 271},                                          // the start position is checkpoint 0
        {{271, 281, 283}, 275},                                // cars drive on the course's own pieces
        {Range(10, 13), 18},                                   // the land mine seeks the nearest start
        {{21, 22, 23}, 273},                                   // nothing is built on a start or checkpoint
        {{345, 346}, 344},                                     // hammers
        {Range(414, 425), 270},                                // terrain
        {{265, 266}, 269},                                     // solid and movable parts are track parts
        {{276}, 265},                                          // painted parts are solid parts
        {Join({{290, 291, 292, 293, 295, 297, 298}, Range(304, 320)}), 276},   // platforms, ramps, shaped parts
        {{294, 296, 299, 300, 301, 302, 303, 321}, 265},       // fake platforms, glass block, hatch, tale
        {{412, 413}, 265},                                     // the two ape traps' heads are solid
        {{324, 325, 327, 328, 330, 333, 335}, 266},            // elevator, rocket, aeroplane, clouds
        {{332, 339, 340, 341, 343}, 266},                      // magnet, bouncy castle, small flag, rotators
        {{334}, 265},                                          // the magnetic ceiling is a solid part
        {{336}, 272},                                          // the flipper is special: it keeps its flip
        {{386, 389, 391, 393, 394, 400}, 265},                 // the traps that stand: spikes, fence, cameras, glove, pool
        {{387, 388, 392, 395}, 266},                           // caltrop, mine, the glove's front, grinder
        {{390}, 272},                                          // the glitch block is a special part
        {Range(171, 182), 183},                                // help objects
        {{139, 140, 141, 147, 148, 149, 151}, 131},            // plus-minus inputs
        {Join({Range(142, 146), {150, 152}}), 132},            // true-false inputs
        {Join({Range(133, 138), Range(153, 157)}), 130},       // buttons
        {{203, 195, 232}, 230},                                // the standing fire and the waters, saved by custom levels
        {Range(359, 362), 363},                                // the tank's shots, which the force field pushes
        {{253, 259, 260, 261, 262}, 272},                      // the collectibles a level load makes again
        {Range(255, 258), 274},                                // the piggy bank's pieces are debris
        {{364, 366, 367, 369, 370, 372, 375, 376, 382}, 266},  // the props and the coal
        {{371}, 370},                                          // the upright log is a log
        {{373, 374}, 372},                                     // the two halves of a log
        {Range(379, 381), 267},                                // the burst barrel's pieces
        {{351}, 265},                                          // the fan stops its own stream as a solid part
        {{349}, 266},                                          // the tree sways on its weld
        {{348}, 272},                                          // the force field is a special part: no body
        {{404}, 272},                                          // the UFO: kept at its placed point, no collisions
        {{344}, 266},                                          // the hammers swing on their pivots
    };
    std::set<int> withParent;
    for (const Family& f : families)
        for (int child : f.children) {
            withParent.insert(child);
            EXPECT_EQ(Object_FindByIndex(child)->parentIndex, f.parent) << Object_Name(child);
        }
    for (int i = 0; i < Object_Count(); ++i)
        if (CObject* o = Object_FindByIndex(i); o && !withParent.count(i)) {
            EXPECT_EQ(o->parentIndex, -1) << Object_Name(i) << " has a parent no table gives";
        }
    EXPECT_EQ(Object_FindByIndex(1)->maskIndex, Sprite_Find("spr_control_mask"));
    EXPECT_EQ(Object_FindByIndex(1)->spriteIndex, -1);
    game.Finish();
}

TEST(GameData, PartsTakeTheirBodiesFromObjectData) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    // Through the title room, whose controller sets up the globals the course's camera reads.
    Command_RoomGoto(1);
    game.Step(1);
    Command_RoomGoto(9);   // rm_collosseum, a play room with a physics world
    game.Step(1);
    ASSERT_EQ(Run_RoomIndex, 9);
    ASSERT_NE(Run_Room->physicsWorld, nullptr);
    // The parts' parents read the animation setting that the controller loads in room 1.
    Frame frame("test", nullptr, nullptr);
    global[g::scrivlet_ani] = 1;
    struct Case { int object; bool sensor; int points; };
    const Case cases[] = {
        {o::obj_platform_6x1.index, false, 4},
        {o::obj_platform_1x1.index, false, 4},
        {o::obj_platform_3x1_fake.index, true, 4},    // drawn solid, driven through
        {o::obj_platform_6x6_fake.index, true, 4},
        {o::obj_fake_platform_3x3.index, true, 4},
        {o::obj_ramp_3x2.index, false, 3},
        {o::obj_ramp_6x6_flip.index, false, 3},
        {o::obj_pieslice.index, false, 8},
        {o::obj_pieslice_flip.index, false, 8},
    };
    for (const Case& c : cases) {
        CInstance* inst = Command_CreateInstance(960, 540, c.object);
        ASSERT_NE(inst, nullptr);
        ASSERT_TRUE(inst->physicsObject && inst->physicsObject->body) << Object_Name(c.object) << " has no body";
        b2Body* body = inst->physicsObject->body;
        EXPECT_EQ(body->GetType(), b2_staticBody) << Object_Name(c.object);
        b2Fixture* fixture = body->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        EXPECT_EQ(fixture->IsSensor(), c.sensor) << Object_Name(c.object);
        EXPECT_NEAR(fixture->GetFriction(), 0.2f, 1e-6) << Object_Name(c.object);
        EXPECT_NEAR(fixture->GetRestitution(), 0.1f, 1e-6) << Object_Name(c.object);
        ASSERT_EQ(fixture->GetShape()->GetType(), b2Shape::e_polygon);
        EXPECT_EQ(static_cast<b2PolygonShape*>(fixture->GetShape())->m_count, c.points) << Object_Name(c.object);
    }
    // A 6x1 platform's box spans its six 48-pixel cells, at the room's metres to the pixel.
    CInstance* platform = Command_CreateInstance(0, 0, o::obj_platform_6x1.index);
    const b2PolygonShape* shape =
        static_cast<const b2PolygonShape*>(platform->physicsObject->body->GetFixtureList()->GetShape());
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int k = 0; k < shape->m_count; ++k) {
        left = std::min(left, shape->m_vertices[k].x);
        right = std::max(right, shape->m_vertices[k].x);
        top = std::min(top, shape->m_vertices[k].y);
        bottom = std::max(bottom, shape->m_vertices[k].y);
    }
    const float scale = Run_Room->physicsWorld->scale;
    EXPECT_NEAR(right - left, 288 * scale, 1e-4);
    EXPECT_NEAR(bottom - top, 48 * scale, 1e-4);
    game.Finish();
}

// Every sprite slot the game code cites and the index-less ones, by ranges.
std::set<int> CitedSprites() {
    const std::pair<int, int> ranges[] = {
        {0, 6}, {9, 10}, {12, 23}, {25, 39}, {41, 48}, {50, 55}, {57, 62}, {64, 72}, {74, 102}, {107, 107},
        {114, 116}, {118, 118}, {123, 132}, {148, 151}, {154, 205}, {207, 208}, {210, 211}, {213, 214}, {216, 274},
        {276, 276}, {278, 281}, {283, 286}, {289, 294}, {296, 296}, {298, 304}, {306, 306}, {309, 311},
        {316, 317}, {319, 319}, {321, 326}, {328, 329}, {333, 334}, {339, 341}, {344, 347}, {350, 350},
        {357, 357}, {361, 361}, {366, 368}, {371, 373}, {376, 379}, {381, 381}, {384, 385}, {387, 388},
        {390, 390}, {392, 392}, {394, 394}, {396, 396}, {398, 401}, {404, 407}, {415, 416}, {421, 421},
        {424, 424}, {427, 427}, {429, 431}, {433, 433}, {436, 436}, {438, 460}, {462, 463}, {467, 477},
        {479, 479}, {481, 486}, {488, 495}, {497, 497}, {504, 549}, {551, 552}, {554, 554}, {561, 561},
        {567, 575}, {581, 581}, {584, 588}, {591, 592}, {594, 598}, {601, 602}, {604, 605}, {610, 610},
        {613, 613}, {634, 634}, {637, 638}, {640, 640}, {642, 647}, {649, 654}, {696, 701}, {704, 712},
        {714, 727},
    };
    std::set<int> out;
    for (auto [first, last] : ranges)
        for (int i = first; i <= last; ++i) out.insert(i);
    return out;
}

// The width of a frame as it lies on its texture page (frames are trimmed to what they show).
int FrameWidth(const CSprite* s, int frame) {
    return s && frame < s->frameCount && s->frames[frame] ? s->frames[frame]->sourceWidth : -1;
}

TEST(GameData, SpritesOfEveryCitedSlot) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    const std::set<int> cited = CitedSprites();
    // 463 cited indices (42 of them parallax backgrounds), the 19 index-less sprites and the party
    // traps' own 10.
    EXPECT_EQ(cited.size(), 463u + 19u + 10u);
    for (int i : cited) EXPECT_TRUE(Sprite_Exists(i)) << "sprite " << i << " is missing";
    for (int i = 640; i <= 727; ++i) {
        if (!cited.count(i)) {
            EXPECT_FALSE(Sprite_Exists(i)) << "uncited background " << i;
            continue;
        }
        EXPECT_EQ(Sprite_Find(("spr_bg_" + std::to_string(i)).c_str()), i);   // level files store these names
        EXPECT_EQ(Sprite_Get(i)->width, 1024) << i;
    }
    struct Named { const char* name; int index; };
    const Named named[] = {{"spr_vanish", 344}, {"spr_icicle", 407}, {"spr_crate_icon_1", 541},
                           {"spr_crate_icon_3", 543}, {"spr_control_mask", 549}, {"spr_0", 0}};
    for (const Named& n : named) EXPECT_EQ(Sprite_Find(n.name), n.index) << n.name;

    struct Row { int index, width, height, originX, originY, frames; };
    const Row rows[] = {
        {1, 192, 128, 96, 64, 1},      // car body: mirror axis x = 96
        {6, 192, 128, 96, 64, 1},      // car mask
        {293, 288, 96, 144, 48, 1},    // hammer picture and its mask share size and origin
        {294, 288, 96, 144, 48, 1},
        {304, 528, 96, 264, 48, 1},    // start-position face
        {324, 96, 96, 48, 48, 1},      // fence flash and placer mask
        {407, 48, 144, 24, 0, 5},      // icicle stages
        {415, 192, 192, 96, 96, 1},
        {424, 64, 64, 32, 32, 3},
        {433, 320, 64, 0, 0, 1},
        {452, 420, 36, 0, 0, 22},
        {497, 64, 64, 32, 32, 15},     // a caption for every lang_id up to Turkish
        {548, 128, 128, 64, 64, 36},
        {549, 144, 144, 72, 72, 1},
        {638, 1920, 1080, 0, 0, 1},
        {204, 48, 72, 24, 36, 3},
        {608, 48, 48, 24, 24, 1},      // hatch base
        {609, 96, 24, 0, 12, 1},       // hatch door, origin on the hinge
        {611, 16, 16, 8, 8, 1},        // anchors
        {612, 552, 864, 276, 432, 1},  // tale
        {123, 24, 48, 12, 40, 9},      // spike: out by frame 4, then back in
        {130, 192, 144, 96, 72, 1},    // the pool's water fills its basin
        {406, 48, 48, 0, 0, 1},        // the collapsing block's column segment
    };
    for (const Row& r : rows) {
        const CSprite* s = Sprite_Get(r.index);
        ASSERT_NE(s, nullptr) << r.index;
        EXPECT_EQ((std::vector<int>{s->width, s->height, s->originX, s->originY, s->frameCount}),
                  (std::vector<int>{r.width, r.height, r.originX, r.originY, r.frames}))
            << "sprite " << r.index;
    }
    struct FrameCase { int sprite, frame, width; };
    const FrameCase frames[] = {{452, 3, 60}, {453, 21, 420}, {454, 1, 20}, {494, 0, 48}, {494, 2, 88}, {494, 6, 168}};
    for (const FrameCase& f : frames)
        EXPECT_EQ(FrameWidth(Sprite_Get(f.sprite), f.frame), f.width) << "sprite " << f.sprite << " frame " << f.frame;

    // 415 draws nothing (the empty ghost, the default overlay) but gives the force-field placer a
    // footprint: a transparent picture with a box mask over the whole frame.
    const CSprite* ghost = Sprite_Get(415);
    EXPECT_EQ(ghost->precise, 0);
    EXPECT_EQ((std::vector<int>{ghost->bboxLeft, ghost->bboxTop, ghost->bboxRight, ghost->bboxBottom}),
              (std::vector<int>{0, 0, 191, 191}));
    const TexturePageEntry* e = ghost->frames[0];
    uint32_t* pixels = GR_Texture_ReadPixels(e->texture, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight);
    ASSERT_NE(pixels, nullptr);
    bool clear = true;
    for (int p = 0; p < e->sourceWidth * e->sourceHeight; ++p) clear = clear && (pixels[p] >> 24) == 0;
    free(pixels);
    EXPECT_TRUE(clear) << "sprite 415 shows something";
    // A car mask collides by the hull, not by its frame: the corner is clear, the cabin is not.
    CSprite* mask = Sprite_Get(6);
    EXPECT_FALSE(mask->CollidePoint(0, 0, 0, 1, 1, 0, -90, -60));
    EXPECT_TRUE(mask->CollidePoint(0, 0, 0, 1, 1, 0, 0, 8));
    game.Finish();
}

// The cited sounds and the index-less ones, each with its audio group.
std::map<int, int> SoundGroups() {
    const std::pair<int, std::set<int>> groups[] = {
        // 105: the title's classic fly car plays it before any other group can be loaded.
        {0, {0, 105, 364, 365, 366, 367}},
        {9, Range(368, 371)},
        {6, {134, 136, 150, 164, 165, 171, 172, 173, 174, 175, 176, 181}},
        {4, {139, 156, 157, 177, 178, 179, 180, 358, 359}},
        {10, {50, 51, 52, 133, 146, 161}},
        {1, Join({{3, 36, 37, 44, 45, 46}, Range(86, 89), Range(91, 94), {96, 97, 98}, Range(100, 104),
                  Range(129, 132), {142, 253, 338, 350}, Range(62, 75), {143, 144},
                  // the car's impacts, landings and jumps
                  Range(57, 59), Range(76, 85), Range(123, 128)})},
        {11, {60, 61, 137, 141, 148, 158, 162, 163, 166, 170, 188, 189, 190, 215, 249}},
        {2, Join({{12, 13, 15, 23}, Range(32, 35), Range(182, 184), {217, 218, 219, 223}, Range(227, 230), {233},
                  Range(237, 243), {247}, Range(250, 252), {255, 256, 260, 261, 263, 264, 265, 266, 267, 268},
                  Range(269, 271), {278, 279}, Range(282, 285), {299}, Range(309, 311), Range(317, 319)})},
        {3, Join({{2}, Range(4, 7), {14}, Range(16, 21), {167, 224, 225, 231, 232, 235, 236, 244, 245, 272},
                  Range(274, 277), {286}, Range(288, 298), Range(300, 306), Range(312, 314)})},
        {5, Join({{108, 109}, Range(111, 121), {339, 344, 345, 346}, Range(347, 349), Range(355, 357), Range(360, 362),
                  // the tank's hits and landings
                  Range(340, 343), Range(351, 353)})},
        {7, Join({{1, 8, 9, 10}, Range(25, 29), {31, 195}, Range(257, 259), {308, 315, 316}})},
        {8, Join({{147, 154, 155, 197, 198}, Range(199, 204), {222}, Range(151, 153), {160}, Range(191, 194),
                  Range(320, 334)})},
        {12, {106, 107, 205, 207, 208}},
    };
    std::map<int, int> out;
    for (const auto& [group, sounds] : groups)
        for (int s : sounds) EXPECT_TRUE(out.emplace(s, group).second) << "sound " << s << " listed twice";
    return out;
}

TEST(GameData, SoundsInTheirAudioGroups) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    const std::map<int, int> groups = SoundGroups();
    // 240 cited, 41 index-less, 19 of the car's voice, the bomb's blast, the fish's slap and cries,
    // the tank's 7 hits and landings
    EXPECT_EQ(groups.size(), 240u + 41u + 19u + 1u + 4u + 7u);
    for (int i = 0; i <= 371; ++i) {
        auto it = groups.find(i);
        if (it == groups.end()) {
            EXPECT_FALSE(Audio_Exists(i)) << "sound " << i << " is cited nowhere";
            continue;
        }
        ASSERT_TRUE(Audio_Exists(i)) << "sound " << i << " is missing";
        EXPECT_EQ(Audio_GetSound(i)->group, it->second) << "sound " << i;
        // Music is Ogg played from its compressed data: a sync group refuses one decoded on load.
        EXPECT_EQ(Audio_GetSound(i)->OggPlayed(), i >= 364 && i <= 371) << "sound " << i;
    }
    struct Named { const char* name; int index; };
    const Named named[] = {{"snd_silence", 0}, {"snd_horn", 129}, {"snd_car_hit_4", 89}, {"snd_ufo_teleport", 306},
                           {"snd_goo_splat_big", 277}, {"snd_box_pickup", 197}, {"snd_7", 7}};
    for (const Named& n : named) EXPECT_EQ(Audio_FindSound(n.name), n.index) << n.name;
    // Groups 1 to 12 are files of their own beside the data file; every one must be there.
    EXPECT_EQ(AudioGroup_Count(), 13);
    std::string dir = game.DataPath();
    dir = dir.substr(0, dir.find_last_of('/') + 1);
    for (int g = 1; g <= 12; ++g) {
        FILE* f = fopen((dir + "audiogroup" + std::to_string(g) + ".dat").c_str(), "rb");
        EXPECT_NE(f, nullptr) << "audiogroup" << g << ".dat";
        if (f) fclose(f);
    }
    game.Finish();
}

bool HasGlyph(int font, uint32_t character) {
    CFontTZ* f = Font_Get(font);
    FontGlyph* g = f ? f->FindGlyph(character) : nullptr;
    return g && g->character == character;
}

// Whether a font file has a glyph for the character (the first face of a collection).
bool FileHasGlyph(const std::string& path, uint32_t character) {
    FT_Library library;
    if (FT_Init_FreeType(&library)) return false;
    FT_Face face;
    bool found = false;
    if (!FT_New_Face(library, path.c_str(), 0, &face)) {
        found = FT_Get_Char_Index(face, character) != 0;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return found;
}

TEST(GameData, FontsAndTheRunTimeFontFiles) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    for (int i = 0; i <= 28; ++i) {
        EXPECT_TRUE(Font_Exists(i)) << "font " << i;
        EXPECT_EQ(Font_Find(("fnt_" + std::to_string(i)).c_str()), i);
    }
    struct Case { int font; uint32_t character; const char* what; };
    const Case cases[] = {
        {0, 'A', "Latin"}, {1, 0x0141, "Polish"}, {16, 0x017E, "Latin Extended-A"},
        {26, 0x4E2D, "Chinese"}, {26, 0xD55C, "Korean"}, {26, 0x8A9E, "Japanese"}, {26, 0x3001, "CJK punctuation"},
        {27, 0x0627, "Arabic alef"}, {28, 0x0416, "Cyrillic Zhe"}, {28, 0x0142, "Polish l"},
    };
    for (const Case& c : cases) EXPECT_TRUE(HasGlyph(c.font, c.character)) << "font " << c.font << ": " << c.what;
    EXPECT_FLOAT_EQ(Font_Get(20)->GetSize(), 72);
    EXPECT_TRUE(Font_Get(1)->GetBold());
    game.Finish();

    // The run-time sets load these files from beside the program by the names the game gives.
    std::string dir = SCRIVLET_BINARY;
    dir = dir.substr(0, dir.find_last_of('/')) + "/fonts/";
    const Case files[] = {
        {0, 'A', "fonto01.otf"}, {0, 'A', "fonto02.otf"}, {0, 'A', "fonto03.otf"},
        {0, 'A', "fonto01-fatbold.otf"}, {0, 'A', "fonto02-fatbold.otf"}, {0, 'A', "fonto03-fatbold.otf"},
        {0, 0x4E2D, "NotoSansCJKsc-Regular.ttf"}, {0, 0x3042, "NotoSansCJKsc-Regular.ttf"},
        {0, 0xD55C, "NotoSansCJKsc-Regular.ttf"}, {0, 0x0627, "BalooBhaijaan-Regular.ttf"},
        {0, 0x0416, "NotoSans-Bold.ttf"}, {0, 0x0142, "NotoSans-Bold.ttf"}, {0, 0x011F, "NotoSans-Bold.ttf"},
        {0, 0x0627, "arabtype.ttf"}, {0, 0x00E9, "NotoSans-Medium.ttf"},
    };
    for (const Case& f : files)
        EXPECT_TRUE(FileHasGlyph(dir + f.what, f.character)) << f.what << " lacks U+" << std::hex << f.character;
}

TEST(GameData, PathsOfTheGame) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    for (int i = 0; i <= 18; ++i) EXPECT_TRUE(Path_Exists(i)) << "path " << i;
    struct Named { int index; const char* name; };
    const Named named[] = {{0, "path_crate_float_1"}, {1, "path_crate_float_2"}, {6, "path_crate_float_3"},
                           {2, "path_2"}, {7, "path_7"}, {18, "path_18"}};
    for (const Named& n : named) EXPECT_STREQ(Path_Name(n.index), n.name);
    // The score pop-up's hop starts where the pop-up stands; the code appends the target.
    const CPath* hop = Path_Data(7);
    ASSERT_NE(hop, nullptr);
    EXPECT_FLOAT_EQ(hop->GetX(0), 0);
    EXPECT_FLOAT_EQ(hop->GetY(0), 0);
    game.Finish();
}

TEST(GameData, OutlineShaderUniformsResolveOnTheDevice) {
    GameHarness game;
    game.UseWindow(true);
    if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    ASSERT_TRUE(game.Start()) << game.Error();
    game.Step(1);
    EXPECT_STREQ(Shader_GetName(0), "sh_0");
    ASSERT_STREQ(Shader_GetName(1), "sh_outline");
    for (int id : {0, 1}) EXPECT_EQ(Shader_GetError(id, nullptr), nullptr) << Shader_GetName(id);
    // outline_init looks these six up by name in shader 1.
    for (const char* name : {"size", "thick", "oColor", "accuracy", "tol", "uvs"})
        EXPECT_GE(Shader_GetUniform(1, name), 0) << name;
    game.Finish();
}

// The scripts the game code has written: only these may start an extension package, since a
// start or end function that is missing or still pending stops the game before its first room.
std::set<std::string> WrittenScripts() {
    std::set<std::string> written;
#define SCRIPT(name) written.insert(#name);
#define SCRIPT_BODY(name, number) written.insert(#name);
#define SCRIPT_NUMBERED(name, number) written.insert(#name);
#define SCRIPT_PENDING(name)
#define SCRIPT_BODY_PENDING(name, number)
#define SCRIPT_NO_CODE(name)
#define SCRIPT_RESERVED(count)
#include "lists/scripts.def"
#undef SCRIPT
#undef SCRIPT_BODY
#undef SCRIPT_NUMBERED
#undef SCRIPT_PENDING
#undef SCRIPT_BODY_PENDING
#undef SCRIPT_NO_CODE
#undef SCRIPT_RESERVED
    return written;
}

// "package: function" for every start or end function of the loaded packages that is not written.
std::vector<std::string> UnwrittenStartFunctions() {
    const std::set<std::string> written = WrittenScripts();
    std::vector<std::string> bad;
    for (const CExtensionPackage* package : Extension_Packages()) {
        if (!package) continue;
        for (const CExtensionFile* file : package->files)
            for (const std::string* name : {&file->initFunction, &file->finalFunction})
                if (!name->empty() && !written.count(*name)) bad.push_back(package->name + ": " + *name);
    }
    return bad;
}

TEST(GameData, ExtensionRecordsNameWrittenScripts) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    EXPECT_EQ(UnwrittenStartFunctions(), std::vector<std::string>{});
    // A record naming a script without code, or none at all, is caught.
    auto* package = new CExtensionPackage();
    package->name = "probe";
    package->SetFileCount(1);
    package->files[0]->initFunction = "scr_no_such_script";
    package->files[0]->finalFunction = "macros";
    Extension_Packages().push_back(package);
    EXPECT_EQ(UnwrittenStartFunctions(), (std::vector<std::string>{"probe: scr_no_such_script", "probe: macros"}));
    Extension_Packages().pop_back();
    delete package;
    game.Finish();
}

}  // namespace
