// The level map loader and its entry points in the editor room: what a load clears and keeps, the
// background it puts back, a terrain without its picture, and when the controller's room start
// loads a level (the level file of the index, the host's level text, the editor's own map); and
// the angle a turned part it loads is drawn at while the world stands, and a turned UFO's once it steps.
#include <cmath>
#include <filesystem>

#include "game/levels/level_room.h"
#include "graphics/batch.h"
#include "graphics/null/recording_device.h"
#include "harness/builtin_spy.h"

namespace levels_test {
namespace {

namespace fs = std::filesystem;

// The angles instances are drawn at by `draw_self` in the frames stepped while it watches, read from
// the quad each sends to the recording device: the direction of its top edge, in degrees
// anticlockwise as the game turns its pictures.
class DrawnAngles {
public:
    DrawnAngles() {
        Self() = this;
        original_ = TakeOverBuiltin("draw_self", &Draw);
    }
    ~DrawnAngles() {
        Function_TakeOver("draw_self", original_);
        Self() = nullptr;
    }
    DrawnAngles(const DrawnAngles&) = delete;
    DrawnAngles& operator=(const DrawnAngles&) = delete;
    // The angle `id` was last drawn at, or none (NaN) since the last Clear.
    double Of(const Value& id) const {
        double angle = std::nan("");
        for (const auto& [who, drawn] : seen_)
            if (who == id.Real()) angle = drawn;
        return angle;
    }
    void Clear() { seen_.clear(); }

private:
    static DrawnAngles*& Self() {
        static DrawnAngles* spy = nullptr;
        return spy;
    }
    static void Draw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        DrawnAngles* spy = Self();
        RecordingDevice* device = RecordingDevice_Get();
        if (!device) {
            spy->original_(result, self, other, argc, args);
            return;
        }
        GR_Batch_Flush();
        device->SetRecording(true);
        device->ClearRecords();
        spy->original_(result, self, other, argc, args);
        GR_Batch_Flush();
        const std::vector<uint8_t>& bytes = device->VertexBytes();
        if (bytes.size() >= 2 * sizeof(VertexTextured)) {
            // A sprite's quad starts at its top-left corner, then its top-right.
            const VertexTextured* v = reinterpret_cast<const VertexTextured*>(bytes.data());
            double angle = std::atan2(-(v[1].y - v[0].y), v[1].x - v[0].x) * 180 / M_PI;
            spy->seen_.push_back({(double)self->id, angle < -0.5 ? angle + 360 : angle});
        }
        device->ClearRecords();
        device->SetRecording(false);
    }
    BuiltinFunction original_ = nullptr;
    std::vector<std::pair<double, double>> seen_;
};

class Loader : public EditorRoom {
protected:
    void Load(const Value& document) {
        TSL_WITH(editor) { s::scr_load_custom_level_json(document); }
    }
    // The controller's room-start event, as the room's start runs it.
    static void RoomStart() {
        TSL_WITH(o::obj_control) { tsl_Object_obj_control_Other_4(Frame::Current()->self.p, Frame::Current()->self.p); }
    }
    static Value Layer(const char* name) { return b::layer_get_id(name); }
    static Value Element(const char* name) { return b::layer_background_get_id(Layer(name)); }
    // The level "mine" with one platform, saved and indexed; its parts are then gone from the room.
    void SaveMine() {
        Place(o::obj_platform_2x1, 600, 504);
        Save("mine", 1);
        TSL_WITH(o::obj_control) { s::scr_index_custom_levels(); }
        ASSERT_EQ(global[g::custom_levelname][0], Value("mine"));
        global[g::currentlevel] = 0;
        TSL_WITH(o::obj_platform_2x1) { b::instance_destroy(); }
    }
};

// An empty map clears the nine objects' instances with their destroy events quiet, makes nothing,
// and leaves every other instance.
TEST_F(Loader, AnEmptyMapClearsTheLevelAndMakesNothing) {
    for (ObjectId part : {o::obj_platform_1x1, o::obj_checkpoint_1, o::obj_stay_fire, o::obj_glassblock,
                          o::obj_destruct_mountain, o::obj_platform_startpos})
        Place(part, 600, 504);
    Value other = Place(o::obj_view_control, 0, 0);
    game.Step(2);
    TSL_WITH(o::obj_control) { target::self[v::playingcustom] = 0; }
    LevelDoc empty;
    Load(empty.map);
    EXPECT_TRUE(LevelParts().empty());
    EXPECT_TRUE(b::instance_exists(other));
    EXPECT_EQ(b::instance_number(o::obj_glass_debris), Value(0)) << "a glass block cleared by a load leaves no shards";
    EXPECT_EQ(global[g::reloading_level], Value(0));
    EXPECT_EQ(game.Get(o::obj_control, v::playingcustom), Value(1));
}

TEST_F(Loader, TheBackgroundComesBackOnlyWhenTheMapSavedOne) {
    const Value mainBefore = b::layer_background_get_blend(Element("Background"));
    const Value spriteBefore = b::layer_background_get_sprite(Element("parallax1"));
    LevelDoc unsaved;
    unsaved.Set("spr1", "spr_bg_640").Set("bg_maincol", 255);
    Load(unsaved.map);
    EXPECT_EQ(b::layer_background_get_blend(Element("Background")), mainBefore) << "bgsaved 0";
    EXPECT_EQ(b::layer_background_get_sprite(Element("parallax1")), spriteBefore) << "bgsaved 0";

    // The clear comes first: a map without a main colour leaves the default one.
    LevelDoc noMain;
    noMain.Set("bgsaved", 1);
    Load(noMain.map);
    EXPECT_EQ(b::layer_background_get_blend(Element("Background")), Value(16763749));

    LevelDoc saved;
    saved.Set("bgsaved", 1).Set("bg_maincol", 255).Set("spr1", "spr_bg_640").Set("col1", 65280).Set("sc1", 2);
    saved.Set("st1", 1).Set("a1", 0.5).Set("bg1x", 40).Set("bg1y", -20).Set("spr2", "<undefined>");
    Load(saved.map);
    EXPECT_EQ(b::layer_background_get_blend(Element("Background")), Value(255));
    Value p1 = Element("parallax1");
    EXPECT_EQ(b::layer_background_get_sprite(p1), b::asset_get_index("spr_bg_640"));
    EXPECT_EQ(b::layer_background_get_blend(p1), Value(65280));
    EXPECT_EQ(b::layer_background_get_xscale(p1), Value(2));
    EXPECT_EQ(b::layer_background_get_yscale(p1), Value(2)) << "the one scale sets both";
    EXPECT_EQ(b::layer_background_get_stretch(p1), Value(1));
    EXPECT_EQ(b::layer_background_get_alpha(p1), Value(0.5));
    EXPECT_EQ(b::layer_get_x(Layer("parallax1")), Value(40));
    EXPECT_EQ(b::layer_get_y(Layer("parallax1")), Value(-20));
    EXPECT_EQ(b::layer_background_get_sprite(Element("parallax2")), Value(-1)) << "a layer saved without a sprite";
    EXPECT_EQ(b::layer_background_get_sprite(Element("parallax3")), b::asset_get_index("spr_bg_649"))
        << "values the map does not hold change nothing";
}

// Without its picture file a terrain shows its object's sprite and its whole, uncarved shape.
TEST_F(Loader, ATerrainWhosePictureIsGoneIsBuiltWhole) {
    Value whole = Place(o::obj_destruct_mountain, 240, 240);
    const Value triangles = at(whole)[v::triangles];
    b::instance_destroy(whole);
    LevelDoc doc;
    doc.Add({"destobj", "destobjx", "destobjy", "destobjspr"}, {"obj_destruct_mountain", 960, 480, "spr_destruct_7.png"});
    Load(doc.map);
    Value terrain = b::instance_find(o::obj_destruct_mountain, 0);
    ASSERT_TRUE(b::instance_exists(terrain));
    EXPECT_EQ(at(terrain)[v::sprite_index], b::object_get_sprite(o::obj_destruct_mountain));
    EXPECT_EQ(at(terrain)[v::triangles], triangles);
}

// A level of the index whose file has gone leaves the room as it is and the load pending.
TEST_F(Loader, ALevelWhoseFileIsGoneStaysPending) {
    SaveMine();
    fs::remove(files.Path("my_levels/mine.dat"));
    Value standing = Place(o::obj_platform_1x1, 312, 504);
    global[g::loading_custom_level] = 1;
    RoomStart();
    EXPECT_TRUE(b::instance_exists(standing));
    EXPECT_EQ(global[g::loading_custom_level], Value(1));
}

// After a test drive the room is rebuilt from the editor's own map, which stays alive.
TEST_F(Loader, ATestDriveEndsWithTheLevelAsItWasSaved) {
    Value painted = Place(o::obj_platform_1x1, 312, 504);
    at(painted)[v::col] = 255;
    Place(o::obj_checkpoint_1, 1000, 300);
    auto before = LevelParts();
    Save("Save");
    Value map = EditorMap();
    b::instance_destroy(painted);
    Place(o::obj_ramp_3x1, 900, 600);
    global[g::loading_custom_level] = 1;
    TSL_WITH(editor) { s::scr_load_temp_custom_level("Save"); }
    EXPECT_EQ(LevelParts(), before);
    EXPECT_TRUE(s::qs_exists(map, 1));
    EXPECT_TRUE(Same(EditorMap(), map));
    EXPECT_EQ(global[g::loading_custom_level], Value(0));
}

// A host's level text is loaded once, at the room start that finds a load pending; the next
// pending start without a text loads the level of the index.
TEST_F(Loader, AHostsLevelTextIsLoadedOnceAtAPendingRoomStart) {
    SaveMine();
    LevelDoc host;
    host.Add({"statobj", "statobjx", "statobjy"}, {"obj_platform_6x1", 960, 600});
    global[g::custom_level_json_str] = host.Text().c_str();
    global[g::loading_custom_level] = 0;
    RoomStart();
    EXPECT_TRUE(LevelParts().empty()) << "no load is pending";

    global[g::loading_custom_level] = 1;
    RoomStart();
    EXPECT_EQ(b::instance_number(o::obj_platform_6x1), Value(1));
    EXPECT_TRUE(is_undefined(global[g::custom_level_json_str].Peek()));
    EXPECT_EQ(global[g::loading_custom_level], Value(0));

    global[g::loading_custom_level] = 1;
    RoomStart();
    EXPECT_EQ(b::instance_number(o::obj_platform_6x1), Value(0));
    EXPECT_EQ(b::instance_number(o::obj_platform_2x1), Value(1)) << "the level of the index";
}

// A turned UFO, the dynamic special part, loaded while the physics world stands (the editor with
// its page open, a race held for its count-down) is drawn at its turn from the first frame: its
// drawn angle follows its body only when the world next steps, and it stood unturned until then.
TEST_F(Loader, ATurnedDynamicPartLoadedWhileTheWorldStandsIsDrawnTurned) {
    struct Case {
        const char* what;
        bool editing;
    };
    const Case cases[] = {{"in the editor, its world held by its page", true}, {"in a race's count-down", false}};
    Value ufo = Place(o::obj_ufo, 960, 400);
    at(ufo)[v::cat] = 3;
    at(ufo)[v::part] = 8;
    at(ufo)[v::rot] = 90;
    at(ufo)[v::phy_rotation] = -90;   // as placement turns it
    Place(o::obj_platform_startpos, 312, 900);
    Place(o::obj_platform_finish, 1464, 900);
    Save("turned", 1);
    TSL_WITH(o::obj_control) { s::scr_index_custom_levels(); }
    ASSERT_EQ(global[g::custom_levelname][0], Value("turned"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The world stands: the editor's pause key and the race's hold at its start both pause it.
        global[g::pause] = 1;
        if (!c.editing) {
            global[g::leveledit] = 0;
            global[g::gamemode] = "alltogether";
            b::instance_create_layer(0, 0, "instances", o::obj_togethermode_readytimer);
        }
        global[g::currentlevel] = 0;
        global[g::loading_custom_level] = 1;
        TSL_WITH(o::obj_control) { s::scr_load_custom_level(0); }
        ASSERT_EQ(global[g::loading_custom_level], Value(0)) << "loaded";
        ASSERT_EQ(b::instance_number(o::obj_ufo), Value(1));
        const Value loaded = b::instance_find(o::obj_ufo, 0);
        // The angle it is drawn at in each of the first ten frames, to the degree.
        DrawnAngles drawn;
        std::vector<double> angles;
        for (int frame = 0; frame < 10; ++frame) {
            drawn.Clear();
            game.Step(1);
            ASSERT_TRUE(c.editing || b::instance_exists(o::obj_togethermode_readytimer)) << "still counting down";
            ASSERT_NEAR(Value(at(loaded)[v::phy_rotation]).Real(), -90, 1e-3) << "the world stood, frame " << frame;
            angles.push_back(std::round(drawn.Of(loaded)) + 0.0);
        }
        EXPECT_EQ(angles, std::vector<double>(10, 90)) << "the angles it is drawn at";
        TSL_WITH(o::obj_togethermode_readytimer) { b::instance_destroy(); }
    }
}

// Turned UFOs loaded in the editor and for a race keep their turns once the world steps: drawn and
// held turned frame after frame while they hover. (Their sliders, made before the load turned
// them, took them back upright in the first step.)
TEST_F(Loader, TurnedUfosLoadedKeepTheirTurnsOnceTheWorldSteps) {
    const double turns[] = {90, 180, 270};
    for (int i = 0; i < 3; ++i) {
        Value ufo = Place(o::obj_ufo, 480 + 480 * i, 400);
        at(ufo)[v::cat] = 3;
        at(ufo)[v::part] = 8;
        at(ufo)[v::rot] = turns[i];
        at(ufo)[v::phy_rotation] = -turns[i];   // as placement turns it
    }
    Place(o::obj_platform_startpos, 312, 900);
    Place(o::obj_platform_finish, 1464, 900);
    Save("turned", 1);
    TSL_WITH(o::obj_control) { s::scr_index_custom_levels(); }
    ASSERT_EQ(global[g::custom_levelname][0], Value("turned"));
    for (bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "in the editor" : "in a race");
        if (!editing) {
            global[g::leveledit] = 0;
            global[g::gamemode] = "alltogether";
        }
        global[g::pause] = 0;
        global[g::currentlevel] = 0;
        global[g::loading_custom_level] = 1;
        TSL_WITH(o::obj_control) { s::scr_load_custom_level(0); }
        ASSERT_EQ(global[g::loading_custom_level], Value(0)) << "loaded";
        ASSERT_EQ(b::instance_number(o::obj_ufo), Value(3));
        std::vector<Value> ufos;
        for (int i = 0; i < 3; ++i) ufos.push_back(b::instance_find(o::obj_ufo, i));
        std::sort(ufos.begin(), ufos.end(),
                  [](const Value& a, const Value& b) { return Value(at(a)[v::x]).Real() < Value(at(b)[v::x]).Real(); });
        // The angles each is drawn at and its body holds over five seconds, to the degree, and how
        // far it hovered.
        DrawnAngles drawn;
        std::vector<std::vector<double>> angles(3), bodies(3);
        std::vector<double> travel(3, 0);
        for (int frame = 0; frame < 150; ++frame) {
            drawn.Clear();
            game.Step(1);
            for (int i = 0; i < 3; ++i) {
                auto u = at(ufos[i]);
                angles[i].push_back(std::round(drawn.Of(ufos[i])) + 0.0);
                bodies[i].push_back(std::round(std::fmod(-Value(u[v::phy_rotation]).Real() + 720, 360)) + 0.0);
                travel[i] = std::max(travel[i], std::fabs(Value(u[v::y]).Real() - 400));
            }
        }
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("turned " + std::to_string((int)turns[i]));
            EXPECT_EQ(angles[i], std::vector<double>(150, turns[i])) << "the angles it is drawn at";
            EXPECT_EQ(bodies[i], std::vector<double>(150, turns[i])) << "its body's turns";
            EXPECT_GT(travel[i], 100) << "it hovered";
        }
    }
}

}  // namespace
}  // namespace levels_test
