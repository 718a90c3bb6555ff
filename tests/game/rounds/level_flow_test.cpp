// The next level and the level restart, and the call bodies of a finished match: the summaries,
// "retry level", "Main menu" and the start of the next level.
#include "harness/pending_script.h"
#include "round_room.h"

namespace rounds_test {
namespace {

const GlobalId kStats[] = {g::cratescollected, g::partsplaced, g::partsdestroyed, g::trapattacks, g::timeraced,
                           g::trappts,         g::trickpts,    g::speedtickets,   g::stars};
const GlobalId kTallies[] = {g::deaths, g::kills, g::falls, g::victories};
const GlobalId kRoundArrays[] = {g::finishtime, g::finished,   g::temptime,   g::checkpointtime,  g::racestart,
                                 g::mycheckpoint, g::playerround, g::playerbuildround};

class LevelFlow : public RoundRoom {
protected:
    void SetUp() override {
        RoundRoom::SetUp();
        // A two-player match in the middle of its play, with values in every slot.
        global[g::playercount] = 2;
        global[g::startingpoints] = 5;
        global[g::maxbuildtime] = 90;
        global[g::racetime] = 45;
        for (GlobalId a : kStats) global[a] = Value::Array(1, 2, 3, 4);
        for (GlobalId a : kTallies) global[a] = Value::Array(4, 3, 2, 1);
        for (GlobalId a : kRoundArrays) global[a] = Value::Array(7, 7, 7, 7);
        global[g::stopcamfollow] = Value::Array(1, 1, 1, 1);
        global[g::points] = Value::Array(30, 20, 10, 99);
        global[g::player_btime] = Value::Array(3, 3, 3, 3);
        for (GlobalId flag : {g::ready, g::gameend, g::current_gameround, g::deathcount, g::finishcount, g::timing})
            global[flag] = 1;
        global[g::tankgame_end] = 1;
        auto c = at(Control());
        for (VarId var : {v::race, v::build, v::buildstart, v::raceturn, v::buildturn, v::secs, v::mins, v::msecs})
            c[var] = 1;
        c[v::fbuildstart] = Value::Array(1, 1, 1, 1);
        c[v::current_victor] = 2;
        c[v::turntime] = 3;
        c[v::loading] = 0;
        c[v::playingcustom] = 0;
        // One shelf the last level emptied; the preset holds 4 and 2.
        live = s::qs_list_create();
        preset = s::qs_list_create();
        s::qs_list_add(live, 0);
        s::qs_list_add(live, 0);
        s::qs_list_add(preset, 4);
        s::qs_list_add(preset, 2);
        global[g::shelfpartcountlist] = Value::Array(live);
        global[g::shelfpartcount_copylist] = Value::Array(preset);
        Watch({"room_goto", "room_restart"});
    }
    static std::vector<double> Four(GlobalId a) {
        std::vector<double> out;
        for (int p = 0; p < 4; ++p) out.push_back(Value(global[a][p]).Real());
        return out;
    }
    // What both leave behind: the level at its start, whatever the number of players.
    void ExpectFreshLevel(const char* how) {
        for (GlobalId a : kStats) EXPECT_EQ(Four(a), std::vector<double>(4, 0)) << how;
        for (GlobalId a : kRoundArrays) EXPECT_EQ(Four(a), std::vector<double>(4, 0)) << how;
        EXPECT_EQ(Four(g::points), std::vector<double>(4, 5)) << how;
        EXPECT_EQ(Four(g::player_btime), std::vector<double>(4, 90)) << how;
        for (GlobalId flag : {g::ready, g::gameend, g::current_gameround, g::deathcount, g::finishcount, g::timing})
            EXPECT_EQ(global[flag], Value(0)) << how;
        auto c = at(Control());
        for (VarId var : {v::race, v::build, v::buildstart, v::raceturn, v::buildturn, v::secs, v::mins, v::msecs})
            EXPECT_EQ(c[var], Value(0)) << how;
        for (int p = 0; p < 4; ++p) EXPECT_EQ(c[v::fbuildstart][p], Value(0)) << how;
        EXPECT_EQ(C(v::turntime), Value(45)) << how;
        EXPECT_EQ(s::qs_get(live, 0), Value(4)) << how << ": the stock is back at the preset's";
        EXPECT_EQ(s::qs_get(live, 1), Value(2)) << how;
        EXPECT_EQ(s::qs_get(preset, 0), Value(4)) << how;
    }
    Value live, preset;
};

TEST_F(LevelFlow, ARestartKeepsTheTankTallies) {
    AsControl([] { s::scr_restart_level(); });
    ExpectFreshLevel("restart");
    for (GlobalId a : kTallies) EXPECT_EQ(Four(a), (std::vector<double>{4, 3, 2, 1}));
    EXPECT_EQ(Four(g::stopcamfollow), std::vector<double>(4, 1));
    EXPECT_EQ(C(v::current_victor), Value(2));
    EXPECT_EQ(global[g::tankgame_end], Value(1));
    EXPECT_EQ(C(v::loading), Value(0));
    EXPECT_EQ(Calls("room_restart").size(), 1u);
    EXPECT_TRUE(Calls("room_goto").empty());
    // A built-in level leaves the custom-level flag as it was; a custom one loads again.
    global[g::loading_custom_level] = 0;
    AsControl([] { s::scr_restart_level(); });
    EXPECT_EQ(global[g::loading_custom_level], Value(0));
    at(Control())[v::playingcustom] = 1;
    AsControl([] { s::scr_restart_level(); });
    EXPECT_EQ(global[g::loading_custom_level], Value(1));
}

TEST_F(LevelFlow, TheNextLevelStartsTheMatchAgain) {
    global[g::gameroom] = 12;
    AsControl([] { s::scr_next_level(); });
    ExpectFreshLevel("next level");
    for (GlobalId a : kTallies) EXPECT_EQ(Four(a), std::vector<double>(4, 0));
    EXPECT_EQ(Four(g::stopcamfollow), std::vector<double>(4, 0));
    EXPECT_EQ(C(v::current_victor), Value(-1));
    EXPECT_EQ(global[g::tankgame_end], Value(0));
    EXPECT_EQ(C(v::loading), Value(1)) << "the loading screen covers the room change";
    ASSERT_EQ(Calls("room_goto").size(), 1u);
    EXPECT_EQ(Calls("room_goto")[0].Arg(0), 12);
}

// A shop without shelves is left alone.
TEST_F(LevelFlow, NoShelves) {
    global[g::shelfpartcountlist] = b::array_create(0);
    AsControl([] { s::scr_restart_level(); });
    EXPECT_EQ(s::qs_get(live, 0), Value(0));
}

class SummaryBodies : public RoundRoom {};

// The server's values reach every summary and show it; a misfit is ignored with one warning.
TEST_F(SummaryBodies, TheSummaryShowsTheServersValues) {
    Value first = b::instance_create_layer(0, 0, "instances", o::obj_game_summary);
    Value second = b::instance_create_layer(0, 0, "instances", o::obj_game_summary);
    for (const Value& id : {first, second}) at(id)[v::visible] = 0;
    const std::vector<Value> misfits[] = {
        {7, 2, 3},        {7, 2, 3, -1, 4}, {11, 2, 3, -1}, {7, 4, 3, -1}, {7, 2, -2, -1},
        {7, 2, 3, -2},    {7, 2, 3, 1.5},   {"7", 2, 3, -1}, {7, 2, 3, std::nan("")}, {7, -1.5, 3, 0},
        {7, 2, 3, -1, -1}, {7, 2, 3, -1, 0.5}, {7, 2, 3, -1, 0, 0},
    };
    for (const std::vector<Value>& call : misfits) {
        EXPECT_EQ(Warnings(si::__lf_obj_game_summary_create_, call), 1) << call.size();
        EXPECT_EQ(at(first)[v::visible], Value(0));
    }
    EXPECT_EQ(Warnings(si::__lf_obj_game_summary_create_, {7, 2, 3, -1}), 0);
    for (const Value& id : {first, second}) {
        auto s = at(id);
        EXPECT_EQ((std::vector<Value>{s[v::rtx], s[v::jumper], s[v::flasher], s[v::win], s[v::visible]}),
                  (std::vector<Value>{7, 2, 3, -1, 1}));
    }
    // An award nobody earned comes as -1, as the server works it out.
    for (const Value& id : {first, second}) at(id)[v::visible] = 0;
    EXPECT_EQ(Warnings(si::__lf_obj_game_summary_create_, {4, -1, -1, 2}), 0);
    for (const Value& id : {first, second}) {
        auto s = at(id);
        EXPECT_EQ((std::vector<Value>{s[v::rtx], s[v::jumper], s[v::flasher], s[v::win], s[v::visible]}),
                  (std::vector<Value>{4, -1, -1, 2, 1}));
    }
    // The player the praise names comes too: every peer's line names the server's.
    for (const Value& id : {first, second}) at(id)[v::randomp] = 0;
    EXPECT_EQ(Warnings(si::__lf_obj_game_summary_create_, {5, 1, -1, 1, 3}), 0);
    for (const Value& id : {first, second}) {
        auto s = at(id);
        EXPECT_EQ((std::vector<Value>{s[v::rtx], s[v::jumper], s[v::flasher], s[v::win], s[v::randomp]}),
                  (std::vector<Value>{5, 1, -1, 1, 3}));
    }

    Value tank = b::instance_create_layer(0, 0, "instances", o::obj_game_summary_tankgame);
    at(tank)[v::visible] = 0;
    for (const std::vector<Value>& call : {std::vector<Value>{}, {-1}, {4}, {"1"}, {1, 1}})
        EXPECT_EQ(Warnings(si::__lf_obj_game_summary_tankgame_create_, call), 1) << call.size();
    EXPECT_EQ(at(tank)[v::visible], Value(0));
    Send(si::__lf_obj_game_summary_tankgame_create_, {3});
    EXPECT_EQ(at(tank)[v::win], Value(3));
    EXPECT_EQ(at(tank)[v::visible], Value(1));
}

// The server's results of a match that ended before this client's last race made its summary wait
// for that summary; a level restarted or begun next forgets them, and its summary waits for the
// server's results of its own.
TEST_F(SummaryBodies, ResultsThatCameBeforeTheSummaryShowOnItAndOnNoLaterOne) {
    Watch({"room_restart", "room_goto"});
    global[g::playercount] = 2;
    global[g::g_rpc_net_is_server] = 0;
    auto made = [] {
        Value id = b::instance_create_layer(0, 0, "instances", o::obj_game_summary);
        auto s = at(id);
        std::vector<Value> shown{s[v::rtx], s[v::jumper], s[v::flasher], s[v::win], s[v::randomp], s[v::visible]};
        b::instance_destroy(id);
        return shown;
    };
    EXPECT_EQ(Warnings(si::__lf_obj_game_summary_create_, {6, -1, 1, -1, 1}), 0);
    EXPECT_EQ(made(), (std::vector<Value>{6, -1, 1, -1, 1, 1})) << "the summary made after the results";
    EXPECT_EQ(made()[5], Value(0)) << "a second summary waits for results of its own";
    // The server's four values alone leave the praised player this peer's own draw.
    Send(si::__lf_obj_game_summary_create_, {2, 0, -1, 1});
    const std::vector<Value> four = made();
    EXPECT_EQ(std::vector<Value>(four.begin(), four.begin() + 4), (std::vector<Value>{2, 0, -1, 1}));
    EXPECT_EQ(four[5], Value(1));
    // A misfit is kept for no summary.
    EXPECT_EQ(Warnings(si::__lf_obj_game_summary_create_, {11, -1, -1, -1}), 1);
    EXPECT_EQ(made()[5], Value(0));
    const std::pair<const char*, void (*)()> afterwards[] = {
        {"retry level", [] { s::scr_restart_level(); }},
        {"the next level", [] { s::scr_next_level(); }},
    };
    for (const auto& [how, run] : afterwards) {
        Send(si::__lf_obj_game_summary_create_, {6, -1, 1, -1, 1});
        AsControl(run);
        EXPECT_EQ(made()[5], Value(0)) << how;
    }
    global[g::g_rpc_net_is_server] = 1;
}

// "retry level" restarts the level: tallies and the session stay, the menu's pointer goes.
TEST_F(SummaryBodies, RetryLevelKeepsTalliesAndSession) {
    Watch({"room_restart", "room_goto"});
    global[g::victories] = Value::Array(1, 0, 0, 2);
    global[g::g_rpc_net_is_active] = 1;
    if (!b::instance_exists(o::obj_menu_mouse)) b::instance_create_layer(0, 0, "instances", o::obj_menu_mouse);
    EXPECT_EQ(Warnings(si::__lf_mdef_gamesum_mp_1, {1}), 1);
    EXPECT_TRUE(b::instance_exists(o::obj_menu_mouse));
    Send(si::__lf_mdef_gamesum_mp_1, {});
    EXPECT_FALSE(b::instance_exists(o::obj_menu_mouse));
    EXPECT_EQ(global[g::victories][3], Value(2));
    EXPECT_EQ(global[g::g_rpc_net_is_active], Value(1));
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(Calls("room_restart").size(), 1u);
    // Without a pointer there is nothing to destroy.
    Send(si::__lf_mdef_gamesum_mp_1, {});
    EXPECT_EQ(Calls("room_restart").size(), 2u);
}

// In a session only the server's level choice moves a peer on.
TEST_F(SummaryBodies, OnlyTheServerChoosesTheNextLevel) {
    Watch({"room_goto"});
    if (!b::instance_exists(o::obj_menu)) b::instance_create_layer(0, 0, "instances", o::obj_menu);
    if (!b::instance_exists(o::obj_menu_mouse)) b::instance_create_layer(0, 0, "instances", o::obj_menu_mouse);
    // A finished campaign level shows its result under the choice.
    global[g::gamemode] = "sp_campaign";
    global[g::current_splevel] = 0;
    global[g::sp_leveltime] = Value::Array();
    for (int i = 0; i < 50; ++i) global[g::sp_leveltime][i] = 0;
    for (GlobalId n : {g::gold_medals, g::silver_medals, g::bronze_medals, g::sp_room, g::sp_time_race, g::sp_wrecks})
        global[n] = 0;
    global[g::sp_lives] = 3;
    global[g::playername][0] = "Ann";
    global[g::finished][0] = 1;
    global[g::finishtime][0] = 20;
    global[g::stars][0] = 0;
    if (harness::Pending("scr_save_sp_track_json")) game.ExpectError("not implemented: scr_save_sp_track_json");
    b::instance_create_layer(0, 0, "instances", o::obj_game_summary_sp);
    global[g::gameroom] = 12;
    at(Control())[v::loading] = 0;
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_server_uid] = 1;
    global[g::g_rpc_sender] = 7;
    Send(si::__lf_mdef_levelselect_endgame_letsgo, {});
    EXPECT_TRUE(b::instance_exists(o::obj_menu));
    EXPECT_TRUE(b::instance_exists(o::obj_menu_mouse));
    EXPECT_TRUE(b::instance_exists(o::obj_game_summary_sp));
    EXPECT_EQ(C(v::loading), Value(0));
    EXPECT_TRUE(Calls("room_goto").empty());

    global[g::g_rpc_sender] = 1;
    Send(si::__lf_mdef_levelselect_endgame_letsgo, {});
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_FALSE(b::instance_exists(o::obj_menu));
    EXPECT_FALSE(b::instance_exists(o::obj_menu_mouse));
    EXPECT_FALSE(b::instance_exists(o::obj_game_summary_sp));
    EXPECT_EQ(C(v::loading), Value(1));
    ASSERT_EQ(Calls("room_goto").size(), 1u);
    EXPECT_EQ(Calls("room_goto")[0].Arg(0), 12);
    // Without a menu showing the choice a peer stays where it is.
    Send(si::__lf_mdef_levelselect_endgame_letsgo, {});
    EXPECT_EQ(Calls("room_goto").size(), 1u);
}

// "Main menu" in a session: the session ends here and the game goes back to its menu room.
TEST_F(SummaryBodies, MainMenuLeavesTheSession) {
    for (int body : {si::__lf_mdef_gamesum_mp_, si::__lf_mdef_gamesum_mp_2}) {
        Watch({"room_goto"});
        if (!b::instance_exists(o::obj_menu)) b::instance_create_layer(0, 0, "instances", o::obj_menu);
        EXPECT_EQ(Warnings(body, {0}), 1);
        EXPECT_TRUE(b::instance_exists(o::obj_control));
        global[g::g_rpc_net_is_active] = 1;   // a session without peers
        Send(body, {});
        EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0)) << body;
        EXPECT_FALSE(b::instance_exists(o::obj_menu)) << body;
        // The controller goes with the room (parts stepping after the call still read it).
        EXPECT_EQ(Value(o::obj_control[v::persistent]), Value(0)) << body;
        EXPECT_FALSE(b::instance_exists(o::obj_net_control)) << body;
        ASSERT_EQ(Calls("room_goto").size(), 1u);
        EXPECT_EQ(Calls("room_goto")[0].Arg(0), 1);
        // The menu room brings a controller again.
        calls.reset();
        game.Step(2);
        EXPECT_EQ(game.Global(g::room), Value(1));
        EXPECT_EQ(Value(b::instance_number(o::obj_control)), Value(1));
        EXPECT_TRUE(b::instance_exists(o::obj_net_control));
    }
}

}  // namespace
}  // namespace rounds_test
