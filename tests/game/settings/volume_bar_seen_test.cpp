// What a player sees of a volume level, on the real device: the sound setup screen's bars and the
// volume keys' overlay draw the level as a white fill and their frame over it in black; the fill
// is seen inside the frame up to the level, the ground beyond it, and the frame lies on the bar's
// edge (the overlay's frame and its fill share their top-left corner).
#include <functional>

#include "harness/call_builtin.h"
#include "harness/gui_picture.h"

namespace settings_test {
namespace {

constexpr uint32_t kWhitePixel = 0xffffffffu, kBlackPixel = 0xff000000u;

class VolumeBarSeen : public harness::GuiPicture {
protected:
    // What the instance's event draws on the grey ground of a GUI-sized surface.
    std::vector<uint32_t> Drawn(const Value& instance, int event, int subtype) {
        return OnGrey(1920, 1080, [&] {
            TSL_WITH(instance) { harness::CallBuiltin("event_perform", event, subtype); }
        });
    }
    static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[(size_t)y * 1920 + (size_t)x]; }
};

TEST_F(VolumeBarSeen, TheLevelShowsInsideTheFrame) {
    constexpr int kDraw = 8, kDrawGui = 64;
    struct Case {
        const char* what;
        std::function<Value()> make;
        int event, subtype;
        int left, top, width, height;   // the frame
        int level;                      // the fill's right end
    };
    const Case cases[] = {
        {"a sound setup bar at half", [] {
             global[g::mastervol] = 0.5;
             return b::instance_create_layer(800, 460, "instances", o::obj_volumebarmaster);
         }, kDraw, 0, 800, 460, 340, 20, 950},
        {"the volume keys' overlay at half", [] {
             global[g::mastervol] = 0.5;
             Value control = b::instance_find(o::obj_sound_control, 0);
             auto c = at(control);
             c[v::controlling] = 1;
             c[v::voltype] = 0;
             c[v::fadeimg] = 0;
             c[v::alpha] = 1;
             return control;
         }, kDraw, kDrawGui, 805, 50, 300, 20, 955},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value instance = c.make();
        ASSERT_TRUE(b::instance_exists(instance));
        std::vector<uint32_t> p = Drawn(instance, c.event, c.subtype);
        const int middle = c.top + c.height / 2;
        EXPECT_EQ(At(p, (c.left + c.level) / 2, middle), kWhitePixel) << "the fill is seen";
        EXPECT_EQ(At(p, (c.level + c.left + c.width) / 2, middle), kGrey) << "beyond the level, the ground";
        EXPECT_EQ(At(p, c.left, middle), kBlackPixel) << "the frame's left edge on the bar's";
        EXPECT_EQ(At(p, c.left + c.width - 1, middle), kBlackPixel) << "the frame's right edge on the bar's";
        EXPECT_EQ(At(p, c.left - 20, middle), kGrey) << "nothing of the frame left of the bar";
        if (c.subtype == kDrawGui) at(instance)[v::controlling] = 0;
    }
}

}  // namespace
}  // namespace settings_test
