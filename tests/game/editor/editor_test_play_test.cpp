// Test play in the small editor room: the refusal without a start or a finish, the way in (the
// race state, the view, the copy kept only in memory, the car at the start), the car's return at
// the last checkpoint, and the way out with the level as it stood before the drive.
#include <dirent.h>

#include <algorithm>
#include <array>
#include <set>

#include "editor_room.h"

namespace editor_test {
namespace test_play {

class TestPlay : public EditorRoom {
protected:
    void Course() {
        Place(o::obj_platform_startpos, 312, 600, 7, 0);
        Place(o::obj_platform_6x1, 720, 576, 0, 3);
        Place(o::obj_platform_6x1, 1008, 576, 0, 3);
        Place(o::obj_platform_finish, 1416, 600, 7, 1);
    }
    std::set<std::string> Levels() const {
        std::set<std::string> out;
        if (DIR* dir = opendir(files.Path("my_levels").c_str())) {
            while (dirent* e = readdir(dir))
                if (e->d_name[0] != '.') out.insert(e->d_name);
            closedir(dir);
        }
        return out;
    }
    // Each part's object and place, sorted.
    static std::vector<std::array<double, 3>> Parts() {
        std::vector<std::array<double, 3>> out;
        for (ObjectId object : {o::obj_platform_startpos, o::obj_platform_6x1, o::obj_platform_finish})
            TSL_WITH(object) {
                out.push_back({Value(target::self[v::object_index]).Real(), Value(target::self[v::x]).Real(),
                               Value(target::self[v::y]).Real()});
            }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(TestPlay, RefusedWithoutAStartOrAFinish) {
    Settle();
    TSL_WITH(editor) s::scr_test_level();
    EXPECT_EQ(Ed(v::cat), Value(7));
    EXPECT_EQ(Ed(v::part), Value(0)) << "no start: the start";
    EXPECT_EQ(Ed(v::partchosen), Value(1));
    EXPECT_EQ(Ed(v::remind_start), Value(1));
    Place(o::obj_platform_startpos, 312, 600, 7, 0);
    TSL_WITH(editor) s::scr_test_level();
    EXPECT_EQ(Ed(v::part), Value(1)) << "only a start: the finish";
    EXPECT_EQ(Ed(v::testing), Value(0));
    EXPECT_EQ(Ed(v::levelmap), Value(0)) << "nothing kept";
    EXPECT_EQ(Levels(), std::set<std::string>()) << "nothing saved";

    // By the test key, with an empty hand: the choice stays shut for three steps.
    at(editor)[v::partchosen] = 0;
    game.Step(6);
    PointAt(900, 300);
    Tap(kKeyE);
    EXPECT_EQ(Ed(v::canselect), Value(0));
    game.Step(2);
    EXPECT_EQ(Ed(v::canselect), Value(0));
    game.Step(1);
    EXPECT_EQ(Ed(v::canselect), Value(1));
}

TEST_F(TestPlay, InAndOutWithTheLevelAsItStood) {
    Settle();
    Course();
    game.Step(2);
    std::vector<std::array<double, 3>> before = Parts();
    ASSERT_EQ(before.size(), 4u);
    Value camera = global[g::view_camera][0];
    at(o::obj_camera)[v::zm] = 1;
    game.Step(2);
    std::set<std::string> levels = Levels();

    PointAt(900, 300);
    Tap(kKeyE);
    ASSERT_EQ(Ed(v::testing), Value(1));
    Value turn = game.Get(o::obj_control, v::turntime);
    EXPECT_TRUE(turn.Kind() == VALUE_INT64) << "a 64-bit integer";
    EXPECT_EQ(turn, Value(10000000000.0));
    EXPECT_EQ(game.Global(g::mouseactive), Value(0));
    EXPECT_EQ(game.Global(g::checkpointcount), Value(Count(o::obj_checkpoint_parent) - 1));
    EXPECT_EQ(Value(b::camera_get_view_width(camera)), Value(1920));
    EXPECT_EQ(Value(b::camera_get_view_height(camera)), Value(1080));
    EXPECT_EQ(game.Get(o::obj_camera, v::zm), Value(1)) << "the zoom switch kept";
    EXPECT_EQ(Levels(), levels) << "nothing written";
    EXPECT_TRUE(s::qs_exists(Ed(v::levelmap), 1));

    ASSERT_EQ(Count(o::obj_player), 1);
    Value car = b::instance_find(o::obj_player, 0);
    // Made at the start marker (the drive has already begun to move it).
    EXPECT_EQ(game.Get(o::obj_player, v::xstart), game.Get(o::obj_start1, v::x));
    EXPECT_EQ(game.Get(o::obj_player, v::ystart), game.Get(o::obj_start1, v::y));
    EXPECT_EQ(game.Global(g::player)[0], car);
    Value model = game.Global(g::playercartype)[0];
    EXPECT_EQ(game.Global(g::car_locked)[model], Value(0));
    Value colour = game.Global(g::playercolour)[0];
    bool listed = false;
    for (int k = 7; k <= 10; ++k) listed = listed || colour == game.Global(g::colour)[k];
    EXPECT_TRUE(listed);
    EXPECT_EQ(game.Global(g::gamemode), Value("farfaraway"));
    EXPECT_EQ(Ed(v::cat), Value(99));
    {
        // While it runs the GUI shows only the way out: "stop testing" at (150, 980), the key's
        // cap ending at (120, 980).
        CallRecorder r({"draw_text_transformed_color", "draw_sprite_ext"});
        game.Step(1);
        bool text = false, key = false;
        for (const RecordedCall& c : CallsOf(r, "draw_text_transformed_color", editor))
            text = text || (c.Arg(0) == 150 && c.Arg(1) == 980 && std::string(Value(c.args[2]).Text()) == "stop testing");
        std::vector<RecordedCall> sprites = CallsOf(r, "draw_sprite_ext", editor);
        for (const RecordedCall& c : sprites)
            key = key || (c.Arg(0) == 494 && c.Arg(3) == 980 && c.Arg(2) + (28 + 20 * (c.Arg(1) + 1)) / 2 == 120);
        EXPECT_TRUE(text);
        EXPECT_TRUE(key);
        for (const RecordedCall& c : sprites) EXPECT_EQ(c.Arg(3), 980) << "nothing else: sprite " << c.Arg(0);
    }

    // Destroyed past checkpoint 2, it comes back 72 above it.
    Value mark = b::instance_create_layer(900, 500, "instances", o::obj_start2);
    global[g::checkpoint][2] = mark;
    global[g::mycheckpoint][0] = 2;
    TSL_WITH(o::obj_player) b::instance_destroy();
    game.Step(1);
    ASSERT_EQ(Count(o::obj_player), 1);
    EXPECT_EQ(game.Get(o::obj_player, v::xstart), Value(900));
    EXPECT_EQ(game.Get(o::obj_player, v::ystart), Value(428));
    b::instance_destroy(mark);

    // The drive moves a platform and leaves debris; leaving puts everything back.
    TSL_WITH(o::obj_platform_6x1) {
        target::self[v::phy_position_x] = Value(target::self[v::phy_position_x]) + 40;
        break;
    }
    b::instance_create_layer(700, 300, "instances", o::obj_particle_debrissmall);
    game.Step(1);
    Tap(kKeyE);
    EXPECT_EQ(Ed(v::testing), Value(0));
    game.Step(1);
    EXPECT_EQ(Count(o::obj_player), 0);
    EXPECT_EQ(Count(o::obj_particle_debrissmall), 0);
    EXPECT_EQ(game.Global(g::mouseactive), Value(1));
    EXPECT_EQ(game.Global(g::finished)[0], Value(0));
    EXPECT_EQ(Parts(), before);
    EXPECT_TRUE(s::qs_exists(Ed(v::levelmap), 1)) << "the copy stays";
    EXPECT_EQ(Levels(), levels);
}

// A part under the pointer as the drive begins offers its pick-up line; the drive puts the level
// back with new instances of the parts, and the pointer over no part afterwards offers the choose
// line again (the pick-up line stood, "pick up" and "delete" over nothing).
TEST_F(TestPlay, AfterADriveThePointerOverNoPartOffersNoPickUp) {
    Settle();
    Course();
    game.Step(2);
    PointAt(900, 300);
    game.Step(1);
    const double gx = Value(global[g::mouse_game_x]).Real(), gy = Value(global[g::mouse_game_y]).Real();
    Place(o::obj_platform_6x1, gx, gy, 0, 3);
    game.Step(2);
    ASSERT_EQ(Ed(v::pickingup), Value(1)) << "the part under the pointer offers its pick-up";
    Tap(kKeyE);
    ASSERT_EQ(Ed(v::testing), Value(1));
    game.Step(2);
    Tap(kKeyE);
    ASSERT_EQ(Ed(v::testing), Value(0));
    // Away from the part, and from the tool column, whose hover hides the line.
    PointAt(1500, 150);
    game.Step(2);
    ASSERT_EQ(Value(s::instance_place_either(global[g::mouse_game_x], global[g::mouse_game_y], o::obj_static_parent,
                                             o::obj_dynamic_parent, o::obj_special_parent, o::obj_checkpoint_parent,
                                             o::obj_indestructible_parent, o::obj_particle_parent)),
              Value(-4))
        << "the pointer over no part";
    EXPECT_EQ(Ed(v::pickingup), Value(0));
    CallRecorder measured({"string_width"});
    game.Step(1);
    std::set<std::string> words;
    for (const RecordedCall& c : measured.calls)
        if (c.self == editor.Real() && is_string(c.args[0])) words.insert(Value(c.args[0]).Text());
    EXPECT_EQ(words.count("pick up"), 0u);
    EXPECT_EQ(words.count("delete"), 0u);
    EXPECT_EQ(words.count("choose"), 1u) << "the choose line";
}

TEST_F(TestPlay, EveryModelLockedTakesModelZero) {
    Settle();
    Course();
    game.Step(1);
    int n = static_cast<int>(Value(b::array_length_1d(game.Global(g::car_locked))).Real());
    for (int m = 0; m < n; ++m) global[g::car_locked][m] = 1;
    TSL_WITH(editor) s::scr_test_level();
    TSL_WITH(editor) s::scr_check_testcar();
    EXPECT_EQ(game.Global(g::playercartype)[0], Value(0));
    EXPECT_EQ(Count(o::obj_player), 1);
}

}  // namespace test_play
}  // namespace editor_test
