// Level files and texts from outside, one table: what is refused whole (the room and the file as
// they were), what is skipped or not applied while the rest of the level loads, and what the index
// lists. Each refusal is one line "[Level] refused <source>: <reason>".
#include "game/levels/level_room.h"

namespace levels_test {
namespace {

using harness::CaptureConsole;

// The base level every case starts from: a platform and a checkpoint.
void AddBase(LevelDoc& doc) {
    doc.Add({"statobj", "statobjx", "statobjy", "statobjb", "statobjr", "statobjcol"},
            {"obj_platform_3x1", 600, 504, -4, 0, 16777215});
    doc.Add({"cpobj", "cpobjx", "cpobjy"}, {"obj_checkpoint_1", 1000, 300});
}

enum Expect {
    kRefused,    // the room and the file stay as they were
    kHostOnly,   // the same, for a text only a host sends
    kLoads,      // the rest of the level loads
    kIndexed,    // listed, but not ready
    kNotListed,  // not listed by the index
};

struct Case {
    const char* what;
    Expect expect;
    std::string (*text)();   // the level's JSON text
    const char* line;        // the reason its refusal line gives
    bool (*check)();         // for kLoads: the bad element did nothing
};

std::string Whole(void (*change)(LevelDoc&)) {
    LevelDoc doc;
    AddBase(doc);
    change(doc);
    return doc.Text();
}

// A PNG of 4096 x 4096 pixels under the test drive's picture name.
void WriteHugePicture() {
    Value surface = b::surface_create(4096, 4096);
    Value sprite = b::sprite_create_from_surface(surface, 0, 0, 4096, 4096, false, false, 0, 0);
    b::sprite_save(sprite, 0, "spr_destruct_0.png");
    b::sprite_delete(sprite);
    b::surface_free(surface);
}

const Case kCases[] = {
    {"over 1 MiB", kRefused,
     [] { return Whole([](LevelDoc&) {}) + std::string(1048576, ' '); }, "over 1 MiB", nullptr},
    {"not JSON", kRefused, [] { return std::string("{\"statobj\": [\"obj_platform_1x1\""); }, "not JSON", nullptr},
    {"an array", kRefused, [] { return std::string("[1, 2, 3]"); }, "no JSON object", nullptr},
    {"statobj missing", kRefused, [] { return Whole([](LevelDoc& d) { s::qs_map_delete(d.map, "statobj"); }); },
     "\"statobj\" missing", nullptr},
    {"statobjx a number", kRefused, [] { return Whole([](LevelDoc& d) { d.Set("statobjx", 5); }); },
     "no list under \"statobjx\"", nullptr},
    {"4,001 entries", kRefused,
     [] {
         return Whole([](LevelDoc& d) {
             for (int i = 0; i < 3999; ++i) d.Add({"partobj", "partobjx", "partobjy"}, {"obj_stay_fire", 100, 100});
         });
     },
     "over 4000 entries", nullptr},
    {"a host's \"[1\"", kHostOnly, [] { return std::string("[1"); }, "no JSON object", nullptr},
    {"obj_control in statobj", kLoads,
     [] { return Whole([](LevelDoc& d) { d.Add({"statobj", "statobjx", "statobjy"}, {"obj_control", 300, 300}); }); },
     "\"statobj\" entry 1: \"obj_control\" is no object of its family",
     [] { return b::instance_number(o::obj_control) == 1; }},
    {"obj_paintable_parent in statobj", kLoads,
     [] {
         return Whole([](LevelDoc& d) { d.Add({"statobj", "statobjx", "statobjy"}, {"obj_paintable_parent", 300, 300}); });
     },
     "\"statobj\" entry 1: \"obj_paintable_parent\" is no object of its family",
     [] {
         bool none = true;
         TSL_WITH(o::obj_paintable_parent) none = none && target::self[v::object_index] != o::obj_paintable_parent.index;
         return none;
     }},
    {"x 10,000,000", kLoads,
     [] { return Whole([](LevelDoc& d) { d.Add({"statobj", "statobjx", "statobjy"}, {"obj_platform_1x1", 1e7, 300}); }); },
     "\"statobj\" entry 1: the position (10000000, 300) lies outside the room's reach",
     [] { return b::instance_number(o::obj_platform_1x1) == 0; }},
    {"builder 7", kLoads,
     [] {
         return Whole([](LevelDoc& d) {
             d.Add({"statobj", "statobjx", "statobjy", "statobjb"}, {"obj_platform_1x1", 300, 300, 7});
         });
     },
     "\"statobjb\" entry 1: builder 7 is none of -4 and 0 to 3",
     [] { return Value(at(b::instance_find(o::obj_platform_1x1, 0))[v::builder]) == -4; }},
    {"a 4096 x 4096 picture", kLoads,
     [] {
         WriteHugePicture();
         return Whole([](LevelDoc& d) {
             d.Add({"destobj", "destobjx", "destobjy", "destobjspr"},
                   {"obj_destruct_mountain", 960, 480, "spr_destruct_0.png"});
         });
     },
     "picture \"spr_destruct_0.png\" is no PNG of the terrain's 960 x 480 pixels",
     [] {
         Value terrain = b::instance_find(o::obj_destruct_mountain, 0);
         return at(terrain)[v::sprite_index] == b::object_get_sprite(o::obj_destruct_mountain);
     }},
    {"spr1 obj_control", kLoads,
     [] { return Whole([](LevelDoc& d) { d.Set("bgsaved", 1).Set("spr1", "obj_control"); }); },
     "background \"spr1\" names no sprite",
     [] {
         return b::layer_background_get_sprite(b::layer_background_get_id(b::layer_get_id("parallax1"))) ==
                b::asset_get_index("spr_bg_712");
     }},
    {"startok 1 without a finish", kIndexed,
     [] {
         return Whole([](LevelDoc& d) {
             d.Set("startok", 1).Set("levelname", "bad").Set("room", "rm_editor_small");
             d.Add({"cpobj", "cpobjx", "cpobjy"}, {"obj_platform_startpos", 400, 900});
         });
     },
     nullptr, nullptr},
    {"room rm_overworld", kNotListed,
     [] {
         return Whole([](LevelDoc& d) { d.Set("startok", 0).Set("levelname", "bad").Set("room", "rm_overworld"); });
     },
     "\"room\" names no editor room", nullptr},
};

class BadLevels : public EditorRoom {
protected:
    static void Index() {
        TSL_WITH(o::obj_control) { s::scr_index_custom_levels(); }
    }
    // The level "bad" chosen from a list made before its file changed.
    static void LoadFile() {
        global[g::custom_levelname][0] = "bad";
        global[g::loading_custom_level] = 1;
        TSL_WITH(o::obj_control) { s::scr_load_custom_level(0); }
    }
    static void LoadHostText(const std::string& text) {
        global[g::custom_level_json_str] = text.c_str();
        global[g::loading_custom_level] = 1;
        TSL_WITH(o::obj_control) { tsl_Object_obj_control_Other_4(Frame::Current()->self.p, Frame::Current()->self.p); }
    }
    static double Everything() { return Value(b::instance_number(all)).Real(); }
};

TEST_F(BadLevels, OutsideLevelsAreRefusedWholeOrInPartAndSaySo) {
    const std::string file = "my_levels/bad.dat";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TSL_WITH(o::obj_control) { target::self[v::playingcustom] = 0; }
        Value standing = Place(o::obj_platform_6x1, 960, 900);
        std::string text = c.text();
        files.Write(file, text);
        const auto parts = LevelParts();
        const double everything = Everything();
        const std::string line = c.line ? std::string("[Level] refused ") : "";
        std::string console;
        switch (c.expect) {
            case kRefused:
                console = CaptureConsole([&] { LoadFile(); });
                EXPECT_NE(console.find(line + file + ": " + c.line), std::string::npos) << console;
                EXPECT_EQ(global[g::loading_custom_level], Value(1));
                EXPECT_EQ(LevelParts(), parts);
                EXPECT_EQ(Everything(), everything);
                EXPECT_EQ(game.Get(o::obj_control, v::playingcustom), Value(0));
                EXPECT_EQ(files.Read(file), text) << "a refused file stays as it was";
                [[fallthrough]];
            case kHostOnly:
                console = CaptureConsole([&] { LoadHostText(text); });
                EXPECT_NE(console.find(line + "the host's level: " + c.line), std::string::npos) << console;
                EXPECT_EQ(LevelParts(), parts);
                EXPECT_EQ(Everything(), everything);
                EXPECT_EQ(global[g::loading_custom_level], Value(0)) << "the host's text is used up";
                break;
            case kLoads:
                console = CaptureConsole([&] { LoadFile(); });
                EXPECT_NE(console.find(line + file + ": " + c.line), std::string::npos) << console;
                EXPECT_FALSE(b::instance_exists(standing));
                EXPECT_EQ(b::instance_number(o::obj_platform_3x1), Value(1)) << "the rest loads";
                EXPECT_EQ(b::instance_number(o::obj_checkpoint_1), Value(1)) << "the rest loads";
                EXPECT_TRUE(c.check());
                EXPECT_EQ(global[g::loading_custom_level], Value(0));
                break;
            case kIndexed:
            case kNotListed:
                console = CaptureConsole([&] { Index(); });
                EXPECT_EQ(global[g::custom_level_tot_count], Value(c.expect == kIndexed ? 1 : 0));
                EXPECT_EQ(global[g::custom_level_count], Value(0));
                if (c.line) {
                    EXPECT_NE(console.find(line + file + ": " + c.line), std::string::npos) << console;
                }
                if (c.expect == kIndexed) {
                    EXPECT_EQ(global[g::custom_lvl_ready][0], Value(0));
                }
                EXPECT_TRUE(files.Exists(file));
                break;
        }
        // The next case starts from an empty level.
        LevelDoc empty;
        TSL_WITH(editor) { s::scr_load_custom_level_json(empty.map); }
    }
}

}  // namespace
}  // namespace levels_test
