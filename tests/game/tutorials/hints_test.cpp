// The control hints: the caption and glyph above the player who enters a hint's area and the chime
// then and every five seconds; the turn-around hint held in at the room's edges and frozen by a
// player out of a car; the jump hint for a driver on foot; a second player chimed for at once; the
// wall-jump instruction fixed on the screen while the camera scrolls, and its collision's restart
// of the chime timer.
#include <string>
#include <vector>

#include "help_room.h"

namespace tutorials_test {
namespace {

constexpr double kFar = 3000;
constexpr double kWhiteText = 16777215;

class Hints : public HelpRoom {
protected:
    void SetUp() override {
        HelpRoom::SetUp();
        if (HasFatalFailure()) return;
        car = Car(0, 1200);
        Frames(1);
    }
    // The marker over the player's place, its area wide enough to keep a settling car inside.
    Value Marker(ObjectId object, const Value& on) {
        Value id = Help(object, kFar, 300, 6);
        if (on != -4) Put(id, Real(on, v::x), Real(on, v::y));
        return id;
    }
    static double Camera(bool x) {
        Value camera = global[g::view_camera][0];
        return Value(x ? b::camera_get_view_x(camera) : b::camera_get_view_y(camera)).Real();
    }
    // The anchor on the GUI, as the hint's drawing takes it from its `xp` and `yp`.
    static std::pair<double, double> Anchor(const Value& marker) {
        const double ratio = Value(global[g::ratio]).Real();
        return {(Real(marker, v::xp) - Camera(true)) / ratio, (Real(marker, v::yp) - Camera(false)) / ratio};
    }
    // Where draw_text_boxed puts its text for a caption at (x, y).
    static std::pair<double, double> BoxedAt(double x, double y, const char* caption) {
        gui_test::DrawSpy alone;
        s::draw_text_boxed(x, y, caption, 0, kWhiteText);
        std::vector<gui_test::DrawCall> texts = alone.Of("draw_text");
        EXPECT_EQ(texts.size(), 1u);
        return texts.empty() ? std::pair<double, double>{-1, -1} : std::pair<double, double>{texts[0].Arg(0), texts[0].Arg(1)};
    }
    static void ExpectCaption(const Seen& seen, const Value& marker, const char* caption, const char* shown) {
        const auto [gx, gy] = Anchor(marker);
        const gui_test::DrawCall* c = seen.At(shown);
        ASSERT_NE(c, nullptr) << shown;
        const auto [bx, by] = BoxedAt(gx, gy - 72, caption);
        EXPECT_DOUBLE_EQ(c->Arg(0), bx);
        EXPECT_DOUBLE_EQ(c->Arg(1), by);
    }
    Value car;
};

struct HintRow {
    const char* name;
    ObjectId object;
    const char* caption;   // as looked up, before the box upper-cases it
    const char* shown;
    GlobalId key;
    bool glyphAbove;       // the glyph 120 above the anchor; else at the marker's own place
};

// Untouched, nothing and no chime; entered, the chime and the caption boxed 72 above the player,
// the glyph of the player's key above it; a player who stays is chimed for again 150 steps later.
TEST_F(Hints, EnteringChimesAndDrawsTheCaptionAndTheGlyph) {
    const HintRow rows[] = {
        {"turn around", o::obj_draw_switch_direction, " turn around", " TURN AROUND", g::kb_key_carreverse, true},
        {"jump", o::obj_draw_jump, " jump", " JUMP", g::kb_key_jump, true},
        {"wall jump", o::obj_draw_wall_jump, "Wall jump?", "WALL JUMP?", g::kb_key_jump, false},
    };
    ASSERT_EQ(global[g::kb_key_carreverse], Value(kReverseKey));
    for (const HintRow& row : rows) {
        SCOPED_TRACE(row.name);
        Value marker = Marker(row.object, -4);
        Seen nobody = Next();
        EXPECT_FALSE(nobody.Text(row.shown));
        EXPECT_EQ(nobody.chimes, 0);
        EXPECT_EQ(at(marker)[v::draw], Value(-1));

        Put(marker, Real(car, v::x), Real(car, v::y));
        Seen entered = Next();
        EXPECT_EQ(entered.chimes, 1);
        ExpectCaption(entered, marker, row.caption, row.shown);
        EXPECT_EQ(Value(at(marker)[v::alarm][0]), Value(150));
        if (row.glyphAbove) {
            const auto [gx, gy] = Anchor(marker);
            const std::vector<const gui_test::DrawCall*> caps = entered.Sprites(kKeyCap);
            ASSERT_EQ(caps.size(), 1u);
            EXPECT_DOUBLE_EQ(caps[0]->Arg(2), gx);
            EXPECT_DOUBLE_EQ(caps[0]->Arg(3), gy - 120);
        }
        int again = -1;
        for (int k = 1; k <= 150; ++k) {
            Seen seen = Next();
            ASSERT_TRUE(seen.Text(row.shown)) << "frame " << k;
            if (seen.chimes) {
                again = k;
                break;
            }
        }
        EXPECT_EQ(again, 150);
        Put(marker, kFar, 300);
        EXPECT_FALSE(Next().Text(row.shown));
        EXPECT_EQ(at(marker)[v::draw], Value(-1));
        b::instance_destroy(marker);
        Frames(160);   // the timer of the destroyed marker is gone with it
    }
}

// At the room's left edge the turn-around prompt is held half the width of "turn around? X" in
// from the edge and never chimes; at the right edge it is held as far in and chimes.
TEST_F(Hints, TheTurnAroundPromptAtTheRoomsEdges) {
    const double h = Value(b::string_width("turn around? X")).Real() / 2;
    ASSERT_GT(h, 0);
    const double width = Value(global[g::room_width]).Real();
    struct Edge {
        const char* name;
        double x;
        double anchor;
        int chimes;
    };
    const Edge edges[] = {{"left", h - 10, h, 0}, {"right", width - h + 10, width - h, 1}};
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.name);
        MoveCar(car, e.x, Real(car, v::y));
        Frames(1);
        Value marker = Marker(o::obj_draw_switch_direction, car);
        Seen first = Next();
        EXPECT_EQ(first.chimes, e.chimes);
        EXPECT_TRUE(first.Text(" TURN AROUND"));
        EXPECT_EQ(at(marker)[v::xp], Value(e.anchor));
        int later = 0;
        for (int k = 0; k < 160; ++k) later += Next().chimes;
        EXPECT_EQ(later, e.chimes) << "the five-second chime";
        b::instance_destroy(marker);
    }
}

// A player out of a car freezes the turn-around prompt where the car left it, drawn for that
// player; the jump hint follows a driver on foot. A second player found in the area is chimed for
// at once, the running timer keeping its count.
TEST_F(Hints, DriversOnFootAndASecondPlayer) {
    Value driver = Join(1, 2400, kFloorY - 100, 0);
    Frames(2);
    Value turn = Marker(o::obj_draw_switch_direction, car);
    Next();
    const double xp = Real(turn, v::xp), yp = Real(turn, v::yp);
    Put(turn, Real(driver, v::x), Real(driver, v::y));
    Seen frozen = Next();
    EXPECT_EQ(frozen.chimes, 0);
    EXPECT_TRUE(frozen.Text(" TURN AROUND"));
    EXPECT_EQ(at(turn)[v::car], driver);
    EXPECT_EQ(Real(turn, v::xp), xp);
    EXPECT_EQ(Real(turn, v::yp), yp);
    Put(turn, kFar, 300);
    EXPECT_FALSE(Next().Text(" TURN AROUND"));
    b::instance_destroy(turn);

    Value jump = Marker(o::obj_draw_jump, car);
    Seen first = Next();
    EXPECT_EQ(first.chimes, 1);
    Frames(10);
    const Value left = at(jump)[v::alarm][0];
    Put(jump, Real(driver, v::x), Real(driver, v::y));
    Seen second = Next();
    EXPECT_EQ(second.chimes, 1) << "player 1 chimed for at once";
    EXPECT_EQ(at(jump)[v::plprev], Value(1));
    EXPECT_EQ(Value(at(jump)[v::alarm][0]), left - 1) << "the running timer keeps its count";
    EXPECT_EQ(at(jump)[v::xp], at(driver)[v::x]);
    ExpectCaption(second, jump, " jump", " JUMP");
}

// The wall-jump instruction, three lines in yellow at the marker's room place over `ratio`, and its
// glyph stay put while the camera scrolls; the caption moves with the view.
TEST_F(Hints, TheWallJumpInstructionStaysWhileTheCameraScrolls) {
    Value camera = b::camera_create_view(0, 0, kGuiWidth, kGuiHeight, 0, -1, -1, -1, 0, 0);
    global[g::view_camera][0] = camera;
    Value marker = Marker(o::obj_draw_wall_jump, car);
    const double ratio = Value(global[g::ratio]).Real();
    const double hx = Real(marker, v::x) / ratio, hy = Real(marker, v::y) / ratio;
    const std::string instruction = Value(b::string_hash_to_newline("Move against#the wall#and jump")).Text();
    Seen before = Next();
    ExpectLine(before, instruction, hx, hy, 2, kHelpYellow);
    ExpectCaption(before, marker, "Wall jump?", "WALL JUMP?");
    const std::vector<const gui_test::DrawCall*> caps = before.Sprites(kKeyCap);
    ASSERT_EQ(caps.size(), 1u);
    b::camera_set_view_pos(camera, 300, 200);
    Seen scrolled = Next();
    ExpectLine(scrolled, instruction, hx, hy, 2, kHelpYellow);
    ExpectCaption(scrolled, marker, "Wall jump?", "WALL JUMP?");
    EXPECT_DOUBLE_EQ(scrolled.At("WALL JUMP?")->Arg(0), before.At("WALL JUMP?")->Arg(0) - 300 / ratio);
    const std::vector<const gui_test::DrawCall*> moved = scrolled.Sprites(kKeyCap);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_DOUBLE_EQ(moved[0]->Arg(2), caps[0]->Arg(2));
    EXPECT_DOUBLE_EQ(moved[0]->Arg(3), caps[0]->Arg(3));
    // Right-aligned on hx + 100, at the instruction's lower end.
    b::draw_set_font(scrolled.At(instruction)->font);
    EXPECT_DOUBLE_EQ(moved[0]->Arg(3), hy + Value(b::string_height(instruction.c_str())).Real());
    EXPECT_LT(moved[0]->Arg(2), hx + 100);
}

// A collision with a player shows the hint; the wall jump's also chimes for a player not chimed
// for last and starts the chime timer again from the full five seconds. (In a level's physics world
// the runtime reports collisions between bodies only, so these events run where a marker meets a
// player outside it; the Steps do the same work every step.)
TEST_F(Hints, TheWallJumpCollisionRestartsTheChimeTimer) {
    Value other = Car(1, 2400);
    Frames(2);
    struct Row {
        ObjectId object;
        bool restarts;
    };
    for (const Row& row : {Row{o::obj_draw_wall_jump, true}, Row{o::obj_draw_switch_direction, false}}) {
        Value marker = Marker(row.object, car);
        EXPECT_EQ(Next().chimes, 1);
        Frames(20);
        ASSERT_EQ(Value(at(marker)[v::alarm][0]), Value(130));
        at(marker)[v::draw] = -1;
        CallRecorder sounds({"audio_play_sound"});
        TSL_WITH(other) {
            TSL_WITH(marker) { CallBuiltin("event_perform", k::ev_collision, o::obj_player.index); }
        }
        EXPECT_EQ(at(marker)[v::draw], Value(1));
        EXPECT_EQ(Plays(sounds, kHelpChime), row.restarts ? 1 : 0);
        EXPECT_EQ(Value(at(marker)[v::alarm][0]), Value(row.restarts ? 150 : 130));
        EXPECT_EQ(at(marker)[v::plprev], Value(row.restarts ? 1 : 0));
        b::instance_destroy(marker);
    }
}

}  // namespace
}  // namespace tutorials_test
