// The two lookups of the remapping screens on the packed game: the one control held on a pad as a
// single code, and the arrow key of a direction in degrees.
#include <SDL2/SDL_gamecontroller.h>

#include <cmath>
#include <limits>
#include <vector>

#include "controls_fixture.h"
#include "input/gamepad.h"

namespace controls_test {
namespace {

class RemapLookups : public ControlsGame {
protected:
    void SetUp() override {
        ControlsGame::SetUp();
        game.Step(2);
    }
    // The frame lives only for this call, so a test can step the game between two readings.
    Value PadKey(int slot) {
        Frame frame("test", nullptr, nullptr);
        return s::gamepad_key(slot);
    }
};

// Each key covers the quarter turn around its direction, and a border belongs to the next key
// counter-clockwise: 44.9 is still right (39), 45 is up (38), 315 is right again. Angles wrap, so
// -45.1 counts as 314.9 and gives down (40), and -400 as 320. Infinities and NaN have no direction
// and give -1.
TEST_F(RemapLookups, TheArrowKeyOfEachQuarterTurn) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double dir;
        int key;
    };
    const Case cases[] = {
        {0, 39},    {90, 38},    {180, 37},   {270, 40},   {45, 38},      {44.9, 39},    {135, 37},
        {225, 40},  {315, 39},   {360, 39},   {-45, 39},   {-45.1, 40},   {-90, 40},     {-180, 37},
        {-400, 39}, {1e300, 39}, {-1e300, 39}, {1e21, 39}, {inf, -1},    {-inf, -1},
        {std::numeric_limits<double>::quiet_NaN(), -1},
    };
    Frame frame("test", nullptr, nullptr);
    for (const Case& c : cases) EXPECT_EQ(s::kb_key_ui_for_dir(c.dir), Value(c.key)) << c.dir;
}

// With several controls held, the script answers one code, the first in its own order. The cases
// hold two at once to pin that order down.
TEST_F(RemapLookups, TheOneControlHeldOnAPad) {
    EXPECT_EQ(PadKey(0), Value(-1)) << "no pad in the slot";
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(1);
    {
        // Closed at the end of this block, before PadKey opens a frame of its own.
        Frame frame("test", nullptr, nullptr);
        if (!b::gamepad_is_connected(0)) FAIL() << "the attached pad did not connect";
    }
    EXPECT_EQ(PadKey(0), Value(-1)) << "nothing held";
    struct Input {
        bool axis;
        int which;
        // Read for axes only. A button is just pressed or let go.
        int value;
    };
    struct Case {
        std::vector<Input> inputs;
        int code;
        const char* what;
    };
    const Case cases[] = {
        {{{false, SDL_CONTROLLER_BUTTON_B, 1}, {false, SDL_CONTROLLER_BUTTON_DPAD_UP, 1}}, 32770,
         "face 2 before the d-pad"},
        {{{true, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767}, {true, SDL_CONTROLLER_AXIS_LEFTX, 32767}}, 32775,
         "the left trigger before the left stick"},
        {{{true, SDL_CONTROLLER_AXIS_RIGHTY, 32767}}, 32788, "the right stick down"},
        {{{true, SDL_CONTROLLER_AXIS_RIGHTY, -32768}}, 32788, "the right stick up: the code has no direction"},
        {{{true, SDL_CONTROLLER_AXIS_LEFTY, -32768}, {true, SDL_CONTROLLER_AXIS_RIGHTX, 32767}}, 32786,
         "the left stick before the right"},
    };
    for (const Case& c : cases) {
        // Everything in a case is pressed before the single step, so the script finds the controls
        // held together.
        for (const Input& in : c.inputs)
            in.axis ? game.PadAxis(pad, in.which, in.value) : game.PadButton(pad, in.which, true);
        game.Step(1);
        EXPECT_EQ(PadKey(0), Value(c.code)) << c.what;
        // A trigger rests at the bottom of its range.
        for (const Input& in : c.inputs)
            in.axis ? game.PadAxis(pad, in.which, in.which == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? -32768 : 0)
                    : game.PadButton(pad, in.which, false);
        // The release takes effect with this step. The -1 after it shows that nothing leaks into
        // the next case.
        game.Step(1);
        EXPECT_EQ(PadKey(0), Value(-1)) << c.what << ": let go";
    }

    // A reading within the script's tolerance of 0 is a stick at rest; one just past it is not.
    Frame frame("test", nullptr, nullptr);
    // With a dead zone, readings this small would be cut to 0 before the script could judge them.
    b::gamepad_set_axis_deadzone(0, 0);
    GamepadDevice* device = Gamepad_Get(0);
    ASSERT_NE(device, nullptr);
    // SetState gets bare pointers, so both arrays are sized by the device's own counts.
    std::vector<float> buttons((size_t)device->RawButtonCount(), 0.0f), axes((size_t)device->RawAxisCount(), 0.0f);
    // The two readings, 0.000005 here and 0.00002 below, lie on either side of the tolerance. They
    // are written straight into the device, so no step is needed and the frame can stay open.
    axes[0] = 0.000005f;
    device->SetState(buttons.data(), axes.data());
    EXPECT_EQ(s::gamepad_key(0), Value(-1));
    axes[0] = 0.00002f;
    device->SetState(buttons.data(), axes.data());
    EXPECT_EQ(s::gamepad_key(0), Value(32785));
}

}  // namespace
}  // namespace controls_test
