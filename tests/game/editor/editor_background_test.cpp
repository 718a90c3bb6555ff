// The random backdrop, seeded, over many generations in the medium editor room: three different
// palettes, tints from the two tint palettes and the main colour from the third, the alphas of one
// transparency style, sprites from each layer's sets, offsets within the room's bounds, a stretch
// that stays, the count of backdrops made; and a room without one of the parallax layers.
#include <algorithm>
#include <cmath>
#include <set>

#include "editor_room.h"

namespace editor_test {
namespace background {

constexpr int kMediumRoom = 107;

// The palette a colour's channels belong to, or -1. The six palettes' ranges do not overlap.
int PaletteOf(const Value& colour) {
    const int c = static_cast<int>(colour.Real());
    const int r = c & 255, g = (c >> 8) & 255, bl = (c >> 16) & 255;
    auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    if (in(r, 240, 250) && in(g, 240, 250) && in(bl, 240, 250)) return 0;
    if (in(r, 30, 40) && in(g, 30, 40) && in(bl, 30, 40)) return 1;
    if (r == 0 && in(g, 90, 190) && bl == 250) return 2;
    if (r == 250 && g == 0 && in(bl, 0, 80)) return 3;
    if (r == 22 && in(g, 155, 215) && bl == 40) return 4;
    if (r == 234 && in(g, 180, 215) && bl == 36) return 5;
    return -1;
}

// The runtime keeps a layer's alpha in single precision.
bool OneOf(double v, std::initializer_list<double> set) {
    return std::any_of(set.begin(), set.end(), [&](double s) { return std::fabs(v - s) < 1e-6; });
}

const char* const kLayers[3] = {"parallax1", "parallax2", "parallax3"};
const std::set<int> kSprites[3] = {
    {712, 724, 647, 646, 698, 701, 642, 717, 723, 716, 714, 715, 718, 720, 721, 722},
    {700, 699, 706, 645, 711, 654, 719, 709, 710, 708, 707, 726, 705, 727, 704, 701},
    {649, 650, 651, 652, 653, 654, 725, 698, 644, 696, 643, 640, 697},
};

class Background : public EditorRoom {
protected:
    void SetUp() override { Enter(kMediumRoom); }
    static Value Element(const char* layer) { return b::layer_background_get_id(b::layer_get_id(layer)); }
};

TEST_F(Background, TwoThousandGenerations) {
    Settle();
    game.Seed(3);
    ASSERT_EQ(game.Global(g::room_width), Value(2880));
    ASSERT_EQ(game.Global(g::room_height), Value(1620));
    const double counted = game.Global(g::generated_bgs).Real();
    bool stretched[3] = {false, false, false};
    std::set<int> styles;
    for (int n = 0; n < 2000; ++n) {
        SCOPED_TRACE(n);
        s::scr_random_parallax_bg_new();
        const int main = PaletteOf(b::layer_background_get_blend(Element("Background")));
        ASSERT_GE(main, 0);
        std::set<int> tints;
        double alpha[3];
        for (int l = 0; l < 3; ++l) {
            Value element = Element(kLayers[l]);
            const int tint = PaletteOf(b::layer_background_get_blend(element));
            ASSERT_GE(tint, 0) << kLayers[l];
            ASSERT_NE(tint, main) << kLayers[l] << ": the main colour's palette";
            tints.insert(tint);
            alpha[l] = Value(b::layer_background_get_alpha(element)).Real();
            ASSERT_TRUE(kSprites[l].count(static_cast<int>(Value(b::layer_background_get_sprite(element)).Real())))
                << kLayers[l];
            const double x = Value(b::layer_get_x(b::layer_get_id(kLayers[l]))).Real();
            const double y = Value(b::layer_get_y(b::layer_get_id(kLayers[l]))).Real();
            ASSERT_TRUE(x >= -1440 && x <= 1920 && x == std::floor(x)) << x;
            ASSERT_TRUE(y >= -400 && y <= 1080 && y == std::floor(y)) << y;
            const bool stretch = Value(b::layer_background_get_stretch(element)) == true;
            ASSERT_TRUE(stretch || !stretched[l]) << kLayers[l] << ": stretched once, stretched for good";
            stretched[l] = stretch;
        }
        ASSERT_LE(tints.size(), 2u) << "two tint palettes";
        if (alpha[0] == 0) {
            styles.insert(0);
            ASSERT_TRUE(OneOf(alpha[1], {0.4}) && OneOf(alpha[2], {0.3, 0.6, 0.9})) << alpha[1] << " " << alpha[2];
        } else if (OneOf(alpha[0], {0.2, 0.5, 1}) && OneOf(alpha[1], {0.2, 0.5, 1}) && OneOf(alpha[2], {0.2, 0.5, 1})) {
            styles.insert(1);
        } else {
            styles.insert(2);
            ASSERT_TRUE(OneOf(alpha[0], {0.8, 0.6, 1}) && OneOf(alpha[1], {0.8, 0.6, 1}) &&
                        OneOf(alpha[2], {0.8, 0.6, 1}));
        }
    }
    EXPECT_EQ(game.Global(g::generated_bgs), Value(counted + 2000));
    EXPECT_EQ(styles, std::set<int>({0, 1, 2}));
    EXPECT_TRUE(stretched[0] && stretched[1] && stretched[2]);
}

// Under style 0 the first parallax layer is clear, yet it still gets a new sprite.
TEST_F(Background, TheClearLayerStillChanges) {
    Settle();
    game.Seed(3);
    int seen = 0;
    for (int n = 0; n < 200 && seen < 5; ++n) {
        const Value before = b::layer_background_get_sprite(Element("parallax1"));
        s::scr_random_parallax_bg_new();
        if (Value(b::layer_background_get_alpha(Element("parallax1"))) != 0) continue;
        // A draw may pick the same sprite again; over several, one changes.
        seen += Value(b::layer_background_get_sprite(Element("parallax1"))) != before;
    }
    EXPECT_GT(seen, 0);
}

TEST_F(Background, WithoutTheThirdLayer) {
    Settle();
    b::layer_destroy(b::layer_get_id("parallax3"));
    const double counted = game.Global(g::generated_bgs).Real();
    s::scr_random_parallax_bg_new();
    game.Step(1);
    EXPECT_EQ(game.Global(g::generated_bgs), Value(counted + 1));
    EXPECT_GE(PaletteOf(b::layer_background_get_blend(Element("parallax2"))), 0);
}

}  // namespace background
}  // namespace editor_test
