// The car's overlay: the hold-to-confirm gauges filled by held actions, what a full gauge decides,
// the hint box and the give-up prompt.
#include <cctype>
#include <functional>
#include <set>

#include "car_overlay_room.h"
#include "game/gui/drawn_boxes.h"

namespace cars_overlay_test {
namespace {

const int kGiveUpSound = 701, kGiveUpSet = 702, kGiveUpMax = 703, kGiveUpReset = 704;
const int kReadySound = 705, kReadySet = 706, kReadyMax = 707, kReadyReset = 708, kDoneRacing = 756;
const int kLeaveCar = 512;
const double kWhite = 16777215;

using Bodies = std::vector<int>;

class CarOverlay : public CarOverlayRoom {
protected:
    static int Key(GlobalId binding) { return Value(global[binding]).Int(); }

    // Runs the overlay once with the given keys held (the keyboard answers for them alone) and
    // gives what it drew and played.
    static std::vector<RecordedCall> DrawHolding(const Value& car, std::set<int> keys) {
        CallRecorder spy({"keyboard_check", "draw_sprite_ext", "draw_text", "draw_text_transformed_color",
                          "audio_play_sound", "audio_stop_sound"},
                         {{"keyboard_check", [keys](const std::vector<Value>& a) {
                               return Value(!a.empty() && keys.count((int)a[0].Real()) ? 1.0 : 0.0);
                           }}});
        DrawInfo(car);
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : spy.calls)
            if (c.name != "keyboard_check") out.push_back(c);
        return out;
    }
    static std::vector<RecordedCall> Sprites(const std::vector<RecordedCall>& calls, double sprite) {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : calls)
            if (c.name == "draw_sprite_ext" && c.Arg(0) == sprite) out.push_back(c);
        return out;
    }
    static std::vector<std::string> Texts(const std::vector<RecordedCall>& calls) {
        std::vector<std::string> out;
        for (const RecordedCall& c : calls)
            if (c.name == "draw_text" && c.args.size() > 2 && c.args[2].Text()) out.push_back(c.args[2].Text());
        return out;
    }
    static int Count(const std::vector<RecordedCall>& calls, const char* name, double first) {
        int n = 0;
        for (const RecordedCall& c : calls) n += c.name == name && c.Arg(0) == first;
        return n;
    }
    static std::string Upper(const char* key, const char* english) {
        Value text = b::string_upper(s::loc("scrcardrawinfo", key, english));
        return text.Text();
    }
    Bodies SentNow() {
        Bodies out = sends->Bodies();
        sends->calls.clear();
        return out;
    }
    static double Real(const Value& car, VarId var) { return Value(at(car)[var]).Real(); }
    // The empty room counts as a party set-up room or not; its first entry is put back after.
    void Party(bool on) {
        if (is_undefined(partyRoom)) partyRoom = Value(global[g::partysetup_room][0]);
        global[g::partysetup_room][0] = on ? Value(7) : partyRoom;
    }
    Value partyRoom;
};

// Holding self-destruct at 60 steps a second: 34 filling frames of 0.15 each (the last reaching
// 5.1), one hold sound, one set call a frame carrying the fill; the 35th held frame finds the gauge
// full, sends the full call and sets the damage to 0. Letting go resets the gauge and its sound.
TEST_F(CarOverlay, AGiveUpHoldFillsIn34FramesAt60Steps) {
    Value car = Car(0);
    global[g::room_speed] = 60;
    at(car)[v::criticalhp] = 100;
    const std::set<int> held = {Key(g::kb_key_selfdestruct)};
    // Two room pixels to a GUI pixel.
    global[g::ratio] = 2;
    const double gx = GuiX(car), gy = GuiY(car);
    sends->calls.clear();
    int sounds = 0;
    for (int frame = 1; frame <= 34; ++frame) {
        auto calls = DrawHolding(car, held);
        sounds += Count(calls, "audio_play_sound", 143);
        const double fill = Real(car, v::giveupimg);
        EXPECT_NEAR(fill, 0.15 * frame, 1e-9) << frame;
        auto set = sends->Of(kGiveUpSet);
        ASSERT_EQ(set.size(), 1u) << frame;
        ASSERT_EQ(set[0].args.size(), 2u);
        EXPECT_EQ(set[0].args[0], Value(0));
        EXPECT_EQ(set[0].args[1].Real(), fill) << frame;
        EXPECT_EQ(SentNow(), (frame == 1 ? Bodies{kGiveUpSound, kGiveUpSet} : Bodies{kGiveUpSet})) << frame;
        auto gauge = Sprites(calls, 447);
        ASSERT_EQ(gauge.size(), 1u) << frame;
        const RecordedCall& g = gauge[0];
        EXPECT_EQ(g.Arg(1), std::floor(fill)) << frame;
        EXPECT_DOUBLE_EQ(g.Arg(2), gx);
        EXPECT_DOUBLE_EQ(g.Arg(3), gy - 64);
        EXPECT_DOUBLE_EQ(g.Arg(4), 0.4);
        EXPECT_DOUBLE_EQ(g.Arg(5), 0.4);
        EXPECT_EQ(g.Arg(6), 0);
        EXPECT_EQ(g.Arg(7), kWhite);
        EXPECT_DOUBLE_EQ(g.Arg(8), 0.8);
        EXPECT_EQ(Real(car, v::criticalhp), 100) << frame;
    }
    EXPECT_EQ(sounds, 1);
    EXPECT_NEAR(Real(car, v::giveupimg), 5.1, 1e-9);

    auto full = DrawHolding(car, held);
    EXPECT_EQ(SentNow(), Bodies{kGiveUpMax});
    EXPECT_EQ(Real(car, v::giveupimg), 5);
    EXPECT_EQ(Real(car, v::criticalhp), 0);
    ASSERT_EQ(Sprites(full, 447).size(), 1u);
    EXPECT_EQ(Sprites(full, 447)[0].Arg(1), 5);

    auto released = DrawHolding(car, {});
    EXPECT_EQ(SentNow(), Bodies{kGiveUpReset});
    EXPECT_EQ(Real(car, v::giveupimg), 0);
    EXPECT_EQ(Count(released, "audio_stop_sound", 143), 1);
    EXPECT_TRUE(Sprites(released, 447).empty());

    // A new hold starts from empty, with its sound again.
    auto again = DrawHolding(car, held);
    EXPECT_EQ(SentNow(), (Bodies{kGiveUpSound, kGiveUpSet}));
    EXPECT_EQ(Count(again, "audio_play_sound", 143), 1);
    EXPECT_NEAR(Real(car, v::giveupimg), 0.15, 1e-9);
}

// A key held on into the car (the done key is also the build round's "done building") fills no
// gauge until it has been let go once in the car: the car's step marks the release, a paused step
// too, and a hold begun after it fills as usual.
TEST_F(CarOverlay, AHoldCarriedIntoTheCarCountsOnlyOnceTheKeyWasLetGo) {
    global[g::gamemode] = "alltogether";
    o::obj_control[v::race] = 1;
    o::obj_control[v::turntime] = 60;
    global[g::doneracing][0] = 0;
    Value car = Car(0);
    at(car)[v::donereleased] = 0;
    at(car)[v::giveupreleased] = 0;
    const std::set<int> held = {Key(g::kb_key_cardone), Key(g::kb_key_selfdestruct)};
    sends->calls.clear();
    for (int frame = 0; frame < 40; ++frame) DrawHolding(car, held);
    EXPECT_EQ(Real(car, v::readyimg), 0);
    EXPECT_EQ(Real(car, v::giveupimg), 0);
    EXPECT_TRUE(sends->calls.empty()) << "no gauge filled";
    EXPECT_EQ(global[g::doneracing][0], Value(0));

    // A paused step with nothing held, as in the count-down: the keys count from here.
    global[g::pause] = 1;
    {
        CallRecorder none({"keyboard_check"}, {{"keyboard_check", [](const std::vector<Value>&) { return Value(0); }}});
        TSL_WITH(car) { b::event_perform(k::ev_step, 0); }
    }
    global[g::pause] = 0;
    EXPECT_EQ(Real(car, v::donereleased), 1);
    EXPECT_EQ(Real(car, v::giveupreleased), 1);
    DrawHolding(car, held);
    EXPECT_NEAR(Real(car, v::readyimg), 0.3, 1e-9);
    EXPECT_NEAR(Real(car, v::giveupimg), 0.3, 1e-9);

    // In the set-up room the door key that got the driver in is held on into the car: it fills
    // nothing, and leaves him in, until it has been let go once in the car.
    Party(true);
    o::obj_control[v::race] = 0;
    Value parked = car;
    DrawHolding(parked, {});
    at(parked)[v::readyimg] = 0;
    at(parked)[v::doorreleased] = 0;
    const std::set<int> door = {Key(g::kb_key_carinout)};
    sends->calls.clear();
    for (int frame = 0; frame < 40; ++frame) DrawHolding(parked, door);
    EXPECT_EQ(Real(parked, v::readyimg), 0);
    EXPECT_TRUE(Exists(parked)) << "still in his car";
    {
        CallRecorder none({"keyboard_check"}, {{"keyboard_check", [](const std::vector<Value>&) { return Value(0); }}});
        TSL_WITH(parked) { b::event_perform(k::ev_step, 0); }
    }
    EXPECT_EQ(Real(parked, v::doorreleased), 1);
    DrawHolding(parked, door);
    EXPECT_NEAR(Real(parked, v::readyimg), 0.3, 1e-9) << "a hold begun in the car";
    Party(false);
}

// The gauge gains 30 × the hold rate a second whatever the room speed; the campaign's race holds
// faster.
TEST_F(CarOverlay, FillingFramesFollowTheRoomSpeedAndRate) {
    Value car = Car(0);
    const std::set<int> held = {Key(g::kb_key_selfdestruct)};
    struct Case {
        double roomSpeed;
        const char* mode;
        int race;
        int fillingFrames;
    };
    const Case cases[] = {
        {30, "farfaraway", 1, 17},   {60, "farfaraway", 1, 34},   {60, "sp_campaign", 1, 25},
        {60, "sp_campaign", 0, 34},  {15, "alltogether", 1, 9},   {120, "hotseat", 1, 67},
    };
    for (const Case& c : cases) {
        global[g::room_speed] = c.roomSpeed;
        global[g::gamemode] = c.mode;
        o::obj_control[v::race] = c.race;
        DrawHolding(car, {});
        at(car)[v::giveupimg] = 0;
        sends->calls.clear();
        int frames = 0;
        while (frames < 200 && sends->Of(kGiveUpMax).empty()) {
            DrawHolding(car, held);
            ++frames;
        }
        EXPECT_EQ((int)sends->Of(kGiveUpSet).size(), c.fillingFrames) << c.roomSpeed << " " << c.mode;
        EXPECT_EQ(frames, c.fillingFrames + 1) << c.roomSpeed << " " << c.mode;
    }
}

// What a full ready gauge decides: the turn ends, the car leaves a together race, or in a party room
// the driver gets out.
TEST_F(CarOverlay, AFullReadyGaugeDecides) {
    struct Case {
        const char* what;
        const char* mode;
        bool party;
        GlobalId key;
        bool finished;
        int decisionBody;    // the body sent after the full call, 0 for none
        bool carStays, turnEnds;
    };
    const Case cases[] = {
        {"race turn", "farfaraway", false, g::kb_key_cardone, false, 0, true, true},
        {"hot seat", "hotseat", false, g::kb_key_cardone, false, 0, true, true},
        {"together race", "alltogether", false, g::kb_key_cardone, false, kDoneRacing, false, false},
        {"party room", "alltogether", true, g::kb_key_cardone, false, kLeaveCar, false, false},
        {"party room car door, finished", "farfaraway", true, g::kb_key_carinout, true, kLeaveCar, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::gamemode] = c.mode;
        Party(c.party);
        o::obj_control[v::race] = c.party ? 0 : 1;
        o::obj_control[v::turntime] = 60;
        global[g::doneracing][0] = 0;
        global[g::finished][0] = c.finished ? 1 : 0;
        Value car = Car(0);
        const std::set<int> held = {Key(c.key)};
        sends->calls.clear();
        for (int frame = 1; frame <= 17; ++frame) DrawHolding(car, held);
        EXPECT_EQ(sends->Of(kReadySound).size(), 1u);
        EXPECT_EQ(sends->Of(kReadySet).size(), 17u);
        EXPECT_NEAR(Real(car, v::readyimg), 5.1, 1e-9);
        sends->calls.clear();
        DrawHolding(car, held);
        Bodies expected = {kReadyMax};
        if (c.decisionBody) expected.push_back(c.decisionBody);
        EXPECT_EQ(sends->Bodies(), expected);
        EXPECT_EQ(Exists(car), c.carStays);
        EXPECT_EQ(Value(o::obj_control[v::turntime]), Value(c.turnEnds ? 0 : 60));
        if (c.carStays) {
            EXPECT_EQ(Real(car, v::turnend), c.turnEnds ? 1 : 0);
        }
        EXPECT_EQ(Value(global[g::doneracing][0]), Value(c.decisionBody == kDoneRacing ? 1 : 0));
        Party(false);
        TSL_WITH(o::obj_player) b::instance_destroy();
    }
}

// Who may fill which gauge, after three held frames.
TEST_F(CarOverlay, WhichHoldsFillAGauge) {
    struct Case {
        const char* what;
        std::function<void(const Value&)> set;
        GlobalId key;
        bool giveUp, ready;
    };
    auto none = [](const Value&) {};
    const Case cases[] = {
        {"self destruct", none, g::kb_key_selfdestruct, true, false},
        {"done", none, g::kb_key_cardone, false, true},
        {"door outside a party room", none, g::kb_key_carinout, false, false},
        {"tank: no done", [](const Value& car) { at(car)[v::tank] = 1; }, g::kb_key_cardone, false, false},
        {"tank: self destruct", [](const Value& car) { at(car)[v::tank] = 1; }, g::kb_key_selfdestruct, true, false},
        {"tank game", [](const Value&) { global[g::tankgame] = 1; }, g::kb_key_selfdestruct, false, false},
        {"tank game: done", [](const Value&) { global[g::tankgame] = 1; }, g::kb_key_cardone, false, false},
        {"level editor", [](const Value&) { global[g::leveledit] = 1; }, g::kb_key_selfdestruct, false, false},
        {"level editor: done", [](const Value&) { global[g::leveledit] = 1; }, g::kb_key_cardone, false, false},
        {"finished", [](const Value&) { global[g::finished][0] = 1; }, g::kb_key_selfdestruct, false, false},
        {"finished: done", [](const Value&) { global[g::finished][0] = 1; }, g::kb_key_cardone, false, false},
        {"dead", [](const Value&) { global[g::death][0] = 1; }, g::kb_key_cardone, false, false},
        {"turn over", [](const Value&) { o::obj_control[v::turntime] = 0; }, g::kb_key_selfdestruct, false, false},
        {"no race: done", [](const Value&) { o::obj_control[v::race] = 0; }, g::kb_key_cardone, false, false},
        {"no race: self destruct", [](const Value&) { o::obj_control[v::race] = 0; }, g::kb_key_selfdestruct, true, false},
        {"party room, finished: door",
         [this](const Value&) {
             Party(true);
             o::obj_control[v::race] = 0;
             global[g::finished][0] = 1;
         },
         g::kb_key_carinout, false, true},
        {"vote shown", [](const Value&) { o::obj_control[v::drawvote] = 1; }, g::kb_key_selfdestruct, false, false},
        {"vote shown: done", [](const Value&) { o::obj_control[v::drawvote] = 1; }, g::kb_key_cardone, false, false},
    };
    Value car = Car(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at(car)[v::giveupimg] = 0;
        at(car)[v::readyimg] = 0;
        at(car)[v::tank] = 0;
        c.set(car);
        std::vector<RecordedCall> last;
        for (int frame = 0; frame < 3; ++frame) last = DrawHolding(car, {Key(c.key)});
        EXPECT_NEAR(Real(car, v::giveupimg), c.giveUp ? 0.9 : 0, 1e-9);
        EXPECT_NEAR(Real(car, v::readyimg), c.ready ? 0.9 : 0, 1e-9);
        EXPECT_EQ(Sprites(last, 447).size(), c.giveUp ? 1u : 0u);
        EXPECT_EQ(Sprites(last, 448).size(), c.ready ? 1u : 0u);
        global[g::tankgame] = 0;
        global[g::leveledit] = 0;
        global[g::finished][0] = 0;
        global[g::death][0] = 0;
        Party(false);
        o::obj_control[v::turntime] = 60;
        o::obj_control[v::race] = 1;
        o::obj_control[v::drawvote] = 0;
    }
    // Out of play, the car samples neither hold; a tank never samples the done hold.
    global[g::finished][0] = 1;
    DrawHolding(car, {Key(g::kb_key_selfdestruct), Key(g::kb_key_cardone)});
    EXPECT_EQ(Value(at(car)[v::B]), Value(-1));
    EXPECT_EQ(Value(at(car)[v::Y]), Value(-1));
    global[g::finished][0] = 0;
    at(car)[v::tank] = 1;
    DrawHolding(car, {Key(g::kb_key_selfdestruct), Key(g::kb_key_cardone)});
    EXPECT_EQ(Value(at(car)[v::Y]), Value(-1));
    EXPECT_TRUE(static_cast<bool>(Value(at(car)[v::B])));
}

// In the tank game a give-up fill left over is still reset; the ready gauge is left alone and not
// drawn. A hidden overlay touches neither.
TEST_F(CarOverlay, LeftOverFills) {
    Value car = Car(0);
    global[g::tankgame] = 1;
    at(car)[v::giveupimg] = 2.5;
    at(car)[v::readyimg] = 2.5;
    auto calls = DrawHolding(car, {});
    EXPECT_EQ(SentNow(), Bodies{kGiveUpReset});
    EXPECT_EQ(Real(car, v::giveupimg), 0);
    EXPECT_EQ(Real(car, v::readyimg), 2.5);
    EXPECT_TRUE(Sprites(calls, 448).empty());
    global[g::tankgame] = 0;

    o::obj_control[v::drawvote] = 1;
    at(car)[v::giveupimg] = 2.5;
    calls = DrawHolding(car, {});
    EXPECT_EQ(SentNow(), Bodies{});
    EXPECT_EQ(Real(car, v::giveupimg), 2.5);
    EXPECT_TRUE(Sprites(calls, 447).empty());
    o::obj_control[v::drawvote] = 0;

    // Both gauges share one place; the ready gauge lies over the give-up gauge.
    calls = DrawHolding(car, {});
    EXPECT_EQ(SentNow(), (Bodies{kGiveUpReset, kReadyReset}));
    at(car)[v::giveupimg] = 1.5;
    at(car)[v::readyimg] = 3.5;
    calls = DrawHolding(car, {Key(g::kb_key_selfdestruct), Key(g::kb_key_cardone)});
    std::vector<double> order;
    for (const RecordedCall& c : calls)
        if (c.name == "draw_sprite_ext" && (c.Arg(0) == 447 || c.Arg(0) == 448)) order.push_back(c.Arg(0));
    EXPECT_EQ(order, (std::vector<double>{447, 448}));
}

// The hint box by `info`, above the car in the race room only.
TEST_F(CarOverlay, TheHintBoxShowsTheCarsHint) {
    Value car = Car(0);
    global[g::gameroom] = 7;
    at(car)[v::draw_giveup] = 0;
    struct Case {
        double info;
        std::string text;   // as drawn, upper-cased
    };
    const Case cases[] = {
        {1, Upper("missed", "missed checkpoint!")}, {5, Upper("comeone1", "you can do this!")},
        {6, Upper("comeone2", "exciting!")},        {7, Upper("comeone3", "hit the gas!")},
        {0, ""},                                     {2, ""},
        {-4, ""},
    };
    for (const Case& c : cases) {
        at(car)[v::info] = c.info;
        at(car)[v::showinfo] = 1;
        auto texts = Texts(DrawHolding(car, {}));
        EXPECT_EQ(texts, c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text}) << c.info;
        at(car)[v::showinfo] = 0;
        EXPECT_TRUE(Texts(DrawHolding(car, {})).empty()) << c.info << " hidden";
    }
    global[g::gameroom] = 3;
    at(car)[v::showinfo] = 1;
    at(car)[v::info] = 1;
    EXPECT_TRUE(Texts(DrawHolding(car, {})).empty()) << "outside the race room";
}

// Where every height the hint box could take meets some car, the box still leaves its own car,
// the one its words speak of, for the nearest height clear of that car. The view is closed in
// (seven GUI pixels to a room pixel) on four cars in a column down the view's middle: the first at
// its top, where the view's edge pushes its box down over it, each of the others where the box
// would go under the one above it, the last reaching past the view's bottom.
TEST_F(CarOverlay, WithNoHeightClearOfEveryCarTheHintBoxStillLeavesItsOwn) {
    Value car = Car(0);
    global[g::gameroom] = 7;
    const double ratio = 1.0 / 7;
    global[g::ratio] = ratio;
    at(car)[v::draw_giveup] = 0;
    at(car)[v::info] = 1;
    at(car)[v::showinfo] = 1;
    // A car's box on the screen, and the car moved so that its box's top stands at `top` there.
    auto box = [&](const Value& c) {
        return gui_test::DrawnBox{(Real(c, v::bbox_left) + 1) / ratio, (Real(c, v::bbox_top) + 1) / ratio,
                                  (Real(c, v::bbox_right) + 1) / ratio, (Real(c, v::bbox_bottom) + 1) / ratio};
    };
    auto standAt = [&](const Value& c, double top) {
        const gui_test::DrawnBox b = box(c);
        at(c)[v::x] = Real(c, v::x) + (960 - (b.left + b.right) / 2) * ratio;
        at(c)[v::y] = Real(c, v::y) + (top - b.top) * ratio;
    };
    std::vector<Value> cars = {car, Join(1, 700, 1100), Join(2, 700, 1100), Join(3, 700, 1100)};
    double top = 20;
    for (const Value& c : cars) {
        standAt(c, top);
        top = box(c).bottom + 40;
    }
    const double gh = Value(b::display_get_gui_height()).Real();
    ASSERT_GT(box(cars.back()).bottom, gh) << "the column reaches past the view's bottom";
    gui_test::DrawnBoxes drawn;
    DrawInfo(car);
    const std::vector<gui_test::DrawnBox> boxes = drawn.SpritesOf({452, 453, 454});
    ASSERT_EQ(boxes.size(), 1u);
    const gui_test::DrawnBox own = box(car);
    EXPECT_FALSE(boxes[0].Meets(own)) << boxes[0].Name() << " over its own car at " << own.Name();
    EXPECT_TRUE((gui_test::DrawnBox{0, 0, Value(b::display_get_gui_width()).Real(), gh}).Holds(boxes[0]))
        << boxes[0].Name() << " out of the view";
}

// The set-up room's call to the start stands over the start platform, centred; with the platform
// out of view it keeps to the screen's edge on the platform's side, and it never leaves the screen.
TEST_F(CarOverlay, TheCallToTheStartStandsOverThePlatform) {
    Value car = Car(0);
    Party(true);
    global[g::draw_info] = 1;
    at(car)[v::showinfo] = 1;
    at(car)[v::draw_giveup] = 0;
    // As the overlay writes it, in the language's own case.
    auto lower = [](std::string t) {
        for (char& ch : t) ch = (char)std::tolower((unsigned char)ch);
        return t;
    };
    const std::string call = lower(Upper("proceed", "proceed to start") + " " + Upper("please", "please"));
    // Where the call is drawn: the middle of its outlined copies, and their alignment.
    auto drawn = [&](double& x, double& y) {
        double sx = 0, sy = 0;
        int n = 0;
        for (const RecordedCall& c : DrawHolding(car, {}))
            if ((c.name == "draw_text" || c.name == "draw_text_transformed_color") && c.args.size() > 2 &&
                c.args[2].Text() && call == lower(c.args[2].Text())) {
                sx += c.Arg(0);
                sy += c.Arg(1);
                ++n;
            }
        if (n) x = sx / n, y = sy / n;
        return n;
    };
    Value camera = global[g::view_camera][0];
    const double vx = b::camera_get_view_x(camera).Real(), vy = b::camera_get_view_y(camera).Real();
    const double gw = b::display_get_gui_width().Real(), gh = b::display_get_gui_height().Real();
    Value platform = b::instance_create_layer(vx + 800, vy + 700, "instances", o::obj_platform_start);
    struct Case {
        const char* what;
        double px, py;          // the platform's place in the GUI
        double x, y;            // where the call stands
    };
    const Case cases[] = {
        {"in view", 800, 700, 800, 700 - 220},
        {"far to the right", gw + 3000, 700, gw - 460, 700 - 220},
        {"far to the left", -3000, 700, 460, 700 - 220},
        {"high above", 800, -2000, 800, 80},
        {"far below", 800, gh + 2000, 800, gh - 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at(platform)[v::x] = vx + c.px;
        at(platform)[v::y] = vy + c.py;
        double x = -1, y = -1;
        ASSERT_GT(drawn(x, y), 0) << "no call to the start";
        EXPECT_NEAR(x, c.x, 0.5);
        EXPECT_NEAR(y, c.y, 0.5);
    }
    b::instance_destroy(platform);
    Party(false);
}

// The checkpoint and finish signs grow and fade by 0.01 a drawn frame, in the player's colour.
TEST_F(CarOverlay, TheSignsGrowAndFade) {
    Value car = Car(0);
    global[g::gameroom] = 7;
    global[g::playercolour][0] = 0x22aa44;
    at(car)[v::image_index] = 1;
    for (int info : {3, 4}) {
        SCOPED_TRACE(info);
        at(car)[v::showinfo] = 1;
        at(car)[v::info] = info;
        at(car)[v::actiondrawscale] = 0.5;
        at(car)[v::actiondrawalpha] = 1;
        const double gx = GuiX(car), gy = GuiY(car);
        auto first = Sprites(DrawHolding(car, {}), info == 3 ? 225 : 226);
        ASSERT_EQ(first.size(), 1u);
        const RecordedCall& s = first[0];
        EXPECT_EQ(s.Arg(1), 1);
        EXPECT_DOUBLE_EQ(s.Arg(2), gx);
        EXPECT_DOUBLE_EQ(s.Arg(3), gy);
        EXPECT_DOUBLE_EQ(s.Arg(4), 0.51);
        EXPECT_DOUBLE_EQ(s.Arg(5), 0.51);
        EXPECT_EQ(s.Arg(6), 0);
        EXPECT_EQ(s.Arg(7), 0x22aa44);
        EXPECT_DOUBLE_EQ(s.Arg(8), 0.99);
        for (int frame = 2; frame <= 100; ++frame) DrawHolding(car, {});
        EXPECT_NEAR(Real(car, v::actiondrawalpha), 0, 1e-9);
        EXPECT_NEAR(Real(car, v::actiondrawscale), 1.5, 1e-9);
        // A hidden box leaves the sign as it was.
        at(car)[v::showinfo] = 0;
        DrawHolding(car, {});
        EXPECT_NEAR(Real(car, v::actiondrawscale), 1.5, 1e-9);
    }
}

// The give-up prompt: its lines' order by mode, the binding its glyph shows, and its hiding.
TEST_F(CarOverlay, TheGiveUpPrompt) {
    Value car = Car(0);
    at(car)[v::showinfo] = 0;
    at(car)[v::draw_giveup] = 1;
    // A pad player, so the glyph names its binding by frame.
    global[g::playerpad][0] = 0;
    global[g::gp_key_selfdestruct] = 32769;   // frame 0
    global[g::gp_key_cardone] = 32770;        // frame 1
    const std::string keyLine = Upper("hold", "hold ") + " ";
    const double gy = GuiY(car);
    struct Case {
        const char* mode;
        std::vector<std::string> texts;
        double glyphFrame;
    };
    const Case cases[] = {
        {"farfaraway", {keyLine, Upper("selfdestruct", "self destruct? ")}, 0},
        {"sp_campaign", {Upper("boring", "boring? hold "), keyLine}, 1},
    };
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        auto calls = DrawHolding(car, {});
        EXPECT_EQ(Texts(calls), c.texts) << c.mode;
        auto glyph = Sprites(calls, Value(global[g::gpbtn][global[g::fntid]]).Real());
        ASSERT_EQ(glyph.size(), 1u) << c.mode;
        EXPECT_EQ(glyph[0].Arg(1), c.glyphFrame) << c.mode;
        EXPECT_DOUBLE_EQ(glyph[0].Arg(3), gy - 72 - 4) << c.mode;
    }
    global[g::gamemode] = "farfaraway";
    global[g::tankgame] = 1;
    EXPECT_TRUE(Texts(DrawHolding(car, {})).empty()) << "tank game";
    global[g::tankgame] = 0;
    global[g::playerpad][0] = 69;
    auto holding = DrawHolding(car, {Key(g::kb_key_selfdestruct)});
    EXPECT_TRUE(Texts(holding).empty()) << "while self destruct is held";
    at(car)[v::draw_giveup] = 0;
    EXPECT_TRUE(Texts(DrawHolding(car, {})).empty()) << "not offered";
}

// A long hold text is outlined instead of boxed: no box sprite is drawn.
TEST_F(CarOverlay, ALongHoldTextIsOutlined) {
    Value car = Car(0);
    at(car)[v::showinfo] = 0;
    at(car)[v::draw_giveup] = 1;
    const double box = Value(global[g::textbox][global[g::fntid]]).Real();
    EXPECT_EQ(Sprites(DrawHolding(car, {}), box).size(), 2u) << "short: two boxed lines";
    // The debug view shows "[section]key" for every text: 20 characters for the hold text.
    global[g::loc_debug] = 1;
    EXPECT_EQ(Sprites(DrawHolding(car, {}), box).size(), 0u) << "long: outlined";
    global[g::loc_debug] = 0;
}

}  // namespace
}  // namespace cars_overlay_test

namespace cars_overlay_test {
namespace {

// Through the game's own frames: the held key reaches the gauge through the draw-GUI event.
TEST_F(CarOverlay, AHeldKeyFillsTheGaugeFrameByFrame) {
    Value car = Car(0);
    at(car)[v::criticalhp] = 100;
    const double step = 0.3 / (Value(global[g::room_speed]).Real() / 30);
    game.KeyDown(Key(g::kb_key_selfdestruct));
    CallRecorder spy({"draw_sprite_ext"});
    game.Step(3);
    EXPECT_NEAR(Real(car, v::giveupimg), 3 * step, 1e-9);
    int drawn = 0;
    for (const RecordedCall& c : From(spy.Of("draw_sprite_ext"), car)) drawn += c.Arg(0) == 447;
    EXPECT_EQ(drawn, 3);
    game.KeyUp(Key(g::kb_key_selfdestruct));
    game.Step(1);
    EXPECT_EQ(Real(car, v::giveupimg), 0);
}

}  // namespace
}  // namespace cars_overlay_test
