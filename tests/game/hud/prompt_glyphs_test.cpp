// The prompts that put a control's glyph after a text, read as drawn boxes: the campaign's start
// prompt, done prompt and rebuild choice, the build clock's done prompt, the party's start prompt, the shop's exit sign, the tank
// join screen's control lines and the tutorials' hold prompt. For a keyboard player, a pad player
// and a pad player beside a keyboard, every glyph and key cap stands clear of the texts of its own
// line and of the other glyphs, inside the GUI's width and under its top; the build clock's done
// prompt too. A pad glyph hangs from its centre at the
// height of a text's top, so a text is of the glyph's line when its top or its middle lies within
// the glyph's height.
#include <functional>
#include <string>
#include <vector>

#include "game/gui/drawn_boxes.h"
#include "hud_draw_room.h"
#include "tank_language.h"
#include "tutorials/help.h"

namespace hud_test {
namespace {

constexpr double kKeyCap = 494, kArrows = 495;

class PromptGlyphs : public HudDrawRoom {
protected:
    void SetUp() override {
        HudDrawRoom::SetUp();
        if (HasFatalFailure()) return;
        Helicopters(1);
    }
    // The controller's campaign screens in one state: a player waiting at the start, the build
    // clock running or the rebuild choice open.
    void Campaign(double racestart, double build, double buildchoice) {
        global[g::racestart] = Value::Array(racestart, 0, 0, 0);
        auto c = at(control);
        c[v::race] = 0;
        c[v::build] = build;
        c[v::turntime] = 60;
        c[v::buildstart] = 0;
        c[v::firstbuildstart] = 0;
        c[v::buildchoice] = buildchoice;
        c[v::tryagain] = 0;
        TSL_WITH(control) { s::scr_gui_sp_campaign(); }
        global[g::racestart] = Value::Array(0, 0, 0, 0);
        c[v::build] = 0;
        c[v::buildchoice] = 0;
    }
};

TEST_F(PromptGlyphs, EachGlyphStandsClearOfTheTextsOnEveryDevice) {
    hud_tank_test::Language language("controldrawgui", {});
    global[g::current_gameround] = 1;
    global[g::gamerounds] = 5;
    global[g::sp_lives] = 3;
    global[g::current_splevel] = 1;
    global[g::gamemode] = "farfaraway";
    const Value heli = global[g::player][0];

    struct Device {
        const char* name;
        double pad, inputdevice, gpcount;
    };
    const Device devices[] = {
        {"keyboard", players_test::kKeyboard, 1, 0},
        {"pad", 0, 0, 1},
        {"pad beside a keyboard", 0, 2, 1},
    };
    struct Case {
        const char* name;
        std::vector<std::string> texts;   // the texts the glyphs follow
        size_t glyphs[3];                 // glyphs and caps drawn, by device
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"the campaign's start prompt", {"press", "look around with", "zoom camera"}, {3, 3, 3},
         [&] { Campaign(1, 0, 0); }},
        {"the campaign's done prompt", {"done building? hold"}, {1, 1, 2}, [&] { Campaign(0, 1, 0); }},
        {"the campaign's rebuild choice", {"rebuild track"}, {1, 1, 1}, [&] { Campaign(0, 0, 1); }},
        // The match's build clock, the party's and the tank game's, over the top of the GUI.
        {"the build clock's done prompt", {"done building? hold"}, {1, 1, 2},
         [&] {
             auto c = at(control);
             c[v::build] = 1;
             c[v::buildstart] = 0;
             c[v::turntime] = 20;
             TSL_WITH(control) { s::scr_gui_build_time(); }
             c[v::build] = 0;
         }},
        {"the party's start prompt", {"press", "look around with"}, {2, 2, 2},
         [&] {
             global[g::racestart] = Value::Array(1, 0, 0, 0);
             s::scr_gui_racestart(kCentreX, 500);
             global[g::racestart] = Value::Array(0, 0, 0, 0);
         }},
        {"the shop's exit sign", {"Exit shop"}, {1, 1, 1},
         [&] {
             at(heli)[v::shop] = 1;
             Value sign = b::instance_create_layer(Var(heli, v::x), Var(heli, v::y), "foreground", o::obj_shop_indicator);
             at(sign)[v::pl] = 0;
             at(sign)[v::go] = 1;
             Perform(sign, k::ev_draw, 64);
             b::instance_destroy(sign);
             at(heli)[v::shop] = 0;
         }},
        {"the tank join screen's aim and shoot lines", {"Aim canon:", "Shoot:"}, {3, 5, 5},
         [&] { TSL_WITH(control) { s::scr_tankgame_control_help(); } }},
        {"the tutorials' hold prompt", {"Hold"}, {1, 1, 1},
         [&] { tutorials::HoldPrompt(kCentreX, 400, global[g::gp_key_cardone], global[g::kb_key_cardone],
                                     "startbuildhint2", "Hold "); }},
    };
    const std::set<double> glyphSprites = {468, 469, 470, 471, 472, 473, 474, kKeyCap, kArrows};
    const Value shopColour = global[g::shopcol];
    for (size_t d = 0; d < 3; ++d) {
        const Device& device = devices[d];
        global[g::playerpad][0] = device.pad;
        global[g::inputdevice] = device.inputdevice;
        at(control)[v::gpcount] = device.gpcount;
        // A text met a third time at one place in one colour is replayed from its kept ring, past
        // the reader: the texts some prompts draw wherever the device is are shaded apart.
        global[g::shopcol] = shopColour + d;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(device.name) + ": " + c.name);
            std::vector<gui_test::DrawnBox> texts, glyphs;
            {
                gui_test::DrawnBoxes drawn;
                b::draw_set_font(global[g::fnt][global[g::fntid]]);
                b::draw_set_halign(0);
                b::draw_set_valign(0);
                c.draw();
                std::vector<gui_test::DrawnBox> caps = drawn.SpritesOf({kKeyCap});
                // A cap's label and the arrows drawn on it are the cap's own.
                auto onCap = [&](const gui_test::DrawnBox& b) {
                    for (const gui_test::DrawnBox& cap : caps)
                        if (b.sprite != kKeyCap && (b.left + b.right) / 2 > cap.left &&
                            (b.left + b.right) / 2 < cap.right && b.Meets(cap))
                            return true;
                    return false;
                };
                for (const gui_test::DrawnBox& t : drawn.Texts())
                    if (!onCap(t)) texts.push_back(t);
                for (const gui_test::DrawnBox& g : drawn.SpritesOf(glyphSprites))
                    if (!onCap(g)) glyphs.push_back(g);
            }
            b::draw_set_halign(0);
            b::draw_set_valign(0);
            for (const std::string& text : c.texts) {
                bool found = false;
                for (const gui_test::DrawnBox& t : texts) found = found || t.text.find(text) != std::string::npos;
                EXPECT_TRUE(found) << "\"" << text << "\" drawn";
            }
            EXPECT_EQ(glyphs.size(), c.glyphs[d]);
            for (size_t i = 0; i < glyphs.size(); ++i) {
                EXPECT_GE(glyphs[i].left, 0) << glyphs[i].Name() << " left of the GUI";
                EXPECT_LE(glyphs[i].right, 1920) << glyphs[i].Name() << " right of the GUI";
                EXPECT_GE(glyphs[i].top, 0) << glyphs[i].Name() << " over the GUI's top";
                auto within = [&](double y) { return y >= glyphs[i].top && y <= glyphs[i].bottom; };
                for (const gui_test::DrawnBox& t : texts)
                    if (within(t.top) || within((t.top + t.bottom) / 2)) {
                        EXPECT_FALSE(glyphs[i].Meets(t, 1)) << glyphs[i].Name() << " over " << t.Name();
                    }
                for (size_t j = i + 1; j < glyphs.size(); ++j)
                    EXPECT_FALSE(glyphs[i].Meets(glyphs[j], 1)) << glyphs[i].Name() << " over " << glyphs[j].Name();
            }
        }
    }
    global[g::shopcol] = shopColour;
    global[g::playerpad][0] = players_test::kKeyboard;
}

}  // namespace
}  // namespace hud_test
