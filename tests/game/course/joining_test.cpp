// Joining at the join point on the packed game: keys and pads pressed as a player presses them,
// the join request and the server's answer, pads plugged in and pulled out, and received join
// calls that name no slot, device or room.
#include <SDL2/SDL_gamecontroller.h>

#include "join_room.h"

namespace course_test {
namespace {

using Joining = JoinRoom;

TEST_F(Joining, CreationReadsTheStartsAndFreesEverySlot) {
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(S(v::px, k), Value(kStartX[k])) << k;
        EXPECT_EQ(S(v::py, k), Value(kMarkerY)) << k;
        EXPECT_EQ(S(v::conpad, k), Value(70)) << k;
    }
    EXPECT_EQ(S(v::in_use).Length(), 15);
    EXPECT_EQ(S(v::kb_in_use), Value(0));
    EXPECT_EQ(S(v::spawning), Value(1));
    EXPECT_EQ(S(v::startbattle), Value(0));
    EXPECT_EQ(S(v::alertcol), Value(global[g::shopcol]));
    EXPECT_EQ(S(v::gpcount), Value(0));
}

// A room without one of the four start markers (a user's level may lack them) has nowhere to make
// that slot's player: no join point stays there, and the console says why once.
TEST_F(Joining, ARoomWithoutAStartMarkerGetsNoJoinPoint) {
    b::instance_destroy(spawn);
    const ObjectId starts[4] = {o::obj_start1, o::obj_start2, o::obj_start3, o::obj_start4};
    for (int missing = 0; missing < 4; ++missing) {
        SCOPED_TRACE(missing);
        TSL_WITH(starts[missing]) { b::instance_destroy(); }
        Value made = -4;
        std::string console = Console([&] { made = b::instance_create_layer(0, 0, "instances", o::obj_players_spawn); });
        EXPECT_FALSE(static_cast<bool>(b::instance_exists(made)));
        EXPECT_EQ(Count(console, "obj_players_spawn: the room has no "), 1) << console;
        b::instance_create_layer(kStartX[missing], kMarkerY, "control", starts[missing]);
    }
    // Pressing a key there joins nobody, and nothing reports an error.
    const Value count = global[g::playercount];
    game.KeyTap(32);
    game.Step(2);
    EXPECT_EQ(global[g::playercount], count);
}

// A key joins player 0 at the first start with the keyboard; the keyboard never joins twice.
TEST_F(Joining, AKeyJoinsPlayerZeroOnce) {
    Watch({"audio_play_sound"});
    const Value count = global[g::playercount];
    game.KeyDown('A');
    game.Step(1);
    Value p = Player(0);
    ASSERT_TRUE(Exists(p));
    EXPECT_EQ(at(p)[v::xstart], Value(kStartX[0]));
    EXPECT_EQ(at(p)[v::ystart], Value(kMarkerY));
    EXPECT_EQ(at(p)[v::playernr], Value(0));
    EXPECT_EQ(at(p)[v::playerstate], Value(0)) << "a driver on foot outside the tank game";
    EXPECT_EQ(S(v::kb_in_use), Value(1));
    EXPECT_EQ(S(v::conpad, 0), Value(69));
    EXPECT_EQ(Value(global[g::playerpad][0]), Value(69));
    EXPECT_EQ(Value(global[g::playeruid][0]), Value(global[g::g_rpc_net_local_uid]));
    EXPECT_EQ(Value(global[g::playercount]), count + 1);
    EXPECT_EQ(Sounds(), (std::vector<double>{142, 51}));

    game.KeyUp('A');
    game.Step(1);
    game.KeyDown('B');
    game.Step(1);
    EXPECT_EQ(Players(), 1);
    EXPECT_EQ(Player(1), Value(-4));
    EXPECT_EQ(Value(global[g::playercount]), count + 1);
}

// Pads: two pressed in one step fill the next two slots, the lower pad the lower slot; a pad
// pulled out offline takes its player along and frees the slot.
TEST_F(Joining, PadsJoinInPadOrderAndLeaveWhenPulled) {
    int first = game.AttachController();
    if (first < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    int second = game.AttachController();
    ASSERT_GE(second, 0);
    game.Step(1);
    EXPECT_EQ(S(v::gpcount), Value(2)) << "both pads are counted";
    EXPECT_EQ(S(v::pad), Value(1)) << "the last discovered pad";
    for (double pad : {0.0, 1.0}) {
        EXPECT_EQ(CallBuiltin("gamepad_get_axis_deadzone", pad), Value(0.5)) << pad;
        EXPECT_NEAR(CallBuiltin("gamepad_get_button_threshold", pad).Real(), 0.1, 1e-6) << pad;
    }
    ASSERT_FALSE(b::instance_exists(o::obj_menu)) << "the controller leaves pads alone here";

    game.KeyDown('A');
    game.Step(1);
    ASSERT_TRUE(Exists(Player(0)));
    const Value count = global[g::playercount];
    // The second pad presses first; the poll still goes by pad number.
    game.PadButton(second, SDL_CONTROLLER_BUTTON_A, true);
    game.PadButton(first, SDL_CONTROLLER_BUTTON_A, true);
    game.Step(1);
    ASSERT_TRUE(Exists(Player(1)));
    ASSERT_TRUE(Exists(Player(2)));
    EXPECT_EQ(Value(global[g::playerpad][1]), Value(0));
    EXPECT_EQ(Value(global[g::playerpad][2]), Value(1));
    EXPECT_EQ(S(v::conpad, 1), Value(0));
    EXPECT_EQ(S(v::conpad, 2), Value(1));
    EXPECT_EQ(S(v::in_use, 0), Value(1));
    EXPECT_EQ(S(v::in_use, 1), Value(1));
    EXPECT_EQ(at(Player(2))[v::xstart], Value(kStartX[2]));
    EXPECT_EQ(Value(global[g::playercount]), count + 2);

    // Held buttons ask nothing more.
    game.Step(2);
    EXPECT_EQ(Players(), 3);

    Value gone = Player(2);
    game.DetachPad(second);
    game.Step(1);
    EXPECT_FALSE(Exists(gone));
    EXPECT_EQ(Player(2), Value(-4));
    EXPECT_EQ(S(v::conpad, 2), Value(70));
    EXPECT_EQ(Value(global[g::playerpad][2]), Value(70));
    EXPECT_EQ(S(v::in_use, 1), Value(0));
    EXPECT_EQ(S(v::gpcount), Value(1));
    EXPECT_EQ(Value(global[g::playercount]), count + 1);
    EXPECT_TRUE(Exists(Player(1))) << "the other pad's player stays";
}

// Online a pulled pad leaves its player in the match.
TEST_F(Joining, APadPulledOnlineChangesNothing) {
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(1);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    game.Step(1);
    Value p = Player(0);
    ASSERT_TRUE(Exists(p));
    const Value count = global[g::playercount];
    global[g::g_rpc_net_is_active] = 1;
    game.DetachPad(pad);
    game.Step(1);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_TRUE(Exists(p));
    EXPECT_EQ(Player(0), p);
    EXPECT_EQ(S(v::conpad, 0), Value(0));
    EXPECT_EQ(S(v::in_use, 0), Value(1));
    EXPECT_EQ(Value(global[g::playercount]), count);
}

// The VIP car body of each slot stands at that slot's VIP start; the last slot's leaves the count
// of bodies in play alone, and a slot whose VIP start the room lacks gets none.
TEST_F(Joining, VipBodiesAtTheirStarts) {
    b::instance_destroy(vipStart[2]);
    const Value vips = global[g::vipsinplay];
    const ObjectId bodies[4] = {o::obj_cardummy_vip_0, o::obj_cardummy_vip_01, o::obj_cardummy_vip_02,
                                o::obj_cardummy_vip_03};
    struct Case {
        int slot;
        int device;
        double bodiesAfter;
        double vipsAdded;
    };
    const Case cases[] = {{0, 69, 1, 1}, {1, 0, 1, 2}, {2, 1, 0, 2}, {3, 2, 0, 2}};
    for (const Case& c : cases) {
        s::__lf_obj_players_spawn_step_ask_server(c.slot, c.device);
        ASSERT_TRUE(Exists(Player(c.slot))) << c.slot;
        EXPECT_EQ(Value(b::instance_number(bodies[c.slot])), Value(c.bodiesAfter)) << c.slot;
        EXPECT_EQ(Value(global[g::vipsinplay]), vips + c.vipsAdded) << c.slot;
        if (c.bodiesAfter > 0) {
            EXPECT_EQ(Value(bodies[c.slot][v::xstart]), Value(kVipX[c.slot])) << c.slot;
            EXPECT_EQ(Value(bodies[c.slot][v::ystart]), Value(kMarkerY)) << c.slot;
        }
    }
    EXPECT_EQ(Players(), 4);
}

// The server grants the slot asked for while it is free; a request for a slot taken meanwhile (the
// asker had not heard of its player yet) gets the first free slot, unless its user already plays
// with that device; with every slot taken nothing is granted. A client's own copy of the request
// does nothing.
TEST_F(Joining, TheServerGrantsFreeSlotsOnly) {
    sends->calls.clear();
    s::__lf_obj_players_spawn_step_ask_server(1, 3);
    ASSERT_TRUE(Exists(Player(1)));
    s::__lf_obj_players_spawn_step_ask_server(1, 4);
    EXPECT_EQ(Players(), 2) << "slot 1 is taken: the first free one";
    EXPECT_EQ(Value(global[g::playerpad][1]), Value(3));
    ASSERT_TRUE(Exists(Player(0)));
    EXPECT_EQ(Value(global[g::playerpad][0]), Value(4));
    s::__lf_obj_players_spawn_step_ask_server(1, 4);
    EXPECT_EQ(Players(), 2) << "device 4 already plays";

    global[g::g_rpc_net_is_server] = 0;
    s::__lf_obj_players_spawn_step_ask_server(2, 5);
    global[g::g_rpc_net_is_server] = 1;
    EXPECT_EQ(Player(2), Value(-4));

    s::__lf_obj_players_spawn_step_ask_server(2, 5);
    s::__lf_obj_players_spawn_step_ask_server(3, 6);
    s::__lf_obj_players_spawn_step_ask_server(3, 7);
    EXPECT_EQ(Players(), 4) << "every slot taken";
}

// In a session every peer creates the announced player; only the peer that asked binds the device,
// and an announcement from anyone but the server is ignored.
TEST_F(Joining, AnnouncementsInASession) {
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_server_uid] = 1;
    global[g::g_rpc_net_local_uid] = 5;
    struct Case {
        const char* what;
        double sender, owner;
        int slot;
        bool created, bound;
    };
    const Case cases[] = {
        {"for this peer", 1, 5, 0, true, true},
        {"for another peer", 1, 7, 1, true, false},
        {"from a client", 7, 7, 2, false, false},
    };
    for (const Case& c : cases) {
        global[g::g_rpc_sender] = c.sender;
        s::__lf_obj_players_spawn_step_ask_server_tell_everyone(c.slot, 3 + c.slot, c.owner);
        EXPECT_EQ(Exists(Player(c.slot)), c.created) << c.what;
        EXPECT_EQ(S(v::conpad, c.slot), Value(c.bound ? 3 + c.slot : 70)) << c.what;
        EXPECT_EQ(S(v::in_use, 3 + c.slot), Value(c.bound ? 1 : 0)) << c.what;
        if (c.created) {
            EXPECT_EQ(Value(global[g::playeruid][c.slot]), Value(c.owner)) << c.what;
            EXPECT_EQ(Value(global[g::playerpad][c.slot]), Value(3 + c.slot)) << c.what;
            EXPECT_EQ(Value(global[g::playername][c.slot]), Value("")) << c.what << ": no such user";
        }
    }
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_net_local_uid] = 0;
}

// In the tank game players join in their tanks, and the battle may start once a second one is in.
TEST_F(Joining, TheTankBattleWaitsForASecondPlayer) {
    global[g::tankgame] = 1;
    global[g::playercount] = 0;
    std::vector<double> battle;
    for (int slot = 0; slot < 3; ++slot) {
        s::__lf_obj_players_spawn_step_ask_server(slot, slot);
        battle.push_back(S(v::startbattle).Real());
        EXPECT_EQ(at(Player(slot))[v::playerstate], Value(1)) << slot;
    }
    global[g::tankgame] = 0;
    EXPECT_EQ(battle, (std::vector<double>{0, 1, 1}));
}

// A received join or start call that names no slot, device or room is dropped with one warning,
// before any table is touched.
TEST_F(Joining, MisfitCallsChangeNothing) {
    const Value count = global[g::playercount];
    const Value room = global[g::room], gameroom = global[g::gameroom];
    struct Case {
        const char* what;
        int body;
        std::vector<Value> args;
    };
    const int ask = si::__lf_obj_players_spawn_step_ask_server;
    const int tell = si::__lf_obj_players_spawn_step_ask_server_tell_everyone;
    const int start = si::__lf_obj_platform_start_alarm0_;
    const Case cases[] = {
        {"slot 7", ask, {7, 69}},
        {"slot -1", ask, {-1, 69}},
        {"slot 1.5", ask, {1.5, 69}},
        {"slot as text", ask, {"0", 69}},
        {"device 200", ask, {0, 200}},
        {"device 12", ask, {0, 12}},
        {"device 70", ask, {0, 70}},
        {"device -1", ask, {0, -1}},
        {"no device", ask, {0}},
        {"an endless slot", ask, {HUGE_VAL, 69}},
        {"announced slot 7", tell, {7, 69, 0}},
        {"announced device 200", tell, {0, 200, 0}},
        {"an owner as text", tell, {0, 69, "x"}},
        {"no owner", tell, {0, 69}},
        {"room as text", start, {"7"}},
        {"a room the game lacks", start, {100000}},
        {"room 2.5", start, {2.5}},
        {"room -1", start, {-1}},
        {"no room", start, {}},
    };
    for (const Case& c : cases) {
        std::string console = Console([&] {
            switch (c.args.size()) {
                case 0: CallScriptIndex(c.body); break;
                case 1: CallScriptIndex(c.body, c.args[0]); break;
                case 2: CallScriptIndex(c.body, c.args[0], c.args[1]); break;
                default: CallScriptIndex(c.body, c.args[0], c.args[1], c.args[2]); break;
            }
        });
        EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << c.what << ": " << console;
        EXPECT_EQ(Players(), 0) << c.what;
        EXPECT_EQ(Value(global[g::playercount]), count) << c.what;
        EXPECT_EQ(S(v::in_use).Length(), 15) << c.what;
        EXPECT_EQ(Value(global[g::gameroom]), gameroom) << c.what;
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Player(k), Value(-4)) << k;
        EXPECT_EQ(S(v::conpad, k), Value(70)) << k;
    }
    game.Step(1);
    EXPECT_EQ(Value(global[g::room]), room);
}

}  // namespace
}  // namespace course_test
