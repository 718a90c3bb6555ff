// The panel's info line on the recording device: each state of the shop and the inventory draws
// exactly what the outlined-text routine draws when called alone with the line's texts, colours
// and places (the right-hand group ending at x + 460).
#include <functional>

#include "graphics/batch.h"
#include "graphics/null/recording_device.h"
#include "shop_room.h"

namespace shop_test {
namespace {

// The test checks kWarning and kShopBlue against the game's own globals before it relies on them
// for the expected drawing.
constexpr double kWhite = 16777215, kWarning = 4481510, kShopBlue = 15773184;
constexpr double kX = 100, kY = 50;

// The fixture pins what the line depends on, the panel's place and the part's name, and Drawn
// turns a drawing call into bytes. The test compares two such captures: the game's routine and the
// same texts drawn by hand.
class ShopInfoLine : public ShopRoom {
protected:
    void SetUp() override {
        ShopRoom::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the room is used.
        if (HasFatalFailure()) return;
        Player(0, 120);
        // The panel's own step would slide it towards its usual place, so the test body draws
        // without running a frame after this.
        Hud(0)[v::x] = kX;
        Hud(0)[v::y] = kY;
        global[g::partinfo][1][2] = "Ramp";
        device = RecordingDevice_Get();
        // Drawn uses the pointer unchecked.
        ASSERT_NE(device, nullptr);
    }
    // The vertices of what `draw` draws.
    std::vector<uint8_t> Drawn(const std::function<void()>& draw) {
        // Whatever was batched earlier goes out before recording starts, or its vertices would
        // count as drawn by `draw`. The second flush pushes out what `draw` left in the batch
        // before the bytes are read.
        GR_Batch_Flush();
        device->SetRecording(true);
        device->ClearRecords();
        draw();
        GR_Batch_Flush();
        std::vector<uint8_t> bytes = device->VertexBytes();
        device->SetRecording(false);
        return bytes;
    }
    RecordingDevice* device = nullptr;
};

TEST_F(ShopInfoLine, EachStateDrawsItsTextsInTheirColours) {
    EXPECT_EQ(Value(global[g::colour][2]), Value(kWarning));
    EXPECT_EQ(Value(global[g::shopcol]), Value(kShopBlue));
    const Value lockedBefore = global[g::part_locked][1][2];
    struct Case {
        const char* what;
        // Runs on top of the state that the loop resets, so a row sets only what differs from it.
        std::function<void()> set;
        const char* info;
        double infoColour;
        const char* price;   // null: no price and no "/"
        const char* points;
        double pointsColour;
    };
    // Buying and selling are separate flags that have to be set as opposites.
    auto buy = [] {
        Hud(0)[v::shop] = 1;
        Hud(0)[v::buying] = 1;
        Hud(0)[v::selling] = 0;
    };
    auto sell = [] {
        Hud(0)[v::shop] = 1;
        Hud(0)[v::buying] = 0;
        Hud(0)[v::selling] = 1;
    };
    // The rows also fix which state wins: locked comes before sold out, the campaign ignores the
    // lock, and a full inventory replaces the part's name but keeps the price. At a price of 50,
    // 49 points turn both the info and the points to the warning colour, while exactly 50 leave
    // them white.
    const Case cases[] = {
        {"the inventory panel, a part in the slot", [] { Give(0, 1, 2); }, "Ramp", kWhite, nullptr, "120", kWhite},
        {"the inventory panel, an empty slot", [] { Give(0, 1, 2); Hud(0)[v::selected] = 1; }, "nothing in here",
         kWhite, nullptr, "120", kWhite},
        {"buy mode, affordable", buy, "Ramp (3)", kWhite, "50", "120", kWhite},
        {"buy mode, 49 points", [&] { buy(); global[g::points][0] = 49; }, "Ramp (3)", kWarning, "50", "49", kWarning},
        {"buy mode, exactly 50 points", [&] { buy(); global[g::points][0] = 50; }, "Ramp (3)", kWhite, "50", "50",
         kWhite},
        {"buy mode, locked", [&] { buy(); global[g::part_locked][1][2] = 1; }, "locked item", kWarning, nullptr, "120",
         kWarning},
        {"buy mode, locked in the campaign",
         [&] {
             buy();
             global[g::part_locked][1][2] = 1;
             global[g::gamemode] = "sp_campaign";
         },
         "Ramp (3)", kWhite, "50", "120", kWhite},
        {"buy mode, sold out", [&] { buy(); Stock(0, 0, 1, 2, 0); }, "sorry sold out", kWarning, nullptr, "120",
         kWarning},
        {"buy mode, locked and sold out",
         [&] {
             buy();
             Stock(0, 0, 1, 2, 0);
             global[g::part_locked][1][2] = 1;
         },
         "locked item", kWarning, nullptr, "120", kWarning},
        {"buy mode, the place after the last item", [&] { buy(); Hud(0)[v::selected] = 3; }, "nothing in here", kWhite,
         nullptr, "120", kWhite},
        {"sell mode, a part worth 25", [&] { sell(); Give(0, 1, 2); }, "Ramp", kWhite, "50", "120", kWhite},
        {"buy mode, four parts held",
         [&] {
             buy();
             for (int k = 0; k < 4; ++k) Give(0, 0, 2);
         },
         "INVENTORY FULL", kWarning, "50", "120", kWarning},
        {"sell mode, four parts held",
         [&] {
             sell();
             for (int k = 0; k < 4; ++k) Give(0, 1, 2);
         },
         "INVENTORY FULL", kWarning, "50", "120", kWarning},
    };
    for (const Case& c : cases) {
        // Parts given in one case would otherwise stay for the next, and the four of a full
        // inventory would change its text.
        for (GlobalId list : {g::partslist, g::cat_info, g::part_info}) s::qs_list_clear(global[list][0]);
        global[g::points][0] = 120;
        global[g::part_locked][1][2] = 0;
        // Undoes the campaign case, after which the locked rows would no longer show as locked.
        global[g::gamemode] = "farfaraway";
        Shelves();
        auto h = Hud(0);
        h[v::shop] = 0;
        h[v::selling] = 1;
        h[v::buying] = 0;
        h[v::shelf] = 0;
        h[v::selected] = 0;
        c.set();
        Value hud = global[g::gui][0];
        std::vector<uint8_t> line = Drawn([&] { TSL_WITH(hud) { s::scr_gui_shop_infotext(); } });
        std::vector<uint8_t> expected = Drawn([&] {
            // The widths below are measured in the current font, so it must be set first.
            b::draw_set_font(global[g::fnt][global[g::fntid]]);
            Value price = c.price ? c.price : " ";
            Value wPoints = b::string_width(c.points), wPrice = b::string_width(price), wSlash = b::string_width("/");
            // The price and points half-way between the help line above the panel and the slots.
            Value groupY = kY + 15;
            s::draw_text_outline_ext_a(kX + 88, kY + 21, c.info, 1, c.infoColour, 0);
            // The group is laid out from its right edge, 100 + 460 = 560: the points start at 560
            // less their width, "/" stands its own width further left, and the price its width
            // left of that. Without a price a single space is drawn and "/" is left out.
            s::draw_text_outline_ext_a(kX + 460 - wPoints - wSlash - wPrice, groupY, price, 2, kShopBlue, 0);
            if (c.price) s::draw_text_outline_ext_a(kX + 460 - wPoints - wSlash, groupY, "/", 2, kShopBlue, 0);
            s::draw_text_outline_ext_a(kX + 460 - wPoints, groupY, c.points, 2, c.pointsColour, 0);
        });
        // Two empty captures would compare equal, so the line must have drawn something.
        EXPECT_FALSE(line.empty()) << c.what;
        EXPECT_TRUE(line == expected) << c.what << ": " << line.size() << " and " << expected.size() << " bytes";
        // The records tell the colours apart: the same texts with the other info colour differ.
        std::vector<uint8_t> recoloured = Drawn([&] {
            // Swaps white and the warning colour; if the bytes came out the same, the comparison
            // above could not notice a wrong info colour.
            s::draw_text_outline_ext_a(kX + 88, kY + 21, c.info, 1, c.infoColour == kWhite ? kWarning : kWhite, 0);
        });
        std::vector<uint8_t> infoAlone = Drawn([&] { s::draw_text_outline_ext_a(kX + 88, kY + 21, c.info, 1, c.infoColour, 0); });
        EXPECT_FALSE(recoloured == infoAlone) << c.what;
    }
    global[g::part_locked][1][2] = lockedBefore;
    global[g::gamemode] = "farfaraway";
}

}  // namespace
}  // namespace shop_test
