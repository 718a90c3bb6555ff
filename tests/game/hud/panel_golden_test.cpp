// The texts of four race panels on the real OpenGL device (Mesa in the test runs): each panel's
// short name and race line drawn by its draw-GUI event with the game's own fonts, over its sprites
// drawn as plain boxes, read back and compared with the reviewed image
// tests/fixtures/game_gui/race_panels.png
// (SCRIVLET_UPDATE_GOLDEN=1 writes it anew for review). The records tests say which routine is
// called with what; only an image can say the glyphs come out right.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/shop/panel_room.h"
#include "graphics/draw_state.h"
#include "graphics/surface.h"
#include "harness/call_builtin.h"
#include "harness/call_recorder.h"
#include "harness/gl_probe.h"
#include "harness/golden_image.h"

namespace hud_test {
namespace {

using namespace tsl;

constexpr int kWidth = 1920, kHeight = 124;   // the row of four panels

class RacePanelImage : public shop_test::WindowedPanelRoom {
protected:
    void SetUp() override {
        WindowedPanelRoom::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        global[g::gamemode] = "farfaraway";
        s::loc_check_font();
        global[g::fntid] = 0;
        b::draw_set_halign(0);
        b::draw_set_valign(0);
        b::draw_set_alpha(1);
    }
};

TEST_F(RacePanelImage, NamesAndRaceLinesOfFourPanels) {
    const char* names[4] = {"Ann", "Bartholomew", "Cy", "Dominique"};
    const double points[4] = {120, 45, 0, 9999};
    for (int p = 0; p < 4; ++p) {
        Join(p, 600 + 400 * p, 600, 2);
        global[g::startposition][p] = p;
        global[g::playername][p] = names[p];
        global[g::points][p] = points[p];
        for (GlobalId time : {g::finishtime, g::temptime, g::checkpointtime}) global[time][p] = 0;
    }
    MakePanels();
    global[g::finishtime][1] = 61.5;
    global[g::temptime][2] = 12;
    o::obj_control[v::build] = 0;
    o::obj_control[v::race] = 1;
    global[g::timing] = 0;   // the race waits for its start signal: no clock adds to the times
    TSL_WITH(o::obj_player_gui) { target::self[v::visible] = 0; }
    game.Step(1);
    b::instance_destroy(global[g::player][3]);
    for (int p = 0; p < 4; ++p) {
        auto panel = at(Panel(p));
        ASSERT_EQ(panel[v::race], Value(1));
        // The row drawn at the top of its own picture: each panel at its place, 0 high.
        panel[v::x] = 480 * p;
        panel[v::y] = 0;
    }

    int id = Surface_Create(kWidth, kHeight, -1);
    ASSERT_GE(id, 0);
    std::vector<uint32_t> pixels((size_t)kWidth * kHeight, 0);
    ASSERT_TRUE(Surface_PushTarget(0, id));
    Draw_Clear(0xff808080u);
    {
        // The panel's sprites as plain boxes of their size, blend colour and alpha: the data's
        // placeholder pictures carry labels (one lies under the race line), which are no part of
        // what this image reviews and would change with the art.
        CallRecorder boxes({"draw_sprite_ext"}, {{"draw_sprite_ext", [](const std::vector<Value>& a) {
                                                      const Value sprite = a[0];
                                                      const Value x = a[2] - b::sprite_get_xoffset(sprite);
                                                      const Value y = a[3] - b::sprite_get_yoffset(sprite);
                                                      const Value w = b::sprite_get_width(sprite), h = b::sprite_get_height(sprite);
                                                      const Value alpha = harness::CallBuiltin("draw_get_alpha");
                                                      b::draw_set_alpha(a[8]);
                                                      b::draw_rectangle_colour(x, y, x + w - 1, y + h - 1, a[7], a[7], a[7], a[7], false);
                                                      b::draw_set_alpha(alpha);
                                                      return Value(0);
                                                  }}});
        for (int p = 0; p < 4; ++p) Perform(Panel(p), k::ev_draw, 64);
        EXPECT_FALSE(boxes.calls.empty()) << "the panels' sprites";
    }
    EXPECT_TRUE(Surface_PopTarget());
    uint32_t* read = Surface_ReadPixels(id, 0, 0, kWidth, kHeight);
    ASSERT_NE(read, nullptr);
    pixels.assign(read, read + (size_t)kWidth * kHeight);
    free(read);
    Surface_Free(id, true);
    golden::ExpectImage("game_gui/race_panels.png", kWidth, kHeight, pixels);
}

}  // namespace
}  // namespace hud_test
