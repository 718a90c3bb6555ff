// The inventory help line on the recording device: each state's strip against the same glyphs,
// texts and icons drawn alone with the arguments the strip should give them.
#include <functional>

#include "controls/prompts.h"
#include "game/gui/drawn_boxes.h"
#include "graphics/batch.h"
#include "graphics/null/recording_device.h"
#include "panel_room.h"

namespace shop_test {
namespace {

// One element of an expected strip.
struct Element {
    enum Kind { kGlyph, kText, kGap, kIcon } kind;
    GlobalId pad{}, key{};
    const char* text = nullptr;
    double n = 0;
};
Element G(GlobalId pad, GlobalId key) { return {Element::kGlyph, pad, key, nullptr, 0}; }
Element T(const char* text) { return {Element::kText, {}, {}, text, 0}; }
Element Gap(double n) { return {Element::kGap, {}, {}, nullptr, n}; }
Element I(int frame) { return {Element::kIcon, {}, {}, nullptr, (double)frame}; }

class HelpLine : public PanelRoom {
protected:
    void SetUp() override {
        PanelRoom::SetUp();
        Helicopters(1);
        panel = Panel(0);
        global[g::draw_info] = 1;
        device = RecordingDevice_Get();
        ASSERT_NE(device, nullptr);
    }

    std::vector<uint8_t> Record(const std::function<void()>& draw) {
        b::draw_set_colour(16777215);
        b::draw_set_alpha(1);
        b::draw_set_halign(0);
        b::draw_set_valign(0);
        device->SetRecording(true);
        device->ClearRecords();
        draw();
        GR_Batch_Flush();
        std::vector<uint8_t> bytes = device->VertexBytes();
        device->SetRecording(false);
        return bytes;
    }
    std::vector<uint8_t> Drawn() {
        return Record([&] { TSL_WITH(panel) { s::scr_gui_inv_helptext(); } });
    }
    // The strip drawn alone from the panel's corner: x + 12, y - 22.
    std::vector<uint8_t> Expected(const std::vector<Element>& strip) {
        return Record([&] {
            Value cx = Var(panel, v::x) + 12, y = Var(panel, v::y) - 22;
            for (const Element& e : strip) {
                switch (e.kind) {
                    case Element::kGlyph: cx += prompts::DrawFrom(cx, y, global[e.pad], global[e.key], 0, 2); break;
                    case Element::kText: cx += s::draw_text_outline_ext_a(cx, y, e.text, 2, 16777215, -1); break;
                    case Element::kGap: cx += e.n; break;
                    case Element::kIcon: {
                        Value icon = global[g::spcico][global[g::fntid]];
                        b::draw_sprite_ext(icon, e.n, cx + b::sprite_get_xoffset(icon), y, 1, 1, 0, 16777215, 1);
                        cx += 68;
                        break;
                    }
                }
            }
        });
    }
    void Hold(double cat, double part) {
        at(panel)[v::partchosen] = 1;
        at(panel)[v::cat] = cat;
        at(panel)[v::part] = part;
    }

    Value panel;
    RecordingDevice* device = nullptr;
};

TEST_F(HelpLine, OneStripForEachState) {
    const Element place = G(g::gp_key_place, g::kb_key_place), rotate = G(g::gp_key_rotate, g::kb_key_rotate),
                  flip = G(g::gp_key_flip, g::kb_key_flip), confirm = G(g::gp_key_confirm, g::kb_key_confirm),
                  select = G(g::gp_axis_uihor, g::kb_key_uiright);
    struct Case {
        const char* name;
        double cat, part;   // the part in hand, 99 for none
        int kind;           // its help kind as the catalogue gives it (-1: not checked)
        double shop, buying;
        std::vector<Element> strip;
    };
    const Case cases[] = {
        {"nothing in hand", 99, 99, -1, 0, 0, {confirm, T("choose"), Gap(12), select, T("select")}},
        {"shop, buying", 99, 99, -1, 1, 1, {confirm, T("buy"), Gap(12), select, T("select")}},
        {"shop, selling", 99, 99, -1, 1, 0, {confirm, T("sell"), Gap(12), select, T("select")}},
        {"glass block: 0", 0, 5, 0, 0, 0, {place, T("place")}},
        {"platform: 1", 0, 0, 1, 0, 0, {place, T("place"), Gap(12), rotate, I(1)}},
        {"ramp: 2, the flip glyph 68 after the rotate icon", 1, 0, 2, 0, 0,
         {place, T("place"), Gap(12), rotate, I(1), flip, I(0)}},
        {"football: 3", 4, 4, 3, 0, 0, {place, T("deploy")}},
        {"barbecue: 4", 4, 0, 4, 0, 0, {place, T("drop")}},
        {"hand of god: 5", 5, 2, 5, 0, 0, {place, T("pick up")}},
        {"magic wand: 6", 5, 1, 6, 0, 0, {place, T("use")}},
        {"saw: 7", 5, 3, 7, 0, 0, {place, T("to saw (hold)")}},
        {"flipper: 8", 2, 3, 8, 0, 0, {place, T("place"), Gap(12), flip, I(0)}},
        {"a part in hand in the shop", 1, 0, 2, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind >= 0) {
            ASSERT_EQ(global[g::parthelptxt][c.cat][c.part], Value(c.kind));
        }
        Hold(c.cat, c.part);
        at(panel)[v::shop] = c.shop;
        at(panel)[v::buying] = c.buying;
        at(panel)[v::selling] = c.buying ? 0 : 1;
        std::vector<uint8_t> expected = Expected(c.strip);
        EXPECT_EQ(Drawn(), expected);
        if (!c.strip.empty()) {
            EXPECT_FALSE(expected.empty());
        }
    }
}

// Each glyph, cap, icon and word of the strip stands clear of the others and inside the player's
// panel, for a keyboard player (key caps and mouse glyphs) and a pad player (every prompt a glyph
// hanging from its centre, which put half of each over the word before it and the first left of
// the panel).
TEST_F(HelpLine, EachElementStandsClearOfTheOthersOnEitherDevice) {
    struct Case {
        const char* name;
        double cat, part, shop, buying;
        size_t elements;   // glyphs, caps, icons and words drawn
    };
    const Case cases[] = {
        {"nothing in hand", 99, 99, 0, 0, 4},  {"shop, buying", 99, 99, 1, 1, 4},
        {"platform: 1", 0, 0, 0, 0, 4},        {"ramp: 2", 1, 0, 0, 0, 6},
        {"flipper: 8", 2, 3, 0, 0, 4},         {"saw: 7", 5, 3, 0, 0, 2},
    };
    constexpr double kKeyCap = 494;
    const Value device = global[g::playerpad][0];
    const Value x = Var(panel, v::x);
    int drawn = 0;
    for (double pad : {double(kKeyboard), 0.0}) {
        global[g::playerpad][0] = pad;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pad == kKeyboard ? "keyboard, " : "pad, ") + c.name);
            // An outlined text met again at one place is replayed from its kept ring, past the
            // reader: each strip is drawn from a place of its own.
            const double left = x.Real() + 0.37 * ++drawn;
            at(panel)[v::x] = left;
            Hold(c.cat, c.part);
            at(panel)[v::shop] = c.shop;
            at(panel)[v::buying] = c.buying;
            at(panel)[v::selling] = c.buying ? 0 : 1;
            std::vector<gui_test::DrawnBox> strip;
            {
                gui_test::DrawnBoxes drawn;
                TSL_WITH(panel) { s::scr_gui_inv_helptext(); }
                std::vector<gui_test::DrawnBox> all = drawn.Texts(), caps = drawn.SpritesOf({kKeyCap});
                all.insert(all.end(), drawn.sprites.begin(), drawn.sprites.end());
                // A cap's label and the arrows glyph drawn on it are the cap's own.
                for (const gui_test::DrawnBox& b : all) {
                    bool onCap = false;
                    for (const gui_test::DrawnBox& cap : caps)
                        onCap = onCap || (b.sprite != kKeyCap && (b.left + b.right) / 2 > cap.left &&
                                          (b.left + b.right) / 2 < cap.right);
                    if (!onCap) strip.push_back(b);
                }
            }
            EXPECT_EQ(strip.size(), c.elements) << [&] { std::string o; for (auto& b : strip) o += b.Name() + " "; return o; }();
            for (size_t i = 0; i < strip.size(); ++i) {
                EXPECT_GE(strip[i].left, left) << strip[i].Name() << " left of the panel";
                for (size_t j = i + 1; j < strip.size(); ++j)
                    EXPECT_FALSE(strip[i].Meets(strip[j], 1)) << strip[i].Name() << " over " << strip[j].Name();
            }
        }
    }
    global[g::playerpad][0] = device;
    at(panel)[v::x] = x;
}

// With the information off nothing is drawn, but the words are still looked up; a help kind the
// strip does not know draws nothing.
TEST_F(HelpLine, NothingWithTheInformationOffOrAnUnknownKind) {
    global[g::draw_info] = -1;
    at(panel)[v::helptxt] = 0;
    EXPECT_TRUE(Drawn().empty());
    const char* words[] = {"place", "place", "place", "deploy", "drop", "pick up", "use", "to saw (hold)"};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(Value(at(panel)[v::helptxt][k]), Value(words[k])) << k;

    global[g::draw_info] = 1;
    Value was = global[g::parthelptxt][0][0];
    global[g::parthelptxt][0][0] = 9;
    Hold(0, 0);
    EXPECT_TRUE(Drawn().empty());
    global[g::parthelptxt][0][0] = was;
    Hold(42, 0);
    EXPECT_TRUE(Drawn().empty()) << "a category the catalogue lacks";
}

}  // namespace
}  // namespace shop_test
