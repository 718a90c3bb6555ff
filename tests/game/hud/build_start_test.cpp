// The build-start banner and the crate countdown, frame by frame through the controller's
// interface drawing at 30 steps a second: the timers its first frame starts, the pause it holds,
// the countdown and its tick, "GO!!" for two seconds, and the title and round line it draws.
#include <iterator>
#include <string>
#include <vector>

#include "banner_room.h"
#include "tank_language.h"

namespace hud_banner_test {
namespace {

using Rows = std::vector<hud_tank_test::Language::Row>;

class BuildStart : public BannerRoom {
protected:
    void SetUp() override {
        BannerRoom::SetUp();
        if (HasFatalFailure()) return;
        auto c = at(Control());
        c[v::build] = 1;
        c[v::turntime] = 60;
        c[v::buildstart] = 1;
        global[g::current_gameround] = 2;
        global[g::gamerounds] = 5;
        global[g::inputdevice] = 1;
        global[g::timing] = 0;   // a new round's clock stands until the crates drop
    }
    static Value Spawner(double x, double y) {
        return b::instance_create_layer(x, y, "instances", o::obj_shop_spawner);
    }
    static Value SpawnerAlarm(const Value& spawner) { return at(spawner)[v::alarm][0]; }
};

// The title (boxed below 16 characters, large outlined text from 16) and the round line.
void ExpectedBanner(const char* title, bool boxed, const char* line) {
    Value h = kGuiH;
    if (boxed) s::draw_text_boxed_large_ext(kCentreX, h * 0.092, 0, title, kWhite, 0, 0);
    else s::draw_text_outline_ext_a(kCentreX, h * 0.092, title, 3, kWhite, 1);
    if (line) s::draw_text_boxed_large_ext(kCentreX, h * 0.2, 0, line, kGreen, 0, 0);
}

// The waiting text with the seconds left (0: no countdown), and "GO!!".
void ExpectedCountdown(int seconds, bool go) {
    if (seconds > 0) {
        s::draw_text_outline_ext_a(kCentreX, Value(kGuiH) * 0.27, "waiting for crates", 3, kYellow, 1);
        s::draw_text_outline_ext_a(kCentreX, RefY(), std::to_string(seconds).c_str(), 4, kYellow, 1);
    }
    if (go) s::draw_text_outline_ext_a(kCentreX, RefY(), "GO!!", 5, kYellow, 1);
}

TEST_F(BuildStart, TheFirstFrameStartsTheRoundTimersAndTheBannerCountsDown) {
    hud_tank_test::Language language("controldrawgui", {});
    Value idleShop = Spawner(500, 600);
    Value busyShop = Spawner(900, 600);
    at(busyShop)[v::alarm][0] = 7;
    TickVoice tick(20);

    // Frame 0: the banner's first frame.
    game.Step(1);
    EXPECT_EQ(Alarm(4), Value(90));
    EXPECT_EQ(Alarm(5), Value(90));
    EXPECT_EQ(Alarm(2), Value(90));
    EXPECT_EQ(Alarm(11), Value(-1));
    // The first spawner was idle, so every spawner's shop timer starts, a running one too.
    EXPECT_EQ(SpawnerAlarm(idleShop), Value(120));
    EXPECT_EQ(SpawnerAlarm(busyShop), Value(120));
    EXPECT_EQ(global[g::pause], Value(1));

    struct Shown {
        int frame;
        bool banner;
        int seconds;
        bool go;
    };
    // 4 for the first frame only, then 3, 2 and 1 a second each, 1 again in the frame of the
    // drop, which also starts "GO!!" for 60 frames.
    const Shown shown[] = {
        {0, true, 4, false},   {1, true, 3, false},    {30, true, 3, false},  {31, true, 2, false},
        {60, true, 2, false},  {61, true, 1, false},   {89, true, 1, false},  {90, false, 1, true},
        {91, false, 0, true},  {149, false, 0, true},  {150, false, 0, false}, {151, false, 0, false},
    };
    size_t next = 0;
    for (int frame = 0; frame <= 151; ++frame) {
        tick.frame = frame;
        if (frame > 0) game.Step(1);
        if (frame < 90) {
            EXPECT_EQ(global[g::pause], Value(1)) << "frame " << frame;
            EXPECT_EQ(Alarm(4), Value(90 - frame)) << "frame " << frame;
        }
        EXPECT_EQ(C(v::drawgo), Value(frame >= 90 && frame < 150 ? 1 : 0)) << "frame " << frame;
        if (next < std::size(shown) && shown[next].frame == frame) {
            const Shown& s = shown[next++];
            std::vector<uint8_t> screen = Screen();
            // Once the banner has gone, the build clock shows; its seconds are the turn clock's.
            std::string left = Value(b::string(C(v::turntime))).Text();
            std::vector<uint8_t> expected = Alone([&] {
                if (!s.banner) ExpectedBuildClock(left.c_str(), false, kKeyboard);
                if (s.banner) ExpectedBanner("TRACK BUILDING", true, "round 2");
                ExpectedCountdown(s.seconds, s.go);
            });
            EXPECT_TRUE(screen == expected) << "frame " << frame << ": " << screen.size() << " and "
                                            << expected.size() << " bytes";
            if (s.seconds > 0) {
                // The records tell one number from the next.
                std::vector<uint8_t> other = Alone([&] {
                    if (!s.banner) ExpectedBuildClock(left.c_str(), false, kKeyboard);
                    if (s.banner) ExpectedBanner("TRACK BUILDING", true, "round 2");
                    ExpectedCountdown(s.seconds + 1, s.go);
                });
                EXPECT_FALSE(screen == other) << "frame " << frame;
            }
        }
        if (frame == 90) {
            // The banner's end, the drop and the turn clock all came due in this frame.
            EXPECT_EQ(C(v::buildstart), Value(0));
            EXPECT_EQ(global[g::pause], Value(0));
            EXPECT_EQ(Alarm(11), Value(60));
            EXPECT_EQ(global[g::timing], Value(1)) << "the crates dropped";
        }
    }
    EXPECT_EQ(next, std::size(shown));
    // The tick started whenever the last one had ended, for as long as the countdown ran.
    EXPECT_EQ(tick.starts, (std::vector<int>{0, 20, 40, 60, 80}));
    EXPECT_TRUE(tick.wellFormed);
}

// The title by its length and the round line by the round, in the English defaults and
// translated.
TEST_F(BuildStart, TheTitleAndTheRoundLine) {
    const Rows fifteen = {{"build", "STRECKE BAUEN!!"}};
    const Rows sixteen = {{"build", "STRECKE BAUEN!!!"}, {"round", "Runde "}};
    const Rows lastRound = {{"chance", "letzte Chance"}};
    struct Case {
        const char* what;
        Rows rows;
        double tank;
        double round, rounds;
        const char* title;
        bool boxed;
        const char* line;   // null: none
    };
    const Case cases[] = {
        {"a middle round: the label and the number one blank apart", {}, 0, 2, 5, "TRACK BUILDING", true, "round 2"},
        {"the last round", {}, 0, 5, 5, "TRACK BUILDING", true, "last chance"},
        {"the last round, translated", lastRound, 0, 5, 5, "TRACK BUILDING", true, "letzte Chance"},
        {"round 0 of a match of rounds: no line", {}, 0, 0, 5, "TRACK BUILDING", true, nullptr},
        {"round 0 of a match of no rounds is its last", {}, 0, 0, 0, "TRACK BUILDING", true, "last chance"},
        {"a title of 15 characters is boxed", fifteen, 0, 3, 5, "STRECKE BAUEN!!", true, "round 3"},
        {"a title of 16 characters has no box; a label with its own blank keeps one", sixteen, 0, 3, 5, "STRECKE BAUEN!!!", false,
         "Runde 3"},
        {"the tank game's title", {}, 1, 1, 5, "PREPARE FOR BATTLE", false, "round 1"},
    };
    for (const Case& c : cases) {
        // The tank game's title has a section of its own; both sections hold the same rows.
        hud_tank_test::Language language(c.tank ? "controldrawgui_update" : "controldrawgui", c.rows);
        global[g::tankgame] = c.tank;
        global[g::current_gameround] = c.round;
        global[g::gamerounds] = c.rounds;
        for (int n : {4, 5, 2}) SetAlarm(n, -1);
        std::vector<uint8_t> screen = Screen();
        std::vector<uint8_t> expected = Alone([&] {
            ExpectedBanner(c.title, c.boxed, c.line);
            ExpectedCountdown(4, false);
        });
        EXPECT_TRUE(screen == expected) << c.what << ": " << screen.size() << " and " << expected.size() << " bytes";
        std::vector<uint8_t> otherBox = Alone([&] {
            ExpectedBanner(c.title, !c.boxed, c.line);
            ExpectedCountdown(4, false);
        });
        EXPECT_FALSE(screen == otherBox) << c.what;
        EXPECT_EQ(global[g::pause], Value(1)) << c.what;
    }
}

// Timers already running are left as they are; a banner whose own clock was already running
// starts nothing; the hot-seat rules start none; a room without shops needs none.
TEST_F(BuildStart, RunningTimersAreNotRestarted) {
    hud_tank_test::Language language("controldrawgui", {});
    struct Case {
        const char* what;
        const char* mode;
        double before[4];   // alarms 4, 5, 2 and the first spawner's 0 (-2: no spawner)
        double after[4];
    };
    const Case cases[] = {
        {"all idle", "farfaraway", {-1, -1, -1, -1}, {90, 90, 90, 120}},
        {"the crates and the clock already running", "alltogether", {-1, 40, 12, -1}, {90, 40, 12, 120}},
        {"the first shop already running", "farfaraway", {-1, -1, -1, 33}, {90, 90, 90, 33}},
        {"the banner's clock already running", "farfaraway", {50, -1, -1, -1}, {50, -1, -1, -1}},
        {"the banner's clock exactly at three seconds", "farfaraway", {90, -1, -1, -1}, {90, 90, 90, 120}},
        {"no shop spawner", "farfaraway", {-1, -1, -1, -2}, {90, 90, 90, -2}},
        {"hot seat", "hotseat", {-1, -1, -1, -1}, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        b::instance_destroy(o::obj_shop_spawner);
        Value shop = -4;
        if (c.before[3] != -2) {
            shop = Spawner(400, 300);
            at(shop)[v::alarm][0] = c.before[3];
        }
        SetAlarm(4, c.before[0]);
        SetAlarm(5, c.before[1]);
        SetAlarm(2, c.before[2]);
        AsControl([] { s::scr_gui_buildstart(Value(kCentreX), RefY()); });
        EXPECT_EQ(Alarm(4), Value(c.after[0])) << c.what;
        EXPECT_EQ(Alarm(5), Value(c.after[1])) << c.what;
        EXPECT_EQ(Alarm(2), Value(c.after[2])) << c.what;
        if (c.before[3] != -2) {
            EXPECT_EQ(at(shop)[v::alarm][0], Value(c.after[3])) << c.what;
        }
        EXPECT_EQ(global[g::pause], Value(1)) << c.what << ": the banner holds the game in every mode";
        global[g::pause] = 0;
    }
}

// The countdown follows any pending crate alarm, banner or not; without one only "GO!!" shows
// while it is on; and outside the banner's phase nothing starts.
TEST_F(BuildStart, TheCountdownFollowsTheCrateAlarm) {
    hud_tank_test::Language language("controldrawgui", {});
    at(Control())[v::buildstart] = 0;
    at(Control())[v::build] = 0;   // no build clock over the countdown
    struct Case {
        double crates;
        double drawgo;
        int seconds;
        bool go;
        double alarm11;   // what alarm 11 reads afterwards, from -1
    };
    const Case cases[] = {
        {-1, 0, 0, false, -1}, {-1, 1, 0, true, -1}, {45, 0, 2, false, -1},
        {29, 0, 1, false, -1}, {0, 0, 1, true, 60},  {120, 0, 5, false, -1},
    };
    TickVoice tick(1000);
    for (const Case& c : cases) {
        SetAlarm(5, c.crates);
        SetAlarm(11, -1);
        at(Control())[v::drawgo] = c.drawgo;
        std::vector<uint8_t> screen = Screen();
        std::vector<uint8_t> expected = Alone([&] { ExpectedCountdown(c.seconds, c.go); });
        EXPECT_TRUE(screen == expected) << "crates " << c.crates << ": " << screen.size() << " and " << expected.size();
        EXPECT_EQ(Alarm(11), Value(c.alarm11)) << "crates " << c.crates;
        EXPECT_EQ(Alarm(4), Value(-1)) << "crates " << c.crates;
        EXPECT_EQ(global[g::pause], Value(0)) << "crates " << c.crates;
    }
    // A running "GO!!" timer is not restarted by the frame of the drop.
    SetAlarm(5, 0);
    SetAlarm(11, 17);
    Interface();
    EXPECT_EQ(Alarm(11), Value(17));
    EXPECT_EQ(tick.starts, (std::vector<int>{0})) << "one tick, still playing";

    // The room speed is cut to whole steps before the division.
    SetAlarm(11, -1);
    at(Control())[v::drawgo] = 0;
    struct Speed {
        double speed;
        double crates;
        int seconds;
    };
    for (const Speed& c : {Speed{45.7, 90, 3}, Speed{45.7, 44, 1}}) {
        global[g::room_speed] = c.speed;
        SetAlarm(5, c.crates);
        std::vector<uint8_t> screen = Screen();
        global[g::room_speed] = 30;
        std::vector<uint8_t> expected = Alone([&] { ExpectedCountdown(c.seconds, false); });
        EXPECT_TRUE(screen == expected) << "room speed " << c.speed << ": " << screen.size() << " and "
                                        << expected.size();
    }
}

}  // namespace
}  // namespace hud_banner_test
