// What the level editor tests share: the packed game brought into an editor room (106, 1920 x
// 1080 at 30 steps a second, so that the room, the view and the GUI share one scale) with the level
// editor on, as the level-edit page leaves it, its own controller and placer standing; the pointer
// and the keys as a player gives them; parts put into the level as placement puts them; and the
// calls of a frame recorded.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game_code.h"
#include "core/run.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"
#include "harness/save_area_files.h"
#include "script/instance.h"

namespace editor_test {

using namespace tsl;

constexpr int kSmallRoom = 106, kLargeRoom = 108;
constexpr double kWhite = 16777215;
constexpr double kFree = 141 + 198 * 256 + 63 * 65536;      // colour[3]
constexpr double kBlocked = 230 + 97 * 256 + 68 * 65536;    // colour[2]
constexpr int kEnter = 13, kEscape = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr int kKeyE = 69, kKeyF = 70, kKeyR = 82;
constexpr int kMouseLeft = 1, kMouseRight = 2;

// The mouse put on a GUI point as the window maps it, then one frame for the pointer to follow.
struct Pointer {
    GameHarness& game;
    double scaleX = 0, scaleY = 0;
    void At(double gx, double gy) {
        if (scaleX == 0) {
            game.MouseMove(1000, 500);
            game.Step(1);
            Frame frame("test", nullptr, nullptr);
            scaleX = Value(b::device_mouse_x_to_gui(0)).Real() / 1000;
            scaleY = Value(b::device_mouse_y_to_gui(0)).Real() / 500;
        }
        game.MouseMove(Window(gx, scaleX), Window(gy, scaleY));
        game.Step(1);
    }
    // The window pixel that the GUI maps onto `g` (the mapping truncates; not every GUI pixel has
    // one at a scale above 1).
    static int Window(double g, double scale) {
        for (int w : {static_cast<int>(std::floor(g / scale)), static_cast<int>(std::ceil(g / scale))})
            if (std::floor(w * scale + 1e-9) == g) return w;
        return static_cast<int>(g / scale + 0.5);
    }
};

class EditorRoom : public ::testing::Test {
protected:
    void SetUp() override { Enter(kSmallRoom); }
    void TearDown() override {
        frame.reset();
        game.Finish();
    }

    // The title menu, then the editor room entered from a test frame with the editor flag up.
    void Enter(int room) {
        game.Seed(91);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
        {
            Frame enter("test", nullptr, nullptr);
            global[g::leveledit] = 1;
            // Player one on the keyboard, as the single-player page leaves it.
            global[g::playerpad][0] = 69;
            b::room_goto(room);
        }
        ASSERT_TRUE(game.StepToRoom(room, 5)) << "the editor room";
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
        ASSERT_EQ(Count(o::obj_level_editor), 1);
        editor = b::instance_find(o::obj_level_editor, 0);
        placer = at(editor)[v::placer];
    }

    static int Count(ObjectId object) { return Command_InstanceNumber(object.index); }
    static bool Exists(const Value& id) { return Instance_FindById(IndexOf(id)) != nullptr && b::instance_exists(id); }
    // A variable of an instance, or `missing` when the instance never set it.
    static Value VarOr(const Value& id, VarId var, double missing) {
        CInstance* inst = Instance_FindById(IndexOf(id));
        RValue r = RValue_Undefined();
        if (!inst || !Var(inst, var.id).Get(&r)) return missing;
        return Value::Adopt(r);
    }
    Value Ed(VarId var) const { return at(editor)[var]; }
    Value Pl(VarId var) const { return at(placer)[var]; }
    Value EdAlarm(int n) const { return at(editor)[v::alarm][n]; }

    // Frames after the editor's lock-outs have passed: the placement lock of the set-up and the
    // build menu's move delay.
    void Settle() { game.Step(12); }

    // The pointer on a GUI point, as the window maps the mouse; in room 106 the room point too.
    void PointAt(double gx, double gy) { pointer.At(gx, gy); }
    // A key or a button down for one frame.
    void Tap(int key) {
        game.KeyDown(key);
        game.Step(1);
        game.KeyUp(key);
    }
    void Click(int button = kMouseLeft) {
        game.MouseDown(button);
        game.Step(1);
        game.MouseUp(button);
    }

    // The controller holds a part, as the build menu's confirm leaves it (the lock passed).
    void Hold(int cat, int part) {
        auto e = at(editor);
        e[v::cat] = cat;
        e[v::part] = part;
        e[v::partchosen] = 1;
        e[v::rot] = 0;
        e[v::flip] = -1;
        e[v::caninvselect] = 1;
        TSL_WITH(placer) {
            target::self[v::rot] = 0;
            target::self[v::flip] = -1;
        }
    }
    // A part put down in the level as placement puts it down: its own creation, then its
    // catalogue identity, turned by `rot`.
    Value Place(ObjectId object, double x, double y, int cat, int part, double rot = 0) {
        Value id = b::instance_create_layer(x, y, "instances", object);
        auto p = at(id);
        p[v::creator] = editor;
        p[v::cat] = cat;
        p[v::part] = part;
        p[v::rot] = rot;
        if (rot != 0) p[v::phy_rotation] = -rot;
        return id;
    }

    GameHarness game;
    SaveAreaFiles files;
    std::unique_ptr<Frame> frame;
    Value editor, placer;
    Pointer pointer{game};
};

// The draw calls one frame makes as the instance `self` (the recording device keeps drawing).
inline std::vector<RecordedCall> CallsOf(const CallRecorder& recorder, const std::string& name, const Value& self) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : recorder.Of(name))
        if (c.self == self.Real()) out.push_back(c);
    return out;
}

}  // namespace editor_test
