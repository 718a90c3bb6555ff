// The older level-state saver and loader, which nothing calls: the file is all they keep.
#include <filesystem>

#include "game/levelstate/campaign_room.h"

namespace levelstate_test {
namespace {

namespace fs = std::filesystem;

const VarId kListVariables[] = {
    v::cp_obj_list,          v::cp_obj_xlist,        v::cp_obj_ylist,         v::stat_obj_list,
    v::stat_obj_xlist,       v::stat_obj_ylist,      v::stat_obj_builderlist, v::stat_obj_rotlist,
    v::dyn_obj_list,         v::dyn_obj_xlist,       v::dyn_obj_ylist,        v::dyn_obj_builderlist,
    v::dyn_obj_rotlist,      v::spec_obj_list,       v::spec_obj_xlist,       v::spec_obj_ylist,
    v::spec_obj_builderlist, v::spec_obj_rotlist,    v::goo_obj_list,         v::goo_obj_xlist,
    v::goo_obj_ylist,        v::goo_obj_builderlist, v::goo_obj_rotlist,      v::goo_obj_phyrotlist,
    v::dest_obj_list,        v::dest_obj_xlist,      v::dest_obj_ylist,       v::dest_obj_spritelist,
    v::part_obj_list,        v::part_obj_xlist,      v::part_obj_ylist};

class OlderPair : public CampaignRoom {
protected:
    void SetUp() override {
        CampaignRoom::SetUp();
        if (HasFatalFailure()) return;
        Build();
    }
    static Value SaveOlder(const std::vector<Value>& args) {
        Value result;
        TSL_WITH(Control()) {
            if (args.size() == 1) result = s::save_sp_track_backup(args[0]);
            else result = s::save_sp_track_backup(args[0], args[1]);
        }
        return result;
    }
    static void LoadOlder(double level) {
        TSL_WITH(Control()) { s::load_sp_track_backup(level); }
    }
    // Every entry of levelstate_sp as it stands.
    static std::vector<Value> Entries() {
        std::vector<Value> out;
        for (int i = 0; i <= 100; ++i) out.push_back(Entry(i));
        return out;
    }
};

// With f 0 a file of the level stays as it is; otherwise the level is gathered and written.
TEST_F(OlderPair, TheOverwriteFlagKeepsAnExistingFile) {
    struct Case {
        const char* name;
        bool fileBefore;
        std::vector<Value> args;
        bool writes;
    };
    const Case cases[] = {
        {"one argument over a file", true, {kLevel}, true},
        {"f 1 over a file", true, {kLevel, 1}, true},
        {"f 0 over a file", true, {kLevel, 0}, false},
        {"f 0 without a file", false, {kLevel, 0}, true},
    };
    for (const Case& c : cases) {
        fs::remove(files.Path(StateFile(kLevel)));
        if (c.fileBefore) {
            SaveOlder({kLevel});
            // A file of another level's text, so that a rewrite shows.
            std::string other = files.Read(StateFile(kLevel));
            other.replace(other.find("312"), 3, "313");
            files.Write(StateFile(kLevel), other);
        }
        const std::string before = files.Read(StateFile(kLevel));
        for (int k = 0; k < 2; ++k) fs::remove(files.Path(Picture(kLevel, k)));
        const std::vector<Value> entries = Entries();
        const Value lists = at(Control())[v::stat_obj_list];
        at(Control())[v::saving] = 0;

        Value result;
        Lines said = Said([&] { result = SaveOlder(c.args); });
        EXPECT_EQ(at(Control())[v::saving], Value(1)) << c.name;
        EXPECT_EQ(static_cast<bool>(result), c.writes) << c.name;
        EXPECT_EQ(said, c.writes ? Lines{} : Lines{"haha"}) << c.name;
        EXPECT_EQ(files.Read(StateFile(kLevel)) != before, c.writes) << c.name;
        for (int k = 0; k < 2; ++k) EXPECT_EQ(files.Exists(Picture(kLevel, k)), c.writes) << c.name;
        if (!c.writes) {
            const std::vector<Value> after = Entries();
            for (int i = 0; i <= 100; ++i) EXPECT_TRUE(Same(after[(size_t)i], entries[(size_t)i])) << c.name << " " << i;
            EXPECT_TRUE(Same(Value(at(Control())[v::stat_obj_list]), lists)) << c.name;
        }
    }
}

// A complete call keeps no state of the level in memory and puts an empty map in place of the
// room-start copy; the main loader then reads the file.
TEST_F(OlderPair, ACompleteCallLeavesTheLevelToItsFile) {
    Save(100, 1, false);
    const Value roomStartCopy = Entry(100);
    EXPECT_TRUE(static_cast<bool>(SaveOlder({kLevel})));
    for (int i = 0; i < 45; ++i) EXPECT_EQ(s::qs_exists(Entry(i), 1).Real() > 0.5, i != kLevel) << i;
    ASSERT_TRUE(s::qs_exists(Entry(100), 1));
    EXPECT_TRUE(s::qs_map_empty(Entry(100)));
    EXPECT_FALSE(Same(Entry(100), roomStartCopy));
    Value document = s::scr_load_map_json_secure(StateFile(kLevel).c_str());
    EXPECT_EQ(ListOf(document, "statobjx"), (Lines{"312", "600"}));
    s::qs_map_destroy(document);
    EXPECT_EQ(Said([&] { Load(kLevel); }), (Lines{"save found", "curlvl 7", "level loaded"}));
}

// The older loader reads only the file, takes its document into the level's entry, and destroys
// it with every list the controller was pointed at.
TEST_F(OlderPair, TheOlderLoaderReadsOnlyTheFileAndKeepsNothing) {
    const Lines saved = AsRestored();
    Save(kLevel, 1, false);
    const Snapshot before = Instances();
    EXPECT_EQ(Said([&] { LoadOlder(kLevel); }), Lines{"no save"}) << "a document in memory is not used";
    EXPECT_EQ(Instances(), before);

    SaveOlder({kLevel});
    Place(o::obj_platform_6x1, 2000, 600);
    Save(kLevel, 1, false);   // another document in memory, holding the platform since placed
    at(Control())[v::loading] = 0;
    EXPECT_EQ(Said([&] { LoadOlder(kLevel); }), (Lines{"save found", "curlvl 7"}));
    EXPECT_EQ(LevelParts(), saved) << "the level as the file holds it";
    EXPECT_EQ(at(Control())[v::loading], Value(0));
    EXPECT_FALSE(s::qs_exists(Entry(kLevel), 1)) << "the file's document went after the load";
    for (VarId var : kListVariables) EXPECT_FALSE(s::qs_exists(at(Control())[var], 2)) << var.id;
    EXPECT_EQ(global[g::reloading_level], Value(0));
    EXPECT_EQ(global[g::loading_custom_level], Value(0));
    EXPECT_EQ(Said([&] { Load(kLevel); }), (Lines{"save found", "curlvl 7", "level loaded"}));
}

}  // namespace
}  // namespace levelstate_test
