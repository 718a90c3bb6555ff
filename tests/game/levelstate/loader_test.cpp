// The level-state loader in the campaign room: where the document comes from and what a bad one
// leaves, the terrain rebuilt from its picture, the physics particles a load deletes, the flags the
// cleared and re-created parts see, and what the load leaves standing.
#include <filesystem>
#include <vector>

#include "game/levelstate/campaign_room.h"
#include "graphics/image_codecs.h"

namespace levelstate_test {
namespace {

namespace fs = std::filesystem;

class Loader : public CampaignRoom {
protected:
    void SetUp() override {
        CampaignRoom::SetUp();
        if (HasFatalFailure()) return;
        Build();
    }
    static std::string Text(const Value& map) { return Value(s::qs_json_encode(map)).Text(); }
};

// Memory first, then the file; what is not the game's own whole document changes nothing.
TEST_F(Loader, TheDocumentComesFromMemoryOrTheFileAndABadOneChangesNothing) {
    enum Prior { kInMemory, kEmptiedAndFile, kNothing, kByteChanged, kResignedWithoutStatic };
    struct Case {
        const char* name;
        Prior prior;
        Lines said;
        bool loads;
    };
    const Case cases[] = {
        {"a document in memory, the file corrupt", kInMemory, {"levelstate qsmap found", "level loaded"}, true},
        {"an emptied map and a file", kEmptiedAndFile, {"save found", "curlvl 7", "level loaded"}, true},
        {"nothing at all", kNothing, {"no save"}, false},
        {"one byte of the file changed", kByteChanged, {"save found", "curlvl 7", "bad save"}, false},
        {"a re-signed document without \"statobj\"",
         kResignedWithoutStatic,
         {"save found", "curlvl 7", "[Level] refused savegames/leveldata_7.dat: \"statobj\" missing", "bad save"},
         false},
    };
    for (const Case& c : cases) {
        global[g::levelstate_sp][kLevel] = 0;
        fs::remove(files.Path(StateFile(kLevel)));
        const Lines saved = AsRestored();
        Value emptied;
        if (c.prior != kNothing) {
            Save(kLevel, 1, true);
            const std::string file = files.Read(StateFile(kLevel));
            if (c.prior == kInMemory) files.Write(StateFile(kLevel), "{\"statobj\":1}#0#");
            if (c.prior == kEmptiedAndFile) {
                emptied = Entry(kLevel);
                s::qs_map_clear(emptied);
            }
            if (c.prior == kByteChanged || c.prior == kResignedWithoutStatic) global[g::levelstate_sp][kLevel] = 0;
            if (c.prior == kByteChanged) {
                std::string changed = file;
                changed[changed.find("312")] = '4';
                files.Write(StateFile(kLevel), changed);
            }
            if (c.prior == kResignedWithoutStatic) {
                Value document = s::scr_load_map_json_secure(StateFile(kLevel).c_str());
                s::qs_map_delete(document, "statobj");
                s::scr_save_map_json_secure(document, StateFile(kLevel).c_str());
                s::qs_map_destroy(document);
            }
        }
        Disturb();
        const Snapshot before = Instances();
        const Value entryBefore = Entry(kLevel);
        at(Control())[v::loading] = 0;

        EXPECT_EQ(Said([&] { Load(kLevel); }), c.said) << c.name;
        EXPECT_EQ(at(Control())[v::loading], Value(1)) << c.name;
        if (c.loads) {
            EXPECT_EQ(LevelParts(), saved) << c.name;
            EXPECT_TRUE(s::qs_exists(Entry(kLevel), 1) && !s::qs_map_empty(Entry(kLevel))) << c.name;
        } else {
            EXPECT_EQ(Instances(), before) << c.name << ": the room as it was";
            EXPECT_TRUE(Same(Entry(kLevel), entryBefore)) << c.name;
        }
        if (c.prior == kEmptiedAndFile) {
            EXPECT_FALSE(s::qs_exists(emptied, 1)) << "the emptied map the file's document replaced is freed";
            // The next load takes the document the file gave from memory.
            EXPECT_EQ(Said([&] { Load(kLevel); }), (Lines{"levelstate qsmap found", "level loaded"}));
        }
        EXPECT_EQ(global[g::reloading_level], Value(0)) << c.name;
        EXPECT_EQ(global[g::loading_custom_level], Value(0)) << c.name;
    }
}

// A terrain comes back as its picture shows it, whatever its object's own sprite: solid where the
// picture is opaque, open where it is clear, on both sides of the hole's edge.
TEST_F(Loader, ATerrainIsSolidWhereItsPictureIsOpaque) {
    // A 480 x 360 picture (the banana's grid) with a clear disc of radius 100 about (240, 168).
    std::vector<uint32_t> pixels(480 * 360);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 480; ++x) {
            double dx = x - 240, dy = y - 168;
            pixels[(size_t)(y * 480 + x)] = dx * dx + dy * dy < 100.0 * 100.0 ? 0x00000000u : 0xff3080c0u;
        }
    ASSERT_TRUE(write_png_file("spr_destruct_7_0.png", pixels.data(), 480, 360));
    levels_test::LevelDoc doc;
    doc.Add({"destobj", "destobjx", "destobjy", "destobjspr"}, {"obj_destruct_banana", 960, 480, "spr_destruct_7_0.png"});
    global[g::levelstate_sp][kLevel] = doc.map;
    Load(kLevel);
    global[g::levelstate_sp][kLevel] = 0;

    Value terrain = b::instance_find(o::obj_destruct_banana, 0);
    ASSERT_TRUE(b::instance_exists(terrain));
    auto t = at(terrain);
    EXPECT_NE(t[v::sprite_index], b::object_get_sprite(o::obj_destruct_banana));
    // Grid points 24 px apart along the row through the disc's centre (y 168, row 7).
    struct Point {
        int i, j;
        double density;
    };
    const Point points[] = {
        {10, 7, 0},  // the centre
        {13, 7, 0},  // 72 px out
        {14, 7, 0},  // 96 px out: just inside the edge
        {15, 7, 1},  // 120 px out: just outside
        {6, 7, 0},   // 96 px out on the other side
        {5, 7, 1},   // 120 px out on the other side
        {10, 2, 1},  // above the disc
        {0, 0, 1},   // the corner
    };
    for (const Point& p : points) {
        Value g = t[v::grid_index][p.i][p.j];
        EXPECT_EQ(t[v::density][g], Value(p.density)) << p.i << ", " << p.j;
    }
}

// Without a picture that fits, under a name the level state writes, the terrain is built again
// whole from its object's own sprite.
TEST_F(Loader, ATerrainWithoutAFittingPictureIsRebuiltWhole) {
    Value whole = Place(o::obj_destruct_banana, 240, 240);
    const Value triangles = at(whole)[v::triangles];
    b::instance_destroy(whole);
    std::vector<uint32_t> big((size_t)4096 * 4096, 0xff000000u);
    ASSERT_TRUE(write_png_file("spr_destruct_7_1.png", big.data(), 4096, 4096));
    // A picture of the banana's own size, empty: taken, it would leave no terrain at all.
    std::vector<uint32_t> clear((size_t)480 * 360, 0);
    struct Case {
        const char* picture;
        bool fits;   // a clear picture of the grid's size stands under the name
        const char* refusal;
    };
    const Case cases[] = {
        {"spr_destruct_7_0.png", false, nullptr},   // missing
        {"spr_destruct_7_1.png", false, "picture \"spr_destruct_7_1.png\" is no PNG of the terrain's 480 x 360 pixels"},
        {"spr_destruct_7_.png", true, "picture \"spr_destruct_7_.png\" is no name a level saver writes"},
        {"spr_destruct__0.png", true, "picture \"spr_destruct__0.png\" is no name a level saver writes"},
        {"spr_destruct_7_0_1.png", true, "picture \"spr_destruct_7_0_1.png\" is no name a level saver writes"},
    };
    for (const Case& c : cases) {
        if (c.fits) {
            ASSERT_TRUE(write_png_file(c.picture, clear.data(), 480, 360)) << c.picture;
        }
        levels_test::LevelDoc doc;
        doc.Add({"destobj", "destobjx", "destobjy", "destobjspr"}, {"obj_destruct_banana", 960, 480, c.picture});
        global[g::levelstate_sp][kLevel] = doc.map;
        Lines said = Said([&] { Load(kLevel); });
        global[g::levelstate_sp][kLevel] = 0;
        Lines expected = {"levelstate qsmap found", "level loaded"};
        if (c.refusal) expected.insert(expected.begin() + 1, std::string("[Level] refused level 7's state in memory: ") + c.refusal);
        EXPECT_EQ(said, expected) << c.picture;
        Value terrain = b::instance_find(o::obj_destruct_banana, 0);
        ASSERT_TRUE(b::instance_exists(terrain)) << c.picture;
        EXPECT_EQ(at(terrain)[v::sprite_index], b::object_get_sprite(o::obj_destruct_banana)) << c.picture;
        EXPECT_EQ(at(terrain)[v::triangles], triangles) << c.picture;
    }
}

// The main loader deletes the liquid within twice the room's size of its centre, the older one
// within the room's size; beyond, the particles stay.
TEST_F(Loader, LiquidIsDeletedWithinTheLoadersReach) {
    struct Case {
        const char* name;
        bool older;
        double reach;   // in room sizes from the centre
    };
    const Case cases[] = {{"the loader", false, 2}, {"the older loader", true, 1}};
    const double cx = kRoomW / 2, cy = kRoomH / 2;
    for (const Case& c : cases) {
        Save(kLevel, 1, true);
        b::physics_particle_delete_region_box(cx, cy, 1e6, 1e6);
        game.Step(1);
        ASSERT_EQ(harness::CallBuiltin("physics_particle_count"), Value(0)) << c.name;
        // Four particles just inside the reach, one on each side, and four just beyond.
        for (double f : {0.95, 1.05})
            for (auto [sx, sy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                b::physics_particle_create(0, cx + sx * f * c.reach * kRoomW, cy + sy * f * c.reach * kRoomH, 0, 0,
                                           16777215, 1, 0);
        ASSERT_EQ(harness::CallBuiltin("physics_particle_count"), Value(8)) << c.name;
        TSL_WITH(Control()) {
            if (c.older) s::load_sp_track_backup(kLevel);
            else s::scr_load_sp_track_json(kLevel);
        }
        game.Step(1);
        EXPECT_EQ(harness::CallBuiltin("physics_particle_count"), Value(4)) << c.name;
    }
}

// The parts a load clears see both flags at 1 in their Destroy events, and those it makes in their
// Create events; an object outside the nine cleared ones stays.
TEST_F(Loader, ClearedAndRecreatedPartsSeeTheFlagsAndOthersStay) {
    FlagProbe probe;
    Value stays = Place(o::obj_view_control, 0, 0);
    b::instance_create_layer(800, 800, "instances", probe.Index());
    Save(kLevel, 1, false);
    FlagProbe::Seen().clear();
    Load(kLevel);
    using Sight = FlagProbe::Sight;
    EXPECT_EQ(FlagProbe::Seen(), (std::vector<Sight>{{EV_DESTROY, 1, 1}, {EV_CREATE, 1, 1}}));
    EXPECT_EQ(ListOf(Entry(kLevel), "statobj").back(), FlagProbe::kName);
    EXPECT_TRUE(b::instance_exists(stays));
    EXPECT_EQ(global[g::loading_custom_level], Value(0));
    EXPECT_EQ(global[g::reloading_level], Value(0));
}

}  // namespace
}  // namespace levelstate_test
