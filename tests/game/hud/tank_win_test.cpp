// The tank battle's victory celebration, called as the controller's interface drawing calls it,
// frame by frame: the zoom onto the winner, the HUD panels stepping aside and back, the cheer line
// and the win markers on the recording device, the halfway sound, and what a missing or bad winner
// leaves.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "game/rounds/round_room.h"
#include "tank_draw_records.h"
#include "tank_language.h"

namespace hud_tank_test {
namespace {

using namespace tsl;
using Rows = std::vector<Language::Row>;

constexpr double kRoomW = 3840, kRoomH = 2160;
constexpr double kGuiW = 1920, kGuiH = 1080;
constexpr double kLineX = 960, kLineY = 720;   // the GUI's centre, two thirds down
constexpr double kTankX = 2400, kTankY = 900;

struct View {
    double w, h, x, y;
    bool operator==(const View& o) const { return w == o.w && h == o.h && x == o.x && y == o.y; }
};
std::ostream& operator<<(std::ostream& out, const View& v) {
    return out << v.w << " x " << v.h << " at " << v.x << ", " << v.y;
}

double Clamp(double value, double low, double high) { return std::min(high, std::max(value, low)); }

// The view of that size placed on (tx, ty) inside the room, the high bound winning.
View Placed(double w, double h, double tx, double ty) {
    return {w, h, Clamp(tx - w / 2, 0, kRoomW - w), Clamp(ty - h / 2, 0, kRoomH - h)};
}

class TankVictory : public rounds_test::RoundRoom {
protected:
    void SetUp() override {
        RoundRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(b::display_get_gui_width(), Value(kGuiW));
        ASSERT_EQ(b::display_get_gui_height(), Value(kGuiH));
        ASSERT_EQ(global[g::room_width], Value(kRoomW));
        ASSERT_EQ(global[g::room_height], Value(kRoomH));
        global[g::gamemode] = "tank";
        global[g::tankgame] = 1;
        tank = Join(1, kTankX, kTankY);
        tx = Value(at(tank)[v::x]).Real();
        ty = Value(at(tank)[v::y]).Real();
        for (int slot = 0; slot < 4; ++slot) {
            panels[slot] = b::instance_create_depth(0, 0, 0, o::obj_player_gui);
            at(panels[slot])[v::playernr] = slot;
            at(panels[slot])[v::visible] = 1;
        }
        camera = b::camera_create_view(0, 0, kGuiW, kGuiH, 0, -1, -1, -1, 0, 0);
        global[g::view_camera][0] = camera;
        global[g::victories] = Value::Array(0, 2, 0, 0);
        Win(1, 8);   // "simply the best"
        Watch({"audio_play_sound", "draw_sprite_ext"});
    }
    void TearDown() override {
        global[g::tankgame] = 0;
        global[g::gamemode] = "farfaraway";
        RoundRoom::TearDown();
    }

    // The victory call's state: the winner, the cheer, the celebration on and its full time.
    static void Win(double victor, const Value& cheer) {
        auto c = at(Control());
        c[v::current_victor] = victor;
        c[v::victory_txt] = cheer;
        c[v::celebrating_victory] = 1;
        c[v::victory_timer] = global[g::room_speed] * 3;
    }
    void SetView(double w, double h) {
        b::camera_set_view_size(camera, w, h);
        b::camera_set_view_pos(camera, 0, 0);
    }
    View Now() const {
        return {b::camera_get_view_width(camera).Real(), b::camera_get_view_height(camera).Real(),
                CallBuiltin("camera_get_view_x", camera).Real(), CallBuiltin("camera_get_view_y", camera).Real()};
    }
    // One frame's call, as the controller's interface drawing makes it; what it drew.
    std::vector<uint8_t> OneFrame() {
        calls->Clear();
        return Drawn([] { AsControl([] { s::scr_gui_tank_win(); }); });
    }
    // Each panel's visibility, 1 or 0.
    std::vector<double> Shown() const {
        std::vector<double> out;
        for (const Value& p : panels) out.push_back(Value(at(p)[v::visible]).Real());
        return out;
    }
    // The sprites of the markers drawn in the last frame.
    std::vector<double> Markers() const {
        std::vector<double> out;
        for (const RecordedCall& c : Calls("draw_sprite_ext")) out.push_back(c.Arg(0));
        return out;
    }
    // The darkened GUI, the line and the markers as the routines draw them alone.
    static void Expected(const char* line, double size, int winner, int lit) {
        Value colour = global[g::playercolour][winner];
        s::scr_rectangle(0, 0, kGuiW, kGuiH, 0.5, 0);
        if (line) s::draw_text_outline_ext_a(kLineX, kLineY, line, size, colour, 1);
        for (int i = 0; i < 5; ++i)
            b::draw_sprite_ext(i < lit ? 446 : 439, C(v::image_index), kLineX - 180 + 72 * i, kLineY - 100, 1, 1, 0,
                               colour, 1);
    }

    Value tank, camera;
    double tx = 0, ty = 0;   // where the winner's tank stands
    Value panels[4];
};

const std::vector<double> kHidden = {0, 0, 0, 0}, kVisible = {1, 1, 1, 1};

TEST_F(TankVictory, TheCelebrationFrameByFrame) {
    ASSERT_EQ(global[g::room_speed], Value(30));
    const View sizes[] = {{1856, 1044}, {1792, 1008}, {1728, 972}, {1664, 936}, {1600, 936}, {1536, 936}};
    int sounds = 0;
    for (int f = 1; f <= 91; ++f) {
        std::vector<uint8_t> drawn = OneFrame();
        const double timer = std::max(90 - f, 0);
        EXPECT_EQ(C(v::victory_timer), Value(timer)) << "frame " << f;
        const View size = sizes[std::min(f, 6) - 1];
        EXPECT_EQ(Now(), Placed(size.w, size.h, tx, ty)) << "frame " << f;
        // The texts come with the first frame that found the view 936 high.
        const bool texts = f >= 5;
        const int lit = timer <= 45 ? 2 : 1;
        EXPECT_EQ(Markers(), texts ? (std::vector<double>{446, lit == 2 ? 446.0 : 439.0, 439, 439, 439})
                                   : std::vector<double>{})
            << "frame " << f;
        if (f == 4 || f == 5 || f == 44 || f == 45 || f == 91) {
            std::vector<uint8_t> expected = Drawn([&] {
                if (texts) Expected("SIMPLY THE BEST", 3, 1, lit);
            });
            EXPECT_TRUE(drawn == expected) << "frame " << f << ": " << drawn.size() << " and " << expected.size();
        }
        for (const RecordedCall& c : Calls("audio_play_sound")) {
            ++sounds;
            EXPECT_EQ(timer, 45) << "the sound at frame " << f;
            EXPECT_EQ((std::vector<double>{c.Arg(0), c.Arg(1), c.Arg(2)}), (std::vector<double>{359, 1, 0}));
        }
        // The panels step aside with the texts and come back on the frame that ends the
        // celebration, 91 frames after it began.
        EXPECT_EQ(Shown(), texts && f < 91 ? kHidden : kVisible) << "frame " << f;
        EXPECT_EQ(C(v::celebrating_victory), Value(f < 91 ? 1 : 0)) << "frame " << f;
    }
    EXPECT_EQ(sounds, 1);
}

TEST_F(TankVictory, TheCheerLineInTheWinnersColour) {
    struct Case {
        const char* what;
        double group;
        int winner;
        Rows rows;
        const char* line;
        double size;
    };
    const Case cases[] = {
        {"group 0 names the colour, without the key's \"!\"", 0, 0, {}, "BLUE IS THE BOMB", 3},
        {"group 0 translated under its key", 0, 2, {{"red is the bomb!", "rot ist toll!"}}, "ROT IST TOLL!", 3},
        {"group 1, green", 1, 3, {}, "GREEN KICKS ASS", 3},
        {"group 2 translated short", 2, 1, {{"yellow scores", "gelb"}}, "GELB", 4},
        {"group 3, yellow", 3, 1, {}, "YELLOW SHINES", 3},
        {"group 4, the same for everyone", 4, 3, {}, "MUAHAHAHA", 4},
        {"group 5", 5, 2, {}, "BAM!", 4},
        {"11 characters stay large", 7, 0, {}, "**SILENCE**", 4},
        {"12 characters", 10, 1, {}, "BOOOOOOOOOM!", 3},
        {"11 characters with a capital", 13, 0, {}, "WHERE AM I?", 4},
        {"group 14 translated long", 14, 3, {{"hihi", "hihihihihihi"}}, "HIHIHIHIHIHI", 3},
    };
    for (const Case& c : cases) {
        Language language("tankgame_new", c.rows);
        global[g::victories][c.winner] = 5;
        SetView(1536, 936);
        Win(c.winner, c.group);
        std::vector<uint8_t> drawn = OneFrame();
        // A five-time winner: four markers lit in the first half.
        std::vector<uint8_t> expected = Drawn([&] { Expected(c.line, c.size, c.winner, 4); });
        EXPECT_FALSE(drawn.empty()) << c.what;
        EXPECT_TRUE(drawn == expected) << c.what << ": " << drawn.size() << " and " << expected.size() << " bytes";
        // The records tell the sizes apart (shown once for each: the outlined text is costly).
        if (c.group == 0 || c.group == 4) {
            std::vector<uint8_t> otherSize = Drawn([&] { Expected(c.line, 7 - c.size, c.winner, 4); });
            EXPECT_FALSE(drawn == otherSize) << c.what;
        }
        EXPECT_EQ(Shown(), kHidden) << c.what;
    }
}

// A winner whose tank is gone is celebrated on the room's centre; with no winner the view still
// zooms there and the time runs, but nothing is drawn and the panels stay. A winner or a cheer
// outside the tables, as a bad victory call could leave them, draws what it can without an error.
TEST_F(TankVictory, AMissingOrBadWinner) {
    struct Case {
        const char* what;
        Value victor;
        Value cheer;
        bool tankGone;
        bool drawn;
        const char* line;
    };
    const Case cases[] = {
        {"no winner", -1, 8, false, false, nullptr},
        {"a winner past the players", 4, 8, false, false, nullptr},
        {"a winner between two players", 0.5, 8, false, false, nullptr},
        {"a winner that is text", "1", 8, false, false, nullptr},
        {"a cheer past the table", 1, 15, false, true, nullptr},
        {"a cheer below it", 1, -1, false, true, nullptr},
        {"a cheer that is text", 1, "5", false, true, nullptr},
        {"the tank is gone", 1, 8, true, true, "SIMPLY THE BEST"},
    };
    for (const Case& c : cases) {
        if (c.tankGone) b::instance_destroy(tank);
        SetView(1536, 936);
        Win(0, 0);
        at(Control())[v::current_victor] = c.victor;
        at(Control())[v::victory_txt] = c.cheer;
        std::vector<uint8_t> drawn = OneFrame();
        const bool onTank = !c.tankGone && c.drawn;
        EXPECT_EQ(Now(), Placed(1536, 936, onTank ? tx : kRoomW / 2, onTank ? ty : kRoomH / 2)) << c.what;
        EXPECT_EQ(C(v::victory_timer), Value(89)) << c.what;
        EXPECT_EQ(Shown(), c.drawn ? kHidden : kVisible) << c.what;
        std::vector<uint8_t> expected = Drawn([&] {
            if (c.drawn) Expected(c.line, 3, 1, 1);
        });
        EXPECT_TRUE(drawn == expected) << c.what << ": " << drawn.size() << " and " << expected.size() << " bytes";
        for (const Value& p : panels) at(p)[v::visible] = 1;
    }
}

TEST_F(TankVictory, TheViewAtItsEdges) {
    struct Case {
        const char* what;
        double w, h;
        View after;
        bool texts;
    };
    const Case cases[] = {
        {"no wider than 1536: the width stays", 1200, 1000, Placed(1200, 964, tx, ty), false},
        {"no taller than 936: the texts at once", 1600, 900, Placed(1536, 900, tx, ty), true},
        // Larger than the room: the clamp's high bound, below zero, wins.
        {"larger than the room", 4000, 2400, {3936, 2364, kRoomW - 3936, kRoomH - 2364}, false},
    };
    for (const Case& c : cases) {
        SetView(c.w, c.h);
        Win(1, 8);
        OneFrame();
        EXPECT_EQ(Now(), c.after) << c.what;
        EXPECT_EQ(Markers().size(), c.texts ? 5u : 0u) << c.what;
    }
}

// A celebration begun again after its time ran out ends at the first call.
TEST_F(TankVictory, ACelebrationWithoutTimeLeftEndsAtOnce) {
    SetView(1536, 936);
    at(Control())[v::victory_timer] = 0;
    OneFrame();
    EXPECT_EQ(C(v::celebrating_victory), Value(0));
    EXPECT_EQ(C(v::victory_timer), Value(0));
    EXPECT_EQ(Shown(), kVisible);
}

// A room without a single player panel: the celebration runs its frames and ends, with nothing to
// hide or show and no runtime error.
TEST_F(TankVictory, ACelebrationInARoomWithoutPanels) {
    for (const Value& p : panels) b::instance_destroy(p);
    SetView(1536, 936);
    at(Control())[v::victory_timer] = 2;
    for (int k = 0; k < 3; ++k) OneFrame();
    EXPECT_EQ(C(v::celebrating_victory), Value(0));
    EXPECT_EQ(Value(b::instance_number(o::obj_player_gui)), Value(0));
}

// With an odd room speed the half time is no whole step. The new marker lights at the first step
// past it, and the sound marks that very step, as it does at an even speed.
TEST_F(TankVictory, TheHalfwaySoundAtAnOddRoomSpeed) {
    global[g::room_speed] = 31;
    global[g::victories][1] = 1;   // the first win: nothing lit, then one marker
    SetView(1536, 936);
    Win(1, 5);
    ASSERT_EQ(C(v::victory_timer), Value(93));
    std::vector<double> soundAt;
    for (int f = 1; f <= 94; ++f) {
        OneFrame();
        const double timer = C(v::victory_timer).Real();
        if (!Calls("audio_play_sound").empty()) soundAt.push_back(timer);
        EXPECT_EQ(Markers(), (std::vector<double>{timer <= 46 ? 446.0 : 439.0, 439, 439, 439, 439})) << "frame " << f;
    }
    EXPECT_EQ(soundAt, std::vector<double>{46});
    global[g::room_speed] = 30;
}

}  // namespace
}  // namespace hud_tank_test
