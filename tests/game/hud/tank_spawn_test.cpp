// The tank game's join screen on the recording device: the banner and the two control lines draw
// exactly what the outlined-text and prompt routines draw when called alone with the expected
// texts, places, sizes and alignments, with and without a language document and gamepads.
#include <string>
#include <vector>

#include "controls/prompts.h"
#include "game/gui/drawn_boxes.h"
#include "game/course/join_room.h"
#include "tank_draw_records.h"
#include "tank_language.h"

namespace hud_tank_test {
namespace {

using namespace tsl;
using Rows = std::vector<Language::Row>;

constexpr double kWhite = 16777215;
constexpr double kCentreX = 960;    // half the 1920-wide GUI
constexpr double kHelpY = 1000;     // 80 above the foot of the 1080-high GUI
const char* const kJoin = "JOIN THE GAME! PRESS ANY KEY";
const char* const kGoal = "DESTROY THE OTHER TANKS!";

class TankJoinScreen : public course_test::JoinRoom {
protected:
    void SetUp() override {
        JoinRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(b::display_get_gui_width(), Value(1920));
        ASSERT_EQ(b::display_get_gui_height(), Value(1080));
        global[g::tankgame] = 1;
    }
    void TearDown() override {
        global[g::tankgame] = 0;
        b::draw_set_valign(0);
        JoinRoom::TearDown();
    }
    std::vector<uint8_t> Banner(double freeDevices) {
        return Drawn([&] { TSL_WITH(spawn) { s::scr_gui_tankgame_spawn(freeDevices); } });
    }
    std::vector<uint8_t> Help() {
        return Drawn([&] { TSL_WITH(spawn) { s::scr_tankgame_control_help(); } });
    }
};

// The banner as the outlined-text routine draws it alone: the invitation (when given) at the top,
// the goal under it, both centred on the GUI in white.
void ExpectedBanner(const char* join, double joinSize, const char* goal, double valign) {
    if (join) s::draw_text_outline_ext_a(kCentreX, 30, join, joinSize, kWhite, 1, valign, 1);
    s::draw_text_outline_ext_a(kCentreX, 130, goal, 2, kWhite, 1, valign, 1);
}

TEST_F(TankJoinScreen, TheBannerInvitesWhileADeviceIsFree) {
    const Rows translated = {{"Join the game! press any key.", "press a key and join the tank fight"},
                             {"Destroy the other tanks!", "zerstoert die anderen Panzer!"}};
    const Rows longer = {{"Join the game! press any key.", "press a key and join the tank fights"}};
    struct Case {
        const char* what;
        double freeDevices;
        Rows rows;
        double valign;
        const char* join;   // null: no invitation
        double joinSize;
        const char* goal;
    };
    const Case cases[] = {
        {"one free device, no language document", 1, {}, 0, kJoin, 3, kGoal},
        {"three free devices, the caller's middle alignment", 3, {}, 1, kJoin, 3, kGoal},
        {"the caller's bottom alignment", 1, {}, 2, kJoin, 3, kGoal},
        {"no free device", 0, {}, 0, nullptr, 0, kGoal},
        {"a count below zero", -1, {}, 0, nullptr, 0, kGoal},
        {"a translation of 35 characters stays large", 1, translated, 0, "PRESS A KEY AND JOIN THE TANK FIGHT", 3,
         "ZERSTOERT DIE ANDEREN PANZER!"},
        {"a translation of 36 characters", 1, longer, 0, "PRESS A KEY AND JOIN THE TANK FIGHTS", 2, kGoal},
        // The invitation's key ends with a full stop, its default does not: a row under the
        // default's wording is not the invitation's.
        {"a row under the default's wording", 1, {{"Join the game! press any key", "wrong row"}}, 0, kJoin, 3, kGoal},
    };
    for (const Case& c : cases) {
        Language language("playerspawn_new", c.rows);
        b::draw_set_valign(c.valign);
        std::vector<uint8_t> banner = Banner(c.freeDevices);
        EXPECT_EQ(b::draw_get_valign(), Value(c.valign)) << c.what << ": the alignment is given back";
        std::vector<uint8_t> expected = Drawn([&] { ExpectedBanner(c.join, c.joinSize, c.goal, c.valign); });
        EXPECT_FALSE(banner.empty()) << c.what;
        EXPECT_TRUE(banner == expected) << c.what << ": " << banner.size() << " and " << expected.size() << " bytes";
        if (c.join) {
            // The records tell the invitation's sizes apart.
            std::vector<uint8_t> resized = Drawn([&] { ExpectedBanner(c.join, 5 - c.joinSize, c.goal, c.valign); });
            EXPECT_FALSE(resized == banner) << c.what;
        }
    }
}

// The control lines as the routines draw them alone, worked out from the label widths in the
// normal font and the widths the labels and prompts really take at the prompt size. Each prompt
// stands from its x; the keyboard's cap under a pad glyph 36 pixels right of the glyph's centre.
void ExpectedHelp(const char* aim, const char* shoot, bool pads, double valign) {
    const Value uiPad = global[g::gp_axis_uihor], uiKey = global[g::kb_key_uiright];
    const Value shotPad = global[g::gp_key_tankshoot], shotKey = global[g::kb_key_tankshoot];
    const double device = pads ? -1 : -2;

    // The keyboard turns the barrel with the menu's left and right keys: a cap each.
    const Value left = global[g::kb_key_uileft];
    auto aimKeys = [&](const Value& x, const Value& y) {
        prompts::DrawKeyCapFrom(x, y, left, 2);
        prompts::DrawKeyCapFrom(x + prompts::KeyCapAdvance(left), y, uiKey, 2);
    };
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    Value keysWidth = prompts::KeyCapAdvance(left) + prompts::KeyCapAdvance(uiKey);
    Value aimLeft = Value(kCentreX) - b::string_width(aim) - (keysWidth + 12) / 2;
    Value aimEnd = aimLeft + s::draw_text_outline_ext_a(aimLeft, kHelpY, aim, 2, kWhite, 1, valign, 1) / 2;
    if (pads) {
        prompts::DrawFrom(aimEnd + 12, kHelpY, uiPad, uiKey, device, 2);
        aimKeys(aimEnd + 80, kHelpY + 30);
    } else {
        aimKeys(aimEnd + 12, kHelpY);
    }

    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    Value shootX = Value(kCentreX) + b::string_width(shoot) + s::key_width(shotPad, shotKey, 0, 2) + 12;
    Value shootEnd = shootX + s::draw_text_outline_ext_a(shootX, kHelpY, shoot, 2, kWhite, 1, valign, 1) / 2;
    prompts::DrawFrom(shootEnd + 12, kHelpY, shotPad, shotKey, device, 2);
    if (pads) prompts::DrawFrom(shootEnd + 80, kHelpY + 30, shotPad, shotKey, -2, 2);
}

// The desktop build's os_type cannot change here, so the console's layout (gamepad buttons only,
// the aim line's two buttons joined by "-") is not reached.
TEST_F(TankJoinScreen, TheControlLinesFollowTheGamepads) {
    const Rows german = {{"Aim:", "Kanone ausrichten mit dem Stick:"}, {"Shoot:", "Feuer:"}};
    struct Case {
        const char* what;
        double gamepads;
        Rows rows;
        double valign;
        const char* aim;
        const char* shoot;
        double drawcontrol;
    };
    const Case cases[] = {
        {"keyboard only, no language document", 0, {}, 0, "Aim canon:", "Shoot:", 2},
        {"two gamepads: the keyboard's prompts under the pads'", 2, {}, 0, "Aim canon:", "Shoot:", 1},
        {"one gamepad, the caller's middle alignment", 1, {}, 1, "Aim canon:", "Shoot:", 1},
        {"long translated labels push the lines outwards", 1, german, 0, "Kanone ausrichten mit dem Stick:", "Feuer:",
         1},
        // The aim label's key is "Aim:", not its default.
        {"a row under the aim default's wording", 0, {{"Aim canon:", "wrong row"}}, 0, "Aim canon:", "Shoot:", 2},
    };
    for (const Case& c : cases) {
        Language language("playerspawn_new", c.rows);
        at(spawn)[v::gpcount] = c.gamepads;
        at(spawn)[v::drawcontrol] = 7;
        b::draw_set_valign(c.valign);
        std::vector<uint8_t> help = Help();
        EXPECT_EQ(at(spawn)[v::drawcontrol], Value(c.drawcontrol)) << c.what;
        EXPECT_EQ(b::draw_get_valign(), Value(c.valign)) << c.what << ": the alignment is given back";
        std::vector<uint8_t> expected = Drawn([&] { ExpectedHelp(c.aim, c.shoot, c.gamepads > 0, c.valign); });
        EXPECT_FALSE(help.empty()) << c.what;
        EXPECT_TRUE(help == expected) << c.what << ": " << help.size() << " and " << expected.size() << " bytes";
        // The records tell the layouts apart.
        std::vector<uint8_t> other = Drawn([&] { ExpectedHelp(c.aim, c.shoot, c.gamepads == 0, c.valign); });
        EXPECT_FALSE(other == help) << c.what;
    }
}

// The keyboard's aim prompt names the two keys that turn the barrel, the menu's left and right,
// whatever they are bound to: no arrow-keys glyph (all four arrows) and no up or down key.
TEST_F(TankJoinScreen, TheKeyboardsAimPromptShowsTheTwoKeysThatTurnTheBarrel) {
    Language language("playerspawn_new", {});
    constexpr double kKeyCap = 494, kArrows = 495;
    const Value left = global[g::kb_key_uileft], right = global[g::kb_key_uiright];
    const Value up = global[g::kb_key_uiup], down = global[g::kb_key_uidown];
    struct Case {
        const char* what;
        double gamepads;
        double left, right, up, down;
        std::vector<std::string> caps;   // the aim line's caps, left to right
    };
    const Case cases[] = {
        {"the arrow keys, keyboard only", 0, 37, 39, 38, 40, {"Left", "Right"}},
        {"the arrow keys under a pad's stick", 1, 37, 39, 38, 40, {"Left", "Right"}},
        {"remapped to J and L", 0, 74, 76, 73, 75, {"J", "L"}},
    };
    for (const Case& c : cases) {
        global[g::kb_key_uileft] = c.left;
        global[g::kb_key_uiright] = c.right;
        global[g::kb_key_uiup] = c.up;
        global[g::kb_key_uidown] = c.down;
        at(spawn)[v::gpcount] = c.gamepads;
        std::vector<gui_test::DrawnBox> caps, texts, arrows;
        {
            gui_test::DrawnBoxes drawn;
            TSL_WITH(spawn) { s::scr_tankgame_control_help(); }
            caps = drawn.SpritesOf({kKeyCap});
            arrows = drawn.SpritesOf({kArrows});
            texts = drawn.Texts();
        }
        EXPECT_TRUE(arrows.empty()) << c.what << ": the four arrows' glyph";

        // The aim line's caps lie left of the shoot label, the shoot line's right of it.
        double shootLeft = kCentreX * 2;
        for (const gui_test::DrawnBox& t : texts)
            if (t.text == "Shoot:") shootLeft = t.left;
        std::vector<std::string> aimCaps;
        for (const gui_test::DrawnBox& cap : caps) {
            if (cap.right >= shootLeft) continue;
            std::string label;
            for (const gui_test::DrawnBox& t : texts)
                if ((t.left + t.right) / 2 > cap.left && (t.left + t.right) / 2 < cap.right && t.Meets(cap))
                    label = t.text;
            aimCaps.push_back(label);
        }
        EXPECT_EQ(aimCaps, c.caps) << c.what;
        for (size_t i = 1; i < caps.size(); ++i)
            EXPECT_FALSE(caps[i].Meets(caps[i - 1], 1)) << c.what << ": caps " << i - 1 << " and " << i << " overlap";
    }
    global[g::kb_key_uileft] = left;
    global[g::kb_key_uiright] = right;
    global[g::kb_key_uiup] = up;
    global[g::kb_key_uidown] = down;
}

// The join point in the tank game: the banner over the empty slots, one for every device still
// free (the join screen hands a device out with each), always at the same place, then the control
// lines once.
TEST_F(TankJoinScreen, TheJoinPointDrawsTheBannerWhileADeviceIsFree) {
    Language language("playerspawn_new", {});
    struct Case {
        const char* what;
        bool keyboardPlayer;   // a local player on the keyboard in slot 0
        int banners;
    };
    const Case cases[] = {
        {"four empty slots and the keyboard free", false, 1},
        {"the keyboard taken in slot 0: no device left", true, 0},
    };
    for (const Case& c : cases) {
        if (c.keyboardPlayer) Join(0, 600, 900);
        std::vector<uint8_t> screen = Drawn([&] { TSL_WITH(spawn) { b::event_perform(k::ev_draw, 64); } });
        EXPECT_EQ(at(spawn)[v::gpcount], Value(0)) << c.what;
        EXPECT_EQ(at(spawn)[v::drawcontrol], Value(2)) << c.what;
        std::vector<uint8_t> expected = Drawn([&] {
            for (int i = 0; i < c.banners; ++i) ExpectedBanner(kJoin, 3, kGoal, 0);
            ExpectedHelp("Aim canon:", "Shoot:", false, 0);
        });
        EXPECT_TRUE(screen == expected) << c.what << ": " << screen.size() << " and " << expected.size() << " bytes";
    }
}

// A gamepad plugged in shows at the next draw: the pads' prompts join the keyboard's, and a second
// banner comes for the second free device; pulled out, the lines go back to the keyboard's alone.
TEST_F(TankJoinScreen, AGamepadPluggedInChangesTheLinesAtOnce) {
    Language language("playerspawn_new", {});
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    // The frames that take the pad in are no battle: a battle's step would look for a winner.
    global[g::tankgame] = 0;
    game.Step(1);
    global[g::tankgame] = 1;
    std::vector<uint8_t> screen = Drawn([&] { TSL_WITH(spawn) { b::event_perform(k::ev_draw, 64); } });
    EXPECT_EQ(at(spawn)[v::gpcount], Value(1));
    EXPECT_EQ(at(spawn)[v::drawcontrol], Value(1));
    std::vector<uint8_t> expected = Drawn([&] {
        for (int i = 0; i < 2; ++i) ExpectedBanner(kJoin, 3, kGoal, 0);
        ExpectedHelp("Aim canon:", "Shoot:", true, 0);
    });
    EXPECT_TRUE(screen == expected) << screen.size() << " and " << expected.size() << " bytes";

    global[g::tankgame] = 0;
    game.DetachPad(pad);
    game.Step(1);
    global[g::tankgame] = 1;
    screen = Drawn([&] { TSL_WITH(spawn) { b::event_perform(k::ev_draw, 64); } });
    EXPECT_EQ(at(spawn)[v::gpcount], Value(0));
    EXPECT_EQ(at(spawn)[v::drawcontrol], Value(2));
    expected = Drawn([&] {
        ExpectedBanner(kJoin, 3, kGoal, 0);
        ExpectedHelp("Aim canon:", "Shoot:", false, 0);
    });
    EXPECT_TRUE(screen == expected) << screen.size() << " and " << expected.size() << " bytes";
}

}  // namespace
}  // namespace hud_tank_test
