// The campaign wiped, the collectibles' keys, the options a progress file gives offline and on a
// session's host, and a damaged progress file kept aside.
#include <string>

#include "campaign/progress_save.h"
#include "campaign_level.h"
#include "harness/console_capture.h"

namespace campaign_test {
namespace {

const char* const kCampaignFile = "savegames/sp_save.dat";

std::string LevelState(int n) { return "savegames/leveldata_" + std::to_string(n) + ".dat"; }

class Progress : public CampaignLevel {
protected:
    void SetUp() override {
        Boot();
        if (HasFatalFailure()) return;
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
    }
    void TearDown() override {
        if (frame) {
            global[g::g_rpc_net_is_active] = 0;
            global[g::gamemode] = "farfaraway";
        }
        frame.reset();
        CampaignLevel::TearDown();
    }
    // As the menus load it: in the game controller, which the rules lookup runs in.
    static void Load() {
        TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
    }
    static void WriteCampaignFile(std::initializer_list<std::pair<const char*, double>> keys) {
        Value map = s::qs_map_create();
        for (const auto& [key, value] : keys) s::qs_map_replace(map, key, value);
        s::scr_save_map_json_secure(map, kCampaignFile);
        s::qs_map_destroy(map);
    }
    std::unique_ptr<Frame> frame;
};

// The wipe deletes the level-state files 0 to 29 and the campaign file, whatever the number of
// levels; the 31st level-state file stays, and so do the collectibles found, in the map in memory.
TEST_F(Progress, TheWipeDeletesThirtyLevelStatesAndKeepsTheMapInMemory) {
    for (int n = 0; n <= 30; ++n) files.Write(LevelState(n), "level state");
    WriteCampaignFile({{"splevel", 6}, {"live", 1}, {"rm_sp1_tut_jumpobj_starface100.50288", 1}});
    Load();
    ASSERT_EQ(Value(global[g::sp_room]), Value(6));
    Value map = global[g::gamestate_sp];
    global[g::gamemode] = "sp_campaign";
    s::reset_sp_gamestate();
    for (int n = 0; n < 30; ++n) EXPECT_FALSE(files.Exists(LevelState(n))) << n;
    EXPECT_TRUE(files.Exists(LevelState(30)));
    EXPECT_FALSE(files.Exists(kCampaignFile));
    EXPECT_TRUE(Same(global[g::gamestate_sp], map)) << "the same live map";
    EXPECT_EQ(s::qs_map_find_value(map, "rm_sp1_tut_jumpobj_starface100.50288"), Value(1));
    EXPECT_EQ(Value(global[g::sp_room]), Value(0));
    EXPECT_EQ(Value(global[g::sp_lives]), Value(3));
    Value holder = s::qs_list_create();
    s::qs_list_read(holder, s::qs_map_find_value(map, "leveltimes"));
    Value times = s::qs_get(holder, 0);
    ASSERT_EQ(times.Length(), 50);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Value(times.Peek(i)), Value(0)) << i;
    s::qs_list_destroy(holder);
}

// A collectible's key: its room, its object and where the level placed it, without separators;
// two decimals for a place that is not whole, so a one-pixel move is a new key.
TEST_F(Progress, ACollectiblesKeyIsItsRoomObjectAndPlace) {
    b::room_goto(kFirstLevelRoom);
    frame.reset();
    ASSERT_TRUE(game.StepToRoom(kFirstLevelRoom, 5));
    frame = std::make_unique<Frame>("test", nullptr, nullptr);
    struct Case {
        ObjectId object;
        double x, y;
        const char* key;
    };
    const Case cases[] = {
        {o::obj_starface, 100.5, 288, "rm_sp1_tut_jumpobj_starface100.50288"},
        {o::obj_starface, 100, 288, "rm_sp1_tut_jumpobj_starface100288"},
        {o::obj_starface, 101, 288, "rm_sp1_tut_jumpobj_starface101288"},
        {o::obj_map, 1200.25, -40.5, "rm_sp1_tut_jumpobj_map1200.25-40.50"},
        {o::obj_key, 3, 4, "rm_sp1_tut_jumpobj_key34"},
    };
    for (const Case& c : cases) {
        Value found = b::instance_create_layer(c.x, c.y, "instances", c.object);
        Value key;
        TSL_WITH(found) { key = s::scr_get_gamestate_key(); }
        EXPECT_EQ(key, Value(c.key));
        b::instance_destroy(found);
    }
}

// Offline the options the file gives stay; the rules of the "starter" preset are a session host's
// to hand on, and there they win. Without a file the inventory rules keep what they were.
TEST_F(Progress, TheFilesOptionsStayOfflineAndTheHostsPresetWinsInASession) {
    WriteCampaignFile({{"speedrun", 1}, {"info", 0}});
    global[g::keepinvitems] = 1;
    global[g::autoselectinv] = 1;
    Load();
    EXPECT_EQ(Value(global[g::speedrunmode]), Value(1));
    EXPECT_EQ(Value(global[g::draw_info]), Value(0));
    EXPECT_EQ(Value(global[g::keepinvitems]), Value(0)) << "a file sets them";
    EXPECT_EQ(Value(global[g::autoselectinv]), Value(-1));

    b::file_delete(kCampaignFile);
    global[g::keepinvitems] = 1;
    global[g::autoselectinv] = 1;
    global[g::draw_info] = 1;
    Load();
    EXPECT_EQ(Value(global[g::keepinvitems]), Value(1));
    EXPECT_EQ(Value(global[g::autoselectinv]), Value(1));
    EXPECT_EQ(Value(global[g::speedrunmode]), Value(0));
    EXPECT_EQ(Value(global[g::draw_info]), Value(1));

    WriteCampaignFile({{"speedrun", 1}, {"info", 0}});
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_is_server] = 1;
    Load();
    EXPECT_EQ(Value(global[g::speedrunmode]), Value(-1)) << "the starter preset's";
    EXPECT_EQ(Value(global[g::buildtime]), Value(300));
    EXPECT_EQ(Value(global[g::racetime]), Value(90));
}

// A byte flipped in the campaign file: the file is kept as "<name>.bad" over an older one, one line
// says so, and the load is that of a fresh save area; the next save writes a whole file again.
TEST_F(Progress, AFlippedByteKeepsTheFileAsBadAndLoadsAFreshCampaign) {
    files.Write(std::string(kCampaignFile) + ".bad", "an older damaged file");
    WriteCampaignFile({{"splevel", 4}, {"live", 1}});
    std::string bytes = files.Read(kCampaignFile);
    bytes[bytes.find("splevel") + 2] ^= 0x01;
    files.Write(kCampaignFile, bytes);
    const std::string said = harness::CaptureConsole([] { Load(); });
    EXPECT_EQ(harness::CountOf(said, "progress file savegames/sp_save.dat is damaged, kept as savegames/sp_save.dat.bad"),
              1);
    EXPECT_FALSE(files.Exists(kCampaignFile));
    EXPECT_EQ(files.Read(std::string(kCampaignFile) + ".bad"), bytes);
    EXPECT_EQ(Value(global[g::sp_room]), Value(0));
    EXPECT_EQ(Value(global[g::sp_lives]), Value(3));

    global[g::sp_room] = 2;
    campaign::SaveCampaignProgress();
    Load();
    EXPECT_EQ(Value(global[g::sp_room]), Value(2)) << "a whole file loads again";
}

}  // namespace
}  // namespace campaign_test
