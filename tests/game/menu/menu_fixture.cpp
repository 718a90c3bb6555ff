#include "menu_fixture.h"

using namespace tsl;

namespace menu_test {

Page& TestPage() {
    static Page page;
    return page;
}

namespace {
int g_itemScript = -1;
int g_pageScript = -1;
}  // namespace

// A test item: registers its position on the page; answers its label, height and selectability;
// in the input pass fires when armed and otherwise moves the cursor by its height.
TSL_SCRIPT(test_menu_item) {
    int k = args[0].Int();
    const Item& item = TestPage().items[(size_t)k];
    switch (Value(global[g::g_cmn_menu_current_event]).Int()) {
        case 0: return s::cmn_menu_add(g_itemScript, k);
        case 1: return item.label;
        case 3:
            TestPage().drawn++;
            global[g::g_cmn_menu_y] += item.height;
            return Value();
        case 4:
            if (item.fires) return s::cmn_menu_trigger(item.value);
            global[g::g_cmn_menu_y] += item.height;
            return Value();
        case 5: return item.height;
        case 6: return item.selectable;
        default: return Value();
    }
}

TSL_SCRIPT(test_menu_page) {
    Page& page = TestPage();
    int trueAt = -1;
    for (size_t k = 0; k < page.items.size(); ++k)
        if (CallScriptIndex(g_itemScript, (int)k)) trueAt = (int)k;
    page.trueAt.push_back(trueAt);
    page.resultSeen.push_back(global[g::g_cmn_menu_result]);
    return 0;
}

std::function<void()>& ItemsDefinition() {
    static std::function<void()> definition;
    return definition;
}

std::function<void()>& DrawProbe() {
    static std::function<void()> probe;
    return probe;
}

TSL_SCRIPT(test_draw_probe) {
    if (DrawProbe()) DrawProbe()();
    return 0;
}

TSL_SCRIPT(test_items_page) {
    if (ItemsDefinition()) ItemsDefinition()();
    return 0;
}

void MenuGame::SetUp() {
    TestPage() = Page();
    game.AddScript("test_menu_item", &tsl_Script_test_menu_item);
    game.AddScript("test_menu_page", &tsl_Script_test_menu_page);
    game.AddScript("test_items_page", &tsl_Script_test_items_page);
    game.AddScript("test_draw_probe", &tsl_Script_test_draw_probe);
    ASSERT_TRUE(game.Start()) << game.Error();
    g_itemScript = game.ScriptIndex("test_menu_item");
    g_pageScript = game.ScriptIndex("test_menu_page");
    ASSERT_GE(g_itemScript, 0);
    game.Step(2);
    // The sound controller loads the audio groups on threads of their own; the tests count the
    // sounds the menus play, which a group still loading would refuse.
    ASSERT_TRUE(game.WaitForAudioGroups()) << "the game's audio groups did not load";
    Frame frame("test", nullptr, nullptr);
    // The tests drive the menu input and their own page: the game's own input driver (the network
    // controller) and its title menu would read the same keys in the same steps.
    TSL_WITH(o::obj_net_control) { b::instance_destroy(); }
    // Without the controller, calls run here in the caller's own scope instead of its.
    global[g::g_rpc_context] = -4;
    TSL_WITH(o::obj_menu) { b::instance_destroy(); }
    // What the game's start-up sets before any menu runs.
    s::init_controls();
    global[g::masterpad] = 0;
    global[g::mouseactive] = 0;
    global[g::menu_x] = 400;
    global[g::menu_y] = 100;
    s::mc_vars_init();
}

Value MenuGame::NewMenu() {
    Frame frame("test", nullptr, nullptr);
    return s::cmn_menu_create(g_pageScript);
}

void ItemsGame::SetUp() {
    MenuGame::SetUp();
    if (HasFatalFailure()) return;
    Frame frame("test", nullptr, nullptr);
    // The test's page is the only menu: a menu object the game made would read the same input.
    TSL_WITH(o::obj_menu) { b::instance_destroy(); }
    host = b::instance_find(o::obj_menu_mouse, 0);
    ASSERT_TRUE(static_cast<bool>(b::instance_exists(host)));
    // What the menu host sets in its create event.
    at(host)[v::toggle] = 0;
}

void ItemsGame::TearDown() {
    ItemsDefinition() = nullptr;
    DrawProbe() = nullptr;
    MenuGame::TearDown();
}

void ItemsGame::Open(std::function<void()> definition) {
    ItemsDefinition() = std::move(definition);
    AsHost([&] {
        menu = s::cmn_menu_create(game.ScriptIndex("test_items_page"));
        s::cmn_menu_update(menu);
    });
}

void ItemsGame::AsHost(const std::function<void()>& body) {
    Frame frame("test", nullptr, nullptr);
    TSL_WITH(host) { body(); }
}

void ItemsGame::Tick(bool draw) {
    game.Step(1);
    AsHost([&] {
        s::mc_vars_update();
        s::cmn_menu_update(menu);
        s::cmn_menu_step_auto(menu);
        if (draw) s::cmn_menu_draw_auto(menu);
    });
}

bool ItemsGame::Playing(int sound) {
    Frame frame("test", nullptr, nullptr);
    return static_cast<bool>(b::audio_is_playing(sound));
}

}  // namespace menu_test
