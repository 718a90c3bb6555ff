// The shop arrow as it is seen: drawn by its draw-GUI event on the real OpenGL device (Mesa in the
// test runs) and read back, its tip points at what it points at, its tail is plainly shorter than
// its head side, and its body takes the colour it is drawn in. The records tests say which sprite
// is drawn at which angle; only the picture can say which way the arrow looks.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/shop/panel_room.h"
#include "graphics/draw_state.h"
#include "graphics/surface.h"
#include "harness/gl_probe.h"
#include "harness/gui_picture.h"

namespace hud_arrow_picture_test {
namespace {

using namespace tsl;

constexpr int kGuiWidth = 1920, kGuiHeight = 1080;
constexpr uint32_t kGrey = 0xff808080u;

struct Rgb {
    int r, g, b;
};
Rgb Channels(uint32_t p) { return {int(p & 0xff), int(p >> 8 & 0xff), int(p >> 16 & 0xff)}; }
bool Drawn(uint32_t p) {
    Rgb c = Channels(p);
    return std::abs(c.r - 128) + std::abs(c.g - 128) + std::abs(c.b - 128) > 24;
}

class ArrowPicture : public shop_test::WindowedPanelRoom {
protected:
    void SetUp() override {
        WindowedPanelRoom::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        global[g::shoppointer] = 1;
        Helicopters(1);
        heli = global[g::player][0];
        arrow = Var(heli, v::s_pointer);
        ASSERT_TRUE(Exists(arrow));
    }

    // The arrow's draw-GUI event on a grey GUI-sized surface, read back.
    std::vector<uint32_t> Picture() {
        return harness::DrawnOn(kGrey, kGuiWidth, kGuiHeight, [&] { Perform(arrow, k::ev_draw, 64); });
    }

    // Where the arrow stands on the GUI layer.
    void GuiPlace(double* x, double* y) {
        Value camera = global[g::view_camera][0];
        *x = ((Var(arrow, v::x) - b::camera_get_view_x(camera)) / global[g::ratio]).Real();
        *y = ((Var(arrow, v::y) - b::camera_get_view_y(camera)) / global[g::ratio]).Real();
    }

    Value heli = -4, arrow = -4;
};

// What the picture shows about the arrow standing at (ox, oy): its farthest drawn pixel (the tip),
// the farthest one behind the centre across from it (the tail), and the pixel half-way to the tip.
struct Seen {
    double tipAngle = 0, tipLength = 0, tailLength = 0;
    uint32_t body = 0;
    int drawn = 0;
};
Seen Look(const std::vector<uint32_t>& pixels, double ox, double oy) {
    Seen seen;
    double tx = 0, ty = 0;
    for (int y = 0; y < kGuiHeight; ++y)
        for (int x = 0; x < kGuiWidth; ++x) {
            if (!Drawn(pixels[(size_t)y * kGuiWidth + x])) continue;
            ++seen.drawn;
            double dx = x + 0.5 - ox, dy = y + 0.5 - oy, d = std::hypot(dx, dy);
            if (d > seen.tipLength) seen.tipLength = d, tx = dx, ty = dy;
        }
    if (seen.tipLength == 0) return seen;
    // Screen y grows downwards; angles are counted anticlockwise as the game counts them.
    seen.tipAngle = std::atan2(-ty, tx) * 180 / M_PI;
    if (seen.tipAngle < 0) seen.tipAngle += 360;
    for (int y = 0; y < kGuiHeight; ++y)
        for (int x = 0; x < kGuiWidth; ++x) {
            if (!Drawn(pixels[(size_t)y * kGuiWidth + x])) continue;
            double dx = x + 0.5 - ox, dy = y + 0.5 - oy;
            double along = (dx * tx + dy * ty) / seen.tipLength;
            if (-along > seen.tailLength) seen.tailLength = -along;
        }
    int bx = (int)std::floor(ox + tx / 2), by = (int)std::floor(oy + ty / 2);
    if (bx >= 0 && by >= 0 && bx < kGuiWidth && by < kGuiHeight) seen.body = pixels[(size_t)by * kGuiWidth + bx];
    return seen;
}

double AngleApart(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

TEST_F(ArrowPicture, ItsTipPointsAtTheBagWhereverTheBagIs) {
    const double ax = Var(heli, v::x).Real(), ay = Var(heli, v::y).Real() - 128;
    struct Case {
        double dx, dy;
    };
    for (Case c : {Case{600, -300}, Case{-400, 0}, Case{0, 500}, Case{-300, -350}, Case{200, 600}, Case{0, -400}}) {
        Value bag = b::instance_create_layer(ax + c.dx, ay + c.dy, "foreground", o::obj_shoppingbag);
        at(bag)[v::path_speed] = 0;
        game.Step(1);
        ASSERT_EQ(Var(arrow, v::visible), Value(1)) << c.dx << "," << c.dy;
        const double want = b::point_direction(Var(arrow, v::x), Var(arrow, v::y), at(bag)[v::x], at(bag)[v::y]).Real();
        double ox, oy;
        GuiPlace(&ox, &oy);
        Seen seen = Look(Picture(), ox, oy);
        ASSERT_GT(seen.drawn, 0) << c.dx << "," << c.dy;
        EXPECT_LT(AngleApart(seen.tipAngle, want), 6.0) << c.dx << "," << c.dy << ": tip at " << seen.tipAngle
                                                        << ", bag at " << want;
        // The tip reaches the frame's end; the tail stops well short of the other end.
        EXPECT_GT(seen.tipLength, 26.0) << c.dx << "," << c.dy;
        EXPECT_LT(seen.tailLength, 0.8 * seen.tipLength) << c.dx << "," << c.dy;
        // The body is the shop colour (0, 174, 240), not the placeholder's own.
        Rgb body = Channels(seen.body);
        EXPECT_LT(body.r, 40) << c.dx << "," << c.dy;
        EXPECT_NEAR(body.g, 174, 30) << c.dx << "," << c.dy;
        EXPECT_GT(body.b, 200) << c.dx << "," << c.dy;
        b::instance_destroy(bag);
    }
}

// Over a crate the same picture is white, its dark rim keeping it apart from a light sky.
TEST_F(ArrowPicture, OverACrateItIsWhiteWithADarkRim) {
    const double ax = Var(heli, v::x).Real(), ay = Var(heli, v::y).Real() - 128;
    Value crate = b::instance_create_layer(ax - 250, ay + 250, "instances", o::obj_crate_parent);
    game.Step(1);
    ASSERT_EQ(Var(arrow, v::col), Value(16777215));
    double ox, oy;
    GuiPlace(&ox, &oy);
    std::vector<uint32_t> pixels = Picture();
    Seen seen = Look(pixels, ox, oy);
    EXPECT_LT(AngleApart(seen.tipAngle, 225), 6.0) << seen.tipAngle;
    Rgb body = Channels(seen.body);
    EXPECT_GT(body.r + body.g + body.b, 3 * 235);
    int dark = 0;
    for (uint32_t p : pixels) {
        Rgb c = Channels(p);
        if (c.r + c.g + c.b < 3 * 60) ++dark;
    }
    EXPECT_GT(dark, 60) << "the rim";
    b::instance_destroy(crate);
}

}  // namespace
}  // namespace hud_arrow_picture_test
