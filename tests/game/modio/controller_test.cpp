// The mod-service controller: one instance from the title menu on, through the rooms and the
// game's own restarts, receiving the client's replies wherever the player is; and after the
// runtime restarts the game, the client's old requests find nobody waiting.
#include "core/async.h"
#include "modio_fixture.h"

namespace modio_test {
namespace {

using namespace tsl;

class ModioController : public ModioFixture {
protected:
    void SetUp() override {
        ModioFixture::SetUp();
        StartGame(service.OptionsIni());
    }
    int Count() {
        Frame frame("test", nullptr, nullptr);
        return b::instance_number(o::obj_modio).Int();
    }
    double Id() { return Value(game.Get(o::obj_modio, v::id)).Real(); }
    void GoTo(int room) {
        {
            Frame frame("test", nullptr, nullptr);
            b::room_goto(room);
        }
        ASSERT_TRUE(game.StepToRoom(room, 30)) << room;
        game.Step(2);
    }
};

TEST_F(ModioController, OneControllerLivesThroughTheRoomsAndTheGamesOwnRestart) {
    ASSERT_EQ(Count(), 1);
    const double first = Id();
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Value(global[g::g_modio_game_id]), Value(1));
        EXPECT_EQ(Value(global[g::g_modio_core_api_key]), Value("00000000000000000000000000000000"));
        EXPECT_EQ(Value(global[g::g_modio_core_environment]), Value(0));
        EXPECT_FALSE(bool(global[g::g_modio_is_logged_in]));
        EXPECT_TRUE(bool(s::qs_exists(global[g::modio_thumbs_map], 1)));
        EXPECT_TRUE(bool(s::qs_exists(global[g::modio_config_map], 1)));
        EXPECT_EQ(Value(global[g::modio_screenshot_buffer]), Value(-1));
        EXPECT_EQ(Value(global[g::modio_screenshot_sprite]), Value(-1));
    }
    GoTo(6);
    EXPECT_EQ(Count(), 1);
    // A reply that arrives in the lobby room is handled there.
    service.Json("GET", "/me", 200, "{\"id\": 3}");
    Send("GET", "/me", {}, "in room 6");
    ASSERT_TRUE(WaitForReplies(1));
    EXPECT_EQ(Replies()[0].Field("id"), Value(3));
    EXPECT_EQ(Value(game.Global(g::room)), Value(6));
    GoTo(1);
    EXPECT_EQ(Count(), 1);
    // The login state a newer controller would reset stays with the one that was there first.
    {
        Frame frame("test", nullptr, nullptr);
        global[g::g_modio_is_logged_in] = true;
        s::scr_restart_game();
    }
    ASSERT_TRUE(game.StepToRoom(1, 30));
    game.Step(3);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Id(), first);
    EXPECT_TRUE(bool(game.Global(g::g_modio_is_logged_in)));
}

TEST_F(ModioController, AfterTheRuntimeRestartsTheGameOldRepliesAreIgnored) {
    service.Json("GET", "/old", 200, "{\"id\": 1}");
    service.Hold("/old");
    Send("GET", "/old", {}, "old");
    ASSERT_TRUE(StepUntil([&] { return service.Waiting() == 1; }));
    CallBuiltin("game_restart", {});
    game.Step(1);
    ASSERT_TRUE(game.StepToRoom(1, 60));
    EXPECT_EQ(Count(), 1);
    service.Release();
    ASSERT_TRUE(StepUntil([] { return Async_PendingCount() == 0; }));
    game.Step(2);
    EXPECT_TRUE(Replies().empty());
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Value(global[g::g_modio_status]), Value(200)) << "the start value of the new run";
    EXPECT_EQ(Value(b::ds_map_size(global[g::g_modio_req_tsl_http_map])).Real(), 0);
}

}  // namespace
}  // namespace modio_test
