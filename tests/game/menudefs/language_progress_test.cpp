// A language picked by a player whose save holds a campaign played through: the party levels the
// campaign opened stay open in the party's level choice, and the campaign's progress and medals
// stay as the save holds them, through a pick on a first start's language page and one on the
// options' language page, and into the files the game writes when it ends.
#include <string>
#include <vector>

#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

const char* const kMeta = "savegames/save.dat";
const char* const kCampaign = "savegames/sp_save.dat";
const int kGermanRow = 5;

// What the save holds of the campaign: its level reached, medals, stars and keys.
struct Progress {
    double splevel, gold, silver, bronze, stars, keys;
    bool operator==(const Progress&) const = default;
};
const Progress kSaved = {9, 5, 2, 1, 14, 3};

void PrintTo(const Progress& p, std::ostream* os) {
    *os << "level " << p.splevel << ", medals " << p.gold << "/" << p.silver << "/" << p.bronze << ", stars "
        << p.stars << ", keys " << p.keys;
}

class LanguageKeepsProgress : public TitleMenu {
protected:
    // The save of a campaign played through ("mplevel" 11: all twelve party levels open), written
    // by the game's own writer and read back by a new start; with no language chosen yet that
    // start is a first start.
    void StartOnTheSave() {
        Start(false);
        if (HasFatalFailure()) return;
        {
            Frame frame("test", nullptr, nullptr);
            Value meta = s::qs_map_create();
            s::qs_map_replace(meta, "mplevel", 11);
            s::qs_map_replace(meta, "keys", kSaved.keys);
            s::scr_save_map_json_secure(meta, kMeta);
            s::qs_map_destroy(meta);
            Value sp = s::qs_map_create();
            s::qs_map_replace(sp, "splevel", kSaved.splevel);
            s::qs_map_replace(sp, "goldmedals", kSaved.gold);
            s::qs_map_replace(sp, "silvermedals", kSaved.silver);
            s::qs_map_replace(sp, "bronzemedals", kSaved.bronze);
            s::qs_map_replace(sp, "stars", kSaved.stars);
            s::scr_save_map_json_secure(sp, kCampaign);
            s::qs_map_destroy(sp);
        }
        Restart();
    }
    void ChooseItem(const std::string& kind, const std::string& text) {
        int index = FindItem(kind, text);
        ASSERT_GE(index, 0) << "no " << kind << " " << text << ": " << testing::PrintToString(Lines());
        Choose(index);
    }
    // From the main page through the options to the language page, German picked and applied.
    void PickGermanInTheOptions() {
        ASSERT_TRUE(Shows(v::mr_main));
        ChooseItem("button", "options");
        if (HasFatalFailure()) return;
        ChooseItem("button", "language");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Shows(v::mr_loc));
        Select(1);
        if (HasFatalFailure()) return;
        for (int i = 0; i < kGermanRow; ++i) Press(kRight);
        ASSERT_EQ(Var(v::selectedlanguage), Value(kGermanRow));
        Choose(2);
        game.Step(2);
        ASSERT_TRUE(Shows(v::mr_main));
        ASSERT_EQ(game.Global(g::lang), Value("German"));
    }
    // The party page's level choice stepped through the twelve built-in levels, each as it shows
    // ("locked N" for a locked one), beside the names of the levels.
    void ReadTheLevelChoice(std::vector<std::string>* shown, std::vector<std::string>* names) {
        ASSERT_TRUE(Shows(v::mr_main));
        ChooseItem("button", "multiplayer");
        if (HasFatalFailure()) return;
        ChooseItem("button", "party game");
        if (HasFatalFailure()) return;
        game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(6));
        ASSERT_TRUE(Shows(v::mr_party));
        ChooseItem("button", "Level:");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Shows(v::mr_levelselect));
        int level = FindItem("scroller", "level:");
        ASSERT_GE(level, 0) << testing::PrintToString(Lines());
        Select(level);
        if (HasFatalFailure()) return;
        for (int i = 0; i < 12; ++i) {
            if (i > 0) Press(kRight);
            shown->push_back(Value(Var(v::lvlname)).Text());
            names->push_back(Value(game.Global(g::mp_levelname)[i]).Text());
        }
    }
    Progress Held() const {
        return {Value(game.Global(g::sp_room)).Real(),      Value(game.Global(g::gold_medals)).Real(),
                Value(game.Global(g::silver_medals)).Real(), Value(game.Global(g::bronze_medals)).Real(),
                Value(game.Global(g::totalstars)).Real(),    Value(game.Global(g::keycount)).Real()};
    }
};

// The unlock counter is read back at start; a language picked on the first start's page or on the
// options' page rebuilt the level tables with the six first levels open only, until the game
// started again.
TEST_F(LanguageKeepsProgress, EveryPartyLevelTheSaveOpenedStaysOpen) {
    StartOnTheSave();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Value(game.Global(g::mp_level_locked)).Real(), 12);
    const struct {
        const char* way;
        bool firstStart;
    } ways[] = {{"the first start's language page", true}, {"the options' language page", false}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        if (way.firstStart) {
            ASSERT_TRUE(Shows(v::mr_loc));
            Press(kDown);
            Press(kAccept, 0);
            game.Step(2);
            ASSERT_TRUE(Shows(v::mr_main));
        } else {
            // The first start's pick is recorded: this start opens on the main page.
            Restart();
            if (HasFatalFailure()) return;
            PickGermanInTheOptions();
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(Value(game.Global(g::mp_level_locked)).Real(), 12);
        std::vector<std::string> shown, names;
        ReadTheLevelChoice(&shown, &names);
        if (HasFatalFailure()) return;
        EXPECT_EQ(shown, names);
        EXPECT_LT(FindItem("label", "LOCKED LEVELS CANNOT BE PLAYED YET"), 0);
    }
}

// The campaign's level reached, its medals, stars and keys outlive a language picked after the
// single-player page loaded them, and so do the files the game end then writes: the level tables'
// start value put the campaign back to its first level, in the game and in the file.
TEST_F(LanguageKeepsProgress, TheCampaignsProgressOutlivesALanguagePick) {
    StartOnTheSave();
    if (HasFatalFailure()) return;
    Press(kDown);
    Press(kAccept, 0);
    game.Step(2);
    ASSERT_TRUE(Shows(v::mr_main));
    ChooseItem("button", "singleplayer");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Shows(v::mr_singleplayer));
    ASSERT_EQ(Held(), kSaved) << "the campaign as the save holds it";
    Press(kBack);
    PickGermanInTheOptions();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Held(), kSaved);

    ChooseItem("button", "exit");
    if (HasFatalFailure()) return;
    game.Step(2);
    ASSERT_FALSE(game.Running()) << "the exit ends the game";
    Restart();
    if (HasFatalFailure()) return;
    Frame frame("test", nullptr, nullptr);
    Value sp = s::scr_load_map_json_secure(kCampaign);
    ASSERT_TRUE(s::qs_exists(sp, 1)) << "the campaign file the game end wrote reads back";
    EXPECT_EQ(Value(s::qs_map_find_value(sp, "splevel")).Real(), kSaved.splevel);
    EXPECT_EQ(Value(s::qs_map_find_value(sp, "goldmedals")).Real(), kSaved.gold);
    EXPECT_EQ(Value(s::qs_map_find_value(sp, "stars")).Real(), kSaved.stars);
    Value meta = s::scr_load_map_json_secure(kMeta);
    ASSERT_TRUE(s::qs_exists(meta, 1));
    EXPECT_EQ(Value(s::qs_map_find_value(meta, "mplevel")).Real(), 11);
    s::qs_map_destroy(sp);
    s::qs_map_destroy(meta);
}

}  // namespace
}  // namespace title_menu_test
