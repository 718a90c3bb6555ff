// The inventory help line on the recording device: each state's strip against the same glyphs,
// texts and icons drawn alone with the arguments the strip should give them.
#include <functional>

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
                    case Element::kGlyph: cx += s::draw_key(cx, y, global[e.pad], global[e.key], 0, 0, 2, -1); break;
                    case Element::kText: cx += s::draw_text_outline_ext_a(cx, y, e.text, 2, 16777215, -1); break;
                    case Element::kGap: cx += e.n; break;
                    case Element::kIcon:
                        b::draw_sprite_ext(global[g::spcico][global[g::fntid]], e.n, cx, y, 1, 1, 0, 16777215, 1);
                        break;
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
        {"ramp: 2, the flip glyph 68 after the rotate glyph", 1, 0, 2, 0, 0,
         {place, T("place"), Gap(12), rotate, I(1), Gap(68), flip, I(0)}},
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
        if (c.kind >= 0) ASSERT_EQ(global[g::parthelptxt][c.cat][c.part], Value(c.kind));
        Hold(c.cat, c.part);
        at(panel)[v::shop] = c.shop;
        at(panel)[v::buying] = c.buying;
        at(panel)[v::selling] = c.buying ? 0 : 1;
        std::vector<uint8_t> expected = Expected(c.strip);
        EXPECT_EQ(Drawn(), expected);
        if (!c.strip.empty()) EXPECT_FALSE(expected.empty());
    }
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
