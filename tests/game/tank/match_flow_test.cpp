// A tank match's rounds on one peer: the build round making a helicopter for every slot whose
// device is there, the battle start the server decides making every player a tank at its start
// with three bombs and holding it for the banner, a shopping player's bag, and the calls a peer
// other than the server sends, which change nothing.
#include "core/room.h"
#include "tank_room.h"

namespace tank_test {
namespace {

constexpr double kStartXs[4] = {600, 1400, 2200, 3000};

class MatchFlow : public TankRoom {
protected:
    void SetUp() override {
        TankRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::g_rpc_net_is_server] = 1;
        global[g::g_rpc_net_is_active] = 0;
        // The starts are this room's own: the tank starts' markers are not in it.
        global[g::startinitialized] = 1;
        for (int i = 0; i < 4; ++i) {
            global[g::startx][i] = kStartXs[i];
            global[g::starty][i] = kRest;
            global[g::dummydir][i] = i % 2 == 0 ? 1 : -1;
            global[g::playerdummy][i] = -4;
            global[g::player][i] = -4;
            global[g::playerround][i] = 0;
        }
        global[g::buildtime] = 30;
        global[g::racetime] = 99;
        o::obj_control[v::raceturn] = 0;
        o::obj_control[v::alarm][4] = -1;
    }
    static void AsControl(int script) {
        TSL_WITH(o::obj_control) { CallScriptIndex(script); }
    }
    static Value Player(int i) { return global[g::player][i]; }
};

// Slots 0 and 2 have their devices (the keyboard and a pad plugged in), 1 and 3 none: two
// helicopters at their starts; the old instance of slot 0 goes, slot 1's stays.
TEST_F(MatchFlow, TheBuildRoundMakesAHelicopterForEveryDeviceThere) {
    ASSERT_GE(game.AttachController(), 0);
    game.Step(2);
    int pad = -1;
    for (int k = 0; k < 12 && pad < 0; ++k)
        if (static_cast<bool>(b::gamepad_is_connected(k))) pad = k;
    ASSERT_GE(pad, 0) << "the pad plugged in is seen";
    Value old0 = Tank(0, 300);
    Value keep1 = Tank(1, 1000);
    global[g::playerpad][0] = kKeyboard;
    global[g::playerpad][1] = kAbsentPad;
    global[g::playerpad][2] = pad;
    global[g::playerpad][3] = kAbsentPad;
    global[g::playercount] = 3;
    for (int i = 0; i < 4; ++i) global[g::death][i] = 1;
    global[g::ready] = 2;
    global[g::gameend] = 1;
    Value spawner = b::instance_create_layer(960, 96, "instances", o::obj_shop_spawner);
    at(spawner)[v::alarm][0] = 40;
    AsControl(si::scr_tankgame_start_buildround);

    EXPECT_FALSE(Exists(old0));
    EXPECT_TRUE(Exists(keep1)) << "a slot without its device is left as it is";
    EXPECT_EQ(Player(1), keep1);
    EXPECT_EQ(Player(3), Value(-4));
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Exists(Player(i)));
        EXPECT_EQ(Real(Player(i), v::playerstate), 2);
        EXPECT_EQ(Real(Player(i), v::playernr), i);
        EXPECT_EQ(Real(Player(i), v::x), kStartXs[i]);
        EXPECT_EQ(Real(Player(i), v::iamready), 0);
        EXPECT_EQ(Real(Player(i), v::heli_start), 1) << "the tank delivery is prepared";
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Value(global[g::death][i]), Value(0));
    EXPECT_EQ(Value(global[g::ready]), Value(0));
    EXPECT_EQ(Value(global[g::gameend]), Value(0));
    EXPECT_EQ(Value(o::obj_control[v::turntime]), Value(30));
    EXPECT_EQ(Value(o::obj_control[v::build]), Value(1));
    EXPECT_EQ(Value(o::obj_control[v::race]), Value(0));
    EXPECT_EQ(Value(o::obj_control[v::buildstart]), Value(1));
    EXPECT_EQ(Value(at(spawner)[v::alarm][0]), Value(-1)) << "no bags from the spawner in the build round";
    EXPECT_TRUE(static_cast<bool>(b::audio_is_playing(133)));
}

// The server's battle start: the driverless tanks go, every player becomes a tank at its start,
// facing as the start faces, with three bombs and no gun, fire or goo (the laser kept), weapon 0;
// the battle is held for the banner's three seconds. A player still shopping leaves a bag 96 px
// above, sent before the helicopter goes, and that bag stays; the build round's bags go.
TEST_F(MatchFlow, TheBattleStartMakesEveryPlayerATankAtItsStart) {
    global[g::playerpad][0] = kKeyboard;
    global[g::playerpad][1] = kAbsentPad;
    global[g::playercount] = 2;
    Value dummy = b::instance_create_layer(kStartXs[1], kRest, "foreground", global[g::cardummy][99]);
    global[g::playerdummy][1] = dummy;
    Value copter = b::instance_create_layer(900, 500, "foreground", o::obj_player);
    global[g::player][0] = copter;
    TSL_WITH(copter) { s::scr_init_player(kKeyboard, 2, 0); }
    at(copter)[v::shop] = 1;
    Value oldBag = b::instance_create_layer(100, 100, "instances", o::obj_shoppingbag);
    Value crate = b::instance_create_layer(200, 100, "instances", o::obj_crate);
    for (int i = 0; i < 2; ++i) {
        global[g::ammo][0][i] = 0;
        global[g::ammo][1][i] = 5;
        global[g::ammo][2][i] = 5;
        global[g::ammo][3][i] = 5;
        global[g::ammo][4][i] = 7;
    }
    global[g::pause] = 0;
    AsControl(si::scr_tankgame_start_battle);

    std::vector<int> order;
    for (int body : sends->Bodies())
        if (body == si::__lf_scr_tankgame_start_battle_start ||
            body == si::__lf_scr_tankgame_start_battle_start_make_shopping_bag)
            order.push_back(body);
    ASSERT_EQ(order, (std::vector<int>{si::__lf_scr_tankgame_start_battle_start,
                                       si::__lf_scr_tankgame_start_battle_start_make_shopping_bag}));
    EXPECT_EQ(Numbers(sends->Of(si::__lf_scr_tankgame_start_battle_start_make_shopping_bag)[0]),
              (std::vector<double>{900, 500 - 96}));
    EXPECT_FALSE(Exists(dummy));
    EXPECT_FALSE(Exists(copter));
    EXPECT_FALSE(Exists(oldBag));
    EXPECT_FALSE(Exists(crate));
    EXPECT_EQ(Count(o::obj_shoppingbag), 1) << "the shopping player's bag";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Exists(Player(i)));
        EXPECT_EQ(Real(Player(i), v::playerstate), 1);
        EXPECT_EQ(Real(Player(i), v::tank), 1);
        EXPECT_EQ(Real(Player(i), v::x), kStartXs[i]);
        EXPECT_EQ(Real(Player(i), v::image_xscale), i % 2 == 0 ? 1 : -1) << "facing as the start faces";
        EXPECT_EQ(Real(Player(i), v::weapontype), 0);
        std::vector<double> ammo;
        for (int w = 0; w < 5; ++w) ammo.push_back(Value(global[g::ammo][w][i]).Real());
        EXPECT_EQ(ammo, (std::vector<double>{3, 0, 0, 0, 7}));
        EXPECT_EQ(Value(global[g::playerround][i]), Value(1));
        EXPECT_EQ(Value(global[g::racestart][i]), Value(1));
    }
    EXPECT_EQ(Value(o::obj_control[v::raceturn]), Value(2));
    EXPECT_EQ(Value(o::obj_control[v::race]), Value(1));
    EXPECT_EQ(Value(o::obj_control[v::build]), Value(0));
    EXPECT_EQ(Value(o::obj_control[v::turntime]), Value(99));
    EXPECT_EQ(Value(global[g::pause]), Value(1));
    const double banner = 3 * Value(global[g::room_speed]).Real();
    EXPECT_EQ(Value(o::obj_control[v::alarm][4]).Real(), banner);
    // The banner's end lets the battle go.
    game.Step((int)banner + 1);
    EXPECT_EQ(Value(global[g::pause]), Value(0));
}

// The battle's clock is the rules' race time, up to the rules page's longest battle; rules with no
// usable time give the default battle.
TEST_F(MatchFlow, TheBattleClockIsTheRaceTimeUpToTheLongestBattle) {
    global[g::playerpad][0] = kKeyboard;
    global[g::playercount] = 1;
    const struct {
        const char* what;
        Value racetime;
        double clock;
    } cases[] = {
        {"the shortest battle", 20, 20},       {"just under the longest", 119, 119},
        {"the longest battle", 120, 120},      {"longer rules", 180, 120},
        {"no time", Value(), 60},              {"a text", Value("90"), 60},
        {"no time left", 0, 60},               {"a negative time", -30, 60},
        {"not a number", std::nan(""), 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::racetime] = c.racetime;
        o::obj_control[v::turntime] = -1;
        AsControl(si::__lf_scr_tankgame_start_battle_start);
        EXPECT_EQ(Value(o::obj_control[v::turntime]), Value(c.clock));
    }
}

// A peer that already holds the driverless tank its delivery left (a client: the server removed
// its own) has it removed as the new tank is made at the start.
TEST_F(MatchFlow, TheBodyRemovesADriverlessTankLeftOnAPeer) {
    global[g::playerpad][0] = kKeyboard;
    global[g::playercount] = 1;
    Value dummy = b::instance_create_layer(900, kRest, "foreground", global[g::cardummy][99]);
    global[g::playerdummy][0] = dummy;
    AsControl(si::__lf_scr_tankgame_start_battle_start);
    EXPECT_FALSE(Exists(dummy));
    ASSERT_TRUE(Exists(Player(0)));
    EXPECT_EQ(Real(Player(0), v::x), kStartXs[0]);
}

// What the server's decision does not start: no players (the match restarts, nothing sent), a
// result screen, and the calls of a peer that is not the server.
TEST_F(MatchFlow, NoBattleStartsWithoutPlayersOrFromAClient) {
    global[g::playerpad][0] = kKeyboard;
    global[g::playercount] = 0;
    AsControl(si::scr_tankgame_start_battle);
    EXPECT_TRUE(sends->Of(si::__lf_scr_tankgame_start_battle_start).empty());
    EXPECT_EQ(Count(o::obj_player), 0);

    global[g::playercount] = 1;
    global[g::g_rpc_net_is_server] = 0;
    AsControl(si::scr_tankgame_start_battle);
    EXPECT_TRUE(sends->Of(si::__lf_scr_tankgame_start_battle_start).empty()) << "a client decides nothing";

    // A client's own start call, and a tank party start sent by a client.
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_server_uid] = 1;
    global[g::g_rpc_sender] = 2;
    global[g::pause] = 0;
    global[g::playercartype][0] = 3;
    global[g::tankgame] = 0;
    AsControl(si::__lf_scr_tankgame_start_battle_start);
    CallScriptIndex(si::__lf_scr_start_tankgame_mp);
    EXPECT_EQ(Count(o::obj_player), 0);
    EXPECT_EQ(Value(global[g::pause]), Value(0));
    EXPECT_EQ(Value(global[g::playercartype][0]), Value(3));
    EXPECT_EQ(Value(global[g::tankgame]), Value(0));
    global[g::tankgame] = 1;
    global[g::g_rpc_net_is_active] = 0;
}

TEST_F(MatchFlow, AShoppingBagCallThatIsNoPointIsIgnored) {
    const std::vector<std::vector<Value>> misfits = {{}, {1}, {"a", 2}, {1, std::nan("")}, {1, 2, 3}};
    for (const auto& a : misfits) {
        std::string text;
        EXPECT_EQ(Warnings([&] {
                      if (a.size() == 0) CallScriptIndex(si::__lf_scr_tankgame_start_battle_start_make_shopping_bag);
                      if (a.size() == 1) CallScriptIndex(si::__lf_scr_tankgame_start_battle_start_make_shopping_bag, a[0]);
                      if (a.size() == 2)
                          CallScriptIndex(si::__lf_scr_tankgame_start_battle_start_make_shopping_bag, a[0], a[1]);
                      if (a.size() == 3)
                          CallScriptIndex(si::__lf_scr_tankgame_start_battle_start_make_shopping_bag, a[0], a[1], a[2]);
                  }, &text),
                  1)
            << text;
    }
    EXPECT_EQ(Count(o::obj_shoppingbag), 0);
}

// The battle start arriving in a room without a physics world (a menu between two arenas): one
// warning and no tanks, rather than tanks without bodies.
TEST_F(MatchFlow, TheBattleStartOutsideAPhysicsRoomIsToldAndIgnored) {
    global[g::playerpad][0] = kKeyboard;
    global[g::playercount] = 1;
    CPhysicsWorld* world = Run_Room->physicsWorld;
    Run_Room->physicsWorld = nullptr;
    std::string text;
    EXPECT_EQ(Warnings([] { CallScriptIndex(si::__lf_scr_tankgame_start_battle_start); }, &text), 1) << text;
    Run_Room->physicsWorld = world;
    EXPECT_EQ(Count(o::obj_player), 0);
    EXPECT_EQ(Value(global[g::pause]), Value(0)) << "the round as it was";
}

}  // namespace
}  // namespace tank_test
