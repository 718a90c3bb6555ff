// The sender guards on the packed game: offline they only look the player's instance up; in a
// session they answer only the peer that owns the player, and noone to anything else.
#include <gtest/gtest.h>

#include <string>

#include "core/run.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "script/instance.h"

namespace session_test {
namespace {

using namespace tsl;

class Guards : public ::testing::Test {
protected:
    void SetUp() override {
        game.Seed(50);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        frame = new Frame("test", nullptr, nullptr);
        // Room 1 has no layer behind the instances; a car set up here puts its sensors there.
        b::layer_create(100, "bg_instances");
    }
    void TearDown() override { delete frame; }

    static Value Make(ObjectId object, double playernr) {
        Value id = Command_CreateInstance(0, -2000, object.index)->id;
        at(id)[v::playernr] = playernr;
        if (object.index == o::obj_player.index) TSL_WITH(id) { s::scr_init_player(70, 1, playernr); }
        return id;
    }
    // Each guard's answer about player n, in the order player, panel, placer.
    static std::vector<Value> Ask(const Value& n) {
        return {s::rpc_player(n), s::rpc_player_gui(n), s::rpc_player_placer(n)};
    }

    GameHarness game;
    Frame* frame = nullptr;
};

TEST_F(Guards, OfflineAnySenderPasses) {
    Value player = Make(o::obj_player, 1), panel = Make(o::obj_player_gui, 1), placer = Make(o::obj_trackpart_placer, 1);
    global[g::g_rpc_net_is_active] = 0;
    for (double sender : {0.0, 12345.0, -4.0}) {
        global[g::g_rpc_sender] = sender;
        EXPECT_EQ(Ask(1), (std::vector<Value>{player, panel, placer})) << sender;
    }
    // An absent player, and numbers no player has, find nothing.
    for (const Value& n : {Value(0), Value(7), Value(-1), Value("1")})
        EXPECT_EQ(Ask(n), (std::vector<Value>{-4, -4, -4}));
}

// Online the owner of the player passes; another sender, a player not made, and numbers outside
// the four slots get noone, without an error.
TEST_F(Guards, OnlineOnlyTheOwnerPasses) {
    Value player = Make(o::obj_player, 1), panel = Make(o::obj_player_gui, 1), placer = Make(o::obj_trackpart_placer, 1);
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid] = Value::Array(100, 200, 300, 400);
    const std::vector<Value> none{-4, -4, -4}, found{player, panel, placer};
    struct Case {
        double sender;
        Value n;
        bool passes;
    };
    const Case cases[] = {{200, 1, true}, {200, 1.7, false}, {100, 1, false}, {300, 2, false},
                          {200, 7, false}, {200, -1, false}, {400, 3, false}, {200, 4, false}};
    for (const Case& c : cases) {
        global[g::g_rpc_sender] = c.sender;
        EXPECT_EQ(Ask(c.n), c.passes ? found : none)
            << "sender " << c.sender << " player " << c.n.Real();
    }
    // 1.7 is truncated to slot 1 for the owner test, then no instance has playernr 1.7.
    global[g::g_rpc_sender] = 200;
    at(player)[v::playernr] = 1.7;
    EXPECT_EQ(s::rpc_player(1.7), player);
}

// Of two instances with one player number, the first a `with` visits is the answer.
TEST_F(Guards, TwoWithOnePlayerNumber) {
    Make(o::obj_player, 2);
    Make(o::obj_player, 2);
    Value first = -4;
    TSL_WITH(o::obj_player) {
        first = target::self[v::id];
        break;
    }
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(s::rpc_player(2), first);
}

}  // namespace
}  // namespace session_test
