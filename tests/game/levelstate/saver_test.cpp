// The level-state saver in the campaign room: the signed file of a level left through a menu, and
// what each mode does with a state the level already holds.
#include <filesystem>

#include "core/memory.h"
#include "game/levelstate/campaign_room.h"
#include "game_config.h"

namespace levelstate_test {
namespace {

namespace fs = std::filesystem;

class Saver : public CampaignRoom {
protected:
    void SetUp() override {
        CampaignRoom::SetUp();
        if (HasFatalFailure()) return;
        Build();
    }
};

TEST_F(Saver, ALevelSavedToItsFileIsSignedAndHoldsTheLevel) {
    Value result;
    EXPECT_EQ(Said([&] { result = Save(kLevel, 1, true); }), Lines{"saved leveldata to file"});
    EXPECT_TRUE(static_cast<bool>(result));

    // The JSON text, "#", its digest under the game's key and "#".
    const std::string text = files.Read(StateFile(kLevel));
    ASSERT_GT(text.size(), 42u);
    ASSERT_EQ(text.back(), '#');
    ASSERT_EQ(text[text.size() - 42], '#');
    const std::string json = text.substr(0, text.size() - 42);
    EXPECT_EQ(text.substr(text.size() - 41, 40),
              Value(s::sha1_string_utf8_hmac(game_config::kSaveSigningKey, json.c_str())).Text());

    Value document = s::scr_load_map_json_secure(StateFile(kLevel).c_str());
    ASSERT_TRUE(s::qs_exists(document, 1)) << text;
    EXPECT_EQ(s::qs_map_size(document), Value(36));
    for (const char* key : levels_test::kListKeys) EXPECT_TRUE(s::qs_exists(s::qs_map_find_value(document, key), 2)) << key;
    EXPECT_EQ(s::qs_map_find_value(document, "levelname"), Value(kLevel));
    EXPECT_EQ(s::qs_map_find_value(document, "room"), Value(kCampaignRoom));
    EXPECT_EQ(ListOf(document, "statobj"), (Lines{"obj_platform_1x1", "obj_platform_3x1"}));
    EXPECT_EQ(ListOf(document, "statobjx"), (Lines{"312", "600"})) << "the pushed platform where it was placed";
    EXPECT_EQ(ListOf(document, "statobjcol")[0], "9957109");
    EXPECT_EQ(ListOf(document, "statobjb")[0], "1");
    EXPECT_EQ(ListOf(document, "cpobj"), (Lines{"obj_checkpoint_1", "obj_platform_startpos", "obj_platform_finish"}));
    EXPECT_EQ(ListOf(document, "partobj"), Lines{"obj_stay_fire"});
    EXPECT_EQ(ListOf(document, "destobj"), (Lines{"obj_destruct_banana", "obj_destruct_aardbei"}));
    EXPECT_EQ(ListOf(document, "destobjspr"), (Lines{"spr_destruct_7_0.png", "spr_destruct_7_1.png"}));
    EXPECT_TRUE(files.Exists("spr_destruct_7_0.png"));
    EXPECT_TRUE(files.Exists("spr_destruct_7_1.png"));
    s::qs_map_destroy(document);

    // The document stays in memory, its lists those of the controller's level-list variables.
    Value held = Entry(kLevel);
    ASSERT_TRUE(s::qs_exists(held, 1));
    EXPECT_TRUE(Same(s::qs_map_find_value(held, "statobj"), Value(at(Control())[v::stat_obj_list])));
    EXPECT_EQ(ListOf(held, "destobjspr"), (Lines{"spr_destruct_7_0.png", "spr_destruct_7_1.png"}));
}

// What each mode makes of the level's entry, with a platform placed since the earlier save: a
// refill records three static parts, the earlier save recorded two.
TEST_F(Saver, EachModeKeepsReplacesOrAddsToTheLevelsState) {
    enum Prior { kNothing, kHeld, kEmptied };
    struct Case {
        const char* name;
        double level, mode;
        Prior prior;
        bool result;
        Lines said;
        bool refilled;   // "statobj" holds the room as it now stands
        bool pictures;   // the level's terrain pictures were written
    };
    const Case cases[] = {
        {"mode 0 keeps a held document", kLevel, 0, kHeld, false, {"level saved to qs_map"}, false, false},
        {"mode 0 fills an emptied map in place", kLevel, 0, kEmptied, true, {}, true, true},
        {"mode 1 replaces a held document in the same map", kLevel, 1, kHeld, true, {}, true, true},
        {"the room-start copy", 100, 1, kNothing, true, {}, true, true},
        {"mode 2 keeps the held lists", kLevel, 2, kHeld, true, {}, false, true},
    };
    for (const Case& c : cases) {
        global[g::levelstate_sp][c.level] = 0;
        Value earlier, earlierNames;
        if (c.prior != kNothing) {
            Save(c.level, 1, false);
            earlier = Entry(c.level);
            earlierNames = s::qs_map_find_value(earlier, "statobj");
            if (c.prior == kEmptied) s::qs_map_clear(earlier);
            else s::qs_map_replace(earlier, "room", -1);
        }
        for (int k = 0; k < 2; ++k) fs::remove(files.Path(Picture(c.level, k)));
        Value added = Place(o::obj_platform_2x1, 900, 504);
        const Value listsBefore = at(Control())[v::stat_obj_list];

        Value result;
        EXPECT_EQ(Said([&] { result = Save(c.level, c.mode, false); }), c.said) << c.name;
        EXPECT_EQ(static_cast<bool>(result), c.result) << c.name;
        Value entry = Entry(c.level);
        ASSERT_TRUE(s::qs_exists(entry, 1)) << c.name;
        if (c.prior != kNothing) {
            EXPECT_TRUE(Same(entry, earlier)) << c.name << ": no new map";
        }
        if (c.prior == kHeld) {
            EXPECT_EQ(s::qs_list_size(earlierNames), Value(2)) << c.name << ": a list read before keeps its elements";
            EXPECT_EQ(s::qs_map_find_value(entry, "room"), c.result ? Value(kCampaignRoom) : Value(-1)) << c.name;
        }
        Value names = s::qs_map_find_value(entry, "statobj");
        EXPECT_EQ(s::qs_list_size(names), Value(c.refilled ? 3 : 2)) << c.name;
        if (!c.result) {
            EXPECT_TRUE(Same(Value(at(Control())[v::stat_obj_list]), listsBefore)) << c.name << ": the lists stay";
        } else {
            EXPECT_EQ(s::qs_map_find_value(entry, "levelname"), Value(c.level)) << c.name;
            EXPECT_EQ(ListOf(entry, "destobjspr")[0], c.refilled ? Picture(c.level, 0) : Picture(kLevel, 0)) << c.name;
        }
        for (int k = 0; k < 2; ++k) EXPECT_EQ(files.Exists(Picture(c.level, k)), c.pictures) << c.name << " " << k;
        EXPECT_FALSE(files.Exists(StateFile(c.level))) << c.name;
        b::instance_destroy(added);
    }
}

// A save leaves its lists behind with the game (the emptied map keeps none of them, a list read
// before keeps its elements), so whatever a part costs a save stays in memory for good: the part's
// name is the object's one text, shared, and a part asks for no block of its own, only its share
// of the lists' growth.
TEST_F(Saver, APartAsksASaveForNoBlockOfItsOwn) {
    auto blocksOfASave = [] {
        const int64_t before = MemoryManager_ThreadBlocksAsked();
        Save(kLevel, 1, false);
        return MemoryManager_ThreadBlocksAsked() - before;
    };
    blocksOfASave();
    const int64_t few = blocksOfASave();
    constexpr int kMore = 96;
    for (int i = 0; i < kMore; ++i) Place(o::obj_platform_1x1, 200 + (i % 24) * 100, 1500 + (i / 24) * 60);
    blocksOfASave();
    const int64_t many = blocksOfASave();
    ASSERT_EQ(s::qs_list_size(s::qs_map_find_value(Entry(kLevel), "statobj")), Value(2 + kMore));
    EXPECT_LT(many - few, kMore / 2) << "blocks a save asks for " << kMore << " more static parts";
}

}  // namespace
}  // namespace levelstate_test
