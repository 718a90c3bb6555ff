// The "resource" object: built from the loaded asset tables when the game has the new object
// model, absent otherwise.
#include <map>
#include <string>

#include "core/game_data.h"
#include "objectmodel_fixture.h"

namespace {

// A RIFF WAVE image of one silent 16-bit sample, enough for the legacy sound table to hold it.
std::vector<uint8_t> SilentWave() {
    std::vector<uint8_t> w;
    // Appends exactly four bytes, so each tag must have four characters; "fmt " needs its trailing
    // space.
    auto text = [&](const char* s) { w.insert(w.end(), s, s + 4); };
    // Numbers are written low byte first, as RIFF requires.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back((uint8_t)(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { w.push_back((uint8_t)v); w.push_back((uint8_t)(v >> 8)); };
    // The size counts what follows it: 4 for "WAVE", 8 + 16 for the format chunk and 8 + 2 for the
    // data chunk, 38 in all. It must change if the sample data grows.
    text("RIFF"); u32(38); text("WAVE");
    // The byte rate 44100 is 22050 samples a second times 2 bytes for one 16-bit channel.
    text("fmt "); u32(16); u16(1); u16(1); u32(22050); u32(44100); u16(2); u16(16);
    text("data"); u32(2); u16(0);
    return w;
}

// Objects, sprites and sounds with empty slots and shared names across and within families.
datafile::GameDesc AssetGame(uint32_t flags) {
    datafile::GameDesc g;
    g.flags = flags;
    for (const char* name : {"obj_player", "", "obj_wall"}) {
        datafile::ObjectDesc o;
        o.name = name;
        // An empty name marks an absent entry that still takes up its slot, so "obj_wall" keeps
        // index 2.
        o.present = *name != 0;
        g.objects.push_back(o);
    }
    // "spr_twin" stands at 0 and 2 to test a clash within one family, and "shared" at 3 meets a
    // room of the same name below.
    for (const char* name : {"spr_twin", "", "spr_twin", "shared"}) {
        datafile::SpriteDesc s;
        s.name = name;
        s.present = *name != 0;
        g.sprites.push_back(s);
    }
    for (const char* name : {"snd_jump", "snd_land"}) {
        datafile::SoundDesc s;
        s.name = name;
        s.data = SilentWave();
        g.sounds.push_back(s);
    }
    datafile::BackgroundDesc bg;
    bg.name = "bg_sky";
    g.backgrounds.push_back(bg);
    datafile::PathDesc path;
    path.name = "pth_loop";
    path.points = {{0, 0, 100}, {10, 0, 100}};
    g.paths.push_back(path);
    datafile::TimeLineDesc absentLine;
    absentLine.present = false;
    datafile::TimeLineDesc line;
    line.name = "tl_intro";
    // The absent entry comes first, so "tl_intro" has index 1.
    g.timelines = {absentLine, line};
    datafile::ScriptDesc script;
    script.name = "scr_move";
    g.scripts.push_back(script);
    for (const char* name : {"rm_start", "shared"}) {
        datafile::RoomDesc room;
        room.name = name;
        g.rooms.push_back(room);
    }
    return g;
}

// The game is returned unstarted so that each test can start it with its own header flags.
std::unique_ptr<CodeTestGame> NewGame() {
    return std::make_unique<CodeTestGame>(std::vector<std::string>{"a"}, std::vector<std::string>{},
                                          std::vector<std::string>{}, std::vector<CodeScriptEntry>{});
}

}  // namespace

TEST(ResourceObject, NamesEveryExistingAssetWithItsIndex) {
    auto game = NewGame();
    ASSERT_TRUE(game->Start(AssetGame(HEADER_NEW_OBJECT_MODEL))) << game->Error();
    ASSERT_NE(JS_GlobalObject(), nullptr);

    RValue onGlobal = RValue_Unset();
    JS_GetOwnProperty(JS_GlobalObject(), &onGlobal, "resource");
    ASSERT_EQ(onGlobal.Kind(), VALUE_OBJECT);
    // Without the writable and configurable attributes, scripts can neither replace nor delete
    // "resource".
    EXPECT_EQ(onGlobal.flags & 7u, (uint32_t)JS_ENUMERABLE) << "enumerable only on the global object";
    QxObjectBase* resource = onGlobal.obj;
    EXPECT_STREQ(resource->className, "Object");
    EXPECT_EQ(resource->prototype, JS_ObjectPrototype());

    std::map<std::string, double> members;
    // The callback captures nothing and reaches the map through the context pointer. Every member
    // must be a plain number, the index of its asset.
    JS_ForEachOwnEnumerable(
        resource,
        [](const char* name, const RValue* value, void* ctx) {
            EXPECT_EQ(value->Kind(), VALUE_REAL) << name;
            (*static_cast<std::map<std::string, double>*>(ctx))[name] = value->real;
        },
        &members);
    const std::map<std::string, double> expected = {
        {"obj_player", 0}, {"obj_wall", 2},   // the empty object slot adds nothing
        {"spr_twin", 2},                       // the higher index of one family wins
        {"snd_jump", 0}, {"snd_land", 1},
        {"bg_sky", 0},
        {"pth_loop", 0},
        {"tl_intro", 1},
        {"scr_move", 0},
        {"rm_start", 0},
        {"shared", 1},                         // the room, added after the sprite 3 of that name
    };
    // Comparing whole maps also catches members that should not exist, such as one for an empty
    // slot.
    EXPECT_EQ(members, expected);

    for (const auto& [name, index] : expected) {
        RValue member = RValue_Unset();
        JS_GetOwnProperty(resource, &member, name.c_str());
        EXPECT_EQ(member.flags & 7u, (uint32_t)JS_ENUMERABLE) << name << " is read-only and fixed";
    }
}

TEST(ResourceObject, NotMadeWithoutTheObjectModel) {
    auto game = NewGame();
    ASSERT_TRUE(game->Start(AssetGame(0))) << game->Error();
    EXPECT_FALSE(g_NewObjectModel);
    EXPECT_EQ(JS_ObjectPrototype(), nullptr);
    // A global object may or may not exist without the object model; if there is one, it must not
    // have the member.
    if (QxObjectBase* global = JS_GlobalObject()) {
        RValue member = RValue_Unset();
        JS_GetOwnProperty(global, &member, "resource");
        EXPECT_EQ(member.Kind(), VALUE_UNSET);
    }
}
