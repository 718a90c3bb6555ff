// The decorative layers: the backgrounds option shows or hides them in the current room, and the
// sketch animation moves the title room's placed sprites, and nothing else.
#include "round_room.h"

namespace rounds_test {
namespace {

const char* const kMissing = "layer_set_visible() - could not find specified layer in current room";

class Layers : public ::testing::Test {
protected:
    void SetUp() override {
        game.Seed(61);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
    }
    static bool Shown(const char* name) {
        return static_cast<bool>(harness::CallBuiltin("layer_get_visible", b::layer_get_id(name)));
    }
    // Visibility of "bg_elements" and of "Assets_2" to "Assets_4".
    static std::vector<bool> Visibility() {
        return {Shown("bg_elements"), Shown("Assets_2"), Shown("Assets_3"), Shown("Assets_4")};
    }
    // The speed of every sprite element on "Assets_2" to "Assets_4".
    static std::vector<double> Speeds() {
        std::vector<double> out;
        for (const char* layer : {"Assets_2", "Assets_3", "Assets_4"}) {
            Value elements = b::layer_get_all_elements(layer);
            for (int i = 0; i < b::array_length_1d(elements).Int(); ++i) {
                Value element = elements.Peek(i);
                if (b::layer_get_element_type(element) == 4)
                    out.push_back(harness::CallBuiltin("layer_sprite_get_speed", element).Real());
            }
        }
        return out;
    }
    template <class F>
    static std::string Console(F&& run) { return harness::CaptureConsole(run); }

    GameHarness game;
    std::unique_ptr<Frame> frame;
};

TEST_F(Layers, BackgroundsShownOrHidden) {
    struct Case {
        std::vector<Value> args;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {{0}, {false, true, true, true}},    // one argument: the placed sprites stay
        {{1, 0}, {true, false, false, false}},
        {{0.5}, {false, true, true, true}},  // 0.5 is false
        {{0.6, 0.6}, {true, true, true, true}},
        {{1, 0.5}, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        std::string console = Console([&] {
            if (c.args.size() == 1) s::scr_backgrounds_visible(c.args[0]);
            else s::scr_backgrounds_visible(c.args[0], c.args[1]);
        });
        EXPECT_EQ(Visibility(), c.expected) << c.args[0].Real();
        // Room 1 holds every one of them, the five parallax layers, "Assets" and "Assets_1" empty.
        EXPECT_EQ(harness::CountOf(console, kMissing), 0) << console;
    }
}

// A room without any of the layers only gets the console lines. Every room of the game holds them
// all: the lobby's go first.
TEST_F(Layers, ARoomWithoutTheLayers) {
    global[g::room] = 6;   // the lobby room
    ASSERT_TRUE(game.StepToRoom(6, 5));
    for (const char* name : {"parallax1", "parallax2", "parallax3", "parallax4", "parallax5", "Assets", "Assets_1",
                             "bg_elements", "Assets_2", "Assets_3", "Assets_4"})
        harness::CallBuiltin("layer_destroy", b::layer_get_id(name));
    std::string console = Console([] {
        s::scr_backgrounds_visible(0, 0);
        s::animate_assets(1);
    });
    EXPECT_EQ(harness::CountOf(console, kMissing), 11) << console;
}

TEST_F(Layers, TheSketchAnimationMovesTheTitleSprites) {
    // A background on one of the layers is no sprite, and keeps its speed.
    Value background = harness::CallBuiltin("layer_background_create", b::layer_get_id("Assets_3"), 298);
    harness::CallBuiltin("layer_background_speed", background, 2);
    const size_t sprites = Speeds().size();
    ASSERT_EQ(sprites, 9u);
    struct Case {
        double on, speed;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 6}, Case{0.5, 0}, Case{0.6, 6}}) {
        s::animate_assets(c.on);
        EXPECT_EQ(Speeds(), std::vector<double>(sprites, c.speed)) << c.on;
    }
    EXPECT_EQ(harness::CallBuiltin("layer_background_get_speed", background), Value(2));

    // Elsewhere the placed sprites keep the speed their room gives them.
    s::animate_assets(0);
    global[g::room] = 7;
    game.StepToRoom(7, 5);
    Value layer = b::layer_create(100, "Assets_2");
    Value sprite = harness::CallBuiltin("layer_sprite_create", layer, 10, 10, 298);
    harness::CallBuiltin("layer_sprite_speed", sprite, 3);
    s::animate_assets(1);
    EXPECT_EQ(harness::CallBuiltin("layer_sprite_get_speed", sprite), Value(3));
}

}  // namespace
}  // namespace rounds_test
