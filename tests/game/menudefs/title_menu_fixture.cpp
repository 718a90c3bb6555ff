/*
 * Runs the packed game up to its title room, then reads the menu host's current page and presses
 * keys on it. Start and Restart both end in StepToTheMenu, so a test begins with a page already
 * registered. Reading goes through the record in mr_current, which holds the items as a flat call
 * list beside their count and the selected index. Select and Choose press keys and read that
 * record again until the wanted item is reached. The returning player's save area has to exist
 * before the game starts and outlast it.
 */
#include "title_menu_fixture.h"

#include <fstream>

#include "core/run.h"
#include "harness/gl_probe.h"
#include "pages_fixture.h"

namespace title_menu_test {

namespace {

struct Kind {
    int script;
    const char* name;
};
// A script not listed here still appears in Items, under the kind "script" and its number.
const Kind kKinds[] = {
    {si::mc_header, "header"},         {si::mc_header_image, "header image"}, {si::mc_label, "label"},
    {si::mc_draw, "draw"},             {si::mc_button, "button"},             {si::mc_button_flex_pos, "free button"},
    {si::mc_button_image, "image button"}, {si::mc_exit, "back"},          {si::mc_scroller, "scroller"},
    {si::mc_scroller_flex_pos, "free scroller"}, {si::mc_input1, "field"}, {si::mc_toggle_flex_pos, "free toggle"},
    {si::mc_gap, "gap"},                 {si::mc_toggle_button_flex_pos, "toggle button"},
    {si::mc_object_link, "object link"},
};

}  // namespace

std::string Item::Text() const {
    return !args.empty() && is_string(args[0]) ? std::string(args[0].Text()) : std::string();
}

void TitleMenu::Start(bool languageChosen, bool window, const std::string& optionsIni) {
    if (languageChosen) returning_ = std::make_unique<ReturningPlayer>();
    game.UseWindow(window);
    // The skip returns from Start alone; the test body continues unless it checks for it.
    if (window && !GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    ASSERT_TRUE(optionsIni.empty() ? game.Start() : game.StartWithOptionsIni(optionsIni)) << game.Error();
    StepToTheMenu();
}

void TitleMenu::StartWithOptionsIni(const std::string& optionsIni) { Start(true, false, optionsIni); }

// returning_ is kept, so the second session finds what the first one saved.
void TitleMenu::Restart() {
    game.Finish();
    ASSERT_TRUE(game.Start()) << game.Error();
    StepToTheMenu();
}

void TitleMenu::StepToTheMenu() {
    // Gives the game at most ten steps to reach the room with exactly one host; the step after the
    // checks lets that host run its page.
    for (int i = 0; i < 10 && !(game.Global(g::room) == Value(1) && Command_InstanceNumber(o::obj_menu.index) == 1);
         ++i)
        game.Step(1);
    ASSERT_EQ(game.Global(g::room), Value(1));
    ASSERT_EQ(Command_InstanceNumber(o::obj_menu.index), 1);
    game.Step(1);
}

void TitleMenu::TearDown() {
    game.Finish();
    returning_.reset();
}

Value TitleMenu::Host() const { return game.Get(o::obj_menu, v::id); }

bool TitleMenu::Shows(VarId page) const { return Same(Var(v::mr_current), Var(page)); }

// Each call is stored as script, argument count, then the arguments. For a first call with two
// arguments, these lie at 2 and 3 and the next call starts at 4.
std::vector<Item> TitleMenu::Items() const {
    Value record = Var(v::mr_current);
    Value calls = record[0];
    int count = Value(record[6]).Int();
    std::vector<Item> items;
    int pos = 0;
    for (int i = 0; i < count; ++i) {
        int script = Value(calls[pos]).Int();
        int n = Value(calls[pos + 1]).Int();
        Item item;
        item.kind = "script " + std::to_string(script);
        for (const Kind& k : kKinds)
            if (k.script == script) item.kind = k.name;
        for (int j = 0; j < n; ++j) item.args.push_back(calls[pos + 2 + j]);
        items.push_back(item);
        pos += 2 + n;
    }
    return items;
}

int TitleMenu::FindItem(const std::string& kind, const std::string& text) const {
    std::vector<Item> items = Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != kind) continue;
        if (text.empty()) return (int)i;
        // The text must equal a whole string argument, at any position; numbers are passed over.
        for (const Value& arg : items[i].args)
            if (is_string(arg) && text == arg.Text()) return (int)i;
    }
    return -1;
}

std::vector<std::string> TitleMenu::Kinds() const {
    std::vector<std::string> kinds;
    for (const Item& item : Items()) kinds.push_back(item.kind);
    return kinds;
}

std::vector<std::string> TitleMenu::Lines() const { return menu_test::ItemLines(Var(v::mr_current)); }

int TitleMenu::Selected() const { return Value(Var(v::mr_current)[5]).Int(); }

void TitleMenu::Press(int key, int frames) {
    // Held for a frame: the menu directions read the held keys, not the taps between frames.
    game.KeyDown(key);
    game.Step(1);
    game.KeyUp(key);
    // With frames at 0 the test sees the state right after the held frame, before the release is
    // stepped.
    game.Step(frames);
}

void TitleMenu::ShowPage(VarId page, int frames) {
    {
        Frame frame("test", nullptr, nullptr);
        at(Host())[v::mr_current] = Var(page);
    }
    game.Step(frames);
}

void TitleMenu::Select(int index) {
    // The direction is chosen anew after each press, and the guard ends the loop when the arrows
    // never land on the index.
    for (int guard = 0; guard < 20 && Selected() != index; ++guard) Press(Selected() < index ? kDown : kUp);
    ASSERT_EQ(Selected(), index);
}

void TitleMenu::Choose(int index) {
    Select(index);
    // A failed Select returns only to here; without this check accept would fire whichever item is
    // selected.
    if (!HasFatalFailure()) Press(kAccept);
}

std::string TitleMenu::SavePath(const std::string& name) const {
    // The returning player's path serves when the harness reports no save area, so it needs a
    // Start with the language chosen.
    return game.SaveArea().empty() ? returning_->File("scrivlet/" + name) : game.SaveArea() + "/scrivlet/" + name;
}

// A file that cannot be opened reads as empty text.
std::string TitleMenu::SaveFile(const std::string& name) const {
    std::ifstream in(SavePath(name));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace title_menu_test
