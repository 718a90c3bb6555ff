// A level with sledge hammers beside parts keeps every part while the editor edits it: plain and
// mirrored hammers, each with fans (turned and plain), a platform and a ramp one and two cells off
// either end and a platform under its swing, all put down through the placer, left open in the
// editor a minute, saved and loaded back through the editor's page, are every one there as placed.
// (A mirrored hammer swung in the editor, came to rest on the parts by its pivot and crushed them,
// and the level saved had lost them.) The hammers hang limp there; in a test drive they swing and crush
// as in a race, and the level the drive ends on has every part back.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "editor_pages.h"
#include "harness/call_recorder.h"

namespace editor_test {
namespace hammer_level {

constexpr int kRoom = 106;
constexpr int kMinute = 60 * 30;

// A part put down by the placer at a cell of the room, turned with the turn key and mirrored with
// the mirror key.
struct Put {
    const char* what;
    int cat, part;
    double x, y;
    int turn;
    bool mirrored;
};

// Four groups, each about its hammer: a mirrored and a plain one in each row, the fans turned in the
// first row and plain in the second. A mirrored hammer at (hx, hy) spans hx - 96 to hx + 107, its
// head on the left and its pivot at hx + 84; a plain one is its mirror image. On the pivot's side a
// fan one cell off the hammer's end (60 pixels: its end is off the 24-pixel grid) and a ramp two
// (108); on the head's side a fan one cell off (48) and a platform two (96); and a platform under
// the swing, below the pivot, which the hammer hanging limp comes to rest on.
std::vector<Put> Layout() {
    std::vector<Put> out;
    // side: 1 for a mirrored hammer (its pivot right), -1 for a plain one.
    auto group = [&](double hx, double hy, int side, int fanTurn) {
        const double fan = fanTurn == 90 ? 24 : 72;   // half the fan's width
        const bool mirrored = side == 1;
        out.push_back({mirrored ? "mirrored hammer" : "hammer", 2, 12, hx, hy, 0, mirrored});
        out.push_back({"fan a cell off the pivot's end", 2, 11, hx + side * (108 + 60 + fan), hy - 48, fanTurn, false});
        out.push_back({"ramp two cells off the pivot's end", 1, 0, hx + side * (108 + 108 + 72), hy + 48, 0, !mirrored});
        out.push_back({"platform under the swing", 0, 2, hx + side * 96, hy + 144, 0, false});
        out.push_back({"fan a cell off the head", 2, 11, hx - side * (96 + 48 + fan), hy, fanTurn, false});
        out.push_back({"platform two cells off the head", 0, 2, hx - side * (96 + 96 + 72), hy + 96, 0, false});
    };
    group(480, 264, 1, 90);
    group(1296, 264, -1, 90);
    group(480, 624, 1, 0);
    group(1296, 624, -1, 0);
    return out;
}

// A part as the level keeps it: its object (a mirrored ramp is an object of its own), where it was
// made, its placed turn, and for a hammer its swing's way.
struct Kept {
    std::string what, object;
    double xstart, ystart, rot, flip;
    bool hammer;
    std::string Name() const { return what + " (" + object + ")"; }
};

class HammerLevel : public EditorPages {
protected:
    Value Editor() const { return game.Get(o::obj_level_editor, v::id); }
    Value Placer() const { return game.Get(Editor(), v::placer); }
    Value EdVar(VarId var) const { return game.Get(Editor(), var); }
    Value PlVar(VarId var) const { return game.Get(Placer(), var); }

    // The pointer on a room point, through the view as it stands.
    void PointAtRoom(double rx, double ry) {
        double gx, gy;
        {
            Frame frame("test", nullptr, nullptr);
            Value camera = global[g::view_camera][0];
            gx = (rx - Value(b::camera_get_view_x(camera)).Real()) / Value(b::camera_get_view_width(camera)).Real() *
                 Value(b::display_get_gui_width()).Real();
            gy = (ry - Value(b::camera_get_view_y(camera)).Real()) / Value(b::camera_get_view_height(camera)).Real() *
                 Value(b::display_get_gui_height()).Real();
        }
        ASSERT_TRUE(gx > 50 && gy > 50 && gx < 1870 && gy < 1030) << "a point in the edge band, which pans the view";
        pointer.At(gx, gy);
    }
    void SettleView() {
        auto view = [&] {
            Frame frame("test", nullptr, nullptr);
            Value camera = global[g::view_camera][0];
            return std::pair{Value(b::camera_get_view_x(camera)).Real(), Value(b::camera_get_view_y(camera)).Real()};
        };
        auto last = view();
        for (int k = 0; k < 120; ++k) {
            game.Step(1);
            auto now = view();
            if (now == last) return;
            last = now;
        }
        ADD_FAILURE() << "the view never stood still";
    }
    void Tap(int key) {
        game.KeyDown(key);
        game.Step(1);
        game.KeyUp(key);
    }
    static std::string ObjectName(const Value& id) { return Value(b::object_get_name(at(id)[v::object_index])).Text(); }
    static double VarOr(const Value& id, VarId var, double missing) {
        CInstance* inst = Instance_FindById(IndexOf(id));
        RValue r = RValue_Undefined();
        if (!inst || !tsl::Var(inst, var.id).Get(&r)) return missing;
        Value value = Value::Adopt(r);
        return is_real(value) || is_int32(value) || is_int64(value) ? value.Real() : missing;
    }

    // From the title: the editor's page, New, the small size, Start; for a test drive a start and a
    // finish under the build menu, where no part goes (the start's funnel rises over the left of
    // the room: a hammer there rests on it).
    void NewLevel(bool drive) {
        ChooseItem("singleplayer");
        ChooseItem("leveleditor");
        ChooseItem("New");
        Select(ItemOf("Level size"));
        for (int k = 0; k < 3 && TitleMenu::Var(v::selectedroomsize) != Value(0); ++k) Press(kLeft);
        ChooseItem("Start");
        ASSERT_TRUE(game.StepToRoom(kRoom, 10)) << "the editor's room";
        game.Step(30);
        SettleView();
        if (!drive) return;
        Frame frame("test", nullptr, nullptr);
        for (auto [object, x] :
             {std::pair{o::obj_platform_startpos, 312.0}, std::pair{o::obj_platform_finish, 1464.0}}) {
            Value id = b::instance_create_layer(x, 1032, "instances", object);
            at(id)[v::cat] = 7;
            at(id)[v::part] = object.index == o::obj_platform_startpos.index ? 0 : 1;
        }
    }

    // The part held, turned and mirrored with the keys, and put down at its cell.
    void PutDown(const Put& p) {
        SCOPED_TRACE(p.what);
        {
            Frame frame("test", nullptr, nullptr);
            auto e = at(Editor());
            e[v::cat] = p.cat;
            e[v::part] = p.part;
            e[v::partchosen] = 1;
            e[v::rot] = 0;
            e[v::flip] = -1;
            e[v::caninvselect] = 1;
        }
        PointAtRoom(p.x + 12, p.y + 12);
        for (int k = 0; k < p.turn / 90; ++k) {
            Tap(kKeyR);
            game.Step(3);
        }
        if (p.mirrored) {
            Tap(kKeyF);
            game.Step(3);
        }
        game.Step(1);
        ASSERT_EQ(PlVar(v::x), Value(p.x));
        ASSERT_EQ(PlVar(v::y), Value(p.y));
        ASSERT_EQ(PlVar(v::rot), Value(p.turn)) << "the placer turned";
        ASSERT_EQ(PlVar(v::free), Value(1)) << "its cell is free";
        game.MouseDown(kMouseLeft);
        game.Step(1);
        game.MouseUp(kMouseLeft);
        game.Step(4);
        Frame frame("test", nullptr, nullptr);
        Value made = EdVar(v::placepart);
        ASSERT_TRUE(b::instance_exists(made)) << "placed";
        kept.push_back({p.what, ObjectName(made), Value(at(made)[v::xstart]).Real(), Value(at(made)[v::ystart]).Real(),
                        VarOr(made, v::rot, 0), VarOr(made, v::flip, 0), p.cat == 2 && p.part == 12});
    }

    // The editor's page by Escape, LOAD, the level chosen, Start: the level loaded in the editor.
    void LoadInEditor(const std::string& name) {
        Tap(kBack);
        game.Step(2);
        ASSERT_TRUE(Shows(v::mr_leveledit)) << "the editor's page";
        ChooseItem("Load");
        for (int k = 0; k < 30 && std::string(Value(TitleMenu::Var(v::lvlname)).Text()) != name; ++k) Press(kRight);
        ASSERT_EQ(std::string(Value(TitleMenu::Var(v::lvlname)).Text()), name);
        ChooseItem("Start");
        for (int k = 0; k < 30; ++k) {
            if (Count(o::obj_level_editor) == 1 && game.Global(g::loading_custom_level) == Value(0)) break;
            game.Step(1);
        }
        ASSERT_EQ(game.Global(g::loading_custom_level), Value(0)) << "the level loaded";
        game.Step(20);
        SettleView();
    }
    void Save(const std::string& name) {
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(Editor()) { EXPECT_EQ(s::scr_save_custom_level(name.c_str(), 1), Value(1)) << name; }
        s::scr_index_custom_levels();
    }

    // The placed parts that are not in the room as placed, one line each; "" when all are. The
    // hammers' swing way counts unless only the other parts are asked about.
    std::string Missing(bool hammers = true) const {
        Frame frame("test", nullptr, nullptr);
        std::ostringstream out;
        for (const Kept& k : kept) {
            if (k.hammer && !hammers) continue;
            int found = 0;
            TSL_WITH(b::asset_get_index(k.object.c_str())) {
                Value id = target::self[v::id];
                const bool there = Value(target::self[v::xstart]) == Value(k.xstart) &&
                                   Value(target::self[v::ystart]) == Value(k.ystart);
                if (there && VarOr(id, v::rot, 0) == k.rot && (!k.hammer || VarOr(id, v::flip, 0) == k.flip)) ++found;
            }
            if (found != 1) out << k.Name() << " at (" << k.xstart << ", " << k.ystart << "): " << found << " found\n";
        }
        return out.str();
    }
    // Frames the editor runs; the first frame a placed part is missing in, or -1.
    int RunEditing(int frames) {
        for (int f = 0; f < frames; ++f) {
            game.Step(1);
            if (!Missing().empty()) return f;
        }
        return -1;
    }
    double Torque(const Value& hammer) const {
        Frame frame("test", nullptr, nullptr);
        return Value(b::physics_joint_get_value(at(hammer)[v::joint], k::phy_joint_max_motor_torque)).Real();
    }
    std::vector<Value> Hammers() const {
        Frame frame("test", nullptr, nullptr);
        std::vector<Value> out;
        TSL_WITH(o::obj_hammer_parent) { out.push_back(target::self[v::id]); }
        return out;
    }

    std::vector<Kept> kept;
    Pointer pointer{game};
};

TEST_F(HammerLevel, EveryPartBesideTheHammersStaysAMinuteInTheEditorAndThroughASaveAndALoad) {
    game.Seed(91);
    Start(true);
    NewLevel(false);
    if (HasFatalFailure()) return;
    for (const Put& p : Layout()) {
        PutDown(p);
        if (HasFatalFailure()) return;
    }
    ASSERT_EQ(Hammers().size(), 4u);
    EXPECT_EQ(Missing(), "") << "while the level was put together";

    const int lost = RunEditing(kMinute);
    EXPECT_EQ(lost, -1) << "a part gone after " << lost + 1 << " frames in the editor:\n" << Missing();
    // Limp, as in the build phase: no motor holds or swings them.
    for (const Value& h : Hammers()) EXPECT_EQ(Torque(h), 0) << ObjectName(h);

    Save("hammers");
    LoadInEditor("hammers");
    if (HasFatalFailure()) return;
    EXPECT_EQ(Missing(), "") << "loaded in the editor";
    EXPECT_EQ(RunEditing(10 * 30), -1) << "loaded, ten seconds in the editor:\n" << Missing();
}

// In a test drive the hammers swing, and what one comes to rest on is crushed, as in a race; the
// drive's end gives the level back whole.
TEST_F(HammerLevel, InATestDriveTheyCrushAsInARaceAndTheLevelComesBack) {
    game.Seed(91);
    Start(true);
    NewLevel(true);
    if (HasFatalFailure()) return;
    for (const Put& p : Layout()) {
        PutDown(p);
        if (HasFatalFailure()) return;
    }
    game.Step(30);
    ASSERT_EQ(Missing(), "");
    Tap(kKeyE);   // the test key
    game.Step(1);
    ASSERT_EQ(EdVar(v::testing), Value(1)) << "a test drive";
    // The crunch a hammer's crush plays on the hammer.
    CallRecorder sounds({"audio_play_sound_on"});
    int frames = 0;
    for (; frames < kMinute && Missing(false).empty(); ++frames) game.Step(1);
    EXPECT_NE(Missing(false), "") << "nothing crushed in a minute's drive";
    const std::vector<Value> hammers = Hammers();
    int crunches = 0;
    for (const RecordedCall& c : sounds.Of("audio_play_sound_on"))
        for (const Value& h : hammers)
            if (c.Arg(1) == 12 && c.self == h.Real()) ++crunches;
    EXPECT_GT(crunches, 0) << "crushed by a hammer";
    bool swung = false;
    for (const Value& h : hammers) swung = swung || Torque(h) == 8000;
    EXPECT_TRUE(swung) << "the hammers' motors run";
    Tap(kKeyE);
    game.Step(3);
    ASSERT_EQ(EdVar(v::testing), Value(0)) << "the drive ended";
    EXPECT_EQ(Missing(), "") << "the level the drive ends on";
}

}  // namespace hammer_level
}  // namespace editor_test
