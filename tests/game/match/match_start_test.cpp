// The start of a party match: the party page's choice, the start body and the move into the set-up
// room with its count-down, the unlock merges, the set-up page's shared presets and crate mode, and
// the hot-seat start.
#include "round_room.h"

namespace rounds_test {
namespace {

constexpr int kPartySetupRoom = 3;

class MatchStart : public RoundRoom {
protected:
    void SetUp() override {
        RoundRoom::SetUp();
        Watch({"room_goto", "audio_play_sound", "gamepad_is_connected"});
    }
    std::vector<double> RoomsAskedFor() const {
        std::vector<double> rooms;
        for (const RecordedCall& c : Calls("room_goto")) rooms.push_back(c.Arg(0));
        return rooms;
    }
    static std::vector<double> Four(GlobalId a) {
        std::vector<double> out;
        for (int p = 0; p < 4; ++p) out.push_back(Value(global[a][p]).Real());
        return out;
    }
    static std::vector<double> Row(const Value& a, int row) {
        std::vector<double> out;
        for (int j = 0; j < Value(b::array_length_2d(a, row)).Int(); ++j) out.push_back(Value(a[row][j]).Real());
        return out;
    }
    static std::vector<double> Cars() {
        std::vector<double> out;
        Value cars = global[g::car_locked];
        for (int i = 0; i < cars.Length(); ++i) out.push_back(Value(cars[i]).Real());
        return out;
    }
    static Value MakePointer() { return b::instance_create_layer(0, 0, "instances", o::obj_menu_mouse); }
    // A session this peer joined as a client: the server is uid 1, this peer uid 2.
    static void InSessionAsClient() {
        global[g::g_rpc_net_is_active] = 1;
        global[g::g_rpc_net_is_server] = 0;
        global[g::g_rpc_net_local_uid] = 2;
    }
    static void Offline() {
        global[g::g_rpc_net_is_active] = 0;
        global[g::g_rpc_net_is_server] = 1;
        global[g::g_rpc_net_local_uid] = 1;
        global[g::g_rpc_sender] = 1;
    }
};

TEST_F(MatchStart, ThePartyPagesChoiceSetsTheTankGamesRulesOrARace) {
    global[g::checkpointer] = 1;
    global[g::shoppointer] = 1;
    global[g::autoselectinv] = 0;
    global[g::buildtime] = 45;
    global[g::ammo] = Value::Array(0, 1, 2, 7);

    EXPECT_EQ(Warnings(833, {0}), 0);
    EXPECT_EQ(global[g::tankgame], Value(0));
    EXPECT_EQ(global[g::gamemode], Value("alltogether"));
    EXPECT_EQ(global[g::buildtime], Value(45)) << "a race keeps the rules as they are";
    EXPECT_EQ(global[g::checkpointer], Value(1));
    EXPECT_EQ(Four(g::ammo), (std::vector<double>{0, 1, 2, 7}));

    EXPECT_EQ(Warnings(833, {1}), 0);
    EXPECT_EQ(global[g::tankgame], Value(1));
    EXPECT_EQ(global[g::gamemode], Value("tank"));
    EXPECT_EQ(Four(g::ammo), std::vector<double>(4, 3));
    EXPECT_EQ(global[g::buildtime], Value(30));
    EXPECT_EQ(global[g::checkpointer], Value(0));
    EXPECT_EQ(global[g::shoppointer], Value(0));
    EXPECT_EQ(global[g::autoselectinv], Value(1));

    // What a peer may send instead of a choice: each ignored with one warning.
    const std::vector<std::vector<Value>> misfits = {{}, {2}, {-1}, {0.5}, {"1"}, {1, 1}, {Value::Array(1)}};
    for (const auto& a : misfits) {
        global[g::gamemode] = "farfaraway";
        EXPECT_EQ(Warnings(833, a), 1) << a.size() << " arguments";
        EXPECT_EQ(global[g::gamemode], Value("farfaraway"));
        EXPECT_EQ(global[g::tankgame], Value(1));
    }

    // Once the match has made its players the kind of game stays: a race's helicopter, set up
    // without the tank game's release, would read it in its next step and stop the game.
    Warnings(833, {0});
    Value heli = Join(0, 600, 600, 2);
    EXPECT_EQ(Warnings(833, {1}), 1);
    EXPECT_EQ(global[g::tankgame], Value(0));
    EXPECT_EQ(global[g::gamemode], Value("alltogether"));
    game.Step(1);
    EXPECT_TRUE(b::instance_exists(heli)) << "the helicopter steps on";
}

// Offline the start body runs here only and the room changes at once, without a count-down.
TEST_F(MatchStart, TheRaceStartOfflineGoesStraightToTheFirstSetupRoom) {
    Offline();
    global[g::gamemode] = "alltogether";
    global[g::tankgame] = 0;
    global[g::setuproom_nr] = 1;
    global[g::masterpad_set] = 1;
    Value pointer = MakePointer();
    std::string console = Console([] { s::scr_start_game_mp(); });
    EXPECT_EQ(global[g::setuproom_nr], Value(0));
    EXPECT_EQ(RoomsAskedFor(), std::vector<double>{kPartySetupRoom});
    ASSERT_EQ(Calls("audio_play_sound").size(), 1u);
    EXPECT_EQ(Calls("audio_play_sound")[0].args, (std::vector<Value>{150, 1, 0}));
    EXPECT_FALSE(Exists(pointer));
    EXPECT_EQ(global[g::masterpad_set], Value(0));
    EXPECT_EQ(Count(console, "mp_lost in ffastart"), 1) << console;
    EXPECT_EQ(sends->Bodies(), std::vector<int>{763}) << "the start body alone, run here: no unlock exchange, no count-down";

    // "farfaraway" takes the same road.
    calls->Clear();
    global[g::gamemode] = "farfaraway";
    s::scr_start_game_mp();
    EXPECT_EQ(RoomsAskedFor(), std::vector<double>{kPartySetupRoom});
}

TEST_F(MatchStart, TheStartBodyTakesOnlyTheServersCallAndAPartyRoom) {
    // A client's call in a session: no room number, no sound, no start, and no word about it.
    InSessionAsClient();
    global[g::setuproom_nr] = 1;
    global[g::g_rpc_sender] = 3;
    EXPECT_EQ(Warnings(763, {0}), 0);
    EXPECT_EQ(global[g::setuproom_nr], Value(1));
    EXPECT_TRUE(Calls("audio_play_sound").empty());

    Offline();
    for (const auto& a : std::vector<std::vector<Value>>{{}, {2}, {-1}, {0.5}, {"0"}, {0, 0}}) {
        EXPECT_EQ(Warnings(763, a), 1) << a.size() << " arguments";
        EXPECT_EQ(global[g::setuproom_nr], Value(1));
    }
    EXPECT_TRUE(Calls("audio_play_sound").empty());
    EXPECT_TRUE(RoomsAskedFor().empty());

    // The second set-up room is one of the two.
    EXPECT_EQ(Warnings(763, {1}), 0);
    EXPECT_EQ(RoomsAskedFor(), std::vector<double>{4});
}

// The count-down of the start calls: the room changes on the last one, and a start call while
// none is awaited, or a second one of a user already counted, is ignored.
TEST_F(MatchStart, TheLastAwaitedStartCallEntersTheSetupRoom) {
    global[g::setuproom_nr] = 0;
    global[g::rpc_start_n] = 3;
    global[g::rpc_start_counted] = b::array_create(0);
    Value pointer = MakePointer();
    global[g::g_rpc_sender] = 1;
    EXPECT_EQ(Warnings(664, {}), 0);
    global[g::g_rpc_sender] = 2;
    EXPECT_EQ(Warnings(664, {}), 0);
    EXPECT_EQ(Warnings(664, {}), 1) << "user 2 again";
    EXPECT_EQ(global[g::rpc_start_n], Value(1));
    EXPECT_TRUE(RoomsAskedFor().empty());
    EXPECT_TRUE(Exists(pointer));
    global[g::g_rpc_sender] = 3;
    EXPECT_EQ(Warnings(664, {}), 0);
    EXPECT_EQ(global[g::rpc_start_n], Value(0));
    EXPECT_EQ(RoomsAskedFor(), std::vector<double>{kPartySetupRoom});
    EXPECT_FALSE(Exists(pointer));

    // Once the room is entered a further start call would pull a running match back into the
    // set-up room.
    calls->Clear();
    EXPECT_EQ(Warnings(664, {}), 1);
    EXPECT_EQ(global[g::rpc_start_n], Value(0));
    EXPECT_EQ(Warnings(664, {1}), 1);
    EXPECT_TRUE(RoomsAskedFor().empty());
}

TEST_F(MatchStart, TheUnlockMergesOnlyEverUnlock) {
    global[g::car_locked] = Value::Array(1, 1, 0, 1, 1);
    // The sender's first car locked, its second open; its third locked, where this peer has it
    // open; its sixth is past this peer's cars.
    EXPECT_EQ(Warnings(661, {Value::Array(1, 0, 1, 1, 0, 0)}), 0);
    EXPECT_EQ(Cars(), (std::vector<double>{1, 0, 0, 1, 0}));
    // A shorter list leaves the rest as it is; a sender of bools is understood.
    EXPECT_EQ(Warnings(661, {Value::Array(false, true)}), 0);
    EXPECT_EQ(Cars(), (std::vector<double>{0, 0, 0, 1, 0}));
    // This peer's own call, which rpc_call runs here too, changes nothing.
    global[g::car_locked] = Value::Array(1, 0, 1);
    EXPECT_EQ(Warnings(661, {Value::Array(1, 0, 1)}), 0);
    EXPECT_EQ(Cars(), (std::vector<double>{1, 0, 1}));

    // Rows of different lengths: only the cells both peers have are merged.
    Value local;
    local[0][0] = 1, local[0][1] = 1, local[0][2] = 2;
    local[1][0] = 1;
    local[2][0] = 1;
    global[g::part_locked] = local;
    Value sent;
    sent[0][0] = 0, sent[0][1] = 1, sent[0][2] = 0, sent[0][3] = 0;
    sent[1][0] = 1, sent[1][1] = 0;
    EXPECT_EQ(Warnings(662, {sent}), 0);
    Value merged = global[g::part_locked];
    EXPECT_EQ(Row(merged, 0), (std::vector<double>{0, 1, 0})) << "a part held by keys opens too";
    EXPECT_EQ(Row(merged, 1), (std::vector<double>{1}));
    EXPECT_EQ(Row(merged, 2), (std::vector<double>{1})) << "a row the sender lacks stays";

    global[g::mp_level_locked] = 5;
    EXPECT_EQ(Warnings(663, {3}), 0);
    EXPECT_EQ(global[g::mp_level_locked], Value(5));
    EXPECT_EQ(Warnings(663, {7}), 0);
    EXPECT_EQ(global[g::mp_level_locked], Value(7));
}

TEST_F(MatchStart, UnlockCallsThatAreNotLocksChangeNothing) {
    global[g::car_locked] = Value::Array(1, 1, 1);
    Value local;
    local[0][0] = 1, local[0][1] = 1;
    global[g::part_locked] = local;
    global[g::mp_level_locked] = 5;
    Value bad2d;
    bad2d[0][0] = 0, bad2d[0][1] = "x";
    const struct {
        int body;
        std::vector<Value> args;
    } misfits[] = {
        {661, {}},
        {661, {0}},
        {661, {"0,0,0"}},
        {661, {Value::Array(0, "open", 0)}},
        {661, {Value::Array(0), Value::Array(0)}},
        {662, {}},
        {662, {0}},
        {662, {bad2d}},
        {663, {}},
        {663, {-1}},
        {663, {6.5}},
        {663, {"9"}},
        {663, {1e12}},
    };
    for (const auto& m : misfits) {
        EXPECT_EQ(Warnings(m.body, m.args), 1) << m.body << " with " << m.args.size() << " arguments";
        EXPECT_EQ(Cars(), (std::vector<double>{1, 1, 1})) << m.body;
        EXPECT_EQ(Row(global[g::part_locked], 0), (std::vector<double>{1, 1})) << m.body;
        EXPECT_EQ(global[g::mp_level_locked], Value(5)) << m.body;
    }
}

TEST_F(MatchStart, TheSetupPagesPresetsAndRaceModeReachTheMenu) {
    Value menu = b::instance_create_layer(0, 0, "instances", o::obj_menu);
    auto m = at(menu);
    m[v::loc_gameplaysettingsname] = Value::Array("normal", "quick");
    m[v::loc_shopsettingsname] = Value::Array("Kiosk", "Mall");
    m[v::loc_cratesettingsname] = Value::Array("Balanced", "Basic", "All");
    m[v::selectedgameplaysetting] = 1;
    m[v::selectedshopsetting] = 0;
    m[v::selectedcratesetting] = 2;
    global[g::gamemode] = "alltogether";
    EXPECT_EQ(Warnings(762, {"long", "Shed", "Junk", 1}), 0);
    EXPECT_EQ(Value(m[v::loc_gameplaysettingsname][1]), Value("long"));
    EXPECT_EQ(Value(m[v::loc_gameplaysettingsname][0]), Value("normal"));
    EXPECT_EQ(Value(m[v::loc_shopsettingsname][0]), Value("Shed"));
    EXPECT_EQ(Value(m[v::loc_cratesettingsname][2]), Value("Junk"));
    EXPECT_EQ(m[v::selectedmode], Value(1));
    EXPECT_EQ(global[g::gamemode], Value("farfaraway"));

    for (const auto& a : std::vector<std::vector<Value>>{
             {}, {"a", "b", "c"}, {"a", "b", "c", 2}, {"a", "b", "c", -1}, {"a", 1, "c", 0}, {"a", "b", "c", "0"}}) {
        EXPECT_EQ(Warnings(762, a), 1) << a.size() << " arguments";
        EXPECT_EQ(m[v::selectedmode], Value(1));
        EXPECT_EQ(global[g::gamemode], Value("farfaraway"));
    }

    // Without a menu the call reaches nobody.
    b::instance_destroy(menu);
    EXPECT_EQ(Warnings(762, {"a", "b", "c", 0}), 0);
    EXPECT_EQ(global[g::gamemode], Value("farfaraway"));
}

TEST_F(MatchStart, TheCrateModeIsOneOfThree) {
    for (int mode : {1, 2, 0}) {
        EXPECT_EQ(Warnings(820, {mode}), 0);
        EXPECT_EQ(global[g::easycrates], Value(mode));
    }
    for (const auto& a : std::vector<std::vector<Value>>{{}, {3}, {-1}, {1.5}, {"1"}, {1, 1}}) {
        EXPECT_EQ(Warnings(820, a), 1) << a.size() << " arguments";
        EXPECT_EQ(global[g::easycrates], Value(0));
    }
}

// Hot seat shares this machine: every player gets the one device and the match's build time,
// and the match room is entered at once.
TEST_F(MatchStart, HotSeatWithoutAPadPlaysTheKeyboard) {
    Offline();
    global[g::tankgame] = 0;
    global[g::gamemode] = "hotseat";
    global[g::maxbuildtime] = 75;
    global[g::gameroom] = 9;
    global[g::masterpad] = 2;
    global[g::playerpad] = Value::Array(0, 1, 2, 3);
    global[g::player_btime] = Value::Array(0, 0, 0, 0);
    Value pointer = MakePointer();
    s::scr_start_game_mp();
    EXPECT_EQ(Four(g::playerpad), std::vector<double>(4, 69));
    EXPECT_EQ(Four(g::player_btime), std::vector<double>(4, 75));
    EXPECT_EQ(RoomsAskedFor(), std::vector<double>{9});
    EXPECT_FALSE(Exists(pointer));
    EXPECT_TRUE(Calls("audio_play_sound").empty()) << "no party start";
}

TEST_F(MatchStart, HotSeatWithAPadInTheFirstSlotPlaysTheMasterPad) {
    int pad = game.AttachController();
    ASSERT_EQ(pad, 0);
    game.Step(1);
    global[g::tankgame] = 0;
    global[g::gamemode] = "hotseat";
    global[g::maxbuildtime] = 60;
    global[g::gameroom] = 9;
    // The master pad need not be the first slot's.
    global[g::masterpad] = 5;
    s::scr_start_game_mp();
    EXPECT_EQ(Four(g::playerpad), std::vector<double>(4, 5));
    EXPECT_EQ(RoomsAskedFor(), std::vector<double>{9});
}

TEST_F(MatchStart, OtherModesStartNothingAndTheTankGameWinsOverHotSeat) {
    Offline();
    global[g::tankgame] = 0;
    global[g::gamemode] = "sp_campaign";
    global[g::playerpad] = Value::Array(0, 1, 2, 3);
    global[g::setuproom_nr] = 1;
    EXPECT_EQ(s::scr_start_game_mp(), Value(0));
    EXPECT_TRUE(RoomsAskedFor().empty());
    EXPECT_EQ(global[g::setuproom_nr], Value(1));
    EXPECT_EQ(Four(g::playerpad), (std::vector<double>{0, 1, 2, 3}));

    // The tank game's start body is the tank game's own; the hot-seat road is not taken.
    global[g::tankgame] = 1;
    global[g::gamemode] = "hotseat";
    game.ExpectError("not implemented: __lf_scr_start_tankgame_mp");
    s::scr_start_game_mp();
    EXPECT_TRUE(Calls("gamepad_is_connected").empty());
    EXPECT_EQ(Four(g::playerpad), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_TRUE(RoomsAskedFor().empty());
    global[g::tankgame] = 0;
}

}  // namespace
}  // namespace rounds_test
