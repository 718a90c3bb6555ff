// The race-start banner through the controller's interface drawing: the round banners, each
// waiting player's name and prompts at the rows the reference height gives, the glyph of each
// player's own device, "alltogether" without names, and the Japanese start prompt.
#include <string>
#include <vector>

#include "banner_room.h"
#include "controls/prompts.h"
#include "tank_language.h"

namespace hud_banner_test {
namespace {

using Rows = std::vector<hud_tank_test::Language::Row>;

class RaceStart : public BannerRoom {
protected:
    void SetUp() override {
        BannerRoom::SetUp();
        if (HasFatalFailure()) return;
        saved = global[g::locfile];
        global[g::playercount] = 3;
        global[g::playername] = Value::Array("ann", "bob", "cyd", "dot");
        global[g::playerpad] = Value::Array(players_test::kKeyboard, 0, 1, 2);
        global[g::current_gameround] = 2;
        global[g::gamerounds] = 5;
        at(Control())[v::race] = 1;
        at(Control())[v::turntime] = -1;
        for (VarId var : {v::mins, v::secs, v::msecs}) at(Control())[var] = 0;
        global[g::locfile] = "localization/English.ini";
    }
    void TearDown() override {
        global[g::locfile] = saved;
        BannerRoom::TearDown();
    }
    // The race clock is drawn over every race frame: the comparisons take it in.
    static void RaceClock() { s::draw_text_outline_ext(kGuiW - 300, 30, "00:00:00", 3, kYellow); }
    Value saved;
};

enum Banner { kNone, kFirstLook, kLastChance, kBoth };

void ExpectedBanners(Banner banner) {
    if (banner == kFirstLook || banner == kBoth)
        s::draw_text_boxed_large_ext(kCentreX, 90, 0, "first look", kGreen, 0, 0);
    if (banner == kLastChance || banner == kBoth)
        s::draw_text_boxed_large_ext(kCentreX, 100, 0, "last chance", kGreen, 0, 0);
}

// One waiting player's rows: the name at Y - 48, the start prompt's text at Y + 20 and its glyph at
// Y + 54, the look prompt at Y + 120; each row centred on the width of player 0's prompt.
void ExpectedPlayer(int player, const char* name, const char* press, const char* ready = " ready?",
                    const char* look = "look around with ") {
    Value y = RefY();
    s::draw_text_boxed_large_ext(kCentreX, y - 48, 0, (std::string(name) + ready).c_str(), kWhite, 0, 0);
    Value startPad = global[g::gp_key_start1], startKey = global[g::kb_key_start1];
    Value kx = Value(kCentreX) - (s::key_width(startPad, startKey, 0, 3) + 12) / 2;
    Value w = s::draw_text_outline_ext_a(kx, y + 20, press, 3, kWhite, 1);
    prompts::DrawFrom(kx + w / 2 + 12, y + 54, startPad, startKey, player, 2);
    Value lookPad = global[g::gp_axis_uihor], lookKey = global[g::kb_key_uiright];
    Value kx2 = Value(kCentreX) - (s::key_width(lookPad, lookKey, 0, 2) + 12) / 2;
    Value w2 = s::draw_text_outline_ext_a(kx2, y + 120, look, 2, kWhite, 1);
    prompts::DrawFrom(kx2 + w2 / 2 + 12, y + 120, lookPad, lookKey, player, 2);
}

TEST_F(RaceStart, EachWaitingPlayerIsAskedToStart) {
    hud_tank_test::Language language("controldrawgui", {});
    struct Case {
        const char* what;
        const char* mode;
        double round, rounds;
        std::vector<double> racestart;
        Banner banner;
        std::vector<int> players;   // asked, in drawing order
    };
    const Case cases[] = {
        {"nobody waiting", "farfaraway", 0, 5, {0, 0, 0, 0}, kNone, {}},
        {"a waiting player past the player count", "farfaraway", 0, 5, {0, 0, 0, 1}, kNone, {}},
        {"the opening round, the keyboard player", "farfaraway", 0, 5, {1, 0, 0, 0}, kFirstLook, {0}},
        {"the last round, a pad player", "farfaraway", 5, 5, {0, 1, 0, 0}, kLastChance, {1}},
        {"a middle round: no banner", "farfaraway", 2, 5, {0, 0, 1, 0}, kNone, {2}},
        {"a match of no rounds opens in its last", "farfaraway", 0, 0, {0, 0, 1, 0}, kBoth, {2}},
        {"two waiting: the later over the earlier", "farfaraway", 0, 5, {1, 1, 0, 0}, kFirstLook, {0, 1}},
        {"all together: the banners, no names", "alltogether", 0, 5, {1, 0, 1, 0}, kFirstLook, {}},
    };
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        global[g::current_gameround] = c.round;
        global[g::gamerounds] = c.rounds;
        global[g::racestart] = Value::Array(c.racestart[0], c.racestart[1], c.racestart[2], c.racestart[3]);
        std::vector<uint8_t> screen = Screen();
        std::vector<uint8_t> expected = Alone([&] {
            for (int p = 0; p < 3; ++p) {
                if (c.racestart[p] != 1) continue;
                ExpectedBanners(c.banner);
                for (int asked : c.players)
                    if (asked == p) ExpectedPlayer(p, Value(global[g::playername][p]).Text(), "press ");
            }
            RaceClock();
        });
        EXPECT_TRUE(screen == expected) << c.what << ": " << screen.size() << " and " << expected.size() << " bytes";
    }
}

// The records tell the players' devices apart: the same rows drawn with the other player's
// glyphs differ.
TEST_F(RaceStart, EachPlayerSeesTheGlyphsOfTheirOwnDevice) {
    hud_tank_test::Language language("controldrawgui", {});
    global[g::racestart] = Value::Array(0, 1, 0, 0);
    std::vector<uint8_t> screen = Screen();
    std::vector<uint8_t> own = Alone([] {
        ExpectedPlayer(1, "bob", "press ");
        RaceClock();
    });
    std::vector<uint8_t> keyboards = Alone([] {
        ExpectedPlayer(0, "bob", "press ");
        RaceClock();
    });
    EXPECT_TRUE(screen == own);
    EXPECT_FALSE(screen == keyboards);
}

// In Japanese the start prompt is the glyph alone, 12 pixels right of the row's start, whatever
// the document says for "press"; other languages take their own words, with their blanks.
TEST_F(RaceStart, TheTextsByLanguage) {
    const Rows german = {{"press", "druecke"}, {"ready", "bereit?"}, {"lookwith", "schau dich um mit"},
                         {"look", "erster Blick"}};
    struct Case {
        const char* what;
        const char* file;
        Rows rows;
        const char* look;
        const char* press;
        const char* ready;
        const char* lookWith;
    };
    const Case cases[] = {
        {"Japanese, no document", "localization/Japanese.ini", {}, "first look", "", " ready?", "look around with "},
        {"Japanese with its own word", "localization/Japanese.ini", {{"press", "osu"}}, "first look", "", " ready?",
         "look around with "},
        {"English", "localization/English.ini", {}, "first look", "press ", " ready?", "look around with "},
        {"German", "localization/German.ini", german, "erster Blick", "druecke ", " bereit?", "schau dich um mit "},
    };
    global[g::current_gameround] = 0;
    global[g::racestart] = Value::Array(1, 0, 0, 0);
    for (const Case& c : cases) {
        hud_tank_test::Language language("controldrawgui", c.rows);
        global[g::locfile] = c.file;
        std::vector<uint8_t> screen = Screen();
        std::vector<uint8_t> expected = Alone([&] {
            s::draw_text_boxed_large_ext(kCentreX, 90, 0, c.look, kGreen, 0, 0);
            ExpectedPlayer(0, "ann", c.press, c.ready, c.lookWith);
            RaceClock();
        });
        EXPECT_TRUE(screen == expected) << c.what << ": " << screen.size() << " and " << expected.size() << " bytes";
    }
}

}  // namespace
}  // namespace hud_banner_test
