// A departed user's players go: the slots after each removed one move down with everything that
// belongs to their player, every remaining player and HUD panel is made again where it was, the
// round forgets the departed player, a set-up room's join screen keeps its devices, and the tank
// game left to one player stops on the failure page.
#include <memory>

#include "harness/call_builtin.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

constexpr int kEmptyRoom = 7;
constexpr int kJoinRoom = 3;
constexpr double kKeyboardPad = 69;
constexpr double kNoPad = 70;

class Departure : public SessionRpc {
protected:
    // Game code the test runs between frames runs in a frame of the test's own.
    void SetUp() override {
        SessionRpc::SetUp();
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
    }
    void TearDown() override {
        frame.reset();
        SessionRpc::TearDown();
    }
    // The empty play room, floored, without gravity so that every car stays where it was put.
    void ToPlayRoom() {
        global[g::room] = kEmptyRoom;
        ASSERT_TRUE(game.StepToRoom(kEmptyRoom, 5));
        game.Step(1);
        for (double x = 144; x < 3840; x += 288)
            b::instance_create_layer(x, 1200, "instances", o::obj_platform_6x1);
        harness::CallBuiltin("physics_world_gravity", 0, 0);
        global[g::playercount] = 0;
    }
    // A player of user `uid` in `slot`, as the join point makes it, with its HUD panel, a name, a
    // score, a start and an item in each inventory list that tell the slots apart.
    static Value Join(int slot, double uid, int state = 1, double device = kKeyboardPad) {
        global[g::playerpad][slot] = device;
        global[g::playeruid][slot] = uid;
        global[g::playername][slot] = Value("p") + b::string(slot);
        global[g::points][slot] = 100 + slot;
        global[g::startx][slot] = 10 + slot;
        global[g::starty][slot] = 20 + slot;
        global[g::playerround][slot] = 1;
        global[g::death][slot] = 1;
        for (GlobalId list : {g::partslist, g::cat_info, g::part_info}) {
            s::qs_list_clear(global[list][slot]);
            s::qs_list_add(global[list][slot], 50 + slot);
        }
        Value id = b::instance_create_layer(400 + 400 * slot, 1000, "instances", o::obj_player);
        global[g::player][slot] = id;
        TSL_WITH(id) { s::scr_init_player(device, state, slot); }
        Value panel = b::instance_create_depth(0, 0, 0, o::obj_player_gui);
        global[g::gui][slot] = panel;
        at(panel)[v::playernr] = slot;
        at(panel)[v::pad] = device;
        global[g::playercount] += 1;
        return id;
    }
    // scr_player_disconnected for `slot`, run as the departure callback runs it.
    void Remove(int slot) {
        const Value net = Net();
        TSL_WITH(net) {
            global[g::disconnected_p] = slot;
            s::scr_player_disconnected();
        }
    }
    // What a slot holds of the tables that move.
    struct Slot {
        Value name, pad, uid, points, startx, list, colour;
    };
    static Slot At(int i) {
        return {global[g::playername][i], global[g::playerpad][i], global[g::playeruid][i], global[g::points][i],
                global[g::startx][i],     global[g::partslist][i], global[g::playercolour][i]};
    }
    static int Players() { return b::instance_number(o::obj_player).Int(); }
    static int Panels() { return b::instance_number(o::obj_player_gui).Int(); }
    static Value PlayerAt(int i) { return global[g::player][i]; }

    std::unique_ptr<Frame> frame;
};

// The table's rows: which slot goes, and what the other slots then hold.
TEST_F(Departure, TheSlotsAfterTheDepartedOneMoveDownWithTheirPlayers) {
    ToPlayRoom();
    // Slot 0 a car, 1 a driver, 2 and 3 cars on gamepads.
    Join(0, 1);
    Join(1, 1, 0);
    Join(2, 1, 1, 0);
    Join(3, 1, 1, 1);
    Slot before[4];
    Value ids[4], xs[4], states[4];
    for (int i = 0; i < 4; ++i) {
        before[i] = At(i);
        ids[i] = PlayerAt(i);
        xs[i] = at(ids[i])[v::x];
        states[i] = at(ids[i])[v::playerstate];
    }
    Value oldPanels[4];
    for (int i = 0; i < 4; ++i) oldPanels[i] = global[g::gui][i];

    Remove(0);
    EXPECT_EQ(global[g::playercount], Value(3));
    EXPECT_EQ(global[g::pause], Value(0));
    EXPECT_EQ(global[g::disconnected_p], Value(-1));
    EXPECT_EQ(Players(), 3);
    EXPECT_EQ(Panels(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Slot now = At(i), was = before[i + 1];
        EXPECT_EQ(now.name, was.name);
        EXPECT_EQ(now.pad, was.pad);
        EXPECT_EQ(now.uid, was.uid);
        EXPECT_EQ(now.points, was.points);
        EXPECT_EQ(now.startx, was.startx);
        EXPECT_EQ(now.list, was.list) << "the inventory list moves with its owner";
        EXPECT_EQ(s::qs_list_size(now.list), Value(1)) << "and keeps its items";
        EXPECT_EQ(now.colour, before[i].colour) << "a match room keeps its colours by slot";
        EXPECT_EQ(Value(global[g::death][i]), Value(0));
        Value made = PlayerAt(i);
        ASSERT_TRUE(b::instance_exists(made));
        EXPECT_NE(made, ids[i + 1]) << "made again";
        EXPECT_EQ(at(made)[v::playernr], Value(i));
        EXPECT_EQ(at(made)[v::pad], was.pad);
        EXPECT_EQ(at(made)[v::playerstate], states[i + 1]);
        EXPECT_EQ(at(made)[v::x], xs[i + 1]) << "where it was";
        Value panel = global[g::gui][i];
        ASSERT_TRUE(b::instance_exists(panel));
        EXPECT_NE(panel, oldPanels[i]);
        EXPECT_EQ(at(panel)[v::playernr], Value(i));
        EXPECT_EQ(at(panel)[v::pad], was.pad);
    }
    // The vacated slot keeps the last player's data, but no device, no player and the departed
    // player's lists, emptied.
    const Slot vacated = At(3);
    EXPECT_EQ(vacated.name, before[3].name);
    EXPECT_EQ(vacated.uid, before[3].uid);
    EXPECT_EQ(vacated.points, before[3].points);
    EXPECT_EQ(vacated.pad, Value(kNoPad));
    EXPECT_EQ(PlayerAt(3), Value(-4));
    EXPECT_EQ(vacated.list, before[0].list);
    EXPECT_EQ(s::qs_list_size(vacated.list), Value(0));
    for (GlobalId list : {g::cat_info, g::part_info})
        EXPECT_EQ(s::qs_list_size(global[list][3]), Value(0)) << "every list of the vacated slot";
}

TEST_F(Departure, TheLastSlotGoingRemakesTheOthersInPlace) {
    ToPlayRoom();
    Join(0, 1);
    Join(1, 1, 0);
    Join(2, 1);
    global[g::playerround] = Value::Array(3, 4, 5, 0);
    Value ids[2] = {PlayerAt(0), PlayerAt(1)};
    Value names[2] = {global[g::playername][0], global[g::playername][1]};
    Remove(2);
    EXPECT_EQ(global[g::playercount], Value(2));
    EXPECT_EQ(Players(), 2);
    EXPECT_EQ(Panels(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Value made = PlayerAt(i);
        ASSERT_TRUE(b::instance_exists(made));
        EXPECT_NE(made, ids[i]);
        EXPECT_EQ(at(made)[v::x], Value(400 + 400 * i));
        EXPECT_EQ(at(made)[v::playernr], Value(i));
        EXPECT_EQ(Value(global[g::playername][i]), names[i]);
        EXPECT_EQ(Value(global[g::playerround][i]), Value(3 + i));
    }
    EXPECT_EQ(PlayerAt(2), Value(-4));
    EXPECT_EQ(Value(global[g::playerpad][2]), Value(kNoPad));
}

TEST_F(Departure, NoPlayersOrTheLastOne) {
    ToPlayRoom();
    {
        SCOPED_TRACE("no players");
        global[g::playercount] = 0;
        global[g::pause] = 0;
        Remove(0);
        EXPECT_EQ(global[g::pause], Value(0));
        EXPECT_EQ(global[g::playercount], Value(0));
    }
    {
        SCOPED_TRACE("the last player");
        Join(0, 1);
        Remove(0);
        EXPECT_EQ(global[g::playercount], Value(0));
        EXPECT_EQ(PlayerAt(0), Value(-4));
        EXPECT_EQ(Value(global[g::playerpad][0]), Value(kNoPad));
        EXPECT_EQ(Players(), 0);
        EXPECT_EQ(Panels(), 0);
        EXPECT_EQ(global[g::pause], Value(0));
    }
}

// The round in progress: a ready player no longer counts, a race turn still owed by the
// departed player is no longer awaited, and only the turn he drives ends: in the all-together
// race, where the clock is everyone's, the race of those who stay goes on.
TEST_F(Departure, TheRoundForgetsTheDepartedPlayer) {
    ToPlayRoom();
    const Value control = o::obj_control[v::id];
    struct Case {
        const char* what;
        const char* mode;
        bool build, race, ready, present;
        double round;
        double readyAfter, raceturnAfter, turntimeAfter;
    };
    const Case cases[] = {
        {"ready in the build phase", "alltogether", true, false, true, true, 0, 1, 5, 40},
        {"not ready", "alltogether", true, false, false, true, 0, 2, 5, 40},
        {"ready, but no player instance", "alltogether", true, false, true, false, 0, 2, 5, 40},
        {"racing together a round ahead", "alltogether", false, true, false, true, 3, 2, 4, 40},
        {"racing together, no round ahead", "alltogether", false, true, false, true, 2, 2, 5, 40},
        {"a round ahead, no player instance", "alltogether", false, true, false, false, 3, 2, 4, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::gamemode] = c.mode;
        global[g::playercount] = 0;
        Join(0, 1);
        Value leaving = Join(1, 1);
        at(leaving)[v::iamready] = c.ready ? 1 : 0;
        if (!c.present) b::instance_destroy(leaving);
        global[g::ready] = 2;
        global[g::current_gameround] = 2;
        global[g::playerround][1] = c.round;
        at(control)[v::build] = c.build ? 1 : 0;
        at(control)[v::race] = c.race ? 1 : 0;
        at(control)[v::raceturn] = 5;
        at(control)[v::turntime] = 40;
        Remove(1);
        at(control)[v::build] = 0;
        at(control)[v::race] = 0;
        EXPECT_EQ(global[g::ready], Value(c.readyAfter));
        EXPECT_EQ(at(control)[v::raceturn], Value(c.raceturnAfter));
        EXPECT_EQ(at(control)[v::turntime], Value(c.turntimeAfter));
        EXPECT_EQ(global[g::playercount], Value(1));
        b::instance_destroy(PlayerAt(0));
        b::instance_destroy(o::obj_player_gui);
    }
}

// The race's done marks go with their players: the one who stays keeps his own finish, time, done
// mark and checkpoint, takes none of the departed one's, and the count of those done loses the
// departed player only when he was done.
TEST_F(Departure, ARacerWhoStaysKeepsHisOwnRace) {
    ToPlayRoom();
    const Value control = o::obj_control[v::id];
    global[g::gamemode] = "alltogether";
    struct Case {
        const char* what;
        int gone;             // the slot that leaves, of two
        bool goneDone, stayerDone;
        double doneAfter;     // playersdone afterwards
    };
    const Case cases[] = {
        {"the lower slot leaves, the stayer done", 0, false, true, 1},
        {"the lower slot leaves done, the stayer not", 0, true, false, 0},
        {"the upper slot leaves done, the stayer too", 1, true, true, 1},
        {"the upper slot leaves, nobody done", 1, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::playercount] = 0;
        Join(0, 1);
        Join(1, 2);
        const int stayer = 1 - c.gone;
        auto mark = [](int slot, bool done, double t, double checkpoint) {
            global[g::finished][slot] = done ? 1 : 0;
            global[g::time_check][slot] = done ? 1 : 0;
            global[g::doneracing][slot] = done ? 1 : 0;
            global[g::finishtime][slot] = done ? t : 0;
            global[g::checkpointtime][slot] = t;
            global[g::mycheckpoint][slot] = checkpoint;
        };
        mark(c.gone, c.goneDone, 11, 1);
        mark(stayer, c.stayerDone, 22, 2);
        at(control)[v::race] = 1;
        at(control)[v::turntime] = 40;
        at(control)[v::playersdone] = (c.goneDone ? 1 : 0) + (c.stayerDone ? 1 : 0);
        global[g::current_gameround] = 1;
        global[g::playerround][0] = 1;
        global[g::playerround][1] = 1;
        Remove(c.gone);
        at(control)[v::race] = 0;
        EXPECT_EQ(at(control)[v::turntime], Value(40)) << "the race goes on";
        EXPECT_EQ(at(control)[v::playersdone], Value(c.doneAfter));
        EXPECT_EQ(Value(global[g::finished][0]), Value(c.stayerDone ? 1 : 0));
        EXPECT_EQ(Value(global[g::time_check][0]), Value(c.stayerDone ? 1 : 0));
        EXPECT_EQ(Value(global[g::doneracing][0]), Value(c.stayerDone ? 1 : 0));
        EXPECT_EQ(Value(global[g::finishtime][0]), Value(c.stayerDone ? 22 : 0));
        EXPECT_EQ(Value(global[g::checkpointtime][0]), Value(22));
        EXPECT_EQ(Value(global[g::mycheckpoint][0]), Value(2));
        b::instance_destroy(PlayerAt(0));
        b::instance_destroy(o::obj_player_gui);
    }
}

// The turn-based race: the departed driver's turn ends, and the next one is started, without the
// clock run down (its time-out would be read as that of the player moved into his slot, whose
// start and time would be set from it); a departure below the driver in turn moves the turn down
// with him, and any other leaves the turn alone.
TEST_F(Departure, OnlyTheDepartedDriversTurnEnds) {
    ToPlayRoom();
    const Value control = o::obj_control[v::id];
    struct Case {
        const char* what;
        const char* mode;
        int gone, driver;
        double driverAfter;
        bool turnEnds;
    };
    const Case cases[] = {
        {"take turns: the driver leaves", "farfaraway", 1, 1, 1, true},
        // The top slot's driver: the next turn starts from the last player left, not a slot past
        // the players.
        {"take turns: the driver in the top slot leaves", "farfaraway", 2, 2, 1, true},
        {"take turns: another player leaves", "farfaraway", 2, 0, 0, false},
        {"take turns: a player below the driver leaves", "farfaraway", 0, 2, 1, false},
        {"hot seat: the driver leaves", "hotseat", 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::gamemode] = c.mode;
        global[g::playercount] = 0;
        global[g::current_gameround] = 1;
        for (int i = 0; i < 3; ++i) {
            Join(i, 1 + i);
            global[g::death][i] = 0;
            global[g::playerround][i] = i == c.driver ? 2 : 1;   // his turn is under way
            global[g::startx][i] = 100 + i;
            global[g::checkpointtime][i] = 30 + i;
        }
        at(control)[v::race] = 1;
        at(control)[v::turntime] = 40;
        at(control)[v::raceturn] = 1;
        at(control)[v::ffa_pl] = c.driver;
        at(control)[v::timeset] = 0;
        at(control)[v::alarm][1] = -1;
        Remove(c.gone);
        at(control)[v::race] = 0;
        EXPECT_EQ(global[g::playercount], Value(2));
        EXPECT_EQ(at(control)[v::turntime], Value(40)) << "the clock is not run down";
        EXPECT_EQ(at(control)[v::ffa_pl], Value(c.driverAfter));
        EXPECT_EQ(at(control)[v::raceturn], Value(c.turnEnds ? 0 : 1));
        EXPECT_EQ(at(control)[v::timeset], Value(c.turnEnds ? 1 : 0));
        if (c.turnEnds) EXPECT_NE(at(control)[v::alarm][1], Value(-1)) << "the next turn comes";
        else EXPECT_EQ(at(control)[v::alarm][1], Value(-1));
        for (int i = 0; i < 2; ++i) {
            const int was = i >= c.gone ? i + 1 : i;
            EXPECT_EQ(Value(global[g::startx][i]), Value(100 + was)) << "slot " << i << "'s start is its player's";
            EXPECT_EQ(Value(global[g::checkpointtime][i]), Value(30 + was));
        }
        at(control)[v::alarm][1] = -1;
        for (int i = 0; i < 2; ++i) b::instance_destroy(PlayerAt(i));
        b::instance_destroy(o::obj_player_gui);
    }
}

// Where the items are emptied when a helicopter goes, the others' helicopters are made again
// with their items: only the departed player's lists are emptied.
TEST_F(Departure, HelicoptersKeepTheirItems) {
    ToPlayRoom();
    global[g::keepinvitems] = 1;
    Join(0, 1, 2);
    Join(1, 1, 2);
    Join(2, 1, 2);
    Value lists[3] = {global[g::partslist][0], global[g::partslist][1], global[g::partslist][2]};
    Remove(1);
    EXPECT_EQ(b::instance_number(o::obj_player), Value(2));
    EXPECT_EQ(at(PlayerAt(1))[v::playerstate], Value(2));
    EXPECT_EQ(Value(global[g::partslist][0]), lists[0]);
    EXPECT_EQ(Value(global[g::partslist][1]), lists[2]);
    EXPECT_EQ(s::qs_list_size(lists[0]), Value(1));
    EXPECT_EQ(s::qs_list_size(lists[2]), Value(1));
    EXPECT_EQ(s::qs_list_size(lists[1]), Value(0)) << "the departed player's";
    EXPECT_EQ(Value(global[g::partslist][2]), lists[1]);
}

// The departure callback: every slot of the user goes, also two that follow each other; a uid
// left in the vacated slot names a player who moved down and removes nobody.
TEST_F(Departure, AUsersEverySlotGoesAndAStaleUidRemovesNobody) {
    Host({{"A", "Bo"}, {"B", "Cid"}, {"C", "Dee"}});
    ToPlayRoom();
    Join(0, 1);
    Join(1, 2);
    Join(2, 2);
    Join(3, 3);
    Receive("A", Goodbye(6));
    EXPECT_EQ(global[g::playercount], Value(2));
    EXPECT_EQ(Players(), 2);
    EXPECT_EQ(Value(global[g::playeruid][0]), Value(1));
    EXPECT_EQ(Value(global[g::playeruid][1]), Value(3));
    EXPECT_EQ(Value(global[g::playername][1]), Value("p3"));
    EXPECT_EQ(Value(global[g::playeruid][3]), Value(3)) << "the vacated slots keep what was there";
    EXPECT_EQ(global[g::disconnected_p], Value(-1));

    // Removing vacated slot 2 or 3 by its stale uid would take a real player.
    for (int stale : {2, 3}) {
        Remove(stale);
        EXPECT_EQ(global[g::playercount], Value(2)) << stale;
        EXPECT_EQ(Players(), 2) << stale;
        EXPECT_EQ(global[g::pause], Value(0));
    }
    EXPECT_EQ(NetVar(v::popup_message), Value("Bo left the game. "));
}

// In a set-up room the names and colours go with their players, each remaining player is made
// once (no wreck comes back besides), nothing is sent, and the join screen offers this peer's own
// devices again: a keyboard of another peer's player does not hold this one's.
TEST_F(Departure, ASetupRoomRemakesEachPlayerOnceAndKeepsTheJoinScreensDevices) {
    Host({{"A", "Bo"}, {"B", "Cid"}});
    global[g::room] = kJoinRoom;
    ASSERT_TRUE(game.StepToRoom(kJoinRoom, 5));
    game.Step(1);
    ASSERT_EQ(b::instance_number(o::obj_players_spawn), Value(1));
    // Bo and Cid join with their keyboards, as the server grants it.
    s::rpc_call(0, kKeyboardPad, 2, si::__lf_obj_players_spawn_step_ask_server_tell_everyone);
    s::rpc_call(1, kKeyboardPad, 3, si::__lf_obj_players_spawn_step_ask_server_tell_everyone);
    game.Step(1);
    ASSERT_EQ(Players(), 2);
    Value colours[4];
    for (int i = 0; i < 4; ++i) colours[i] = global[g::playercolour][i];
    Value names3 = global[g::playername][3];
    const Value spawn = o::obj_players_spawn[v::id];
    EXPECT_EQ(at(spawn)[v::kb_in_use], Value(0));
    rpc_test::Sent().clear();

    Receive("A", Goodbye(6));
    // The session tells the other client who left; the removal itself sends no call.
    for (const rpc_test::Packet& sent : rpc_test::Sent())
        EXPECT_TRUE(sent.bytes.empty() || (sent.bytes[0] != 0x50 && sent.bytes[0] != 0x53)) << HexOf(sent.bytes);
    EXPECT_EQ(global[g::playercount], Value(1));
    EXPECT_EQ(Players(), 1);
    EXPECT_EQ(Panels(), 0);
    EXPECT_EQ(at(PlayerAt(0))[v::playernr], Value(0));
    EXPECT_EQ(Value(global[g::playername][0]), Value("Cid"));
    EXPECT_EQ(Value(global[g::playercolour][0]), colours[1]) << "the colour goes with its player";
    EXPECT_EQ(Value(global[g::playercolour][1]), colours[2]);
    EXPECT_EQ(Value(global[g::playercolour][3]), colours[3]) << "slot 3 keeps its own";
    EXPECT_EQ(Value(global[g::playername][3]), names3);
    EXPECT_EQ(at(spawn)[v::lostplayers], Value(1));
    EXPECT_EQ(at(spawn)[v::kb_in_use], Value(0)) << "Cid's keyboard is on his machine";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Value(at(spawn)[v::conpad][i]), Value(kNoPad)) << i;

    // Ann joins with her keyboard into the first free slot.
    game.Step(30);
    EXPECT_EQ(Players(), 1) << "no wreck came back";
    game.KeyDown('X');
    game.Step(1);
    game.KeyUp('X');
    game.Step(2);
    EXPECT_EQ(global[g::playercount], Value(2));
    EXPECT_EQ(Value(global[g::playeruid][1]), Value(1));
    EXPECT_EQ(at(spawn)[v::kb_in_use], Value(1));
    EXPECT_EQ(Value(at(spawn)[v::conpad][1]), Value(kKeyboardPad));
}

// A player counted on the start platform leaves: the count goes with him, and the car left alone
// off the platform starts no match. Every player is made again not counted, and each owner's car
// that stands on the platform counts itself in again.
TEST_F(Departure, TheStartPlatformForgetsTheDepartedPlayersCar) {
    Host({{"A", "Bo"}, {"B", "Cid"}});
    global[g::room] = kJoinRoom;
    ASSERT_TRUE(game.StepToRoom(kJoinRoom, 5));
    game.Step(1);
    ASSERT_EQ(b::instance_number(o::obj_platform_start), Value(1));
    s::rpc_call(0, kKeyboardPad, 2, si::__lf_obj_players_spawn_step_ask_server_tell_everyone);
    s::rpc_call(1, kKeyboardPad, 3, si::__lf_obj_players_spawn_step_ask_server_tell_everyone);
    game.Step(1);
    ASSERT_EQ(Players(), 2);
    // Both in cars, Bo's counted on the platform by his own word.
    for (int slot = 0; slot < 2; ++slot) TSL_WITH(PlayerAt(slot)) { s::scr_init_player(kKeyboardPad, 1, slot); }
    global[g::g_rpc_sender] = 2;
    s::__lf_scr_car_overhead_(0);
    ASSERT_EQ(Value(o::obj_platform_start[v::count]), Value(1));
    at(b::instance_find(o::obj_control, 0))[v::loading] = 0;
    rpc_test::Sent().clear();

    Receive("A", Goodbye(6));
    EXPECT_EQ(global[g::playercount], Value(1));
    EXPECT_EQ(Value(o::obj_platform_start[v::count]), Value(0));
    EXPECT_EQ(Value(at(PlayerAt(0))[v::hitstart]), Value(0));
    game.Step(10);
    EXPECT_EQ(Value(o::obj_platform_start[v::starting]), Value(0)) << "no start";
    EXPECT_EQ(game.Get(o::obj_control, v::loading), Value(0));
    for (const rpc_test::Packet& sent : rpc_test::Sent())
        EXPECT_FALSE(sent.bytes.size() >= 7 && sent.bytes[0] == 0x50 &&
                     (sent.bytes[5] | sent.bytes[6] << 8) == si::__lf_obj_platform_start_alarm0_)
            << "the match started";
    EXPECT_EQ(global[g::room], Value(kJoinRoom));
}

// A departure leaves play as it found it: a race held at its start (the count-down) stays held,
// so the stayers' turn clock does not run before "GO!!"; a race under way runs on.
TEST_F(Departure, PlayStaysHeldOrRunningAsItWas) {
    ToPlayRoom();
    for (int held : {1, 0}) {
        SCOPED_TRACE(held ? "held at the start" : "under way");
        global[g::playercount] = 0;
        Join(0, 1);
        Join(1, 2);
        global[g::pause] = held;
        Remove(1);
        EXPECT_EQ(global[g::playercount], Value(1));
        EXPECT_EQ(global[g::pause], Value(held));
        b::instance_destroy(o::obj_player);
        b::instance_destroy(o::obj_player_gui);
    }
}

// In the tank game a departure that leaves one player pauses on the failure page of the menu
// object there is; with two left the match goes on and only the notice shows.
TEST_F(Departure, TheTankGameLeftToOnePlayerStops) {
    for (int players : {2, 3}) {
        SCOPED_TRACE(players);
        Host({{"A", "Bo"}, {"B", "Cid"}});
        ToPlayRoom();
        global[g::playercount] = 0;
        for (int i = 0; i < players; ++i) Join(i, i == 1 ? 2 : i == 2 ? 3 : 1);
        global[g::tankgame] = 1;
        global[g::pause] = 0;
        const Value menu = b::instance_create_layer(0, 0, "instances", o::obj_menu);
        const Value page = at(menu)[v::mr_current];
        Receive("A", Goodbye(6));
        // The tank game's round rules are not written: they stay out of the steps that follow.
        global[g::tankgame] = 0;
        EXPECT_EQ(global[g::playercount], Value(players - 1));
        EXPECT_EQ(NetVar(v::popupleft), Value(1));
        EXPECT_EQ(NetVar(v::popup_message), Value("Bo left the game. "));
        ASSERT_EQ(b::instance_number(o::obj_menu), Value(1));
        EXPECT_EQ(MenuHost(), menu);
        if (players == 2) {
            EXPECT_EQ(global[g::pause], Value(1));
            EXPECT_TRUE(MenuShows(v::mr_status_fail));
        } else {
            EXPECT_EQ(global[g::pause], Value(0));
            EXPECT_TRUE(Same(Value(at(menu)[v::mr_current]), page));
        }
        s::rpc_net_reset();
        b::instance_destroy(o::obj_player);
        b::instance_destroy(o::obj_player_gui);
        b::instance_destroy(menu);
        global[g::room] = 1;
        ASSERT_TRUE(game.StepToRoom(1, 5));
        UseRecordingAdapter();
    }
}

}  // namespace
}  // namespace session_test
