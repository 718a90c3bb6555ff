// The unlock menu on the packed game: opened from the title menu's main page with the keys a player
// earned, driven with the mouse through the menu pointer, closed with its exit button; its set-up
// in the menu room and over play; its drawing on the recording device; and the saved progress file.
#include <cmath>
#include <filesystem>
#include <algorithm>

#include "game/gui/draw_spy.h"
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

using gui_test::DrawCall;
using gui_test::DrawSpy;

const int kWhite = 16777215;
const int kKeySound = 177;

// Counts the calls of builtins that leave nothing to look at (sounds, achievements) and passes
// each on.
class CallCounter {
public:
    static constexpr const char* kNames[] = {"audio_play_sound", "steam_get_achievement", "steam_set_achievement"};
    static constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]);
    CallCounter() {
        Instance() = this;
        Install<0>();
    }
    ~CallCounter() {
        for (int i = 0; i < kCount; ++i) Function_TakeOver(kNames[i], originals_[i]);
        Instance() = nullptr;
    }
    // The first argument of each call of the builtin.
    std::vector<double> firstArgs[kCount];
    int Count(int i) const { return (int)firstArgs[i].size(); }

private:
    static CallCounter*& Instance() {
        static CallCounter* counter = nullptr;
        return counter;
    }
    template <int I>
    static void Trampoline(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        CallCounter* c = Instance();
        c->firstArgs[I].push_back(argc > 0 && Value(args[0]).IsReal() ? Value(args[0]).Real() : -1);
        c->originals_[I](result, self, other, argc, args);
    }
    template <int I>
    void Install() {
        if constexpr (I < kCount) {
            originals_[I] = TakeOverBuiltin(kNames[I], &Trampoline<I>);
            Install<I + 1>();
        }
    }
    BuiltinFunction originals_[kCount] = {};
};

class UnlockMenu : public TitleMenu {
protected:
    // A later start on the title menu's main page, holding `keys` keys.
    void StartWithKeys(int keys) {
        Start(true);
        if (HasFatalFailure()) return;
        {
            Frame frame("test", nullptr, nullptr);
            global[g::keycount] = keys;
        }
        game.Step(1);
    }
    // Chooses the main page's unlock-menu item, as a player does with the menu keys.
    void OpenFromTheMainPage() {
        ASSERT_TRUE(Shows(v::mr_main));
        std::vector<Item> items = Items();
        int index = -1;
        for (int i = 0; i < (int)items.size(); ++i)
            if (items[i].kind == "button" && items[i].Text() == "unlock menu") index = i;
        ASSERT_GE(index, 0) << "no unlock-menu item";
        Choose(index);
        ASSERT_EQ(Command_InstanceNumber(o::obj_unlock_menu.index), 1);
        menu = game.Get(o::obj_unlock_menu, v::id);
    }
    Value Get(VarId var) const { return game.Get(menu, var); }
    // The pointer put on a point of the GUI through the real mouse. The window-to-GUI mapping is
    // measured once from two mouse positions; it is linear on each axis.
    void PointAt(double gx, double gy) {
        if (scaleX_ == 0) {
            double gui[2][2];
            const int probes[2] = {100, 300};
            for (int i = 0; i < 2; ++i) {
                game.MouseMove(probes[i], probes[i]);
                game.Step(1);
                Frame frame("test", nullptr, nullptr);
                gui[i][0] = Value(b::device_mouse_x_to_gui(0)).Real();
                gui[i][1] = Value(b::device_mouse_y_to_gui(0)).Real();
            }
            scaleX_ = (gui[1][0] - gui[0][0]) / (probes[1] - probes[0]);
            scaleY_ = (gui[1][1] - gui[0][1]) / (probes[1] - probes[0]);
            offX_ = gui[0][0] - scaleX_ * probes[0];
            offY_ = gui[0][1] - scaleY_ * probes[0];
            ASSERT_GT(scaleX_, 0);
            ASSERT_GT(scaleY_, 0);
        }
        // The GUI position is the mapped one rounded down: aim at the middle of the pixel's span.
        game.MouseMove((int)std::ceil((gx - offX_) / scaleX_ - 1e-9), (int)std::ceil((gy - offY_) / scaleY_ - 1e-9));
        game.Step(1);
        ASSERT_EQ(game.Global(g::mouse_gui_x), Value(gx)) << "scale " << scaleX_ << " offset " << offX_;
        ASSERT_EQ(game.Global(g::mouse_gui_y), Value(gy)) << "scale " << scaleY_ << " offset " << offY_;
    }
    // A left click: the press is taken in the step of the frame it arrives in.
    void Click() {
        game.MouseDown(1);
        game.Step(1);
        game.MouseUp(1);
        game.Step(1);
    }
    Value PartLocked(int c, int p) const { return game.Global(g::part_locked)[c][p]; }
    Value CarLocked(int k) const { return game.Global(g::car_locked)[k]; }
    bool SaveExists() const { return std::filesystem::exists(SavePath("savegames/save.dat")); }
    // The progress file as its signed reader gives it back: the lock tables and the key count.
    struct Saved {
        Value parts, cars, keys, setuprm;
    };
    Saved ReadSave() const {
        Frame frame("test", nullptr, nullptr);
        Saved saved;
        Value map = s::scr_load_map_json_secure("savegames/save.dat");
        EXPECT_TRUE(s::qs_exists(map, 1)) << "the progress file does not decode";
        if (!s::qs_exists(map, 1)) return saved;
        Value list = s::qs_list_create();
        s::qs_list_read(list, s::qs_map_find_value(map, "lockeditems"));
        saved.parts = s::qs_get(list, 0);
        s::qs_list_clear(list);
        s::qs_list_read(list, s::qs_map_find_value(map, "lockedcars"));
        saved.cars = s::qs_get(list, 0);
        s::qs_list_destroy(list);
        saved.keys = s::qs_map_find_value(map, "keys");
        saved.setuprm = s::qs_map_find_value(map, "setuprm");
        s::qs_map_destroy(map);
        return saved;
    }
    // Runs one of the menu's events by itself, as the frame would.
    void Perform(int kind, int number) {
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(menu) { b::event_perform(kind, number); }
    }

    Value menu;

private:
    double scaleX_ = 0, scaleY_ = 0, offX_ = 0, offY_ = 0;
};

std::string Text(const Value& v) { return is_string(v) ? v.Text() : "<not a text>"; }

// A drawn text's lines joined by "|", whichever line break the text carries.
std::string JoinedLines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\n' || text[i] == '\r' ? '|' : text[i];
    }
    return out;
}

TEST_F(UnlockMenu, SetUpFromTheMainPage) {
    StartWithKeys(3);
    OpenFromTheMainPage();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Command_InstanceNumber(o::obj_menu.index), 0) << "the page's host goes";
    EXPECT_EQ(game.Global(g::mouseactive), Value(1));

    Value back = Get(v::back);
    EXPECT_EQ(game.Get(back, v::object_index), Value(o::obj_back_input.index));
    EXPECT_EQ(game.Get(back, v::creator), menu);
    EXPECT_EQ(game.Get(back, v::pad), Value(0));
    EXPECT_EQ(Get(v::creator), Value(-4));

    Frame frame("test", nullptr, nullptr);
    ASSERT_EQ(b::display_get_gui_width(), Value(1920));
    struct Case {
        const char* name;
        Value actual, expected;
    };
    const Case cases[] = {
        {"start", Get(v::start), 1920},     {"dest", Get(v::dest), 640},       {"iy", Get(v::iy), 740},
        {"info_y", Get(v::info_y), 660},            {"duration", Get(v::duration), 20}, {"canclick", Get(v::canclick), 1}, {"y", Get(v::y), 240},
        {"prt_spr[5,0]", Get(v::prt_spr)[5][0], 528}, {"prt_spr[5,1]", Get(v::prt_spr)[5][1], 523},
        {"prt_spr[5,2]", Get(v::prt_spr)[5][2], 524}, {"prt_spr[0,0]", Get(v::prt_spr)[0][0], 508},
        {"cat_spr[2]", Get(v::cat_spr)[2], 540},
        {"over length", Get(v::over).Length(), 17}, {"cannot_unlock length", Get(v::cannot_unlock).Length(), 17},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
    Value overp = Get(v::overp);
    for (int c = 0; c < 6; ++c) {
        ASSERT_EQ(b::array_length_2d(overp, c), Value(30)) << "row " << c;
        for (int p = 0; p < 30; ++p) EXPECT_EQ(Value(overp[c][p]), Value(0)) << c << "," << p;
    }
    EXPECT_EQ(b::array_length_2d(overp, 6), Value(0));
    for (int k = 0; k < 17; ++k) {
        EXPECT_EQ(Value(Get(v::over)[k]), Value(0));
        EXPECT_EQ(Value(Get(v::cannot_unlock)[k]), Value(0));
    }
    const char* names[] = {"Platforms", "Ramps", "Moving objects", "Traps", "Junk", "Demolision tools"};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(Text(Get(v::catinfotxt)[c]), names[c]);
    Value lines = Get(v::partinfotxt);
    const int lengths[] = {11, 9, 13, 12, 8, 4};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(b::array_length_2d(lines, c), Value(lengths[c])) << "row " << c;
    EXPECT_EQ(Text(lines[0][10]), "a heavy-duty platform. Indestructible.");
    EXPECT_EQ(Text(lines[1][0]), "ramp 3x1: Nifty invention to achieve elevation.");
    EXPECT_EQ(Text(lines[1][1]), "ramp 3x2: Smaller than it looks.");
    EXPECT_EQ(Text(lines[3][6]), "a pool: Comes with an unlimited amount of fish. Fish don't annoy the builder. ");
}

// Over play (the match room) and on the campaign map the menu closes with the close button.
TEST_F(UnlockMenu, OverPlayTheExitIsACloseButton) {
    StartWithKeys(0);
    for (int room : {1, 41}) {
        if (room == 41) {
            {
                Frame frame("test", nullptr, nullptr);
                global[g::gameroom] = 2;
                // The map shows the campaign's progress, loaded as the campaign's pages load it.
                TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
                b::room_goto(41);
            }
            game.Step(2);
            ASSERT_EQ(game.Global(g::room), Value(41));
        } else {
            Frame frame("test", nullptr, nullptr);
            global[g::gameroom] = 1;
        }
        {
            Frame frame("test", nullptr, nullptr);
            menu = b::instance_create_layer(b::display_get_gui_width(), 240, "foreground", o::obj_unlock_menu);
        }
        // Before the first drawing rewrites them.
        EXPECT_EQ(Value(Get(v::xx)[0]), Value(1920));
        EXPECT_EQ(Value(Get(v::yy)[0]), Value(240));
        EXPECT_EQ(Get(v::ix), Value(1920));
        Value close = Get(v::back);
        EXPECT_EQ(game.Get(close, v::object_index), Value(o::obj_close_input.index)) << "room " << room;
        EXPECT_EQ(game.Get(close, v::creator), menu) << "room " << room;
        EXPECT_EQ(game.Get(close, v::pad), Value(0)) << "room " << room;
        EXPECT_EQ(game.Get(close, v::x), Value(960)) << "room " << room;
        Frame frame("test", nullptr, nullptr);
        b::instance_destroy(menu);
        EXPECT_FALSE(b::instance_exists(close)) << "the button goes with the menu";
    }
}

// The scenario of a player with three keys: a two-key part, a refused car, the last key on the car
// before it, and the back button.
TEST_F(UnlockMenu, SpendingThreeKeysAndLeaving) {
    StartWithKeys(3);
    OpenFromTheMainPage();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(SaveExists());
    DrawSpy spy;
    CallCounter calls;
    game.Step(20);
    double curve;
    {
        Frame frame("test", nullptr, nullptr);
        curve = Value(s::scr_ease_in_elastic(19, 1920, 640 - 1920, 20)).Real();
    }
    EXPECT_EQ(Get(v::time), Value(20));
    EXPECT_NEAR(Get(v::x).Real(), curve, 1e-3) << "x is kept in single precision";
    EXPECT_NE(Get(v::x), Value(640)) << "the curve is never asked for its end";

    // The glass block needs two keys: second in row 0's locked group, with the two-key mark.
    ASSERT_EQ(PartLocked(0, 5), Value(2));
    PointAt(1158, 240);
    spy.Clear();
    game.Step(1);
    auto drawnAt = [&](double sprite, double x, double y) {
        std::vector<DrawCall> found;
        for (const DrawCall& c : spy.Of("draw_sprite_ext"))
            if (c.Arg(0) == sprite && c.Arg(2) == x && c.Arg(3) == y) found.push_back(c);
        return found;
    };
    auto partAt = [&](double x, double y) {
        for (const DrawCall& c : spy.Of("draw_sprite_ext"))
            if (c.Arg(0) == 508 && c.Arg(2) == x && c.Arg(3) == y) return c.Arg(1);
        return -1.0;
    };
    EXPECT_EQ(partAt(1158, 240), 5);
    EXPECT_EQ(drawnAt(457, 1158, 240).size(), 1u);
    EXPECT_EQ(Value(Get(v::overp)[0][5]), Value(1));

    spy.Clear();
    Click();
    EXPECT_EQ(PartLocked(0, 5), Value(1));
    EXPECT_EQ(game.Global(g::keycount), Value(2));
    EXPECT_EQ(std::count(calls.firstArgs[0].begin(), calls.firstArgs[0].end(), kKeySound), 1);
    ASSERT_TRUE(SaveExists());
    EXPECT_EQ(Value(ReadSave().parts[0][5]), Value(1));
    EXPECT_EQ(ReadSave().keys, Value(2));
    bool keyLine = false;
    for (const DrawCall& c : spy.Of("draw_text"))
        keyLine = keyLine || JoinedLines(c.Text(2)) == "select the part to unlock.|keys left: 2";
    EXPECT_TRUE(keyLine);
    spy.Clear();
    game.Step(1);
    EXPECT_EQ(drawnAt(456, 1158, 240).size(), 1u) << "one key left: the one-key mark";
    EXPECT_EQ(drawnAt(457, 1158, 240).size(), 0u);

    // Inside the click delay nothing is taken, not even on another part.
    EXPECT_EQ(Get(v::canclick), Value(0));
    PointAt(1086, 240);
    Click();
    PointAt(1158, 240);
    Click();
    EXPECT_EQ(PartLocked(0, 4), Value(1));
    EXPECT_EQ(PartLocked(0, 5), Value(1));
    EXPECT_EQ(game.Global(g::keycount), Value(2));
    game.Step(10);
    EXPECT_EQ(Get(v::canclick), Value(1));
    Click();
    EXPECT_EQ(PartLocked(0, 5), Value(0));
    EXPECT_EQ(game.Global(g::keycount), Value(1));
    spy.Clear();
    game.Step(1);
    EXPECT_EQ(partAt(438, 240), 5) << "fifth of the unlocked group";
    std::vector<DrawCall> box = drawnAt(424, 438, 240);
    ASSERT_GE(box.size(), 1u);
    EXPECT_EQ(box[0].Arg(1), 0);
    EXPECT_EQ(box[0].Arg(7), kWhite);
    EXPECT_EQ(drawnAt(456, 438, 240).size() + drawnAt(457, 438, 240).size(), 0u);
    EXPECT_EQ(partAt(1158, 240), 6) << "the locked group closes up";

    // Car 5 waits for car 4.
    PointAt(510, 741);
    game.Step(1);
    EXPECT_EQ(Value(Get(v::cannot_unlock)[5]), Value(1));
    Click();
    EXPECT_EQ(CarLocked(5), Value(1));
    EXPECT_EQ(game.Global(g::keycount), Value(1));
    spy.Clear();
    game.Step(1);
    bool refusal = false;
    for (const DrawCall& c : spy.Of("draw_text"))
        refusal = refusal || (c.Text(2) == "sorry you can't unlock this one yet." && c.Arg(0) == 50 && c.Arg(1) == 660);
    EXPECT_TRUE(refusal);
    EXPECT_EQ(drawnAt(458, 510, 740).size(), 1u);

    PointAt(438, 741);
    Click();
    EXPECT_EQ(CarLocked(4), Value(0));
    EXPECT_EQ(game.Global(g::keycount), Value(0));
    EXPECT_EQ(game.Global(g::setuproom_nr), Value(1)) << "car 5 is still locked";
    spy.Clear();
    game.Step(1);
    EXPECT_EQ(drawnAt(458, 510, 740).size(), 0u);
    std::vector<DrawCall> car5 = drawnAt(430, 510, 740);
    ASSERT_EQ(car5.size(), 1u);
    EXPECT_EQ(car5[0].Arg(1), 5);
    EXPECT_EQ(std::count(calls.firstArgs[0].begin(), calls.firstArgs[0].end(), kKeySound), 2) << "cars play no sound";

    // The back button, bottom right, once it is armed a second after it was made.
    std::filesystem::remove(SavePath("savegames/save.dat"));
    std::filesystem::remove(SavePath("settings/shop/Supermarket_settings.dat"));
    game.Step(30);
    double bx, by;
    {
        Frame frame("test", nullptr, nullptr);
        Value w = s::string_width_boxed("Back");
        bx = Value(b::display_get_gui_width() - w - 20 + w / 2).Real();
        by = Value(b::display_get_gui_height() - 70 + 4).Real();
    }
    PointAt(bx, by);
    Click();
    EXPECT_EQ(Command_InstanceNumber(o::obj_unlock_menu.index), 0);
    EXPECT_EQ(Command_InstanceNumber(o::obj_back_input.index), 0);
    EXPECT_EQ(Command_InstanceNumber(o::obj_menu.index), 1) << "the title menu comes back";
    ASSERT_TRUE(SaveExists());
    Saved saved = ReadSave();
    EXPECT_EQ(Value(saved.parts[0][5]), Value(0));
    EXPECT_EQ(Value(saved.parts[0][4]), Value(1));
    EXPECT_EQ(Value(saved.cars[4]), Value(0));
    EXPECT_EQ(Value(saved.cars[5]), Value(1));
    EXPECT_EQ(saved.keys, Value(0));
    // The Supermarket now stocks the glass block between the 6x1 and the ice platform.
    Frame frame("test", nullptr, nullptr);
    Value shop = s::scr_load_map_json_secure("settings/shop/Supermarket_settings.dat");
    ASSERT_TRUE(s::qs_exists(shop, 1));
    EXPECT_EQ(s::qs_map_find_value(shop, "shelfcount"), Value(7));
    Value list = s::qs_list_create();
    s::qs_list_read(list, s::qs_map_find_value(shop, "shelfpartlist1"));
    std::string parts;
    for (int i = 0; i < Value(s::qs_list_size(list)).Int(); ++i) parts += std::to_string(Value(s::qs_get(list, i)).Int()) + " ";
    EXPECT_EQ(parts, "5 7 10 0 ");
    s::qs_list_destroy(list);
    s::qs_map_destroy(shop);
    EXPECT_EQ(calls.Count(1) + calls.Count(2), 0) << "no achievement is asked for without Steam";
}

// The drawing alone, frame by frame, over tables set for the case: where rows, groups, marks and cars
// go, what the pointer is over, and the dimming under it all.
TEST_F(UnlockMenu, Drawing) {
    StartWithKeys(0);
    Frame frame("test", nullptr, nullptr);
    menu = b::instance_create_layer(b::display_get_gui_width(), 240, "foreground", o::obj_unlock_menu);
    for (int p = 0; p < 9; ++p) global[g::part_locked][1][p] = 1;   // a row all locked
    for (int p = 0; p < 4; ++p) global[g::part_locked][5][p] = 0;   // a row all free
    DrawSpy spy;
    auto draw = [&](double mx, double my) {
        global[g::mouse_gui_x] = mx;
        global[g::mouse_gui_y] = my;
        o::obj_menu_mouse[v::over] = 0;
        spy.Clear();
        TSL_WITH(menu) { b::event_perform(k::ev_draw, 64); }
    };
    auto sprites = [&](double sprite) {
        std::vector<DrawCall> found;
        for (const DrawCall& c : spy.Of("draw_sprite_ext"))
            if (c.Arg(0) == sprite) found.push_back(c);
        return found;
    };
    auto drawn = [&](double sprite, double x, double y) {
        for (const DrawCall& c : sprites(sprite))
            if (c.Arg(2) == x && c.Arg(3) == y) return c;
        return DrawCall{"none", {}, 0, 0, 0, 0, 0};
    };

    // Dimming first, over the whole GUI at 80 %.
    spy.Clear();
    TSL_WITH(menu) { b::event_perform(k::ev_draw, 74); }
    std::vector<DrawCall> dim = spy.Of("draw_sprite_stretched");
    ASSERT_EQ(dim.size(), 1u);
    EXPECT_EQ(dim[0].Arg(2), 0);
    EXPECT_EQ(dim[0].Arg(4), 1920);
    EXPECT_EQ(dim[0].Arg(5), 1080);
    EXPECT_FLOAT_EQ(dim[0].alpha, 0.8f);

    draw(5, 5);
    for (int i = 0; i < 6; ++i) {
        double y = 240 + 72 * i;
        EXPECT_EQ(drawn(424, 50, y).Arg(7), Value(global[g::shopcol]).Real()) << "category box " << i;
        EXPECT_EQ(drawn(538, 50, y).Arg(1), i) << "category picture " << i;
    }
    // Row 0: free parts 0 1 2 3 7 10 from 150, locked parts 4 5 6 8 9 from 1086 with their marks.
    const double free0[] = {0, 1, 2, 3, 7, 10}, locked0[] = {4, 5, 6, 8, 9};
    for (int n = 0; n < 6; ++n) EXPECT_EQ(drawn(508, 150 + 72 * n, 240).Arg(1), free0[n]) << n;
    for (int n = 0; n < 5; ++n) EXPECT_EQ(drawn(508, 1086 + 72 * n, 240).Arg(1), locked0[n]) << n;
    EXPECT_EQ(drawn(424, 150, 240).Arg(7), kWhite);
    EXPECT_EQ(drawn(424, 1086, 240).Arg(7), Value(global[g::colour][2]).Real()) << "locked boxes are tinted";
    EXPECT_EQ(drawn(456, 1086, 240).name, "draw_sprite_ext") << "one key: mark 456";
    EXPECT_EQ(drawn(457, 1158, 240).name, "draw_sprite_ext") << "two keys: mark 457";
    // Row 1 all locked, row 5 all free.
    EXPECT_EQ(drawn(511, 1086, 312).Arg(1), 0);
    EXPECT_EQ(drawn(511, 150, 312).name, "none");
    EXPECT_EQ(drawn(528, 150 + 72 * 3, 600).Arg(1), 3);
    EXPECT_EQ(drawn(528, 1086, 600).name, "none");
    // Cars from 150 at 740, scaled 0.8; after the fourth, hidden while the one before is locked.
    for (int k = 0; k < 17; ++k) {
        double x = 150 + 72 * k;
        DrawCall car = k <= 4 ? drawn(430, x, 740) : drawn(458, x, 740);
        EXPECT_EQ(car.name, "draw_sprite_ext") << "car " << k;
        EXPECT_EQ(car.Arg(4), 0.8) << "car " << k;
        EXPECT_EQ(car.Arg(5), 0.8) << "car " << k;
        if (k <= 4) {
            EXPECT_EQ(car.Arg(1), k);
        }
        EXPECT_EQ(drawn(456, x, 740).name, k >= 4 ? "draw_sprite_ext" : "none") << "car " << k;
    }
    for (const DrawCall& c : spy.Of("draw_text")) EXPECT_NE(c.Arg(1), 660) << "nothing under the pointer: " << c.Text(2);

    // The pointer on a box edge is outside; one pixel in is inside.
    struct Edge {
        double x, y, over;
    };
    const Edge edges[] = {{118, 240, 0}, {119, 240, 1}, {182, 240, 0}, {181, 240, 1},
                          {150, 208, 0}, {150, 209, 1}, {150, 272, 0}, {150, 271, 1}};
    for (const Edge& e : edges) {
        draw(e.x, e.y);
        EXPECT_EQ(Value(at(menu)[v::overp][0][0]), Value(e.over)) << e.x << "," << e.y;
        EXPECT_EQ(o::obj_menu_mouse[v::over], Value(e.over)) << e.x << "," << e.y;
    }
    // Under the pointer a part shows its line and the highlight frame.
    draw(1158, 240);
    EXPECT_EQ(drawn(424, 1158, 240).Arg(1), 0);
    int highlights = 0;
    for (const DrawCall& c : sprites(424)) highlights += c.Arg(1) == 1;
    EXPECT_EQ(highlights, 1);
    std::vector<DrawCall> texts = spy.Of("draw_text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().Text(2), "glass block 4x4: Might crack under pressure.");
    EXPECT_EQ(texts.back().Arg(0), 50);
    EXPECT_EQ(texts.back().Arg(1), 660);
    EXPECT_EQ(texts.back().colour, (uint32_t)Value(global[g::colour][1]).Real());
    // A category picture names its row, without a flag or the pointer's slow-down.
    draw(50, 312);
    texts = spy.Of("draw_text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().Text(2), "Ramps");
    EXPECT_EQ(o::obj_menu_mouse[v::over], Value(0));
    // A free car under the pointer is marked but not highlighted.
    draw(150, 741);
    EXPECT_EQ(Value(at(menu)[v::over][0]), Value(1));
    EXPECT_EQ(o::obj_menu_mouse[v::over], Value(1));
    b::instance_destroy(menu);
}

// Clicks that spend nothing, the car that moves the party set-up room, and the button that opened
// the menu.
TEST_F(UnlockMenu, OtherCases) {
    StartWithKeys(0);
    {
        Frame frame("test", nullptr, nullptr);
        menu = b::instance_create_layer(b::display_get_gui_width(), 240, "foreground", o::obj_unlock_menu);
    }
    game.Step(20);
    PointAt(1086, 240);
    Click();
    EXPECT_EQ(PartLocked(0, 4), Value(1));
    EXPECT_EQ(Get(v::canclick), Value(0)) << "the delay starts without keys";
    EXPECT_FALSE(SaveExists()) << "nothing spent, nothing saved";

    {
        Frame frame("test", nullptr, nullptr);
        global[g::car_locked][4] = 0;
        global[g::keycount] = 1;
    }
    PointAt(510, 741);
    game.Step(1);
    Click();
    EXPECT_EQ(CarLocked(5), Value(0));
    EXPECT_EQ(game.Global(g::setuproom_nr), Value(0));
    ASSERT_TRUE(SaveExists());
    EXPECT_EQ(ReadSave().setuprm, Value(0));

    // Everything free: without Steam no achievement is asked for.
    {
        CallCounter calls;
        Frame frame("test", nullptr, nullptr);
        for (int c = 0; c < 9; ++c)
            for (int p = 0; p < Value(b::array_length_2d(global[g::part_locked], c)).Int(); ++p)
                global[g::part_locked][c][p] = 0;
        for (int k = 0; k < 17; ++k) global[g::car_locked][k] = 0;
        TSL_WITH(menu) { b::event_perform(k::ev_step, 0); }
        EXPECT_EQ(calls.Count(1) + calls.Count(2), 0);
    }

    // A menu opened from the main page leaves the unlock button alone; one opened by the button
    // makes it wait and takes the overlay with it.
    Value button;
    {
        Frame frame("test", nullptr, nullptr);
        button = b::instance_create_layer(960, 900, "foreground", o::obj_unlock_menu_input);
        b::instance_destroy(menu);
        EXPECT_EQ(at(button)[v::canselect], Value(1));
        EXPECT_EQ(global[g::grayout], Value(-4));
    }
    game.Step(1);
    PointAt(960, 921);
    Click();
    ASSERT_EQ(Command_InstanceNumber(o::obj_unlock_menu.index), 1);
    menu = game.Get(o::obj_unlock_menu, v::id);
    EXPECT_EQ(Get(v::creator), button);
    Value overlay = game.Global(g::grayout);
    EXPECT_EQ(game.Get(overlay, v::object_index), Value(o::obj_grayout.index));
    Frame frame("test", nullptr, nullptr);
    b::instance_destroy(menu);
    EXPECT_EQ(at(button)[v::canselect], Value(0));
    EXPECT_FALSE(b::instance_exists(overlay));
    EXPECT_EQ(global[g::grayout], Value(-4));
}

// Opened by its button outside the match room and the campaign map, the menu's exit is a back
// button, over the menu's own overlay: a click on it and the quit key each close the menu and take
// the overlay with it.
TEST_F(UnlockMenu, OpenedByItsButtonItClosesByItsBackButton) {
    for (const bool byClick : {true, false}) {
        SCOPED_TRACE(byClick ? "a click" : "the quit key");
        StartWithKeys(1);
        if (HasFatalFailure()) return;
        Value button;
        {
            Frame frame("test", nullptr, nullptr);
            button = b::instance_create_layer(960, 900, "instances", o::obj_unlock_menu_input);
        }
        game.Step(1);
        PointAt(960, 921);
        Click();
        ASSERT_EQ(Command_InstanceNumber(o::obj_unlock_menu.index), 1);
        menu = game.Get(o::obj_unlock_menu, v::id);
        Value back = Get(v::back);
        ASSERT_EQ(game.Get(back, v::object_index), Value(o::obj_back_input.index));
        ASSERT_NE(game.Global(g::grayout), Value(-4)) << "the menu's overlay is up";
        game.Step(40);   // the button is armed after a second
        if (byClick) {
            double x, y;
            {
                Frame frame("test", nullptr, nullptr);
                Value w = s::string_width_boxed(at(back)[v::text0]);
                x = std::floor(Value(b::display_get_gui_width()).Real() - Value(w).Real() / 2 - 20);
                y = Value(b::display_get_gui_height()).Real() - 70 + 8;
            }
            PointAt(x, y);
            Click();
        } else {
            game.KeyTap(Value(game.Global(g::kb_key_quit)).Int());
            game.Step(1);
        }
        EXPECT_EQ(Command_InstanceNumber(o::obj_unlock_menu.index), 0) << "the menu closed";
        EXPECT_EQ(Command_InstanceNumber(o::obj_back_input.index), 0);
        EXPECT_EQ(game.Global(g::grayout), Value(-4));
        EXPECT_EQ(Command_InstanceNumber(o::obj_grayout.index), 0);
        EXPECT_EQ(game.Global(g::room), Value(1)) << "back on the title menu";
        TearDown();
    }
}

}  // namespace
}  // namespace title_menu_test
