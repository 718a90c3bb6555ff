// The hint boxes over two tanks as drawn, read as boxes: side by side, on one place, near each side
// of the view and under its top, each box stays inside the view, holds its words and stands clear
// of the other's. A car's missed-checkpoint box is placed by the same code.
#include <string>

#include "game/gui/drawn_boxes.h"
#include "tank_room.h"

namespace tank_test {
namespace hint_boxes {

class TankHints : public TankRoom {};

TEST_F(TankHints, EachBoxStaysInTheViewAndClearOfTheOther) {
    global[g::gameroom] = global[g::room];
    Value keys = Tank(0, 2400), pads = Tank(1, 2600);
    Frames(2);
    const double gw = Value(b::display_get_gui_width()).Real(), gh = Value(b::display_get_gui_height()).Real();
    struct Case {
        const char* name;
        double x0, x1, y;   // the tanks' places in the GUI
        double info;        // 0: the raise-barrel hint; 1: the missed checkpoint
    };
    const Case cases[] = {
        {"side by side", 600, 660, 500, 0},
        {"one on the other", 640, 640, 500, 0},
        {"at the left and right sides", 10, gw - 10, 500, 0},
        {"both at the left side", 4, 60, 500, 0},
        {"both at the right side", gw - 60, gw - 4, 500, 0},
        {"under the view's top", 600, 640, 30, 0},
        {"missed checkpoints side by side at the right side", gw - 40, gw - 10, 400, 1},
    };
    const std::set<double> kTextBoxes = {452, 453, 454};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value camera = global[g::view_camera][0];
        const double vx = Value(b::camera_get_view_x(camera)).Real(), vy = Value(b::camera_get_view_y(camera)).Real();
        const double ratio = Value(global[g::ratio]).Real();
        int n = 0;
        for (const Value& tank : {keys, pads}) {
            at(tank)[v::x] = vx + (n++ == 0 ? c.x0 : c.x1) * ratio;
            at(tank)[v::y] = vy + c.y * ratio;
            at(tank)[v::showinfo] = 1;
            at(tank)[v::info] = c.info;
        }
        std::vector<gui_test::DrawnBox> boxes, texts;
        {
            gui_test::DrawnBoxes drawn;
            for (const Value& tank : {keys, pads}) Event(tank, k::ev_draw, 64);
            boxes = drawn.SpritesOf(kTextBoxes);
            texts = drawn.TextsWith(c.info == 0 ? "RAISE BARREL" : "MISSED");
            for (const std::string& across : drawn.AcrossEdges(boxes)) ADD_FAILURE() << across;
        }
        ASSERT_EQ(boxes.size(), 2u);
        ASSERT_EQ(texts.size(), 2u);
        const gui_test::DrawnBox view{0, 0, gw, gh};
        for (const gui_test::DrawnBox& b : boxes) EXPECT_TRUE(view.Holds(b)) << b.Name() << " out of the view";
        for (const gui_test::DrawnBox& t : texts) EXPECT_TRUE(view.Holds(t)) << t.Name() << " out of the view";
        EXPECT_FALSE(boxes[0].Meets(boxes[1])) << boxes[0].Name() << " over " << boxes[1].Name();
        EXPECT_FALSE(texts[0].Meets(texts[1])) << texts[0].Name() << " over " << texts[1].Name();
    }
}

}  // namespace hint_boxes
}  // namespace tank_test
