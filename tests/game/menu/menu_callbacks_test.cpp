// The menu library's start with the game, and the small scripts the pages hand on by number: the
// key count drawing, the empty page and the callbacks that give every menu object a new page.
#include "menu_fixture.h"

namespace menu_test {
namespace {

class MenuCallbacks : public ItemsGame {};

TEST_F(MenuCallbacks, TheMenuLibraryIsSetUpByTheGamesStartUp) {
    // The fixture never runs the library's start itself.
    struct {
        GlobalId global;
        const char* script;
    } handlers[] = {
        {g::f_cmn_menu_input_lf, "cmn_menu_input_lf"},
        {g::f_cmn_menu_dispatch_lf, "cmn_menu_dispatch_lf"},
        {g::f_cmn_menu_get_height_lf, "cmn_menu_get_height_lf"},
        {g::f_cmn_menu_call_funcs_cf8, "cmn_menu_call_funcs_cf8"},
    };
    for (const auto& h : handlers) {
        Value index;
        {
            Frame frame("test", nullptr, nullptr);
            index = b::asset_get_index(h.script);
        }
        EXPECT_GE(index, Value(0)) << h.script;
        EXPECT_EQ(game.Global(h.global), index) << h.script;
    }
    EXPECT_EQ(game.Global(g::g_cmn_menu_trigger_index), Value(-1));
}

TEST_F(MenuCallbacks, TheEmptyPageHasNothingToDrawMeasureOrFire) {
    AsHost([&] {
        menu = s::cmn_menu_create(si::__lf_mdef_leveledit_empty);
        s::cmn_menu_update(menu);
        EXPECT_EQ(s::cmn_menu_get_count(menu), Value(0));
        EXPECT_EQ(s::cmn_menu_get_height(menu), Value(0));
        EXPECT_EQ(s::cmn_menu_get_select(menu), Value(-1));
    });
    game.KeyDown(Value(game.Global(g::kb_key_spawn)).Int());
    Tick(true);
    EXPECT_EQ(Slot(menu, 6), Value(0));
}

TEST_F(MenuCallbacks, TheKeyCountDrawsAboveTheCursorAndTakesNoRoom) {
    std::vector<double> seen;
    DrawProbe() = [&] { seen.push_back(Value(global[g::g_cmn_menu_y]).Real()); };
    int probe = game.ScriptIndex("test_draw_probe");
    Open([&] {
        s::mc_header("main");
        s::mc_draw(si::__lf_mdef_main__draw_keys);
        s::mc_draw(probe);
    });
    AsHost([&] {
        global[g::keycount] = 3;
        EXPECT_EQ(s::cmn_menu_get_height(menu), Value(120));
        s::cmn_menu_draw_auto(menu);
    });
    EXPECT_EQ(seen, std::vector<double>({220}));
}

TEST_F(MenuCallbacks, TheUploadCallbackGivesEveryMenuObjectItsOwnNewPage) {
    // With no menu object it does nothing.
    AsHost([] { s::__lf_obj_level_editor_step_(); });
    AsHost([] { s::__lf_mdef_main_checked(); });
    // One menu host lives at a time; each call gives it a new record.
    Value first;
    AsHost([&] {
        first = b::instance_create_depth(0, 0, 0, o::obj_menu);
        s::__lf_obj_level_editor_step_();
    });
    Value pageA = game.Get(first, v::mr_current);
    AsHost([&] { s::__lf_obj_level_editor_step_(); });
    Value pageB = game.Get(first, v::mr_current);
    ASSERT_TRUE(is_array(pageA));
    ASSERT_TRUE(is_array(pageB));
    EXPECT_FALSE(Same(pageA, pageB)) << "a record each time";
    EXPECT_EQ(Value(pageA[7]), Value(si::mdef_modio_upload));
    EXPECT_EQ(Value(pageA[6]), Value(0)) << "filled by the next update";
}

}  // namespace
}  // namespace menu_test
