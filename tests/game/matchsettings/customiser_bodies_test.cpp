// The customisers' call bodies as outside input: a call whose category, part, count, shelf or slot
// no screen holds, or that carries too few arguments, is told in one warning line and changes
// nothing, on a peer with both screens open.
#include "customiser_fixture.h"
#include "harness/console_capture.h"

namespace matchsettings_test {
namespace {

class CustomiserBodies : public Customiser {};

// The cases run one after another on the same two screens with no reset between them. The warning
// check names its case, while the state checks after the loop cover all the calls together.
TEST_F(CustomiserBodies, MisfitCallsAreToldInOneLineAndIgnored) {
    StartOnTitle();
    if (HasFatalFailure()) return;
    Value shop;
    {
        Frame frame("test", nullptr, nullptr);
        // Both screens are created directly instead of being walked to, so the crate and shop
        // bodies each have their own screen to act on.
        screen = b::instance_create_layer(0, 0, "instances", o::obj_crate_customiser);
        shop = b::instance_create_layer(0, 0, "instances", o::obj_shop_customiser);
        // Shelf 0 holds one slot.
        s::__lf_obj_shop_customiser_step_(1, 2, 3);
    }
    game.Step(1);
    struct Case {
        const char* what;
        int body;
        // The length is the number of arguments the call carries, so a short list is a call with
        // an argument missing.
        std::vector<Value> args;
    };
    // Each row breaks one rule and keeps its other arguments in range: {0, 3, 11} names a real
    // part and fails only on its count, as a slot takes at most 10.
    const Case cases[] = {
        {"category 6", si::__lf_obj_crate_customiser_step_, {6}},
        {"category -1", si::__lf_obj_crate_customiser_step_, {-1}},
        {"category 2.5", si::__lf_obj_crate_customiser_step_, {2.5}},
        {"a category as text", si::__lf_obj_crate_customiser_step_, {"2"}},
        {"no category", si::__lf_obj_crate_customiser_step_, {}},
        {"part 11 of row 0 (11 parts)", si::__lf_obj_crate_customiser_step_1, {0, 11}},
        {"part -1", si::__lf_obj_crate_customiser_step_1, {0, -1}},
        {"a part of row 6", si::__lf_obj_crate_customiser_step_1, {6, 0}},
        {"no part", si::__lf_obj_crate_customiser_step_1, {0}},
        {"count 11", si::__lf_obj_shop_customiser_step_, {0, 3, 11}},
        {"count 0", si::__lf_obj_shop_customiser_step_, {0, 3, 0}},
        {"count 1.5", si::__lf_obj_shop_customiser_step_, {0, 3, 1.5}},
        {"part 4 of row 5 (4 parts)", si::__lf_obj_shop_customiser_step_, {5, 4, 1}},
        {"no count", si::__lf_obj_shop_customiser_step_, {0, 3}},
        {"shelf 10", si::__lf_obj_shop_customiser_step_1, {10, 0}},
        {"slot 1 of a shelf of one", si::__lf_obj_shop_customiser_step_1, {0, 1}},
        {"slot 0 of an empty shelf", si::__lf_obj_shop_customiser_step_1, {3, 0}},
        {"slot -1", si::__lf_obj_shop_customiser_step_1, {0, -1}},
        {"no slot", si::__lf_obj_shop_customiser_step_1, {0}},
    };
    ForgetSounds();
    for (const Case& c : cases) {
        std::string console = harness::CaptureConsole([&] {
            Frame frame("test", nullptr, nullptr);
            const std::vector<Value>& a = c.args;
            // An empty list must take case 0, since a[0] would read past its end. The default
            // passes exactly three arguments, so a longer row would need a case of its own.
            switch (a.size()) {
                case 0: CallScriptIndex(c.body); break;
                case 1: CallScriptIndex(c.body, a[0]); break;
                case 2: CallScriptIndex(c.body, a[0], a[1]); break;
                default: CallScriptIndex(c.body, a[0], a[1], a[2]); break;
            }
        });
        EXPECT_EQ(harness::CountOf(console, "[RPC:Warn] "), 1) << c.what << ": " << console;
    }
    EXPECT_EQ(Plays(kItemSound), 0);
    Frame frame("test", nullptr, nullptr);
    // All 30 places are read even where a category has fewer parts, so a weight written for part
    // 11 of row 0 would show at [0][11].
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(at(screen)[v::cat_chance][c], Value(0)) << c;
        for (int p = 0; p < 30; ++p) {
            EXPECT_EQ(at(screen)[v::part_chance][c][p], Value(0)) << c << "," << p;
            // The setup call put 3 of this part in stock.
            if (!(c == 1 && p == 2)) {
                EXPECT_EQ(at(shop)[v::stock][c][p], Value(0)) << c << "," << p;
            }
        }
    }
    EXPECT_EQ(at(shop)[v::stock][1][2], Value(3));
    // A single entry shows that no refused call added a slot to shelf 0 or took its one slot away.
    EXPECT_EQ(Entries(at(shop)[v::temp_shelfpartcountlist][0]), "3");
    for (int s = 1; s < 10; ++s) EXPECT_EQ(Entries(at(shop)[v::temp_shelfcatlist][s]), "") << "shelf " << s;
}

}  // namespace
}  // namespace matchsettings_test
