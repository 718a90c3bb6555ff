// The campaign walked as a player walks it: from the title menu's new game onto the map, into the
// first level by a click on its marker, its race driven to the finish, improved and continued, back
// on the map its build choice opened, moved and cancelled, and out of the map to the title with the
// progress saved; and a level entered to be built, through its first race that ends at once, its
// build round, a lost car and the rebuild.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../course/drive_legs.h"
#include "harness/call_recorder.h"
#include "overworld_map.h"

namespace campaign_test {
namespace {

class CampaignWalk : public OverworldMap {
protected:
    double CarX() {
        Frame frame("test", nullptr, nullptr);
        Value car = global[g::player][0];
        return b::instance_exists(car) ? Value(at(car)[v::x]).Real() : -1;
    }
    // Level 1 driven as a player drives it: D held, Space before each of its two walls and its pit,
    // until player one is through the finish.
    bool DriveToTheFinish() {
        const std::vector<drive::Leg> legs = {{1, 1e9, 1450}, {1, 1e9, 1550, 0, 3}, {1, 1e9, 3610}, {1, 1e9, 3710, 0, 3},
                                              {1, 1e9, 5450}, {1, 1e9, 5550, 0, 3}, {1}};
        drive::LegDriver driver(game, legs, {kKeyD, 65, 32, 83});
        bool done = StepUntil(
            [&] {
                driver.BeforeStep(CarX(), CarY());
                return Value(Global(g::finished)[0]) == Value(1);
            },
            900);
        driver.Release();
        game.Step(1);
        return done;
    }
    double CarY() {
        Frame frame("test", nullptr, nullptr);
        Value car = global[g::player][0];
        return b::instance_exists(car) ? Value(at(car)[v::y]).Real() : -1;
    }
    // The start key, released, starts the race clock.
    void Start() {
        Tap(kEnter);
        game.Step(1);
    }
    // The level's result page, up a second after the finish, and taking presses once the time and
    // the medal are drawn (the medal pops in for three seconds first), from the step after.
    bool ResultPage() { return ResultTakesPresses(150); }
    int ParkedCarsAt(double x, double y) {
        Frame frame("test", nullptr, nullptr);
        int n = 0;
        Value parked = global[g::playerdummy][0];
        TSL_WITH(parked) {
            if (target::self[v::x] == x && target::self[v::y] == y) ++n;
        }
        return n;
    }
};

// Title, singleplayer, new game: the map on the desktop's GUI with three lives, level 1 alone
// listed before the three inputs and selected at the first step, the pointer on it. A click on its
// marker enters its room in a race start, and five steps after it the race round waits at the
// start. Driven to the finish, the result; "Improve race time" races it again in place as a retry;
// "Continue" goes back to the map with level 2 open and level 1's medal on its marker. Level 1's
// click opens its build choice over the dimmed, still map; Down moves to "Improve race time",
// Escape closes the choice and stays on the map, whose back input then waits half a second; its
// "exit" leaves for the title menu with the progress saved.
TEST_F(CampaignWalk, NewGameFirstLevelImprovedContinuedAndOut) {
    Boot();
    Choose(2);
    ASSERT_TRUE(Shows(v::mr_singleplayer));
    ASSERT_EQ(Items()[1].Text(), "new game");
    Choose(1);
    ASSERT_TRUE(game.StepToRoom(kOverworld, 10)) << "the campaign map";
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(b::display_get_gui_width(), Value(1920));
        EXPECT_EQ(b::display_get_gui_height(), Value(1080));
        EXPECT_EQ(global[g::ratio], Value(1));
        EXPECT_EQ(global[g::sp_lives], Value(3));
    }
    game.Step(1);
    const std::vector<Value> first = Button();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], Spot(1));
    EXPECT_EQ(first[1], First(o::obj_unlock_menu_input));
    EXPECT_EQ(first[2], First(o::obj_car_select));
    EXPECT_EQ(first[3], First(o::obj_back_input));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game.Get(first[i], v::menuindex), Value(i));
        EXPECT_EQ(game.Get(first[i], v::active), Value(0));
    }
    EXPECT_EQ(game.Get(First(o::obj_menu_mouse), v::x), S(1, v::x));
    EXPECT_EQ(game.Get(First(o::obj_menu_mouse), v::y), S(1, v::y));
    EXPECT_EQ(M(v::selected), Value(0)) << "the first step selects level 1";
    EXPECT_EQ(S(1, v::gpselected), Value(1));
    ASSERT_EQ(Count(o::obj_back_input), 1);
    EXPECT_EQ(game.Get(o::obj_back_input, v::text0), Value("exit"));
    EXPECT_EQ(MarkersOfAFrame(), std::vector<int>{1});

    const auto [hx, hy] = Gui(1);
    ArmStarts();
    {
        Frame frame("test", nullptr, nullptr);
        global[g::playerpad][0] = 3;
        global[g::playercount] = 4;
    }
    CallRecorder sounds({"audio_play_sound"});
    Click(hx, hy);
    EXPECT_EQ(Control(v::loading), Value(1));
    EXPECT_EQ(StartedMode(), 0) << "a race start";
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(global[g::current_splevel], Value(0));
        EXPECT_EQ(global[g::playercount], Value(1));
        EXPECT_EQ(Value(global[g::playerpad][0]), Value(kKeyboard));
        EXPECT_EQ(s::qs_map_find_value(global[g::gamestate_sp], "cartype"), Value(global[g::playercartype][0]));
        EXPECT_EQ(s::qs_map_find_value(global[g::gamestate_sp], "speedrun"), Value(global[g::speedrunmode]));
    }
    EXPECT_EQ(Count(o::obj_menu_mouse), 0) << "the click takes the pointer away";
    ASSERT_TRUE(game.StepToRoom(kFirstLevelRoom, 3));
    EXPECT_EQ(Global(g::current_splevel), Value(0));
    EXPECT_EQ(Count(o::obj_menu_mouse), 0) << "the map's pointer stays behind";
    game.Step(4);
    EXPECT_EQ(Control(v::race), Value(0)) << "the race round waits its sixth of a second";
    game.Step(1);
    ASSERT_EQ(Control(v::race), Value(1));
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Value(global[g::racestart][0]), Value(1));
        EXPECT_EQ(Value(global[g::pause]), Value(1));
        EXPECT_EQ(Control(v::turntime), Value(90));
        EXPECT_EQ(Control(v::loading), Value(0));
        Value car = global[g::player][0];
        ASSERT_TRUE(b::instance_exists(car));
        EXPECT_EQ(at(car)[v::playerstate], Value(1));
        // Where the race round made it, moved by its first physics step only.
        EXPECT_NEAR(Value(at(car)[v::x]).Real(), Value(o::obj_start1[v::x]).Real(), 0.5);
        EXPECT_NEAR(Value(at(car)[v::y]).Real(), Value(o::obj_start1[v::y]).Real(), 1);
        int starts = 0;
        for (const RecordedCall& c : sounds.Of("audio_play_sound")) starts += c.Arg(0) == 146;
        EXPECT_EQ(starts, 1) << "the race round's sound";

        // Its start prompt: the label, "first look" boxed at 13 % of the height, the ready line, the
        // start key's cap; the race clock waits for the start.
        Prompt prompt;
        prompt.firstLook = true;
        std::vector<uint8_t> expected = Alone([&] {
            ExpectedLabel(1);
            b::draw_set_alpha(1);
            ExpectedPrompt(prompt);
        });
        EXPECT_TRUE(Screen() == expected);
        gui_test::DrawSpy spy;
        Screen();
        // The texts where the player reads them.
        auto at = [&](const char* text, double x, double y) {
            for (const gui_test::DrawCall& c : spy.Of("draw_text"))
                if (c.Text(2) == text && std::abs(c.Arg(0) - x) < 1e-9 && std::abs(c.Arg(1) - y) < 1e-9) return true;
            return false;
        };
        EXPECT_TRUE(at("level: 1", 50, 50));
        EXPECT_TRUE(at("player 1 ready?", 960, 578.4));
        bool cap = false;
        for (const gui_test::DrawCall& c : spy.Of("draw_text")) cap = cap || c.Text(2) == "ENTER";
        EXPECT_TRUE(cap) << "the Enter key's cap";
    }

    Start();
    EXPECT_EQ(Value(Global(g::racestart)[0]), Value(0));
    EXPECT_EQ(Global(g::timing), Value(1));
    ASSERT_TRUE(DriveToTheFinish()) << "the car reaches the finish; it stands at x " << CarX();
    game.Step(1);
    EXPECT_EQ(Global(g::gameend), Value(1));
    EXPECT_EQ(Count(o::obj_game_summary_sp), 1);
    EXPECT_EQ(ParkedCarsAt(888, 1752), 1) << "the parked car back at the start";
    EXPECT_EQ(Global(g::sp_room), Value(1));

    ASSERT_TRUE(ResultPage());
    const Value retries = Global(g::retries);
    Choose(1);   // "Improve race time"
    EXPECT_EQ(Global(g::room), Value(kFirstLevelRoom)) << "in place";
    EXPECT_EQ(Global(g::retries), retries + 1);
    EXPECT_EQ(Value(Global(g::playerround)[0]), Value(2));
    EXPECT_EQ(Control(v::retrying_sp), Value(1));
    EXPECT_EQ(Count(o::obj_game_summary_sp), 0);
    ASSERT_TRUE(StepUntil([&] { return Control(v::race) == Value(1); }, 10));
    EXPECT_EQ(Global(g::room), Value(kFirstLevelRoom));
    EXPECT_EQ(Global(g::gameend), Value(0));
    Start();
    ASSERT_TRUE(DriveToTheFinish());
    game.Step(1);
    EXPECT_EQ(Count(o::obj_game_summary_sp), 1);

    ASSERT_TRUE(ResultPage());
    Choose(0);   // "Continue"
    ASSERT_TRUE(game.StepToRoom(kOverworld, 5));
    game.Step(2);
    EXPECT_EQ(Global(g::sp_room), Value(1));
    const std::vector<Value> second = Button();
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second[0], Spot(1));
    EXPECT_EQ(second[1], Spot(2));
    EXPECT_EQ(second[2], First(o::obj_unlock_menu_input));
    EXPECT_EQ(second[3], First(o::obj_car_select));
    EXPECT_EQ(second[4], First(o::obj_back_input));
    // Level 1's badge in the colour its best time earned, by the level's limits 7.85, 8.10, 8.50.
    {
        gui_test::DrawSpy spy;
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Markers(spy), (std::vector<int>{1, 2}));
        // The star behind the start was left: the best time is the drive's.
        const double t = Value(global[g::sp_leveltime][0]).Real();
        ASSERT_NE(t, 0);
        const double colour = t <= 7.85 ? kGold : t <= 8.10 ? kWhite : t <= 8.50 ? kBronze : -1;
        const gui_test::DrawCall* badge = nullptr;
        for (const gui_test::DrawCall& c : spy.Of("draw_sprite_ext"))
            if (c.Arg(0) == kBadgeSprite && c.Arg(2) == hx + 16 && c.Arg(3) == hy - 56) badge = &c;
        if (colour < 0) {
            EXPECT_EQ(badge, nullptr) << t << " s earns no medal";
        } else {
            ASSERT_NE(badge, nullptr) << t << " s";
            EXPECT_EQ(badge->Arg(7), colour) << t << " s";
        }
    }

    // Level 1, finished, opens its build choice; its input comes a fifth of a second later, and
    // holds the map.
    Click(hx, hy);
    EXPECT_EQ(S(1, v::buildchoice), Value(3));
    EXPECT_EQ(S(1, v::active), Value(1));
    ASSERT_TRUE(StepUntil([&] { return S(1, v::canclick) == Value(1); }, 10));
    EXPECT_EQ(M(v::alpha), Value(0.5));
    EXPECT_EQ(M(v::image_speed), Value(0));
    for (int level = 1; level <= 43; ++level) EXPECT_EQ(S(level, v::show), Value(0)) << level;
    EXPECT_EQ(game.Get(First(o::obj_back_input), v::canback), Value(0));
    sounds.Clear();
    {
        gui_test::DrawSpy spy;
        Tap(kDownKey);
        game.Step(1);
        EXPECT_EQ(S(1, v::selected), Value(1));
        int ticks = 0;
        for (const RecordedCall& c : sounds.Of("audio_play_sound")) ticks += c.Arg(0) == kMarkerTick;
        EXPECT_EQ(ticks, 1);
        bool lit = false;
        for (const gui_test::DrawCall& c : spy.Of("draw_text"))
            lit = lit || (c.Text(2) == "IMPROVE RACE TIME" && c.colour == 0xFFFFFFu);
        EXPECT_TRUE(lit) << "the highlighted option";
        EXPECT_EQ(Global(g::playerpause), Value(1));
    }
    Tap(kEscape);
    EXPECT_EQ(S(1, v::buildchoice), Value(0));
    EXPECT_EQ(M(v::alpha), Value(0.9));
    EXPECT_EQ(S(2, v::show), Value(1));
    EXPECT_EQ(Global(g::playerpause), Value(0));
    // The back input waits half a second: its quit key does nothing meanwhile.
    for (int k = 1; k <= 15; ++k) {
        game.KeyTap(kEscape);
        game.Step(1);
        ASSERT_EQ(Global(g::room), Value(kOverworld)) << "step " << k;
    }
    game.Step(1);
    EXPECT_EQ(game.Get(First(o::obj_back_input), v::canback), Value(1));

    // "exit", clicked: the title, with the progress saved.
    double bx;
    {
        Frame frame("test", nullptr, nullptr);
        bx = Value(1900 - s::string_width_boxed("exit") / 2).Real();
    }
    Click(bx, 1010 + 10);
    ASSERT_TRUE(game.StepToRoom(kTitleRoom, 5));
    Frame frame("test", nullptr, nullptr);
    Value saved = s::scr_load_map_json_secure("savegames/sp_save.dat");
    ASSERT_TRUE(s::qs_exists(saved, 1));
    EXPECT_EQ(s::qs_map_find_value(saved, "splevel"), Value(1));
    s::qs_map_destroy(saved);
    EXPECT_TRUE(files.Exists("savegames/save.dat"));
}

// A level entered to be built: its first race ends at once and goes back to building from where the
// car stood, a second later the build round with the banner; the done key ends it and the race
// follows. A lost car tries the level again in place, and the rebuild key starts the build again.
TEST_F(CampaignWalk, ABuildStartBuildsRacesLosesAndRebuilds) {
    Boot();
    OnTheMap();
    if (HasFatalFailure()) return;
    const int level = 4, room = LevelRoom(level);
    ASSERT_EQ(room, 46);
    {
        Frame frame("test", nullptr, nullptr);
        s::scr_load_sp_shop(7);   // another level's shelves, which the build round replaces
        ASSERT_GT(Value(s::qs_list_size(global[g::shelfpartlist][0])).Int(), 0);
        global[g::current_splevel] = level;
        s::scr_start_level_sp(1, level);
    }
    ASSERT_TRUE(game.StepToRoom(room, 3));
    EXPECT_EQ(Control(v::loading), Value(1));
    EXPECT_EQ(Global(g::startbuild), Value(1));

    // The race check runs from the first step in the room, before the race round opens: the race
    // is over at once, and building is a second away.
    CallRecorder sounds({"audio_play_sound"});
    game.Step(1);
    EXPECT_NE(Alarm(0), Value(-1));
    EXPECT_EQ(Control(v::race), Value(0));
    int sinceSet = 1;
    auto stepUntil = [&](VarId flag, int most) {
        for (int k = 0; k < most && Control(flag) != Value(1); ++k, ++sinceSet) game.Step(1);
        return Control(flag) == Value(1);
    };
    // The race round puts the car at the start; the fail choice, asked again every step, puts the
    // helicopter's start 72 above it and leaves its second running.
    ASSERT_TRUE(stepUntil(v::race, 10));
    {
        Frame frame("test", nullptr, nullptr);
        Value car = global[g::player][0];
        ASSERT_TRUE(b::instance_exists(car));
        EXPECT_EQ(at(car)[v::playerstate], Value(1));
        Value control = b::instance_find(o::obj_control, 0);
        // Where the car stood at this step's check, before the physics moved it on a little.
        EXPECT_NEAR(Value(at(control)[v::cstarty][0]).Real(), Value(at(car)[v::y]).Real() - 72, 0.5);
        EXPECT_NEAR(Value(at(control)[v::cstartx][0]).Real(), Value(at(car)[v::x]).Real(), 0.5);
        EXPECT_EQ(Value(global[g::racestart][0]), Value(0));
        EXPECT_EQ(global[g::pause], Value(0));
        EXPECT_EQ(global[g::startbuild], Value(1));
    }
    ASSERT_TRUE(stepUntil(v::build, 40));
    EXPECT_EQ(sinceSet, Value(Global(g::room_speed)).Int() + 1) << "a second after the first step";
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Control(v::turntime), Value(300));
        EXPECT_EQ(global[g::startbuild], Value(0));
        EXPECT_EQ(Control(v::loading), Value(0));
        EXPECT_EQ(Control(v::buildstart), Value(1));
        EXPECT_EQ(s::qs_list_size(global[g::shelfpartlist][0]), Value(0)) << "level 4 has no shop";
        int builds = 0;
        for (const RecordedCall& c : sounds.Of("audio_play_sound")) builds += c.Arg(0) == 133;
        EXPECT_EQ(builds, 1);
        // The helicopter at the corner of the square around the level's start, not above the car.
        Value copter = global[g::player][0];
        ASSERT_TRUE(b::instance_exists(copter));
        EXPECT_EQ(at(copter)[v::playerstate], Value(2));
        EXPECT_NEAR(Value(at(copter)[v::x]).Real(), Value(o::obj_start1[v::x]).Real() - 128, 0.5);
        EXPECT_NEAR(Value(at(copter)[v::y]).Real(), Value(o::obj_start1[v::y]).Real() - 128, 0.5);
    }

    // The banner: boxed for six seconds at 30 steps a second, fading by 1.5 / 30 a frame over the
    // last 45.
    const Value speed = Global(g::room_speed);
    ASSERT_EQ(speed, Value(30));
    std::vector<double> alphas;
    int frames = 0;
    while (Control(v::buildstart) == Value(1) && frames < 200) {
        game.Step(1);
        ++frames;
        alphas.push_back(Value(Control(v::alpha)).Real());
    }
    EXPECT_EQ(frames, 180);
    ASSERT_GE(alphas.size(), 180u);
    EXPECT_DOUBLE_EQ(alphas[133], 1.0);
    EXPECT_NEAR(alphas[134], 0.95, 1e-9);
    EXPECT_NEAR(alphas[153], 0.0, 1e-9);
    EXPECT_NEAR(alphas[178], -1.25, 1e-9) << "no floor";

    // The done key held ends the build round; the race waits at its start.
    game.KeyDown(kShift);
    bool raced = StepUntil([&] { return Control(v::race) == Value(1); }, 200);
    game.KeyUp(kShift);
    ASSERT_TRUE(raced);
    game.Step(1);
    EXPECT_EQ(Value(Global(g::racestart)[0]), Value(1));
    EXPECT_EQ(Value(Global(g::playerround)[0]), Value(2));

    // The car lost: a try again in place, without the loading picture.
    const Value wrecks = Global(g::sp_wrecks), retries = Global(g::retries);
    {
        Frame frame("test", nullptr, nullptr);
        global[g::death][0] = 1;
    }
    game.Step(1);
    EXPECT_EQ(Global(g::room), Value(room));
    EXPECT_EQ(Control(v::tryagain), Value(1));
    EXPECT_EQ(Global(g::sp_wrecks), wrecks + 1);
    EXPECT_EQ(Global(g::retries), retries + 1);
    EXPECT_EQ(Control(v::loading), Value(0));
    EXPECT_EQ(Alarm(1), Value(5));
    ASSERT_TRUE(StepUntil([&] { return Value(Global(g::racestart)[0]) == Value(1); }, 10));
    {
        Frame frame("test", nullptr, nullptr);
        gui_test::DrawSpy spy;
        Screen();
        bool line = false;
        for (const gui_test::DrawCall& c : spy.Of("draw_text"))
            line = line || (c.Text(2) == "Let's try again." && c.Arg(0) == 960 && std::abs(c.Arg(1) - 199.8) < 1e-9);
        EXPECT_TRUE(line) << "the try-again line at 18.5 % of the height";
    }

    // Control starts the build again in place.
    game.Step(1);
    EXPECT_EQ(Control(v::buildchoice), Value(1));
    Tap(kControl);
    EXPECT_EQ(Global(g::room), Value(room));
    EXPECT_EQ(Global(g::startbuild), Value(1));
    EXPECT_EQ(Control(v::loading), Value(1));
    EXPECT_EQ(Control(v::buildchoice), Value(0));
    EXPECT_EQ(Alarm(1), Value(5));
    EXPECT_EQ(Global(g::current_gameround), Value(0));
    ASSERT_TRUE(StepUntil([&] { return Control(v::build) == Value(1); }, 60)) << "back to building";
    EXPECT_EQ(Global(g::room), Value(room));

    // In the middle of the level, Escape pauses it and its page leaves for the map.
    game.Step(2);
    LeaveForTheMap();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Count(o::obj_back_input), 1) << "and from the map the way out";
    EXPECT_EQ(Global(g::pause), Value(0));
}

}  // namespace
}  // namespace campaign_test
