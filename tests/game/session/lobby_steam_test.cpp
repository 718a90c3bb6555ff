// The online lobby page's Steam states over the extension's stand-in library: the idle page, the
// public lobby list, the matchmaking wait and its requests, a joined lobby, and the data the host
// publishes on its lobby.
#include "core/async.h"
#include "game/steam/steam_stand_in_game.h"
#include "harness/call_recorder.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

class SteamLobby : public SessionRpc {
protected:
    std::vector<std::string> StartArgs() override { return standIn.Args(); }
    void SetUp() override {
        SessionRpc::SetUp();
        if (HasFatalFailure()) return;
        StepToTitle(game);
    }
    // The lobby room without a menu object, as the online pages leave it.
    void EnterLobbyRoom() {
        b::instance_destroy(o::obj_menu);
        b::room_goto(6);
        ASSERT_TRUE(game.StepToRoom(6, 3));
        game.Step(1);
    }
    // Fires the lobby page's item at `index`.
    void Fire(int index) {
        Frame frame("test", nullptr, nullptr);
        s::cmn_menu_set_select(at(Net())[v::mr_net_ui], index);
        Press(game, kAccept);
    }
    // The stand-in's lobby requests noted since the last look, "; " between them.
    std::string Requests() {
        std::string calls = standIn.Calls();
        standIn.Clear();
        return calls;
    }
    void PostSteamEvent(const char* type) {
        Value map = b::ds_map_create();
        b::ds_map_set(map, "event_type", type);
        Async_PostEvent(map.Int(), ASYNC_STEAM);
        game.Step(1);
    }
    steam_test::StandIn standIn;
};

// Without a session and with both search flags down the page declares nothing.
TEST_F(SteamLobby, IdleThePageIsEmpty) {
    EnterLobbyRoom();
    EXPECT_EQ(LobbyItems(), std::vector<std::string>{});
}

// The public lobbies: a refresh button that says when a list is loading (and asks again all the
// same), a gap, one button per lobby with its title directly followed by (players/limit), Back.
TEST_F(SteamLobby, TheLobbyListOffersEveryLobbyAndARefresh) {
    standIn.SetListedLobby(0, "title", "title");
    standIn.SetListedLobby(0, "curp", "2");
    standIn.SetListedLobby(0, "maxp", "3");
    global[g::steam_lobbylist] = 1;
    EnterLobbyRoom();
    EXPECT_EQ(LobbyItems(),
              (std::vector<std::string>{"header:lobbies: ", "button:Refresh", "gap:20", "button:title(2/3)", "back"}));
    standIn.SetAnswer("list_loading", 1);
    game.Step(1);
    EXPECT_EQ(LobbyItems()[1], "button:Refreshing...");
    Requests();
    Fire(1);
    EXPECT_EQ(Requests(), "list_request") << "a request while one loads";
    Fire(3);
    EXPECT_EQ(Requests(), "list_join 0");

    const Value before = Net();
    Press(game, kBack);
    ASSERT_TRUE(game.StepToRoom(1, 5));
    game.Step(1);
    EXPECT_NE(Net(), before) << "the game restarted";
    EXPECT_EQ(global[g::steam_lobbylist], Value(0));
}

// Matchmaking asks for a list in every lobby-room step in which none is loading, while no session
// runs and no join is under way; a list with a lobby joins its first one.
TEST_F(SteamLobby, MatchmakingAsksForListsOnlyInTheLobbyRoomWhileIdle) {
    global[g::steam_mtmk] = 1;
    Requests();
    game.Step(3);
    EXPECT_EQ(Requests(), "") << "in the menu room";
    EnterLobbyRoom();
    EXPECT_EQ(LobbyItems(), std::vector<std::string>{"header:Looking for lobbies..."});
    Requests();
    game.Step(3);
    EXPECT_EQ(Requests(), "list_request; list_request; list_request");
    standIn.SetAnswer("list_loading", 1);
    game.Step(2);
    EXPECT_EQ(Requests(), "") << "while a list loads";
    standIn.SetAnswer("list_loading", 0);
    s::rpc_net_join("S", 0);
    game.Step(2);
    EXPECT_EQ(Requests(), "") << "while a join is under way";

    s::rpc_net_reset();
    Requests();
    PostSteamEvent("lobby_list");
    EXPECT_EQ(Requests().find("list_join"), std::string::npos) << "an empty list";
    standIn.SetListedLobby(0, "title", "one");
    Requests();
    PostSteamEvent("lobby_list");
    EXPECT_NE(Requests().find("list_join 0"), std::string::npos);
}

// A joined lobby, however it was joined, ends matchmaking and leads to the lobby room once.
TEST_F(SteamLobby, AJoinedLobbyLeadsToTheLobbyRoomOnce) {
    global[g::steam_mtmk] = 1;
    CallRecorder calls({"room_goto"});
    PostSteamEvent("lobby_joined");
    EXPECT_EQ(global[g::steam_mtmk], Value(0));
    ASSERT_TRUE(game.StepToRoom(6, 3));
    PostSteamEvent("lobby_joined");
    game.Step(1);
    EXPECT_EQ(calls.Of("room_goto").size(), 1u);
    EXPECT_EQ(global[g::room], Value(6));
}

// The host publishes its lobby's data at every evaluation of the lobby, whatever carries the
// session, and the header's first line is the title the lobby holds.
TEST_F(SteamLobby, TheHostPublishesItsLobby) {
    Host({{"A", "Bo"}});
    EnterLobbyRoom();
    game.Step(1);
    EXPECT_EQ(standIn.LobbyData("curp"), "2");
    EXPECT_EQ(standIn.LobbyData("maxp"), "4");
    EXPECT_EQ(standIn.LobbyData("title"), "'s game") << "Steam gives no persona name here";
    EXPECT_EQ(standIn.LobbyData("version"), "(none)") << "the build version goes as the number";
    // Labels are registered upper-cased, as they are drawn.
    EXPECT_EQ(LobbyItems(), (std::vector<std::string>{"header:'s game|Players:", "label:ANN (THAT'S YOU!)", "label:BO",
                                                      "button:start game", "back"}));
}

}  // namespace
}  // namespace session_test
