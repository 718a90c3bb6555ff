// Matches walked as players walk them: from the title menu through the party page and its set-up
// page into the party set-up room and on to the first course, or, in hot seat, straight into the
// match room and through a whole match; and the way back out.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "game/gui/draw_spy.h"
#include "harness/call_recorder.h"
#include "harness/console_capture.h"
#include "harness/first_course.h"
#include "match_walk.h"

namespace title_menu_test {
namespace {

// The party page's "start game" of a race: offline the start runs here only and the set-up room
// follows at once.
TEST_F(MatchWalk, TheRacesStartGameReachesThePartySetupRoom) {
    Start(true);
    EnterParty();
    int start = IndexOf("button", "start game");
    ASSERT_GE(start, 0);
    Choose(start);
    EXPECT_EQ(game.Global(g::tankgame), Value(0));
    EXPECT_EQ(game.Global(g::gamemode), Value("alltogether"));
    EXPECT_EQ(game.Global(g::setuproom_nr), Value(0));
    StepToRoom(kPartySetupRoom);
    EXPECT_EQ(game.Global(g::room), Value(kPartySetupRoom));
    EXPECT_FALSE(Pointers());
    EXPECT_EQ(game.Global(g::masterpad_set), Value(0));
}

// "Done" of the set-up page: the crate mode follows the crate preset shown.
TEST_F(MatchWalk, SetupDoneGivesTheCrateModeOfTheCratePreset) {
    Start(true);
    EnterParty();
    const std::pair<const char*, int> cases[] = {{"Balanced", 1}, {"Basic", 2}, {"Lucky day", 0}};
    for (const auto& [preset, mode] : cases) {
        Choose(IndexOf("button", "Setup game"));
        ASSERT_TRUE(Shows(v::mr_setupgame));
        ScrollTo(3, v::selectedcratesetting, g::cratesettingsname, preset);
        Choose(IndexOf("button", "Done"));
        ASSERT_TRUE(Shows(v::mr_party)) << preset;
        EXPECT_EQ(game.Global(g::easycrates), Value(mode)) << preset;
    }
}

// Hot seat has no page of its own: the set-up page's rules are chosen, and the hot-seat road of
// the start is taken with the mode set as the game's pages would set it.
TEST_F(MatchWalk, HotSeatStartsFromTheSetupPagesRulesOnTheKeyboard) {
    ChooseQuickRules();
    if (HasFatalFailure()) return;
    EXPECT_EQ(game.Global(g::gamerounds), Value(2));
    EXPECT_EQ(game.Global(g::racetime), Value(20));
    EXPECT_EQ(game.Global(g::maxbuildtime), Value(45));
    {
        Frame frame("test", nullptr, nullptr);
        global[g::playercount] = 2;
        global[g::gamemode] = "hotseat";
        s::scr_start_game_mp();
    }
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(Value(game.Global(g::playerpad)[p]), Value(69)) << p;
        EXPECT_EQ(Value(game.Global(g::player_btime)[p]), Value(45)) << p;
    }
    EXPECT_FALSE(Pointers());
    Value room = game.Global(g::gameroom);
    StepToRoom(room.Int());
    EXPECT_EQ(game.Global(g::room), room);
}

// The set-up page left through "Player names": the names page returns to the party page, and the
// rules chosen on the way are the ones the party page names and the match runs.
TEST_F(MatchWalk, TheRulesChosenBeforePlayerNamesAreTheOnesThePartyPageShowsAndTheMatchRuns) {
    StartWithQuickPreset();
    {
        // As a menu made after the preset was saved lists it.
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(Host()) { s::scr_index_gameplay_settings(); }
    }
    EnterParty();
    Choose(IndexOf("button", "Setup game"));
    ASSERT_TRUE(Shows(v::mr_setupgame));
    ScrollTo(1, v::selectedgameplaysetting, g::gameplaysettingsname, "quick");
    Choose(IndexOf("button", "Player names"));
    ASSERT_TRUE(Shows(v::mr_names));
    Choose(IndexOf("button", "Done"));
    ASSERT_TRUE(Shows(v::mr_party));
    EXPECT_EQ(Value(Var(v::loc_gameplaysettingsname)[Value(Var(v::selectedgameplaysetting)).Int()]), Value("quick"))
        << "the party page names the rules";
    EXPECT_EQ(game.Global(g::gamerounds), Value(2));
    EXPECT_EQ(game.Global(g::racetime), Value(20));
    EXPECT_EQ(game.Global(g::maxbuildtime), Value(45));
}

// The party offline: the race's start game leads to the set-up room, where the keyboard joins,
// walks into the nearest car body, takes it with its own key and drives it clear of the starts; a
// pad then joins, its player walks into the next body and takes it with the pad's own button. The
// keyboard's car parks at the start platform's far end, the pad's behind it. Both cars on the start platform take the party to the first
// course, which races after its count-down and then drops the build round's crates, one for each
// of the two players and the crate preset's extra ones.
TEST_F(MatchWalk, PartyOfflineFromTheSetupRoomToTheFirstBuildRound) {
    game.Seed(21);
    Start(true);
    EnterParty();
    int pad = game.AttachController();
    ASSERT_GE(pad, 0);
    game.Step(2);
    Choose(IndexOf("button", "start game"));
    StepToRoom(kPartySetupRoom);
    ASSERT_EQ(game.Global(g::room), Value(kPartySetupRoom));
    game.Step(5);

    auto keys = [&](int dir) {
        game.KeyUp(kKeyA);
        game.KeyUp(kKeyD);
        if (dir) game.KeyDown(dir < 0 ? kKeyA : kKeyD);
    };
    auto stick = [&](int dir) { game.PadAxis(pad, 0, dir * kStickFull); };
    // Any key joins the keyboard, any pad button the pad, each as a player on foot at its start;
    // the car bodies stand left of the starts.
    game.KeyTap(kKeyD);
    game.Step(3);
    EXPECT_EQ(game.Global(g::playercount), Value(1));
    EXPECT_EQ(Value(game.Global(g::playerpad)[0]), Value(69));
    EXPECT_EQ(PlayerState(0), 0);
    Board(0, -1, keys, [&] { game.KeyTap(kEnter); });
    ASSERT_EQ(PlayerState(0), 1);
    // A lone car on the start platform would start the match: the first waits short of it.
    ParkBetween(0, 1300, 1500, keys);
    PadTap(pad, kPadA);
    game.Step(3);
    EXPECT_EQ(game.Global(g::playercount), Value(2));
    EXPECT_EQ(Value(game.Global(g::playerpad)[1]), Value(pad));
    EXPECT_EQ(PlayerState(1), 0);
    Board(1, -1, stick, [&] { PadTap(pad, kPadY); });
    ASSERT_EQ(PlayerState(1), 1);
    ParkBetween(0, 2350, 2520, keys);
    ParkBetween(1, 2080, 2250, stick);
    StepToRoom(kFirstCourse, 120);
    ASSERT_EQ(game.Global(g::room), Value(kFirstCourse));
    EXPECT_EQ(game.Global(g::gameroom), Value(kFirstCourse));
    EXPECT_EQ(game.Global(g::gamemode), Value("alltogether"));

    // The jump key skips the level's intro; the race starts and counts down by itself.
    game.Step(2);
    game.KeyTap(kSpace);
    ASSERT_TRUE(StepUntil([&] { return Racing(2); }, 600)) << "the race gets past its count-down";
    EXPECT_EQ(game.Global(g::timing), Value(1));
    EXPECT_EQ(PlayerState(0), 1);
    EXPECT_EQ(PlayerState(1), 1);

    // Nobody finishes: at time up the build round follows, and its crates drop.
    ASSERT_TRUE(StepUntil([&] { return game.Get(o::obj_control, v::build) == Value(1); }, 3000));
    ASSERT_TRUE(StepUntil([&] { return Drops() > 0; }, 300));
    Value extra = game.Global(g::extracrates);
    EXPECT_EQ(Drops(), 2 + extra.Int());
    EXPECT_EQ(game.Global(g::cratecount), Value(2 + extra.Int()));
}

// The console lines a start prints, each with who prints it: the runtime's start-up, the Steam
// extension (its 40 functions looked up in a library this system has not), the language check,
// the fonts, the audio groups, the menu host and the pointer.
struct ConsoleLine {
    const char* pattern;   // the whole line
    const char* by;
};
const ConsoleLine kTitleStartLines[] = {
    {R"(Attempting to set gamepadcount to \d+)", "gamepad discovery"},
    {R"(Collision Event time\(microsecs\)=\d+)", "object table's collision events"},
    {R"(LoadLibraryA failed with error code \d+)", "external library calls (the Steam extension)"},
    {R"(Initializing \w+ with app_id -?\d+\.\.\.)", "Steam extension start"},
    {R"(Steam binary is not loaded\.)", "Steam extension start"},
    {R"(ini_read|langselected: \d|lang not empty|English|localization/English\.ini|0)", "language choice"},
    {R"(Font character \(0021\) glyph=\d+ width=\d+, shift=\d+, offset=\d+)", "font loading"},
    {R"(pad_type mm: .*|masterpad: -?\d+)", "menu pointer's room start"},
    {R"(Total memory used = \d+\(0x[0-9a-f]{8}\) bytes)", "memory manager"},
    {R"(\*{34}\.|Entering main loop\.)", "main loop"},
    {R"(loc checked)", "language check object"},
    {R"(mp_lost in init)", "general globals"},
    {R"(Audio setting channel count to \d+)", "audio start"},
    {R"(Audio group \d+ -> (Loading\.\.\.|Loaded))", "audio group loading"},
    {R"(menu is here)", "menu host set-up"},
    {R"(\{ \{ .* \}\s*)", "crate rules of the preset loaded"},
    {R"(Event = audio_system_status|Pad = undefined)", "system events of the pointer and the controller"},
};
const ConsoleLine kRaceStartLines[] = {
    {R"(\{ \{ .* \}\s*)", "crate rules of the preset loaded"},
    {R"(pad_type mm: .*|masterpad: -?\d+)", "menu pointer's room start"},
    {R"(mp_lost in ffastart)", "match start"},
    {R"(menu is gone|roomstart destroy menu)", "menu host tear-down"},
};

// The lines of `console` that no row of `known` gives.
template <size_t N>
std::vector<std::string> Unlisted(const std::string& console, const ConsoleLine (&known)[N]) {
    std::vector<std::string> unlisted;
    size_t at = 0;
    while (at < console.size()) {
        size_t end = console.find('\n', at);
        if (end == std::string::npos) end = console.size();
        std::string line = console.substr(at, end - at);
        at = end + 1;
        bool listed = false;
        for (const ConsoleLine& row : known) listed = listed || std::regex_match(line, std::regex(row.pattern));
        if (!listed) unlisted.push_back(line);
    }
    return unlisted;
}

// A start to the title menu and a party's first race, from the party page through the set-up room
// (the keyboard joins, takes a car and parks it on the start platform) to the course's count-down:
// the console holds the lines listed above and nothing the game's data causes (a layer the display
// options look for, a sound played before its group is loaded).
TEST_F(MatchWalk, TheStartsPrintOnlyTheirOwnLines) {
    game.Seed(21);
    std::string title = harness::CaptureConsole([&] { Start(true); });
    if (HasFatalFailure()) return;
    std::string race = harness::CaptureConsole([&] {
        EnterParty();
        Choose(IndexOf("button", "start game"));
        StepToRoom(kPartySetupRoom);
        game.Step(5);
        auto keys = [&](int dir) {
            game.KeyUp(kKeyA);
            game.KeyUp(kKeyD);
            if (dir) game.KeyDown(dir < 0 ? kKeyA : kKeyD);
        };
        game.KeyTap(kKeyD);
        game.Step(3);
        Board(0, -1, keys, [&] { game.KeyTap(kEnter); });
        ParkBetween(0, 2350, 2520, keys);
        StepToRoom(kFirstCourse, 120);
        game.Step(2);
        game.KeyTap(kSpace);
        EXPECT_TRUE(StepUntil([&] { return Racing(1); }, 600)) << "the race gets past its count-down";
        game.Step(30);
    });
    EXPECT_EQ(game.Global(g::room), Value(kFirstCourse));
    for (const std::string* console : {&title, &race}) {
        EXPECT_EQ(harness::CountOf(*console, "could not find specified layer"), 0) << *console;
        EXPECT_EQ(harness::CountOf(*console, "Audio Group "), 0) << *console;
    }
    EXPECT_EQ(Unlisted(title, kTitleStartLines), std::vector<std::string>()) << "printed by the start to the title";
    EXPECT_EQ(Unlisted(race, kRaceStartLines), std::vector<std::string>()) << "printed by the race's start";
    EXPECT_EQ(harness::CountOf(title, "LoadLibraryA failed"), 40) << "once for each of the extension's functions";
}

// A whole match of the party played as most players play it: the "quick" rules (two rounds), the
// breeze level (a car driven on with its key held never finishes it), the keyboard and a pad
// joined, and both players holding the way the race runs from before every "GO!!" to the race's
// end. Four seconds after every "GO!!" no car is inside the start funnel, and the match reaches its
// summary.
TEST_F(MatchWalk, WithTheRaceKeyHeldFromEveryGoAWholeMatchReachesItsSummary) {
    constexpr int kBreeze = 8;
    game.Seed(5);
    ChooseQuickRules();
    if (HasFatalFailure()) return;
    int level = -1;
    for (int i = 0; i < 12; ++i)
        if (Value(game.Global(g::mplevel)[i]) == Value(kBreeze)) level = i;
    ASSERT_GE(level, 0);
    ChooseLevel(level);
    if (HasFatalFailure()) return;

    int pad = -1;
    WalkIntoTheMatch(&pad);
    if (HasFatalFailure()) return;
    auto keys = [&](int dir) { Keys(dir); };
    auto stick = [&](int dir) { Stick(pad, dir); };
    StepToRoom(kBreeze, 120);
    ASSERT_EQ(game.Global(g::room), Value(kBreeze));
    game.Step(2);
    game.KeyTap(kSpace);

    // Each frame: in a race round, once the starts are laid out, both players hold the race's way;
    // in a build round they let go, and a vote for the next round gets the keyboard's build vote.
    const int voteKey = Value(game.Global(g::kb_key_votebuild)).Int();
    int held = 0, goes = 0, sinceGo = -1;
    bool wasRacing = false;
    auto summary = [] { return Command_InstanceNumber(o::obj_game_summary.index) > 0; };
    for (int f = 0; f < 300 * 30 && !summary(); ++f) {
        int want = 0;
        {
            Frame frame("test", nullptr, nullptr);
            bool race = b::instance_exists(o::obj_control) && o::obj_control[v::race] == 1 &&
                        o::obj_control[v::build] == 0;
            if (race) want = Value(global[g::dummydir][0]).Real() > 0 ? 1 : -1;
            if (b::instance_exists(o::obj_control) && o::obj_control[v::drawvote] == 1 && f % 10 == 0) {
                game.KeyDown(voteKey);
                game.Step(1);
                game.KeyUp(voteKey);
            }
        }
        if (want != held) {
            keys(want);
            stick(want);
            held = want;
        }
        game.Step(1);
        bool racing = Racing(2);
        if (racing && !wasRacing) {
            ++goes;
            sinceGo = 0;
        }
        wasRacing = racing;
        if (sinceGo >= 0 && ++sinceGo == 4 * 30) {
            sinceGo = -1;
            Frame frame("test", nullptr, nullptr);
            for (int slot = 0; slot < 2; ++slot) {
                Value car = Player(slot);
                if (!b::instance_exists(car)) continue;
                double x = Value(at(car)[v::x]).Real(), y = Value(at(car)[v::y]).Real();
                for (int n = 0; n < Command_InstanceNumber(o::obj_startfunnel.index); ++n) {
                    auto funnel = at(b::instance_find(o::obj_startfunnel, n));
                    bool inside = x > Value(funnel[v::bbox_left]).Real() && x < Value(funnel[v::bbox_right]).Real() &&
                                  y > Value(funnel[v::bbox_top]).Real() && y < Value(funnel[v::bbox_bottom]).Real();
                    EXPECT_FALSE(inside) << "car " << slot << " is inside the start funnel 4 s after \"GO!!\" " << goes
                                         << ", at " << x << ", " << y;
                }
            }
        }
    }
    keys(0);
    stick(0);
    EXPECT_TRUE(summary()) << "the match reached its summary";
    EXPECT_GE(goes, 2) << "both rounds raced";
    std::printf("[figures] the whole match: %d \"GO!!\"s, round %g of %g\n", goes,
                game.Global(g::current_gameround).Real(), game.Global(g::gamerounds).Real());
}

// A party of the keyboard and a pad on the "quick" rules, as players play it: in the build round the
// keyboard's player holds Shift ("done building? hold SHIFT") and keeps holding it into the second
// race, which it does not give up at "GO!!" (Shift also ends a race, by a hold begun in it); the
// match won, the summary's "continue" leads to "Select next level", whose "Start game" plays the
// next level, and that level's race and build round draw both players' HUD panels.
TEST_F(MatchWalk, AMatchContinuedFromSelectNextLevelHasItsHudAndShiftHeldIntoTheRaceGivesNothingUp) {
    game.Seed(7);
    ChooseQuickRules();
    if (HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::mp_level_locked] = 12;
    }
    int pad = -1;
    WalkIntoTheMatch(&pad);
    if (HasFatalFailure()) return;
    auto keys = [&](int dir) { Keys(dir); };
    auto stick = [&](int dir) { Stick(pad, dir); };
    StepToRoom(kFirstCourse, 120);
    ASSERT_EQ(game.Global(g::room), Value(kFirstCourse));
    game.Step(2);
    game.KeyTap(kSpace);

    constexpr int kShift = 16;
    const int voteKey = Value(game.Global(g::kb_key_votebuild)).Int();
    auto control = [&](VarId var) { return game.Get(o::obj_control, var) == Value(1); };
    auto summary = [] { return Command_InstanceNumber(o::obj_game_summary.index) > 0; };
    auto drive = [&](int dir, bool padToo) {
        keys(dir);
        if (padToo) stick(dir);
    };
    auto way = [&] { return Value(game.Global(g::dummydir)[0]).Real() > 0 ? 1 : -1; };
    // Nobody drives in the first race (a finish would win the match at once: the rules' points), so
    // that its time runs out; the votes choose the build, in which the test lays a bridge across
    // the course's gulf.
    int races = 0;
    bool shiftDown = false, checked = false, bridged = false;
    int sinceGo = -1;
    for (int f = 0; f < 300 * 30 && !summary(); ++f) {
        const bool race = control(v::race) && !control(v::build);
        const bool build = control(v::build);
        if (control(v::drawvote) && f % 10 == 0) game.KeyTap(voteKey);
        if (build && !shiftDown) {
            drive(0, true);
            game.KeyDown(kShift);
            shiftDown = true;
            if (!bridged) harness::BridgeTheFirstCoursesGulf();
            bridged = true;
        }
        const bool racing = Racing(2);
        if (racing && sinceGo < 0) {
            ++races;
            sinceGo = 0;
        }
        if (!race) sinceGo = -1;
        // From "GO!!" of the second race on, whatever becomes of the keyboard's car.
        if (race && races == 2 && sinceGo >= 0) {
            stick(way());
            if (++sinceGo == 60) {
                Frame frame("test", nullptr, nullptr);
                EXPECT_TRUE(shiftDown) << "Shift held on from the build round";
                EXPECT_EQ(Value(global[g::doneracing][0]), Value(0)) << "the keyboard's player gave the race up";
                EXPECT_TRUE(b::instance_exists(Player(0))) << "the keyboard's car";
                if (b::instance_exists(Player(0))) {
                    EXPECT_EQ(Value(at(Player(0))[v::readyimg]), Value(0));
                }
                checked = true;
                game.KeyUp(kShift);
                shiftDown = false;
            }
            if (sinceGo > 60) keys(way());
        }
        game.Step(1);
    }
    drive(0, true);
    if (shiftDown) game.KeyUp(kShift);
    ASSERT_TRUE(summary()) << "the match reached its summary";
    EXPECT_TRUE(checked) << "a second race came after the build round";
    ASSERT_EQ(game.Get(o::obj_game_summary, v::wehaveawinner), Value(1)) << "somebody finished";

    // "continue" on the summary page, the next level on "Select next level", "Start game".
    ASSERT_TRUE(StepUntil([&] { return Command_InstanceNumber(o::obj_menu.index) > 0; }, 120));
    ASSERT_TRUE(Shows(v::mr_gamesum_mp));
    game.Step(1);
    Choose(IndexOf("free button", "continue"));
    ASSERT_TRUE(Shows(v::mr_levelselect_endgame));
    std::vector<Item> items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].kind.find("scroller") != std::string::npos) Select((int)i);
    Press(kRight);
    ASSERT_EQ(game.Global(g::currentlevel), Value(1));
    const Value next = game.Global(g::mplevel)[1];
    Choose(IndexOf("free button", "Start game"));
    StepToRoom(next.Int(), 120);
    ASSERT_EQ(game.Global(g::room), next);
    game.Step(2);
    game.KeyTap(kSpace);

    // The panels: one per player, each drawing its car's picture.
    auto panels = [&](const char* when) {
        EXPECT_EQ(Command_InstanceNumber(o::obj_player_gui.index), 2) << when;
        CallRecorder drawn({"draw_sprite_ext"});
        game.Step(1);
        int cars = 0;
        for (const RecordedCall& c : drawn.calls) cars += c.Arg(0) == 429;
        EXPECT_EQ(cars, 2) << when << ": the panels' car pictures";
    };
    ASSERT_TRUE(StepUntil([&] { return Racing(2); }, 900)) << "the next level's race";
    panels("in the race");
    // Nobody drives: at time up the votes choose the build.
    int waited = 0;
    ASSERT_TRUE(StepUntil([&] {
        if (control(v::drawvote) && ++waited % 10 == 0) game.KeyTap(voteKey);
        return control(v::build);
    }, 70 * 30)) << "the next level's build round";
    ASSERT_TRUE(StepUntil([&] { return game.Global(g::pause) == Value(0); }, 300)) << "the build round under way";
    panels("in the build round");
}

// Nothing strands a player: the quit key in the party set-up room and in a hot-seat match opens
// the pause page, whose "Exit to main menu" leads back to the title menu.
TEST_F(MatchWalk, TheQuitKeyLeadsBackToTheTitleMenuFromTheSetupRoomAndAHotSeatMatch) {
    Start(true);
    EnterParty();
    auto backOut = [&](const char* where) {
        game.KeyTap(kEscape);
        game.Step(3);
        ASSERT_TRUE(Shows(v::mr_quit)) << where;
        int exit = IndexOf("free button", "Exit to main menu");
        ASSERT_GE(exit, 0) << where;
        Choose(exit);
        StepToRoom(1, 30);
        EXPECT_EQ(game.Global(g::room), Value(1)) << where;
        game.Step(3);
        EXPECT_TRUE(Shows(v::mr_main)) << where;
    };
    Choose(IndexOf("button", "start game"));
    StepToRoom(kPartySetupRoom);
    ASSERT_EQ(game.Global(g::room), Value(kPartySetupRoom));
    game.Step(5);
    backOut("the party set-up room");

    EnterParty();
    {
        Frame frame("test", nullptr, nullptr);
        global[g::playercount] = 2;
        global[g::gamemode] = "hotseat";
        s::scr_start_game_mp();
    }
    Value room = game.Global(g::gameroom);
    StepToRoom(room.Int());
    ASSERT_EQ(game.Global(g::room), room);
    game.Step(30);
    backOut("a hot-seat match");
}

// The tank battle chosen on the party page and started: the tank set-up room with every player a
// tank and three bombs each; the keyboard and a pad join as tanks and the warm-up begins; the last
// tank standing takes everyone to the first arena of the bag, whose build round makes their
// helicopters at its first and third starts; delivered, the tanks fight, and player 0's fifth win
// ends the match on the result page, whose "One more time" goes on in the bag's next arena.
class TankMatchWalk : public MatchWalk {
public:
    void TestBody() override {}
    void End() { TearDown(); }

    // The walk with `seed` as far as the first arena's build round, the helicopters carrying the
    // tanks; the arena is recorded.
    static constexpr int kTankSetupRoom = 4;

    // The walk with `seed` as far as the tank set-up room, before anyone joins.
    void ToTheTankRoom(uint32_t seed) {
        game.Seed(seed);
        Start(true);
        EnterParty();
        pad_ = game.AttachController();
        ASSERT_GE(pad_, 0);
        game.Step(2);
        int mode = -1;
        {
            std::vector<Item> items = Items();
            for (size_t i = 0; i < items.size() && mode < 0; ++i)
                if (items[i].kind.find("scroll") != std::string::npos) mode = (int)i;
        }
        ASSERT_GE(mode, 0) << "the game mode's scroller";
        Select(mode);
        Press(kRight);
        EXPECT_EQ(game.Global(g::tankgame), Value(1));
        Choose(IndexOf("button", "start game"));
        EXPECT_EQ(game.Global(g::gamemode), Value("tank"));
        EXPECT_EQ(game.Global(g::buildtime), Value(30));
        for (int p = 0; p < 4; ++p) EXPECT_EQ(Value(game.Global(g::playercartype)[p]), Value(99)) << p;
        StepToRoom(kTankSetupRoom);
        ASSERT_EQ(game.Global(g::room), Value(kTankSetupRoom));
        game.Step(5);
    }

    void ToTheFirstArena(uint32_t seed, std::vector<double>* arenas) {
        ToTheTankRoom(seed);
        if (::testing::Test::HasFatalFailure()) return;
        const int pad = pad_;
        game.KeyTap(kKeyD);
        game.Step(3);
        PadTap(pad, kPadA);
        game.Step(3);
        ASSERT_EQ(game.Global(g::playercount), Value(2));
        EXPECT_EQ(PlayerState(0), 1) << "a tank at once";
        EXPECT_EQ(PlayerState(1), 1);
        {
            Frame frame("test", nullptr, nullptr);
            for (int p = 0; p < 2; ++p) EXPECT_EQ(Value(global[g::ammo][0][p]), Value(3)) << p;
        }
        ASSERT_TRUE(StepUntil([&] { return game.Get(o::obj_players_spawn, v::startbattle) == Value(1); }, 300))
            << "the warm-up begins";

        // Player 1's tank is wrecked: player 0 is the last standing, and the first arena follows.
        {
            Frame frame("test", nullptr, nullptr);
            at(Player(1))[v::criticalhp] = 0;
        }
        ASSERT_TRUE(StepUntil([&] { return game.Global(g::room) != Value(kTankSetupRoom); }, 120));
        Value arena = game.Global(g::room);
        arenas->push_back(arena.Real());
        {
            Frame frame("test", nullptr, nullptr);
            EXPECT_EQ(arena, Value(global[g::tanklevel][s::qs_list_find_value(global[g::tanklevel_list], 0)]));
            EXPECT_EQ(Value(global[g::gameroom]), arena);
            for (int p = 0; p < 2; ++p) EXPECT_EQ(Value(global[g::death][p]), Value(0)) << p;
        }
        ASSERT_TRUE(StepUntil([&] { return PlayerState(0) == 2; }, 120)) << "a helicopter carrying the tank";
        EXPECT_EQ(PlayerState(1), 2);
        {
            Frame frame("test", nullptr, nullptr);
            EXPECT_EQ(Value(global[g::startx][0]), Value(at(b::instance_find(o::obj_start1, 0))[v::x]));
            EXPECT_EQ(Value(global[g::startx][1]), Value(at(b::instance_find(o::obj_start3, 0))[v::x]));
        }
    }

    // The quit key's pause page and its "Exit to main menu", back to the title menu.
    void BackOut(const char* where) {
        game.KeyTap(kEscape);
        game.Step(3);
        ASSERT_TRUE(Shows(v::mr_quit)) << where;
        int exit = IndexOf("free button", "Exit to main menu");
        ASSERT_GE(exit, 0) << where;
        Choose(exit);
        StepToRoom(1, 30);
        EXPECT_EQ(game.Global(g::room), Value(1)) << where;
        game.Step(3);
        EXPECT_TRUE(Shows(v::mr_main)) << where;
        EXPECT_EQ(game.Unannounced(), "") << where;
    }

    // The result page's button that reads `text`.
    int ResultButton(const char* text) {
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].Text() == text) return (int)i;
        return -1;
    }

    // The result page's "Main menu", back to the title menu.
    void ResultsMainMenu() {
        const int menu = ResultButton("Main menu");
        ASSERT_GE(menu, 0);
        Choose(menu);
        StepToRoom(1, 30);
        EXPECT_EQ(game.Global(g::room), Value(1));
        game.Step(3);
        EXPECT_TRUE(Shows(v::mr_main));
        EXPECT_EQ(game.Unannounced(), "");
    }

    // The whole walk with `seed`, recording the arenas it plays in.
    void Play(uint32_t seed, std::vector<double>* arenas) {
        ToTheResultPage(seed, arenas);
        if (::testing::Test::HasFatalFailure()) return;
        Value arena = game.Global(g::room);
        int again = ResultButton("One more time");
        ASSERT_GE(again, 0);
        Choose(again);
        ASSERT_TRUE(StepUntil([&] { return game.Global(g::room) != arena; }, 60)) << "the next arena";
        EXPECT_EQ(game.Global(g::room), game.Global(g::gameroom));
        arenas->push_back(game.Global(g::room).Real());
        EXPECT_EQ(Value(game.Global(g::victories)[0]), Value(0));
        EXPECT_EQ(game.Global(g::tankgame_end), Value(0));
    }

    // The walk with `seed` as far as the result page after player 0's fifth win.
    void ToTheResultPage(uint32_t seed, std::vector<double>* arenas) {
        ToTheFirstArena(seed, arenas);
        if (::testing::Test::HasFatalFailure()) return;
        Value arena = game.Global(g::room);

        // Both ready: the tanks are delivered and the battle starts, held for the banner.
        {
            Frame frame("test", nullptr, nullptr);
            for (int p = 0; p < 2; ++p) at(Player(p))[v::iamready] = 1;
        }
        ASSERT_TRUE(StepUntil([&] { return game.Get(o::obj_control, v::race) == Value(1); }, 900)) << "the battle starts";
        EXPECT_EQ(PlayerState(0), 1);
        EXPECT_EQ(PlayerState(1), 1);
        ASSERT_TRUE(StepUntil([&] { return game.Global(g::pause) == Value(0); }, 200)) << "the banner lets it go";

        // Player 1 wrecked and player 0's fifth win: the celebration, then the tank match's result page, whose "One more
        // time" starts a new match in the next arena of the bag.
        {
            Frame frame("test", nullptr, nullptr);
            global[g::victories][0] = 4;
            at(Player(1))[v::criticalhp] = 0;
        }
        ASSERT_TRUE(StepUntil([&] { return game.Global(g::deathcount) == Value(1); }, 60)) << "player 1 wrecked";
        game.Step(1);
        EXPECT_EQ(Value(game.Global(g::victories)[0]), Value(5));
        EXPECT_EQ(game.Global(g::tankgame_end), Value(1));
        ASSERT_TRUE(StepUntil([&] { return Command_InstanceNumber(o::obj_game_summary_tankgame.index) > 0; }, 300))
            << "the result screen after the celebration";
        EXPECT_EQ(game.Global(g::gameend), Value(1));
        ASSERT_TRUE(StepUntil([&] { return Command_InstanceNumber(o::obj_menu.index) > 0; }, 900)) << "the result page";
        game.Step(3);
        ASSERT_TRUE(Shows(v::mr_gamesum_tank));
        EXPECT_EQ(game.Global(g::room), arena);
    }

private:
    int pad_ = -1;
};

// Walked twice with one seed and once with another: the same arenas, and others.
TEST(TheTankMatch, FromThePartyPageToTheResultAndOneMoreTime) {
    std::vector<double> first, again, other;
    const std::pair<uint32_t, std::vector<double>*> runs[] = {{21, &first}, {21, &again}, {22, &other}};
    for (const auto& [seed, arenas] : runs) {
        SCOPED_TRACE(seed);
        TankMatchWalk run;
        run.Play(seed, arenas);
        run.End();
        if (::testing::Test::HasFatalFailure()) return;
    }
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

// The quit key in an arena's build round, the helicopters in the air, leads back to the title menu.
TEST(TheTankMatch, TheQuitKeyLeadsBackToTheTitleMenuFromAnArena) {
    TankMatchWalk run;
    std::vector<double> arenas;
    run.ToTheFirstArena(21, &arenas);
    if (::testing::Test::HasFatalFailure()) return;
    run.BackOut("a tank arena's build round");
    run.End();
}

// The pause page in the tank set-up room, and the result page's "Main menu", lead back to the
// title menu.
TEST(TheTankMatch, TheSetupRoomsPauseAndTheResultsMainMenuLeadBackToTheTitleMenu) {
    {
        TankMatchWalk run;
        run.ToTheTankRoom(21);
        if (::testing::Test::HasFatalFailure()) return;
        run.BackOut("the tank set-up room");
        run.End();
    }
    TankMatchWalk run;
    std::vector<double> arenas;
    run.ToTheResultPage(21, &arenas);
    if (::testing::Test::HasFatalFailure()) return;
    run.ResultsMainMenu();
    run.End();
}

// What a whole match leaves to compare between runs: the drops of each build turn (object, place
// when they appear), and the finishing times, points and winner.
struct MatchRecord {
    std::vector<std::string> drops;
    std::vector<double> finishtime, points;
    double win = -9;
    bool operator==(const MatchRecord&) const = default;
};

// One whole hot-seat match of two keyboard players on the "quick" rules, walked from the title
// menu; each run is a game of its own.
class HotSeatMatch : public MatchWalk {
public:
    void TestBody() override {}
    void End() { TearDown(); }

    void Play(uint32_t seed, MatchRecord* out) {
        StartHotSeat(seed);
        if (HasFatalFailure()) return;
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(Value(game.Global(g::playerpad)[p]), Value(69)) << p;
            EXPECT_EQ(Value(game.Global(g::player_btime)[p]), game.Global(g::maxbuildtime)) << p;
        }
        EXPECT_FALSE(Pointers());
        StepToRoom(kFirstCourse);
        ASSERT_EQ(game.Global(g::room), Value(kFirstCourse));
        game.Step(2);
        game.KeyTap(kSpace);

        std::string turn;   // the build turn whose drops are recorded
        std::vector<int> builders, votes;
        bool holding = false, bridged = false;
        for (int frame = 0; frame < 20000 && !Over(); ++frame) {
            const Value c = game.Get(o::obj_control, v::id);
            const bool build = game.Get(c, v::build) == Value(1), race = game.Get(c, v::race) == Value(1);
            const bool paused = game.Global(g::pause) == Value(1);
            const int pl = Value(game.Get(c, v::ffa_pl)).Int();
            const int round = Value(game.Global(g::current_gameround)).Int();
            bool hold = false;
            int press = 0;
            if (game.Get(c, v::drawvote) == Value(1)) {
                // Both players vote to build: the first vote decides.
                votes.push_back(round);
                game.KeyTap(kCtrl);
            } else if (build) {
                std::string id = std::to_string(round) + "/" + std::to_string(pl) + "/" +
                                 std::to_string(Value(game.Get(c, v::buildturn)).Int());
                if (builders.empty() || turn != id) {
                    turn = id;
                    builders.push_back(pl);
                }
                // The builder's start is held for a frame: the hot-seat prompt checks the key
                // held, not its press.
                if (paused) press = kEnter;
                else hold = true;
                RecordDrops(id, out);
            } else if (race && Value(game.Global(g::racestart)[pl]) == Value(1)) {
                game.KeyTap(kEnter);
            } else if (race && round == 2 && pl == 0) {
                if (!bridged) harness::BridgeTheFirstCoursesGulf();
                bridged = true;
                hold = true;
            }
            // The builder holds ready; player 0 holds right in the last round's race.
            const int key = build ? kShift : kKeyD;
            if (hold != holding || (hold && key != heldKey_)) {
                if (holding) game.KeyUp(heldKey_);
                if (hold) game.KeyDown(key);
                heldKey_ = key;
                holding = hold;
            }
            if (press) game.KeyDown(press);
            game.Step(1);
            if (press) game.KeyUp(press);
        }
        if (holding) game.KeyUp(heldKey_);
        ASSERT_TRUE(Over()) << "the match ends";
        // Round 0's builders go from the highest player number down; the later round's follow
        // the points, each player once.
        ASSERT_EQ(builders.size(), 4u);
        EXPECT_EQ(std::vector<int>(builders.begin(), builders.begin() + 2), (std::vector<int>{1, 0}));
        EXPECT_NE(builders[2], builders[3]);
        EXPECT_EQ(recorded_.size(), 4u) << "every build turn drops its crates";
        EXPECT_FALSE(votes.empty()) << "the vote after round 1";
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(global[g::gameend], Value(1));
        for (int p = 0; p < 2; ++p) {
            out->finishtime.push_back(Value(global[g::finishtime][p]).Real());
            out->points.push_back(Value(global[g::points][p]).Real());
        }
        out->win = Value(o::obj_game_summary[v::win]).Real();
    }

private:
    static constexpr int kShift = 16, kCtrl = 17;
    int heldKey_ = 0;
    std::vector<std::string> recorded_;

    bool Over() { return Command_InstanceNumber(o::obj_game_summary.index) > 0; }
    // The drops of a build turn as they appear: kind and place.
    void RecordDrops(const std::string& turn, MatchRecord* out) {
        if (Drops() == 0 || std::find(recorded_.begin(), recorded_.end(), turn) != recorded_.end()) return;
        recorded_.push_back(turn);
        Frame frame("test", nullptr, nullptr);
        for (ObjectId kind : {o::obj_crate, o::obj_toolbox}) {
            TSL_WITH(kind) {
                char line[96];
                snprintf(line, sizeof line, "%s %d: %.0f,%.0f", turn.c_str(), kind.index,
                         Value(target::self[v::x]).Real(), Value(target::self[v::y]).Real());
                out->drops.push_back(line);
            }
        }
    }
};

// The match: walked from the title menu to the set-up page's "quick" rules, started in hot seat,
// two rounds of building and racing in turn with a vote after round 1; player 0 drives to the
// finish in the last race, over a bridge the test lays across the course's gulf, and wins. The
// same seed plays the same match; another drops otherwise.
TEST(TheMatch, HotSeatTwoRoundsWithAVoteAndTheSummary) {
    MatchRecord first, again, other;
    const std::pair<uint32_t, MatchRecord*> runs[] = {{11, &first}, {11, &again}, {12, &other}};
    for (const auto& [seed, record] : runs) {
        SCOPED_TRACE(seed);
        HotSeatMatch run;
        run.Play(seed, record);
        run.End();
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(first.win, 0);
    EXPECT_GT(first.finishtime[0], 0) << "player 0 finished";
    EXPECT_FALSE(first.drops.empty());
    EXPECT_EQ(first.drops, again.drops);
    EXPECT_EQ(first.finishtime, again.finishtime);
    EXPECT_EQ(first.points, again.points);
    EXPECT_EQ(first.win, again.win);
    EXPECT_NE(first.drops, other.drops);
}

// Hot seat on the "quick" rules, two players on the keyboard: the last builder of round 0 holds E
// (the place key, which is also a race turn's start key) with Shift ("done building") through the
// end of the turn. At the next race turn's "player 1 ready?" the held E is the build turn's: let go,
// it starts no race; pressed anew and let go, it starts the race turn.
TEST_F(MatchWalk, AStartKeyHeldFromTheBuildTurnStartsNoRaceTurnUntilPressedAnew) {
    constexpr int kShift = 16, kKeyE = 69;
    HotSeatOfTwo(11);
    if (HasFatalFailure()) return;
    auto control = [&](VarId var) { return game.Get(o::obj_control, var); };
    auto waiting = [&](int pl) { return Value(game.Global(g::racestart)[pl]) == Value(1); };
    bool holding = false, built = false;
    int pl = -1;
    for (int frame = 0; frame < 20000; ++frame) {
        pl = Value(control(v::ffa_pl)).Int();
        const bool build = control(v::build) == Value(1), race = control(v::race) == Value(1);
        if (race && waiting(pl) && holding) break;
        if (build) {
            built = true;
            if (game.Global(g::pause) == Value(1)) {
                // The builder's prompt: the keys of the turn before let go, the start held a frame.
                if (holding) {
                    game.KeyUp(kKeyE);
                    game.KeyUp(kShift);
                    holding = false;
                }
                game.KeyDown(kEnter);
                game.Step(1);
                game.KeyUp(kEnter);
                continue;
            }
            if (!holding) {
                game.KeyDown(kKeyE);
                game.KeyDown(kShift);
                holding = true;
            }
        } else if (race && waiting(pl) && !built) {
            game.KeyTap(kEnter);
        }
        game.Step(1);
    }
    ASSERT_TRUE(built && holding) << "a race turn after the build turns, E and Shift held on";
    ASSERT_TRUE(waiting(pl)) << "player " << pl + 1 << " ready?";
    game.Step(10);
    EXPECT_TRUE(waiting(pl)) << "E held on";
    game.KeyUp(kKeyE);
    game.KeyUp(kShift);
    game.Step(10);
    EXPECT_TRUE(waiting(pl)) << "E let go starts nothing";
    EXPECT_EQ(game.Global(g::timing), Value(0)) << "no race clock";
    game.KeyTap(kKeyE);
    game.Step(3);
    EXPECT_FALSE(waiting(pl)) << "E pressed anew starts the race turn";
    EXPECT_EQ(game.Global(g::timing), Value(1));
}

// The pause page over a party race, closed by Escape held on with the repeats of a held key: the
// page stays closed and the race runs on; let go and pressed again, Escape opens the page.
TEST_F(MatchWalk, EscapeHeldWithItsRepeatsLeavesTheRacesPausePageClosed) {
    HotSeatOfTwo(11);
    if (HasFatalFailure()) return;
    auto pageUp = [] { return Command_InstanceNumber(o::obj_menu.index) > 0; };
    const int pl = Value(game.Get(o::obj_control, v::ffa_pl)).Int();
    ASSERT_TRUE(StepUntil([&] { return Value(game.Global(g::racestart)[pl]) == Value(1); }, 300)) << "ready?";
    game.KeyTap(kEnter);
    ASSERT_TRUE(StepUntil([&] { return game.Global(g::timing) == Value(1); }, 10)) << "the race runs";
    game.Step(10);
    game.KeyTap(kEscape);
    game.Step(6);
    ASSERT_TRUE(pageUp()) << "the pause page";
    ASSERT_TRUE(Shows(v::mr_quit));
    game.KeyDown(kEscape);
    ASSERT_TRUE(StepUntil([&] { return !pageUp(); }, 3)) << "the page closes";
    for (int frame = 0; frame < 45; ++frame) {
        // A held key repeats after a delay, about once a frame.
        if (frame > 15) game.KeyDown(kEscape, true);
        game.Step(1);
        ASSERT_FALSE(pageUp()) << "Escape held on, frame " << frame;
        ASSERT_EQ(game.Global(g::pause), Value(0)) << "the race runs on, frame " << frame;
    }
    game.KeyUp(kEscape);
    game.Step(3);
    EXPECT_FALSE(pageUp()) << "let go";
    EXPECT_EQ(game.Global(g::pause), Value(0));
    game.KeyTap(kEscape);
    game.Step(6);
    EXPECT_TRUE(pageUp()) << "pressed again, Escape opens the page";
}

// The race line of each panel in a hot-seat match of two on the "quick" rules: player 0 drives
// past the checkpoints in round 0's race and stands where his time runs out; nobody drives after
// that. In every race turn the driver's line runs from the time he carries with his turn's clock
// and the waiting player's stands on the time he carries; in round 1's race too, after a build
// round: player 0's line no longer stands on his last checkpoint's reading of round 0.
TEST_F(MatchWalk, TheDriversRaceLineRunsAndTheWaitingPlayersStandsAcrossABuildRound) {
    constexpr int kShift = 16;
    HotSeatOfTwo(11);
    if (HasFatalFailure()) return;
    auto control = [&](VarId var) { return game.Get(o::obj_control, var); };
    auto perPlayer = [&](GlobalId var, int p) { return Value(game.Global(var)[p]).Real(); };
    auto clock = [&] {
        return Value(control(v::mins)).Real() * 60 + Value(control(v::secs)).Real() +
               Value(control(v::msecs)).Real() / 100;
    };
    auto running = [&] {
        return control(v::race) == Value(1) && game.Global(g::timing) == Value(1) && control(v::timeset) == Value(0);
    };
    // The time each panel's line showed in the frame, read off its drawing (-1: none drawn).
    auto lines = [&](const gui_test::DrawSpy& spy) {
        std::vector<double> times = {-1, -1};
        static const std::regex line("[0-9]+ - [^0-9]*([0-9.]+)");
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(o::obj_player_gui) {
            const int p = Value(target::self[v::playernr]).Int();
            const double x = Value(target::self[v::x]).Real() + 140, y = Value(target::self[v::y]).Real() + 68;
            std::smatch m;
            for (const gui_test::DrawCall& c : spy.Of("draw_text")) {
                const std::string text = c.Text(2);
                if (p >= 0 && p < 2 && c.Arg(0) == x && c.Arg(1) == y && std::regex_match(text, m, line))
                    times[p] = std::stod(m[1]);
            }
        }
        return times;
    };
    // One race turn as it ran: what each player carried into it, and per frame the clock and the
    // lines shown.
    struct Turn {
        int round, driver, buildsBefore;
        double carried[2];
        std::vector<double> clock, shown[2];
    };
    std::vector<Turn> turns;
    int builds = 0, handOvers = 0, wrongHandOvers = 0;
    bool holding = false, drive = false, building = false;
    for (int frame = 0; frame < 20000; ++frame) {
        const int pl = Value(control(v::ffa_pl)).Int();
        const int round = Value(game.Global(g::current_gameround)).Int();
        if (round >= 2) break;
        const bool build = control(v::build) == Value(1), race = control(v::race) == Value(1);
        if (build && !building) ++builds;
        building = build;
        if (build) {
            // The builder's prompt takes the start key held for a frame; then he holds "done".
            if (game.Global(g::pause) == Value(1)) {
                if (holding) game.KeyUp(kShift);
                holding = false;
                game.KeyDown(kEnter);
                game.Step(1);
                game.KeyUp(kEnter);
                continue;
            }
            if (!holding) game.KeyDown(kShift);
            holding = true;
            game.Step(1);
            continue;
        }
        if (holding) game.KeyUp(kShift);
        holding = false;
        // "Player n ready?": a tap of the start key, carried by the next frame.
        if (race && Value(game.Global(g::racestart)[pl]) == Value(1)) game.KeyTap(kEnter);
        // Player 0 drives in round 0 until he is past the first checkpoint.
        const bool want = running() && round == 0 && pl == 0 && perPlayer(g::mycheckpoint, 0) < 1;
        if (want != drive) {
            if (want) game.KeyDown(kKeyD);
            else game.KeyUp(kKeyD);
            drive = want;
        }
        const double carried[2] = {perPlayer(g::checkpointtime, 0), perPlayer(g::checkpointtime, 1)};
        gui_test::DrawSpy spy;
        game.Step(1);
        if (Value(control(v::ffa_pl)).Int() != pl) continue;
        // A turn over (the time up) while its clock still runs into the hand-over: the driver's
        // line shows what he carries from now on, his reading, not that and the clock again.
        if (control(v::race) == Value(1) && control(v::timeset) == Value(1) && game.Global(g::timing) == Value(1)) {
            handOvers += 1;
            if (std::abs(lines(spy)[pl] - perPlayer(g::checkpointtime, pl)) >= 0.006) wrongHandOvers += 1;
        }
        // Otherwise only frames drawn with the turn's clock running.
        if (!running()) continue;
        if (turns.empty() || turns.back().round != round || turns.back().driver != pl)
            turns.push_back({round, pl, builds, {carried[0], carried[1]}, {}, {}});
        Turn& turn = turns.back();
        const std::vector<double> shown = lines(spy);
        turn.clock.push_back(clock());
        for (int p = 0; p < 2; ++p) turn.shown[p].push_back(shown[p]);
    }
    if (drive) game.KeyUp(kKeyD);
    if (holding) game.KeyUp(kShift);

    ASSERT_EQ(turns.size(), 4u) << "two race turns in each of rounds 0 and 1";
    EXPECT_GT(handOvers, 0) << "the clock ran on into a hand-over";
    EXPECT_EQ(wrongHandOvers, 0) << "frames of a hand-over whose driver's line showed more than he carries";
    const double reading = perPlayer(g::checkpointtime, 0);
    EXPECT_GT(perPlayer(g::mycheckpoint, 0), 0) << "player 0 past a checkpoint";
    EXPECT_GT(reading, 0) << "player 0 carries his checkpoint's reading";
    EXPECT_EQ(perPlayer(g::checkpointtime, 1), 0);
    for (const Turn& t : turns) {
        SCOPED_TRACE("round " + std::to_string(t.round) + ", player " + std::to_string(t.driver) + " driving");
        ASSERT_GT(t.clock.size(), 30u);
        EXPECT_GT(t.clock.back() - t.clock.front(), 10) << "the turn's clock ran";
        // The first frame that shows otherwise, if any.
        const int waiting = 1 - t.driver;
        size_t k = 0;
        // Lines show two decimals.
        auto near = [](double shown, double time) { return std::abs(shown - time) < 0.006; };
        while (k < t.clock.size() && near(t.shown[t.driver][k], t.carried[t.driver] + t.clock[k]) &&
               near(t.shown[waiting][k], t.carried[waiting]))
            ++k;
        if (k == t.clock.size()) continue;
        ADD_FAILURE() << "frame " << k << " of the turn, the clock at " << t.clock[k] << ": the driver's line shows "
                      << t.shown[t.driver][k] << ", carried " << t.carried[t.driver] << "; the waiting player's "
                      << t.shown[waiting][k] << ", carried " << t.carried[waiting];
    }
    // Each player drives once a round; round 1's race follows a build round, and player 0 brings
    // the reading into it.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(turns[k].round, k / 2) << "turn " << k;
    EXPECT_NE(turns[0].driver, turns[1].driver);
    EXPECT_NE(turns[2].driver, turns[3].driver);
    EXPECT_GT(turns[2].buildsBefore, turns[1].buildsBefore);
    for (const Turn& t : {turns[2], turns[3]}) {
        if (t.driver == 0) {
            EXPECT_EQ(t.carried[0], reading);
        }
    }
}

}  // namespace
}  // namespace title_menu_test
