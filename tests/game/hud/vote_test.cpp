// The after-race vote panel, called as the controller's interface drawing calls it: the darkened
// GUI, the two labelled columns with their counts, and the prompt rows for the local devices, held
// against the rectangle, boxed-text, outlined-text and prompt routines called alone.
#include <string>

#include "hud_draw_room.h"
#include "tank_language.h"

namespace hud_test {
namespace {

constexpr double kPad = -1, kKeys = -2;   // draw_key's forced devices

class VotePanel : public HudDrawRoom {
protected:
    std::vector<uint8_t> Panel() { return AsControl([] { s::scr_draw_vote(kCentreX, kCentreY); }); }

    // What the panel should draw: under each label the prompt at y − 48 for device `upper` and the
    // one at y for `lower` (0: none).
    std::vector<uint8_t> Expected(const char* build, const char* race, const char* buildVotes,
                                  const char* raceVotes, double upper, double lower) {
        return Records([&] {
            s::scr_rectangle(0, 0, 1920, 1080, 0.8, 0);
            s::draw_text_boxed_large_ext(kCentreX - 340, kCentreY - 144, 0, build, kGreen, 0, 0);
            s::draw_text_outline_ext_a(kCentreX - 340, kCentreY + 50, buildVotes, 2, kGreen, 0);
            s::draw_text_boxed_large_ext(kCentreX + 340, kCentreY - 144, 0, race, kRed, 0, 0);
            s::draw_text_outline_ext_a(kCentreX + 340, kCentreY + 50, raceVotes, 2, kRed, 0);
            struct Column {
                double x;
                Value pad, key;
            };
            const Column columns[] = {
                {kCentreX - 340, global[g::gp_key_votebuild], global[g::kb_key_votebuild]},
                {kCentreX + 340, global[g::gp_key_voteretry], global[g::kb_key_voteretry]},
            };
            for (const Column& c : columns) {
                s::draw_key(c.x, kCentreY - 48, c.pad, c.key, 0, upper, 2, 0);
                if (lower != 0) s::draw_key(c.x, kCentreY, c.pad, c.key, 0, lower, 2, 0);
            }
        });
    }
};

TEST_F(VotePanel, ThePromptRowsFollowTheLocalDevices) {
    hud_tank_test::Language language("controldrawgui", {});
    struct Case {
        const char* what;
        double inputdevice;
        double upper, lower;   // the prompt at y − 48 and the one at y (0: none)
    };
    const Case cases[] = {
        {"keyboard and gamepads: the glyph over the key", 2, kPad, kKeys},
        {"gamepads only: one row of glyphs", 0, kPad, 0},
        {"the keyboard only, or no local player", 1, kKeys, 0},
        {"any other value shows the keyboard keys", 3, kKeys, 0},
    };
    at(control)[v::buildvote] = 0;
    at(control)[v::retryvote] = 0;
    for (const Case& c : cases) {
        global[g::inputdevice] = c.inputdevice;
        global[g::playerpause] = 0;
        std::vector<uint8_t> panel = Panel();
        EXPECT_EQ(global[g::playerpause], Value(1)) << c.what << ": the players stand still";
        EXPECT_FALSE(panel.empty()) << c.what;
        EXPECT_TRUE(panel == Expected("Build", "Race", "0", "0", c.upper, c.lower))
            << c.what << ": " << panel.size() << " bytes";
        // The records tell the rows apart.
        EXPECT_FALSE(panel == Expected("Build", "Race", "0", "0", c.upper == kPad ? kKeys : kPad, c.lower))
            << c.what;
    }
}

// The counts are whatever the vote bodies have counted, local and remote votes alike, drawn
// left-aligned under the centred labels; the labels come from the language document.
TEST_F(VotePanel, CountsAndTranslatedLabels) {
    global[g::inputdevice] = 1;
    at(control)[v::buildvote] = 3;
    at(control)[v::retryvote] = 1;
    {
        hud_tank_test::Language language("controldrawgui", {});
        std::vector<uint8_t> panel = Panel();
        EXPECT_TRUE(panel == Expected("Build", "Race", "3", "1", kKeys, 0));
        EXPECT_FALSE(panel == Expected("Build", "Race", "1", "3", kKeys, 0)) << "the counts are not swapped";
    }
    hud_tank_test::Language german("controldrawgui", {{"votebuild", "Bauen"}, {"voterace", "Rennen"}});
    std::vector<uint8_t> panel = Panel();
    EXPECT_TRUE(panel == Expected("Bauen", "Rennen", "3", "1", kKeys, 0));
}

}  // namespace
}  // namespace hud_test
