// The tank match's referee and its outcome calls: which call a round's state sends (a victor, a
// draw, the celebration's end, the match's fifth win, the warm-up's end, too few players), once a
// step though the check runs twice, what each body does on every peer, and the arena bag the
// bodies draw from by the seed they carry.
#include <algorithm>
#include <cmath>
#include <set>

#include "tank_room.h"

namespace tank_test {
namespace {

constexpr int kArenas = 17;

class Victory : public TankRoom {
protected:
    void SetUp() override {
        TankRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::gameroom] = global[g::room];
        global[g::tankgame_end] = 0;
        global[g::g_rpc_net_is_server] = 1;
        global[g::g_rpc_net_is_active] = 0;
        for (int n = 0; n < 4; ++n) global[g::victories][n] = 0;
        o::obj_control[v::current_victor] = -1;
        o::obj_control[v::celebrating_victory] = 0;
        o::obj_control[v::draw_banner] = 0;
        o::obj_control[v::alarm][9] = -1;
        o::obj_control[v::turntime] = 60;
        global[g::tankbattles] = 1;
        FreshBag();
    }
    static void FreshBag() {
        global[g::tanklevel_list] = s::qs_list_create();
        global[g::tanklevel_listpos] = 0;
    }
    // Players 0 to n - 1 in the battle, those of `wrecked` marked dead; each player's tank is made
    // once and kept.
    void Battle(int n, std::vector<int> wrecked) {
        for (int p = 0; p < n; ++p)
            if (!Exists(tanks[p])) tanks[p] = Tank(p, 600 + 700 * p);
        global[g::playercount] = n;
        for (int p = 0; p < 4; ++p) global[g::death][p] = 0;
        for (int p : wrecked) global[g::death][p] = 1;
        global[g::deathcount] = (int)wrecked.size();
    }
    static void Check() {
        TSL_WITH(o::obj_control) { s::scr_check_victory(); }
    }
    // The outcome calls sent.
    std::vector<int> Bodies() const {
        const std::set<int> outcomes = {si::__lf_scr_check_victory_1, si::__lf_scr_check_victory_2,
                                        si::__lf_scr_check_victory_3, si::__lf_scr_check_victory_4,
                                        si::__lf_scr_race_end_tankgame_, si::__lf_scr_check_victory_draw};
        std::vector<int> out;
        for (int b : sends->Bodies())
            if (outcomes.count(b)) out.push_back(b);
        return out;
    }
    static std::vector<double> Deaths() {
        std::vector<double> out;
        for (int p = 0; p < 4; ++p) out.push_back(Value(global[g::death][p]).Real());
        return out;
    }
    static double Control(VarId var) { return Value(o::obj_control[var]).Real(); }
    static double Arena() { return Value(s::qs_list_find_value(global[g::tanklevel_list], global[g::tanklevel_listpos])).Real(); }

    Value tanks[4] = {-4, -4, -4, -4};
};

// One run of the check from each state of a round, with the calls it sends and what they leave.
TEST_F(Victory, EachStateOfTheRoundSendsItsOutcome) {
    struct Case {
        const char* what;
        int players;
        std::vector<int> wrecked;
        double victor, celebrating, matchWon, gameend, banner;
        std::vector<int> sent;
        double victorAfter, winsOf0, gameendAfter, bannerAfter;
    };
    const int c497 = si::__lf_scr_check_victory_2, c498 = si::__lf_scr_check_victory_3,
              c499 = si::__lf_scr_check_victory_4, c750 = si::__lf_scr_race_end_tankgame_,
              told = si::__lf_scr_check_victory_draw;
    const Case cases[] = {
        {"one tank left: its victory, celebrated", 2, {1}, -1, 0, 0, 0, 0, {c497}, 0, 1, 0, 0},
        {"the last two wrecked in one step: a draw, told", 2, {0, 1}, -1, 0, 0, 0, 0, {told}, -1, 0, 0, 1},
        {"... while its banner stands: nothing", 2, {0, 1}, -1, 0, 0, 0, 1, {}, -1, 0, 0, 1},
        {"... once it has stood: the next arena", 2, {0, 1}, -1, 0, 0, 0, 2, {c499}, -1, 0, 1, 0},
        {"... once it has stood, the match won before: its end", 2, {0, 1}, -1, 0, 1, 0, 2, {c750}, -1, 0, 1, 2},
        {"a tank wrecked while a draw's banner stands: no victory", 2, {1}, -1, 0, 0, 0, 1, {}, -1, 0, 0, 1},
        {"the victor wrecked while celebrating: nothing yet", 2, {0, 1}, 0, 1, 0, 0, 0, {}, 0, 0, 0, 0},
        {"... and after the celebration: the next arena, the victor kept", 2, {0, 1}, 0, 0, 0, 0, 0, {c499}, 0, 0, 1, 0},
        {"still celebrating", 2, {1}, 0, 1, 0, 0, 0, {}, 0, 0, 0, 0},
        {"celebration over, the match goes on", 2, {1}, 0, 0, 0, 0, 0, {c498}, -1, 0, 1, 0},
        {"celebration over, the match won", 2, {1}, 0, 0, 1, 0, 0, {c750}, 0, 0, 1, 0},
        {"the round's outcome already acted on", 2, {1}, -1, 0, 0, 1, 0, {}, -1, 0, 1, 0},
        {"all four fighting", 4, {}, -1, 0, 0, 0, 0, {}, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n = 0; n < 4; ++n) {
            global[g::death][n] = 0;
            global[g::victories][n] = 0;
        }
        Battle(c.players, c.wrecked);
        o::obj_control[v::current_victor] = c.victor;
        o::obj_control[v::celebrating_victory] = c.celebrating;
        o::obj_control[v::draw_banner] = c.banner;
        global[g::tankgame_end] = c.matchWon;
        global[g::gameend] = c.gameend;
        sends->calls.clear();
        Check();
        EXPECT_EQ(Bodies(), c.sent);
        EXPECT_EQ(Control(v::current_victor), c.victorAfter);
        EXPECT_EQ(Value(global[g::victories][0]).Real(), c.winsOf0);
        EXPECT_EQ(Value(global[g::gameend]).Real(), c.gameendAfter);
        EXPECT_EQ(Control(v::draw_banner), c.bannerAfter);
        if (!c.sent.empty() && c.sent[0] == told) {
            EXPECT_EQ(Control(v::draw_timer), 3 * Value(global[g::room_speed]).Real()) << "as long as a cheer";
        }
        if (!c.sent.empty() && c.sent[0] == c497) {
            EXPECT_EQ(Control(v::celebrating_victory), 1);
            const double cheer = Numbers(sends->Of(c497)[0])[1];
            EXPECT_TRUE(cheer >= 0 && cheer <= 14 && cheer == (int)cheer) << cheer;
            EXPECT_EQ(Control(v::victory_txt), cheer);
        }
        if (!c.sent.empty() && c.sent[0] == c750) {
            EXPECT_EQ(Count(o::obj_game_summary_tankgame), 1);
        }
        if (!c.sent.empty() && c.sent[0] != c497 && c.sent[0] != c750 && c.sent[0] != told) {
            EXPECT_EQ(Value(global[g::gameroom]), Value(global[g::tanklevel][global[g::currentlevel]]))
                << "the next arena drawn";
        }
        global[g::gameroom] = global[g::room];
        TSL_WITH(o::obj_game_summary_tankgame) { b::instance_destroy(); }
    }
}

// The victor of a round that ended with its own wreck is kept by the draw's body; the next round's
// build round forgets it and the draw told, so that round's last tank standing is crowned.
TEST_F(Victory, TheNextRoundCrownsItsOwnVictor) {
    o::obj_control[v::current_victor] = 0;
    o::obj_control[v::draw_banner] = 2;
    TSL_WITH(o::obj_control) { s::scr_tankgame_start_buildround(); }
    EXPECT_EQ(Control(v::current_victor), -1);
    EXPECT_EQ(Control(v::draw_banner), 0);
    TSL_WITH(o::obj_player) { b::instance_destroy(); }
    Battle(2, {0});
    global[g::gameend] = 0;
    sends->calls.clear();
    Check();
    ASSERT_EQ(Bodies(), std::vector<int>{si::__lf_scr_check_victory_2});
    EXPECT_EQ(Numbers(sends->Of(si::__lf_scr_check_victory_2)[0])[0], 1);
}

// Off the server, paused, or outside the arena, the check sends nothing; in the arena it keeps an
// ammunition box coming while the battle runs, also once the round is decided.
TEST_F(Victory, TheCheckActsOnlyOnTheServerInTheArenaAndKeepsBoxesComing) {
    Battle(2, {1});
    struct Case {
        const char* what;
        double server, pause, arenaIsRoom, gameend;
        bool sends, arms;
    };
    const Case cases[] = {
        {"a client", 0, 0, 1, 0, false, false},
        {"paused", 1, 1, 1, 0, false, false},
        {"another room than the arena", 1, 0, 0, 0, false, false},
        {"decided already", 1, 0, 1, 1, false, true},
        {"the arena's battle", 1, 0, 1, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::g_rpc_net_is_server] = c.server;
        global[g::pause] = c.pause;
        global[g::gameroom] = c.arenaIsRoom ? Value(global[g::room]) : Value(23);
        global[g::gameend] = c.gameend;
        o::obj_control[v::alarm][9] = -1;
        o::obj_control[v::current_victor] = -1;
        o::obj_control[v::celebrating_victory] = 0;
        global[g::victories][0] = 0;
        sends->calls.clear();
        Check();
        EXPECT_EQ(!Bodies().empty(), c.sends);
        EXPECT_EQ(Value(o::obj_control[v::alarm][9]).Real(), c.arms ? 5 * Value(global[g::room_speed]).Real() : -1);
    }
    global[g::g_rpc_net_is_server] = 1;
    global[g::pause] = 0;
}

// Two survivors while the count says one: each is declared with a cheer of its own, the last one
// sent is the victor. One whose tank is gone is not declared, and the round ends at once.
TEST_F(Victory, EverySurvivorFoundIsDeclaredAndAGoneOneIsNot) {
    Battle(3, {2});
    global[g::deathcount] = 2;
    Check();
    auto declared = sends->Of(si::__lf_scr_check_victory_2);
    ASSERT_EQ(declared.size(), 2u);
    EXPECT_EQ(Numbers(declared[0])[0], 0);
    EXPECT_EQ(Numbers(declared[1])[0], 1);
    EXPECT_EQ(Control(v::current_victor), 1);
    EXPECT_EQ(Control(v::victory_txt), Numbers(declared[1])[1]);
    EXPECT_EQ(Value(global[g::victories][0]), Value(1));
    EXPECT_EQ(Value(global[g::victories][1]), Value(1));

    o::obj_control[v::current_victor] = -1;
    o::obj_control[v::celebrating_victory] = 0;
    global[g::deathcount] = 2;
    global[g::death][2] = 0;
    global[g::death][1] = 1;
    global[g::player][0] = -4;
    sends->calls.clear();
    // Player 0 counted alive but gone, player 2 alive: only player 2 is declared.
    Check();
    ASSERT_EQ(sends->Of(si::__lf_scr_check_victory_2).size(), 1u);
    EXPECT_EQ(Numbers(sends->Of(si::__lf_scr_check_victory_2)[0])[0], 2);
}

TEST_F(Victory, NoSurvivorStandingEndsTheRoundWithoutAVictory) {
    Battle(2, {1});
    global[g::player][0] = -4;
    Check();
    EXPECT_EQ(Bodies(), std::vector<int>{si::__lf_scr_check_victory_3});
    EXPECT_EQ(Value(global[g::victories][0]), Value(0));
    EXPECT_EQ(Value(global[g::gameend]), Value(1));
}

// The controller's step runs the check twice in a battle: one victory call, not two.
TEST_F(Victory, TheTwiceAStepCheckSendsOneCall) {
    Battle(2, {1});
    // The celebration shows over the players' panels.
    b::instance_create_layer(0, 0, "instances", o::obj_player_gui);
    game.Step(1);
    EXPECT_EQ(sends->Of(si::__lf_scr_check_victory_2).size(), 1u);
    EXPECT_EQ(Value(global[g::victories][0]), Value(1));
    game.Step(1);
    EXPECT_EQ(sends->Of(si::__lf_scr_check_victory_2).size(), 1u) << "celebrating: no second call";
}

// A match down to one player is paused with the status-failure page, opened once; the run goes
// on and declares that player.
TEST_F(Victory, OnePlayerLeftPausesTheMatchOnTheFailurePage) {
    Battle(1, {});
    Check();
    EXPECT_EQ(Value(global[g::pause]), Value(1));
    ASSERT_EQ(Count(o::obj_menu), 1);
    Value menu = b::instance_find(o::obj_menu, 0);
    EXPECT_EQ(Value(at(menu)[v::mr_current]), Value(at(menu)[v::mr_status_fail]));
    EXPECT_EQ(sends->Of(si::__lf_scr_check_victory_2).size(), 1u);
    global[g::pause] = 0;
    o::obj_control[v::celebrating_victory] = 1;
    Check();
    EXPECT_EQ(Count(o::obj_menu), 1) << "no second page";
    global[g::pause] = 0;
}

// In a party set-up room only the warm-up's end counts: once the battle started and one tank is
// left, every peer goes to the first arena, the dead counted alive again.
TEST_F(Victory, TheWarmUpEndsInThePartyRoomOnceOneTankIsLeft) {
    Battle(3, {0, 2});
    global[g::partysetup_room] = Value::Array(3, Value(global[g::room]));
    global[g::gameroom] = 23;
    const ObjectId starts[4] = {o::obj_start1, o::obj_start2, o::obj_start3, o::obj_start4};
    for (int k = 0; k < 4; ++k) b::instance_create_layer(600 + 700 * k, 300, "instances", starts[k]);
    Value spawn = b::instance_create_layer(0, 0, "instances", o::obj_players_spawn);
    at(spawn)[v::startbattle] = 0;
    Check();
    EXPECT_TRUE(Bodies().empty()) << "the warm-up has not begun";
    at(spawn)[v::startbattle] = 1;
    global[g::death][3] = 1;
    Check();
    ASSERT_EQ(Bodies(), std::vector<int>{si::__lf_scr_check_victory_1});
    EXPECT_EQ(Value(global[g::deathcount]), Value(0));
    EXPECT_EQ(Deaths(), (std::vector<double>{0, 0, 0, 1}))
        << "cleared below the player count only";
    EXPECT_EQ(Control(v::loading), 1);
    EXPECT_EQ(Value(global[g::gameroom]), Value(global[g::tanklevel][global[g::currentlevel]]));
}

// The bag: 17 draws visit every arena once, the 18th reshuffles by its own seed and starts at
// position 0; the same seeds give the same arenas, other seeds another order.
TEST_F(Victory, TheArenaBagVisitsEachArenaOnceACycle) {
    auto cycle = [](double seed, int draws) {
        FreshBag();
        std::vector<double> arenas;
        for (int k = 0; k < draws; ++k) {
            s::scr_random_tanklevel(seed + k);
            arenas.push_back(Arena());
        }
        return arenas;
    };
    std::vector<double> first = cycle(21, kArenas);
    EXPECT_EQ(std::set<double>(first.begin(), first.end()).size(), (size_t)kArenas);
    EXPECT_EQ(*std::min_element(first.begin(), first.end()), 0);
    EXPECT_EQ(*std::max_element(first.begin(), first.end()), kArenas - 1);
    EXPECT_EQ(cycle(21, kArenas), first) << "the same seeds, the same arenas";
    EXPECT_NE(cycle(22, kArenas), first);
    cycle(21, kArenas);
    s::scr_random_tanklevel(500);
    EXPECT_EQ(Value(global[g::tanklevel_listpos]), Value(0));
    std::vector<double> again;
    for (int k = 0; k < kArenas - 1; ++k) {
        again.push_back(Arena());
        s::scr_random_tanklevel(0);
    }
    again.push_back(Arena());
    EXPECT_EQ(std::set<double>(again.begin(), again.end()).size(), (size_t)kArenas) << "a whole new cycle";
    // Only the refill uses the seed: a draw within the cycle does not reseed.
    FreshBag();
    s::scr_random_tanklevel(7);
    const double r1 = b::random(1000).Real();
    FreshBag();
    s::scr_random_tanklevel(7);
    s::scr_random_tanklevel(99);
    EXPECT_EQ(b::random(1000).Real(), r1);
}

// The victor body: one win, the victor and cheer, both victory sounds; the win that makes five
// ends the match, no other. The draw body keeps the counted victory and the victor; the
// warm-up's end clears `death` below the player count only; a second result screen is not made;
// "One more time" on a peer without the result page only advances the bag.
TEST_F(Victory, TheOutcomeBodiesOnEveryPeer) {
    struct Win {
        double before;
        double matchWon;
    };
    for (Win w : {Win{0, 0}, Win{3, 0}, Win{4, 1}, Win{5, 0}}) {
        SCOPED_TRACE(w.before);
        global[g::victories][2] = w.before;
        global[g::tankgame_end] = 0;
        CallScriptIndex(si::__lf_scr_check_victory_2, 2, 9);
        EXPECT_EQ(Value(global[g::victories][2]).Real(), w.before + 1);
        EXPECT_EQ(Value(global[g::tankgame_end]).Real(), w.matchWon);
        EXPECT_EQ(Control(v::current_victor), 2);
        EXPECT_EQ(Control(v::celebrating_victory), 1);
        EXPECT_EQ(Control(v::victory_txt), 9);
    }
    EXPECT_TRUE(static_cast<bool>(b::audio_is_playing(358)));
    EXPECT_TRUE(static_cast<bool>(b::audio_is_playing(51)));

    global[g::gameend] = 0;
    const double wins = Value(global[g::victories][2]).Real();
    CallScriptIndex(si::__lf_scr_check_victory_4, 77);
    EXPECT_EQ(Control(v::current_victor), 2);
    EXPECT_EQ(Value(global[g::victories][2]).Real(), wins);
    EXPECT_EQ(Value(global[g::gameend]), Value(1));
    const double drawn = Value(global[g::gameroom]).Real();
    EXPECT_TRUE(drawn >= 23 && drawn <= 39) << drawn;

    global[g::gameend] = 0;
    CallScriptIndex(si::__lf_scr_check_victory_3, 78);
    EXPECT_EQ(Control(v::current_victor), -1);
    EXPECT_EQ(Control(v::victory_timer), 3 * Value(global[g::room_speed]).Real());
    EXPECT_EQ(Control(v::loading), 1);
    EXPECT_EQ(Value(global[g::gameend]), Value(1));

    global[g::tankgame_end] = 0;
    TSL_WITH(o::obj_control) { CallScriptIndex(si::__lf_scr_race_end_tankgame_); }
    TSL_WITH(o::obj_control) { CallScriptIndex(si::__lf_scr_race_end_tankgame_); }
    EXPECT_EQ(Count(o::obj_game_summary_tankgame), 1);
    EXPECT_EQ(Value(global[g::tankgame_end]), Value(1));

    TSL_WITH(o::obj_menu) { b::instance_destroy(); }
    const double pos = Value(global[g::tanklevel_listpos]).Real();
    CallScriptIndex(si::__lf_mdef_tankgame_endgame_letsgo, 79);
    EXPECT_EQ(Value(global[g::tanklevel_listpos]).Real(), pos + 1) << "the bag advances";
    EXPECT_EQ(Value(global[g::tankgame_end]), Value(1)) << "no reset without the result page";
    EXPECT_EQ(Value(global[g::victories][2]).Real(), wins);
}

// "One more time" from the server, with the result page: the match starts again in the arena
// drawn; from a client online nothing moves, not even the bag.
TEST_F(Victory, OneMoreTimeStartsANewMatchOnlyFromTheServer) {
    global[g::victories][1] = 5;
    global[g::kills][1] = 4;
    global[g::tankgame_end] = 1;
    global[g::gameend] = 1;
    o::obj_control[v::current_victor] = 1;
    Value menu = b::instance_create_layer(0, 0, "instances", o::obj_menu);
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_server_uid] = 1;
    global[g::g_rpc_sender] = 2;
    CallScriptIndex(si::__lf_mdef_tankgame_endgame_letsgo, 31);
    EXPECT_TRUE(Exists(menu));
    EXPECT_EQ(Value(global[g::victories][1]), Value(5));
    EXPECT_TRUE(static_cast<bool>(s::qs_list_empty(global[g::tanklevel_list]))) << "nor does the bag move";
    global[g::g_rpc_sender] = 1;
    CallScriptIndex(si::__lf_mdef_tankgame_endgame_letsgo, 32);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_FALSE(Exists(menu));
    EXPECT_EQ(Value(global[g::victories][1]), Value(0));
    EXPECT_EQ(Value(global[g::kills][1]), Value(0));
    EXPECT_EQ(Value(global[g::tankgame_end]), Value(0));
    EXPECT_EQ(Value(global[g::gameend]), Value(0));
    EXPECT_EQ(Control(v::current_victor), -1);
    EXPECT_EQ(Value(global[g::gameroom]), Value(global[g::tanklevel][global[g::currentlevel]]));
}

// A call a peer sent that the bodies cannot use: one warning each, nothing changed.
TEST_F(Victory, MisfitOutcomeCallsAreToldInOneLineAndIgnored) {
    struct Case {
        int body;
        std::vector<Value> args;
    };
    const Case cases[] = {
        {si::__lf_scr_check_victory_1, {}},
        {si::__lf_scr_check_victory_1, {"seed"}},
        {si::__lf_scr_check_victory_3, {std::nan("")}},
        {si::__lf_scr_check_victory_4, {1, 2}},
        {si::__lf_mdef_tankgame_endgame_letsgo, {}},
        {si::__lf_scr_check_victory_2, {4, 0}},
        {si::__lf_scr_check_victory_2, {0, 15}},
        {si::__lf_scr_check_victory_2, {0.5, 1}},
        {si::__lf_scr_check_victory_2, {0, 1.5}},
        {si::__lf_scr_check_victory_2, {0}},
        {si::__lf_scr_check_victory_2, {"0", 1}},
        {si::__lf_scr_check_victory_draw, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const double pos = Value(global[g::tanklevel_listpos]).Real();
        std::string text;
        EXPECT_EQ(Warnings([&] {
                      if (c.args.size() == 0) CallScriptIndex(c.body);
                      if (c.args.size() == 1) CallScriptIndex(c.body, c.args[0]);
                      if (c.args.size() == 2) CallScriptIndex(c.body, c.args[0], c.args[1]);
                  }, &text),
                  1)
            << text;
        EXPECT_EQ(Value(global[g::tanklevel_listpos]).Real(), pos);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(Value(global[g::victories][p]), Value(0));
        EXPECT_EQ(Control(v::current_victor), -1);
        EXPECT_EQ(Control(v::draw_banner), 0);
    }
}

// Online the outcomes count only from the server: a client's victor, draw, next round, warm-up
// end or result screen changes nothing.
TEST_F(Victory, OnlineOnlyTheServersOutcomesCount) {
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_server_uid] = 1;
    global[g::g_rpc_sender] = 2;
    global[g::gameend] = 0;
    const Value room = global[g::gameroom];
    CallScriptIndex(si::__lf_scr_check_victory_1, 5);
    CallScriptIndex(si::__lf_scr_check_victory_2, 0, 3);
    CallScriptIndex(si::__lf_scr_check_victory_3, 5);
    CallScriptIndex(si::__lf_scr_check_victory_4, 5);
    CallScriptIndex(si::__lf_scr_check_victory_draw);
    TSL_WITH(o::obj_control) { CallScriptIndex(si::__lf_scr_race_end_tankgame_); }
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(Value(global[g::victories][0]), Value(0));
    EXPECT_EQ(Control(v::current_victor), -1);
    EXPECT_EQ(Control(v::draw_banner), 0) << "no draw told";
    EXPECT_EQ(Value(global[g::gameend]), Value(0));
    EXPECT_EQ(Value(global[g::gameroom]), room);
    EXPECT_EQ(Value(global[g::tanklevel_listpos]), Value(0));
    EXPECT_TRUE(static_cast<bool>(s::qs_list_empty(global[g::tanklevel_list]))) << "no arena drawn";
    EXPECT_EQ(Count(o::obj_game_summary_tankgame), 0);
}

// The battle's clock at 0 decides the round whatever the tanks hold: the tank with the most health
// left wins it as a kill would, level leaders draw, and a wreck counts for nothing; the match's
// last battle, won or drawn, ends the match. A kill in the second the clock reaches 0 is the
// round's outcome: its win counts and no draw is sent.
TEST_F(Victory, TheClockAtZeroDecidesTheRoundOnTheHealthLeft) {
    const int c497 = si::__lf_scr_check_victory_2, c498 = si::__lf_scr_check_victory_3,
              c499 = si::__lf_scr_check_victory_4, c750 = si::__lf_scr_race_end_tankgame_,
              told = si::__lf_scr_check_victory_draw;
    struct Case {
        const char* what;
        int players;
        std::vector<double> health;
        std::vector<int> wrecked;
        double turntime, battle;
        std::vector<int> sent;
        double victor;
    };
    const Case cases[] = {
        {"time left: the battle goes on", 2, {100, 40}, {}, 1, 1, {}, -1},
        {"time up: the healthier tank wins", 2, {100, 40}, {}, 0, 1, {c497}, 0},
        {"time up: the shield counts as health", 2, {100, 150}, {}, 0, 1, {c497}, 1},
        {"time up, level: a draw, told", 2, {70, 70}, {}, 0, 1, {told}, -1},
        {"time up, three standing, two level at the top: a draw", 3, {80, 80, 20}, {}, 0, 1, {told}, -1},
        {"time up, the wreck's health not counted", 3, {30, 90, 20}, {1}, 0, 1, {c497}, 0},
        {"the last enemy wrecked as the clock reaches 0", 2, {100, 0}, {1}, 0, 1, {c497}, 0},
        {"... and in the match's last battle", 2, {100, 0}, {1}, 0, 9, {c497}, 0},
        {"time up in the last battle, level: a draw, told", 2, {50, 50}, {}, 0, 9, {told}, -1},
        {"clock below 0 after a time-out", 2, {50, 50}, {}, -3, 1, {told}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n = 0; n < 4; ++n) global[g::victories][n] = 0;
        Battle(c.players, c.wrecked);
        for (int p = 0; p < c.players; ++p) at(tanks[p])[v::criticalhp] = c.health[p];
        o::obj_control[v::current_victor] = -1;
        o::obj_control[v::celebrating_victory] = 0;
        o::obj_control[v::draw_banner] = 0;
        o::obj_control[v::turntime] = c.turntime;
        global[g::tankbattles] = c.battle;
        global[g::tankgame_end] = 0;
        global[g::gameend] = 0;
        sends->calls.clear();
        Check();
        Check();   // the controller runs the check twice a step
        EXPECT_EQ(Bodies(), c.sent);
        EXPECT_EQ(Control(v::current_victor), c.victor);
        if (c.victor >= 0) {
            EXPECT_EQ(Value(global[g::victories][(int)c.victor]), Value(1)) << "the win counts";
        }
        TSL_WITH(o::obj_game_summary_tankgame) { b::instance_destroy(); }
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        global[g::gameroom] = global[g::room];
    }
    // The won round's celebration over, or the drawn round's banner stood, clock still at 0: the
    // next arena, or in the last battle the result page.
    struct After {
        double battle;
        bool won;
        int sent;
    };
    for (After a : {After{1, true, c498}, After{1, false, c499}, After{9, true, c750}, After{9, false, c750}}) {
        SCOPED_TRACE(std::to_string(a.battle) + (a.won ? " won" : " drawn"));
        Battle(2, {});
        o::obj_control[v::current_victor] = a.won ? 0 : -1;
        o::obj_control[v::celebrating_victory] = 0;
        o::obj_control[v::draw_banner] = a.won ? 0 : 2;
        o::obj_control[v::turntime] = -2;
        global[g::tankbattles] = a.battle;
        global[g::tankgame_end] = 0;
        global[g::gameend] = 0;
        sends->calls.clear();
        Check();
        Check();
        EXPECT_EQ(Bodies(), std::vector<int>{a.sent});
        TSL_WITH(o::obj_game_summary_tankgame) { b::instance_destroy(); }
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        global[g::gameroom] = global[g::room];
    }
}

// A client's result page, which the server's call makes, waits hidden for the server's winner; a
// winner that came before that call shows on the page it makes at once, and on no later page:
// "One more time", a restarted or next level and the way back to the menus forget a winner that
// no page took.
TEST_F(Victory, TheServersWinnerShowsOnTheClientsResultPageWhicheverComesFirst) {
    global[g::playercount] = 2;
    global[g::g_rpc_net_is_server] = 0;
    // No victories here: this peer's own count names player 1, the higher of equals.
    auto made = [] {
        TSL_WITH(o::obj_control) { CallScriptIndex(si::__lf_scr_race_end_tankgame_); }
        Value page = b::instance_find(o::obj_game_summary_tankgame, 0);
        if (!b::instance_exists(page)) return std::vector<Value>{};
        std::vector<Value> shown{at(page)[v::win], at(page)[v::visible]};
        b::instance_destroy(page);
        return shown;
    };
    EXPECT_EQ(made(), (std::vector<Value>{1, 0})) << "the page waits for the server's winner";
    CallScriptIndex(si::__lf_obj_game_summary_tankgame_create_, 0);
    EXPECT_EQ(made(), (std::vector<Value>{0, 1})) << "the page made after the server's winner";
    EXPECT_EQ(made(), (std::vector<Value>{1, 0})) << "a second page waits for a winner of its own";
    EXPECT_EQ(Warnings([] { CallScriptIndex(si::__lf_obj_game_summary_tankgame_create_, 4); }), 1);
    EXPECT_EQ(made(), (std::vector<Value>{1, 0})) << "a misfit is kept for no page";
    const std::pair<const char*, void (*)()> afterwards[] = {
        {"One more time", [] { CallScriptIndex(si::__lf_mdef_tankgame_endgame_letsgo, 5); }},
        {"retry level", [] { TSL_WITH(o::obj_control) { s::scr_restart_level(); } }},
        {"the next level", [] { TSL_WITH(o::obj_control) { s::scr_next_level(); } }},
        {"the menus", [] { s::scr_restart_game(); }},
    };
    for (const auto& [how, run] : afterwards) {
        CallScriptIndex(si::__lf_obj_game_summary_tankgame_create_, 0);
        run();
        EXPECT_EQ(made(), (std::vector<Value>{1, 0})) << how;
    }
    global[g::g_rpc_net_is_server] = 1;
}

// The match's result page after its battles ran out: the most victories win it, and level
// leaders are told it is a draw.
TEST_F(Victory, TheResultPageAfterTheLastBattleNamesTheMostVictories) {
    struct Case {
        std::vector<double> wins;
        double winner;
        bool draw;
    };
    const Case cases[] = {{{5, 2}, 0, false}, {{3, 4}, 1, false}, {{2, 2}, 1, true}, {{0, 0}, 1, true}, {{4, 1, 4}, 2, true}};
    for (const Case& c : cases) {
        global[g::playercount] = (int)c.wins.size();
        for (int p = 0; p < 4; ++p) global[g::victories][p] = p < (int)c.wins.size() ? c.wins[p] : 0;
        Value page = b::instance_create_layer(0, 0, "foreground", o::obj_game_summary_tankgame);
        EXPECT_EQ(Real(page, v::win), c.winner) << c.wins[0] << ":" << c.wins[1];
        // Every outlined text measures itself when drawn.
        CallRecorder rec({"string_width"});
        Event(page, k::ev_draw, 74);
        std::string text;
        for (const RecordedCall& call : rec.calls) {
            for (const Value& a : call.args)
                if (is_string(a) && a.Text()) text += std::string(a.Text()) + "|";
        }
        EXPECT_EQ(text.find("A draw!") != std::string::npos, c.draw) << text;
        // The panel, as Alarm 1 starts it: the winner's tank pulses, and on a draw no tank does.
        at(page)[v::gray] = 1;
        at(page)[v::start] = 1;
        at(page)[v::dest] = 2;
        at(page)[v::duration] = 10;
        at(page)[v::time] = 0;
        std::set<int> pulsing;
        for (int frame = 0; frame < 6; ++frame) {
            CallRecorder icons({"draw_sprite_ext"});
            Event(page, k::ev_draw, 74);
            int tank = 0;
            for (const RecordedCall& call : icons.calls) {
                if (call.name != "draw_sprite_ext" || call.Arg(0) != 431) continue;
                if (call.Arg(4) != 1 || call.Arg(5) != 1) pulsing.insert(tank);
                ++tank;
            }
            EXPECT_EQ(tank, (int)c.wins.size()) << "one tank a player";
        }
        EXPECT_EQ(pulsing, c.draw ? std::set<int>{} : std::set<int>{(int)c.winner}) << c.wins[0] << ":" << c.wins[1];
        b::instance_destroy(page);
    }
}

}  // namespace
}  // namespace tank_test
