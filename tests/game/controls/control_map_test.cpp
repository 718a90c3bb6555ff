// The control map on the packed game: the first start writes the defaults, a file read back gives
// its bindings, the tank-shoot upgrade of older files, and files that are cut off, hostile or
// partial keep what they hold of use and are written again once, repaired.
#include <cstdio>

#include "containers/qs_checks.h"
#include "core/run.h"
#include "script/instance.h"
#include "controls_fixture.h"

namespace controls_test {
namespace {

// The members of the file, in the map a text decodes into; -1 when the text is no JSON.
Value Members(const std::string& text) {
    // Script calls in these tests run inside a Frame, so the helper opens one for the decode; it
    // closes on return, and the map stays usable after it.
    Frame frame("test", nullptr, nullptr);
    // The caller owns the map and frees it with qs_map_destroy. Passing c_str() means the decode
    // sees nothing past a zero byte in the text.
    return s::qs_json_decode(text.c_str());
}

// Opens no Frame of its own, so the caller must already hold one.
Value Member(const Value& map, const char* name) { return s::qs_map_find_value(map, name); }

// Every member of the file with its built-in default.
struct Expected {
    const char* member;
    GlobalId binding;
    double code;   // -1: the text "m_scroll"
};
// The 72 rows are 32 keyboard, 11 mouse and 29 gamepad members, and the size checks below rest on
// that total. A code may stand in several rows: 13 serves start, spawn, the shop, the car and the
// tank shot. A binding added to the file needs a row here and a new count.
const Expected kDefaults[72] = {
    {"kbstrt1", g::kb_key_start1, 13},      {"kbstrt2", g::kb_key_start2, 69},   {"kbjump", g::kb_key_jump, 32},
    {"kbconfirm", g::kb_key_confirm, 69},   {"kbplace", g::kb_key_place, 69},    {"kbvotebuild", g::kb_key_votebuild, 17},
    {"kbvoteretry", g::kb_key_voteretry, 16}, {"kbcarreverse", g::kb_key_carreverse, 83},
    {"kbrotate", g::kb_key_rotate, 82},     {"kbshopswitch", g::kb_key_shopswitch, 9}, {"kbspawn", g::kb_key_spawn, 13},
    {"kbquit", g::kb_key_quit, 27},         {"kbcardone", g::kb_key_cardone, 16}, {"kbcopterdone", g::kb_key_copterdone, 16},
    {"kbshopinout", g::kb_key_shopinout, 13}, {"kbcarinout", g::kb_key_carinout, 13},
    {"kbselfdest", g::kb_key_selfdestruct, 17}, {"kbflip", g::kb_key_flip, 70},  {"kbright", g::kb_key_right, 68},
    {"kbleft", g::kb_key_left, 65},         {"kbup", g::kb_key_up, 87},          {"kbdown", g::kb_key_down, 83},
    {"kbuiright", g::kb_key_uiright, 39},   {"kbuileft", g::kb_key_uileft, 37},  {"kbuiup", g::kb_key_uiup, 38},
    {"kbuidown", g::kb_key_uidown, 40},     {"kbreplay", g::kb_key_replay, 80},  {"kbvolup", g::kb_key_volup, 107},
    {"kbvoldown", g::kb_key_voldown, 109},  {"kbmute", g::kb_key_volmute, 77},   {"kbzoom", g::kb_key_zoom, 90},
    {"kbshoot", g::kb_key_tankshoot, 13},   {"mbstrt", g::m_btn_start, 1},       {"mbconfirm", g::m_btn_confirm, 1},
    {"mbplace", g::m_btn_place, 1},         {"mbvotebuild", g::m_btn_vote_build, 1}, {"mbvoteretry", g::m_btn_vote_retry, 2},
    {"mblook", g::m_btn_look, 2},           {"mbrotate", g::m_btn_rotate, 2},    {"mbshopswitch", g::m_btn_shopswitch, 3},
    {"mbshopscroll", g::m_btn_shopscrolldir, 2}, {"mbflip", g::m_btn_flip, 3},   {"mbscrollshop", g::m_shop_scroll, -1},
    {"gpstrt1", g::gp_key_start1, 32769},   {"gpstrt2", g::gp_key_start2, 32778}, {"gpjump", g::gp_key_jump, 32769},
    {"gpconfirm", g::gp_key_confirm, 32769}, {"gpplace", g::gp_key_place, 32769}, {"gpvotebuild", g::gp_key_votebuild, 32769},
    {"gpvoteretry", g::gp_key_voteretry, 32770}, {"gpcarreverse", g::gp_key_carreverse, 32771},
    {"gprotate", g::gp_key_rotate, 32771},  {"gpshopswitch", g::gp_key_shopswitch, 32771}, {"gpspawn", g::gp_key_spawn, 32778},
    {"gpquit", g::gp_key_quit, 32777},      {"gpcardone", g::gp_key_cardone, 32772}, {"gpcopterdone", g::gp_key_copterdone, 32772},
    {"gpshopinout", g::gp_key_shopinout, 32776}, {"gpcarinout", g::gp_key_carinout, 32772},
    {"gpselfdest", g::gp_key_selfdestruct, 32770}, {"gpflip", g::gp_key_flip, 32770}, {"gpright", g::gp_key_right, 32784},
    {"gpleft", g::gp_key_left, 32783},      {"gpup", g::gp_key_up, 32781},       {"gpdown", g::gp_key_down, 32782},
    {"gpaxhor", g::gp_axis_movehor, 32785}, {"gpaxvert", g::gp_axis_movevert, 32786}, {"gpuiaxishor", g::gp_axis_uihor, 32787},
    {"gpuiaxisvert", g::gp_axis_uivert, 32788}, {"gpreplay", g::gp_key_replay, 32773}, {"gpzoom", g::gp_key_zoom, 32780},
    {"gpshoot", g::gp_key_tankshoot, 32776},
};

// Any negative code yields the text, which works because no real code in the table is below zero.
Value DefaultOf(const Expected& e) { return e.code < 0 ? Value("m_scroll") : Value(e.code); }

class ControlMap : public ControlsGame {
protected:
    // Opens and closes its own Frame, so a test can call it with or without one of its own open.
    void InitControls() {
        Frame frame("test", nullptr, nullptr);
        s::init_controls();
    }
    // The default file of a first start, with one member's text replaced (or left out when the
    // replacement is empty).
    std::string DefaultFileWith(const std::string& member, const std::string& value) {
        // With no file present the start has to write the defaults, so the text never carries over
        // a change from an earlier call.
        std::remove(Path(kMapFile).c_str());
        InitControls();
        std::string text = Read(kMapFile);
        // The quotes and the colon belong to the search key, so a short name cannot match inside a
        // longer one or inside a value.
        std::string key = "\"" + member + "\":";
        size_t at = text.find(key);
        EXPECT_NE(at, std::string::npos) << member;
        // The value is taken to end at the first comma or closing brace. That holds for the
        // numbers and plain words of the default file, but would cut short a value that itself
        // holds either character.
        size_t end = text.find_first_of(",}", at);
        if (value.empty()) {
            // One comma has to go with the member or the JSON breaks. In {"a":1,"b":2}, leaving
            // out b also takes the comma before it and gives {"a":1}; leaving out a, which follows
            // the brace, takes the comma after it and gives {"b":2}.
            size_t from = text[at - 1] == ',' ? at - 1 : at;
            size_t to = text[at - 1] == ',' ? end : end + 1;
            text.erase(from, to - from);
        } else {
            text.replace(at + key.size(), end - at - key.size(), value);
        }
        // Only the text is returned. The file on disk still holds the plain defaults until the
        // caller writes this over it.
        return text;
    }
};

TEST_F(ControlMap, AFirstStartWritesTheDefaultsOnOneLineAndReadsThemBack) {
    ASSERT_FALSE(Exists(kMapFile));
    InitControls();
    std::string text = Read(kMapFile);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.back(), '}');
    EXPECT_NE(text.find("\"kbstrt1\":13"), std::string::npos) << "whole numbers without a fraction: " << text;
    EXPECT_NE(text.find("\"mbscrollshop\":\"m_scroll\""), std::string::npos) << text;
    Frame frame("test", nullptr, nullptr);
    Value map = Members(text);
    ASSERT_TRUE(qs::IsKind(map, qs::kMap));
    EXPECT_EQ(s::qs_map_size(map), Value(72));
    // Each row is checked twice, once in the decoded file and once in the live global, so a member
    // written under the wrong name or from the wrong binding shows up.
    for (const Expected& e : kDefaults) {
        EXPECT_EQ(Member(map, e.member), DefaultOf(e)) << e.member;
        EXPECT_EQ(Value(global[e.binding]), DefaultOf(e)) << e.member;
    }
    // The fixed bindings the file does not carry, and the default arrays.
    EXPECT_EQ(Value(global[g::m_btn_tankshoot]), Value(1));
    EXPECT_EQ(Value(global[g::gp_key_a]), Value(32769));
    EXPECT_EQ(Value(global[g::gp_key_select_next]), Value(32774));
    // The ordinary defaults leave this binding unset; the console's defaults, checked further
    // down, give it 32775.
    EXPECT_TRUE(is_undefined(global[g::gp_key_tankshoot2].Peek()));
    // The arrays are one shorter than the file's keyboard and gamepad groups, 31 against 32 and 28
    // against 29, because the second start key and the second start button have no entry in them.
    EXPECT_EQ(Value(global[g::defaultkb]).Length(), 31);
    EXPECT_EQ(Value(global[g::defaultm]).Length(), 11);
    EXPECT_EQ(Value(global[g::defaultgp]).Length(), 28);
    // An index here is a row of the controls screen: keyboard row 3 is jump, mouse row 10 the
    // wheel, gamepad row 27 the tank shot.
    EXPECT_EQ(Value(global[g::defaultkb][3]), Value(32));
    EXPECT_EQ(Value(global[g::defaultm][10]), Value("m_scroll"));
    EXPECT_EQ(Value(global[g::defaultgp][27]), Value(32776));
    s::qs_map_destroy(map);

    // The second run at start reads what the first wrote and leaves the file alone.
    int64_t age = Age(kMapFile);
    InitControls();
    // The time is compared as well as the text, because a rewrite with the same contents would
    // pass a comparison of the text alone.
    EXPECT_EQ(Modified(kMapFile), age);
    EXPECT_EQ(Read(kMapFile), text);
    for (const Expected& e : kDefaults) EXPECT_EQ(Value(global[e.binding]), DefaultOf(e)) << e.member;
}

TEST_F(ControlMap, ASavedFileGivesItsBindingsAndKeepsMembersItDoesNotKnow) {
    std::string text = DefaultFileWith("kbjump", "75");
    // Position 1 is just behind the opening brace, and the trailing comma joins the new member to
    // the first one. A nested object is used so that more than a plain number has to survive.
    text.insert(1, "\"mine\":{\"a\":[1,2]},");
    Write(kMapFile, text);
    int64_t age = Age(kMapFile);
    InitControls();
    EXPECT_EQ(Modified(kMapFile), age) << "a sound file is not rewritten";
    EXPECT_EQ(Value(global[g::kb_key_jump]), Value(75));
    EXPECT_EQ(Value(global[g::defaultkb][3]), Value(32)) << "the default arrays keep the built-in defaults";
    // Every later save writes the unknown member back as it was.
    Frame frame("test", nullptr, nullptr);
    // Setting the defaults turns jump from 75 back to 32 before the save. The file must then show
    // 32 beside the unknown member, which proves that the save writes the current bindings and
    // still remembers what it could not interpret.
    s::init_controls_defaults();
    s::scr_save_control_mapping();
    EXPECT_NE(Read(kMapFile).find("\"mine\":{\"a\":[1,2]}"), std::string::npos) << Read(kMapFile);
    EXPECT_NE(Read(kMapFile).find("\"kbjump\":32"), std::string::npos);
}

TEST_F(ControlMap, OlderFilesGainTheTankShootMembers) {
    struct Case {
        const char* name;
        // The first two flags say which tank-shoot member is left out, the third whether the start
        // is expected to write the file again.
        bool dropKeyboard, dropPad, rewritten;
    };
    const Case cases[] = {
        {"without kbshoot", true, false, false},   // repaired in memory only
        {"without gpshoot", false, true, true},
        {"without both", true, true, true},
    };
    for (const Case& c : cases) {
        // An empty replacement leaves kbshoot out; 13 is already its default, so that choice
        // returns the text unchanged.
        std::string text = DefaultFileWith("kbshoot", c.dropKeyboard ? "" : "13");
        if (c.dropPad) {
            // The second member is cut by hand, since another call of DefaultFileWith would begin
            // from fresh defaults and bring kbshoot back.
            Write(kMapFile, text);
            text = Read(kMapFile);
            size_t at = text.find(",\"gpshoot\":32776");
            ASSERT_NE(at, std::string::npos) << c.name;
            text.erase(at, std::string(",\"gpshoot\":32776").size());
        }
        Write(kMapFile, text);
        int64_t age = Age(kMapFile);
        InitControls();
        // The upgrade fills in 16 and 32771, not the built-in 13 and 32776, so these checks tell
        // an upgraded file from one that merely fell back to the defaults.
        EXPECT_EQ(Value(global[g::kb_key_tankshoot]), Value(c.dropKeyboard ? 16 : 13)) << c.name;
        EXPECT_EQ(Value(global[g::gp_key_tankshoot]), Value(c.dropPad ? 32771 : 32776)) << c.name;
        EXPECT_EQ(Modified(kMapFile) != age, c.rewritten) << c.name;
        if (c.rewritten) {
            EXPECT_NE(Read(kMapFile).find("\"gpshoot\":32771"), std::string::npos) << c.name;
        }
    }
}

TEST_F(ControlMap, DamagedFilesKeepWhatIsValidAndAreRepairedOnce) {
    struct Case {
        const char* name;
        std::string text;
        double jump, left, up;   // the bindings after the start
        const char* kept;        // an unknown member that must survive, or nullptr
    };
    // Complete members count and the rest falls back to its default: in the first case 75 and 66
    // are read, the broken name gives nothing and up stays 87. An escaped quote does not end a
    // string, so the second case is cut inside one. In "lines joined" the breaks vanish and 7 and
    // 5 become 75. The zero-byte text passes its length of 24, as it would otherwise stop after 13
    // characters and never contain kbup.
    const Case cases[] = {
        {"cut off", "{\"kbjump\":75,\"kbleft\":66,\"kbri", 75, 66, 87, nullptr},
        {"cut inside a string", "{\"kbjump\":75,\"x\":\"ab\\\",c", 75, 65, 87, nullptr},
        {"a member damaged in the middle", "{\"kbjump\":75,\"kbleft\":,\"kbup\":80}", 75, 65, 80, nullptr},
        {"values of the wrong kind",
         "{\"kbjump\":\"rm -rf /\",\"kbleft\":1e300,\"kbup\":86.5,\"gpjump\":12,\"mbscrollshop\":5,"
         "\"mblook\":null,\"extra\":{\"a\":[1,2]}}",
         32, 65, 87, "\"extra\":{\"a\":[1,2]}"},
        {"a mouse member out of range", "{\"mbplace\":4,\"kbjump\":[32]}", 32, 65, 87, nullptr},
        {"partial", "{\"kbjump\":75,\"kbshoot\":20,\"gpshoot\":32770}", 75, 65, 87, nullptr},
        {"lines joined", "{\"kbjump\":7\n5,\n\"kbup\":\r\n81}", 75, 65, 81, nullptr},
        {"no JSON", "hello", 32, 65, 87, nullptr},
        {"not an object", "[75,66]", 32, 65, 87, nullptr},
        {"empty", "", 32, 65, 87, nullptr},
        {"a zero byte", std::string("{\"kbjump\":75,\0\"kbup\":80}", 24), 75, 65, 87, nullptr},
        {"nested deeper than the reader goes", "{\"kbjump\":75,\"deep\":" + std::string(300, '[') + "}", 75, 65, 87, nullptr},
    };
    // All cases run in one game, so every start must first return to the defaults: the first case
    // leaves left at 66, and the second expects 65 again.
    for (const Case& c : cases) {
        Write(kMapFile, c.text);
        InitControls();
        EXPECT_EQ(Value(global[g::kb_key_jump]), Value(c.jump)) << c.name;
        EXPECT_EQ(Value(global[g::kb_key_left]), Value(c.left)) << c.name;
        EXPECT_EQ(Value(global[g::kb_key_up]), Value(c.up)) << c.name;
        // These four stay at their defaults in every case, although some texts offer a bad value
        // for them, such as 12 for gpjump, 4 for mbplace or null for mblook.
        EXPECT_EQ(Value(global[g::gp_key_jump]), Value(32769)) << c.name;
        EXPECT_EQ(Value(global[g::m_btn_place]), Value(1)) << c.name;
        EXPECT_EQ(Value(global[g::m_btn_look]), Value(2)) << c.name;
        EXPECT_EQ(Value(global[g::m_shop_scroll]), Value("m_scroll")) << c.name;
        // Written again with every member; the next start reads it cleanly and leaves it alone.
        std::string repaired = Read(kMapFile);
        Frame frame("test", nullptr, nullptr);
        Value map = Members(repaired);
        ASSERT_TRUE(qs::IsKind(map, qs::kMap)) << c.name << ": " << repaired;
        // A whole unknown member makes the count 73. Unknown members that were themselves damaged,
        // "x" and "deep", are dropped and leave it at 72.
        EXPECT_EQ(s::qs_map_size(map), Value(c.kept ? 73 : 72)) << c.name << ": " << repaired;
        EXPECT_FALSE(static_cast<bool>(s::qs_map_exists(map, "default"))) << c.name;
        s::qs_map_destroy(map);
        if (c.kept) {
            EXPECT_NE(repaired.find(c.kept), std::string::npos) << c.name << ": " << repaired;
        }
        int64_t age = Age(kMapFile);
        InitControls();
        EXPECT_EQ(Modified(kMapFile), age) << c.name;
        EXPECT_EQ(Read(kMapFile), repaired) << c.name;
        EXPECT_EQ(Value(global[g::kb_key_jump]), Value(c.jump)) << c.name;
    }
}

TEST_F(ControlMap, TheConsoleNeitherReadsNorWritesTheFile) {
    // The console's start is reached through the defaults alone: os_type cannot change here, so
    // its gamepad column is checked through the script the console runs.
    Frame frame("test", nullptr, nullptr);
    // The values differ from the ordinary defaults, so a mix-up of the two scripts shows: jump is
    // 32770 here against 32769, the shop 32772 against 32776.
    s::init_controls_defaults_switch();
    EXPECT_EQ(Value(global[g::gp_key_jump]), Value(32770));
    EXPECT_EQ(Value(global[g::gp_key_shopinout]), Value(32772));
    EXPECT_EQ(Value(global[g::gp_key_tankshoot]), Value(32771));
    EXPECT_EQ(Value(global[g::gp_key_tankshoot2]), Value(32775));
    EXPECT_EQ(Value(global[g::gp_key_b]), Value(32769));
}

TEST_F(ControlMap, ThePagesChoicesReachTheBindings) {
    Frame frame("test", nullptr, nullptr);
    s::init_controls_defaults();
    CInstance* made = Command_CreateInstance(0, 0, o::obj_controls_customizer.index);
    ASSERT_NE(made, nullptr);
    Value page = made->id;
    // Each row gets a code that names it, so a binding shows which row it was filled from: 103 can
    // only be row 3, and 130 row 30.
    for (int i = 0; i < 31; ++i) at(page)[v::kb][i] = 100 + i;
    at(page)[v::kb2][0] = 99;
    // The codes run 1, 2, 3 and start over, so row 9 holds 9 % 3 + 1 = 1. Row 10 is then
    // overwritten with the wheel's text.
    for (int i = 0; i < 11; ++i) at(page)[v::m][i] = i % 3 + 1;
    at(page)[v::m][10] = "m_scroll";
    // Sixteen codes repeat over the 28 rows, 32769 to 32784; row 14 gets 32769 + 14 = 32783.
    for (int i = 0; i < 28; ++i) at(page)[v::gp][i] = 32769 + i % 16;
    at(page)[v::gp1][0] = 32777;
    // The script reads the arrays of the instance it runs on, so it has to be called with the page
    // as self.
    TSL_WITH(page) { s::scr_set_controls_global(); }
    EXPECT_EQ(Value(global[g::kb_key_start1]), Value(100));
    EXPECT_EQ(Value(global[g::kb_key_jump]), Value(103));
    EXPECT_EQ(Value(global[g::kb_key_tankshoot]), Value(130));
    EXPECT_EQ(Value(global[g::kb_key_start2]), Value(99));
    EXPECT_EQ(Value(global[g::m_btn_flip]), Value(1));      // row 9
    EXPECT_EQ(Value(global[g::gp_axis_uivert]), Value(32783));   // row 14
    EXPECT_EQ(Value(global[g::gp_key_start2]), Value(32777));
    b::instance_destroy(page);
}

}  // namespace
}  // namespace controls_test
