// The menu pages as a player reads them, from what is drawn: on each page every text stands clear
// of the others and of the edges of the boxes it is drawn with, at the GUI the window shows in
// every mode the graphics page offers (in a window and full screen alike the GUI is 1920 x 1080).
// The texts the pages show say what is so: the party page's button is on the party page alone.
#include <algorithm>
#include <utility>
#include <vector>

#include "game/gui/drawn_boxes.h"
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

using gui_test::DrawnBox;
using gui_test::DrawnBoxes;

// The sprites menu texts are drawn on: the text boxes of each font phase, the list buttons, the
// slots and the pop-up's frame.
const std::set<double> kBoxSprites = {452, 453, 454, 433, 424, 493};

class PageTexts : public TitleMenu {
protected:
    void Open(VarId page) {
        ShowPage(page, 2);
        ASSERT_TRUE(Shows(page));
    }
    // The party page of a local game, reached from the main page as a player reaches it.
    void EnterParty() {
        Choose(1);
        ASSERT_TRUE(Shows(v::mr_multiplayer));
        Choose(1);
        ASSERT_TRUE(game.StepToRoom(6, 30));
        game.Step(2);
        ASSERT_TRUE(Shows(v::mr_party));
    }
    // The next frame's boxes, the pointer aside and the font held at its first phase.
    void Capture() {
        {
            Frame frame("test", nullptr, nullptr);
            global[g::font_ani] = 0;
            global[g::fntid] = 0;
        }
        game.MouseMove(2, 2);
        game.Step(1);
        boxes.reset();
        boxes = std::make_unique<DrawnBoxes>();
        game.Step(1);
        // Only what lies on the GUI: the room's own drawing in a view is not the page's.
        std::vector<DrawnBox> kept;
        for (const DrawnBox& t : boxes->texts)
            if (t.right > 0 && t.left < 1920 && t.bottom > 0 && t.top < 1080) kept.push_back(t);
        boxes->texts = kept;
    }
    // Every text clear of the others and of its boxes' edges.
    void ExpectClear(const char* page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(boxes);
        EXPECT_FALSE(boxes->Texts().empty());
        EXPECT_EQ(boxes->Overlapping(), std::vector<std::string>());
        EXPECT_EQ(boxes->AcrossEdges(boxes->SpritesOf(kBoxSprites)), std::vector<std::string>());
    }
    void TearDown() override {
        boxes.reset();
        TitleMenu::TearDown();
    }
    std::unique_ptr<DrawnBoxes> boxes;
};

TEST_F(PageTexts, TheSoundAndGraphicsPagesTextsStandClear) {
    Start(true);
    for (bool fullScreen : {false, true}) {
        {
            Frame frame("test", nullptr, nullptr);
            b::window_set_fullscreen(fullScreen);
            ASSERT_EQ(b::display_get_gui_width(), Value(1920));
            ASSERT_EQ(b::display_get_gui_height(), Value(1080));
        }
        Open(v::mr_sound_options);
        Capture();
        ExpectClear("sound");
        Open(v::mr_graphics_options);
        Capture();
        ExpectClear("graphics");
    }
}

TEST_F(PageTexts, ThePartyPagesTextsStandClear) {
    Start(true);
    EnterParty();
    if (HasFatalFailure()) return;
    Capture();
    ExpectClear("party");
    EXPECT_EQ(boxes->TextsWith("ADD PLAYERS").size(), 1u) << "the party page's hot-seat button";
    Open(v::mr_setupgame);
    Capture();
    ExpectClear("set-up");
    EXPECT_EQ(boxes->TextsWith("ADD PLAYERS").size(), 0u) << "the set-up page has no hot-seat button";
    Open(v::mr_names);
    Capture();
    ExpectClear("names");
    EXPECT_EQ(boxes->TextsWith("ADD PLAYERS").size(), 0u) << "the names page has no hot-seat button";
    Open(v::mr_levelselect);
    Capture();
    ExpectClear("level");
}

// The add-players pop-up over the party page, by the keys alone: its texts stand clear of each
// other and of their boxes (the party page's settings go with the page under it); Up and Down walk
// its buttons in the order they are drawn, top to bottom and round again; each press of "add
// player" adds a row naming the new player, clear of the rows above, and after a removal every
// button is still walked once.
class AddPlayersPopUp : public PageTexts {
protected:
    static constexpr int kClose = 134, kCar = 126, kAdd = 156, kRemove = 157;
    Value Screen() const { return game.Get(o::obj_add_players_hs, v::id); }
    // The kind of entry the pop-up's selection is on, and the player of a car choice.
    std::pair<int, int> On() const {
        Frame frame("test", nullptr, nullptr);
        Value screen = Screen();
        Value entry = Value(at(screen)[v::button])[at(screen)[v::selected]];
        int kind = Value(at(entry)[v::object_index]).Int();
        return {kind, kind == kCar ? Value(at(entry)[v::pl]).Int() : -1};
    }
    // The entries drawn marked, each once however often the list names it, as (kind, player).
    std::vector<std::pair<int, int>> Marked() const {
        Frame frame("test", nullptr, nullptr);
        Value list = at(Screen())[v::button];
        std::vector<std::pair<int, int>> marked;
        std::vector<Value> seen;
        for (int i = 0; i < list.Length(); ++i) {
            Value entry = list[i];
            if (std::find(seen.begin(), seen.end(), entry) != seen.end()) continue;
            seen.push_back(entry);
            if (!static_cast<bool>(at(entry)[v::gpselected])) continue;
            int kind = Value(at(entry)[v::object_index]).Int();
            marked.push_back({kind, kind == kCar ? Value(at(entry)[v::pl]).Int() : -1});
        }
        return marked;
    }
    // A key as the pop-up takes it: pressed, then the sixth of a second it waits before the next.
    void Key(int key) {
        game.KeyDown(key);
        game.Step(1);
        game.KeyUp(key);
        game.Step(8);
    }
    void Open() {
        Start(true);
        EnterParty();
        if (HasFatalFailure()) return;
        game.MouseMove(2, 2);
        game.Step(1);
        for (int guard = 0; guard < 10 && Items()[Selected()].kind != "object link"; ++guard) Press(kDown);
        ASSERT_EQ(Items()[Selected()].kind, "object link") << "the page's keys reach its hot-seat button";
        Press(kAccept);
        game.Step(10);
        Frame frame("test", nullptr, nullptr);
        ASSERT_TRUE(Value(b::instance_exists(o::obj_add_players_hs)));
    }
    int Players() const { return game.Global(g::playercount).Int(); }
};

TEST_F(AddPlayersPopUp, KeysWalkTheButtonsAsDrawnAndEachAddShowsItsPlayer) {
    Open();
    if (HasFatalFailure()) return;
    const int players = Players();
    ASSERT_LT(players, 3) << "room for two more";
    Capture();
    ExpectClear("the pop-up as it opens");
    EXPECT_TRUE(boxes->TextsWith("Gameplay settings").empty()) << "the page's settings go with the page";
    boxes.reset();
    EXPECT_EQ(On().first, kClose) << "the close button starts highlighted";

    // Up from the foot: remove player, add player, then the car choices from the last up.
    std::vector<std::pair<int, int>> up, down;
    for (int k = 0; k < players + 3; ++k) {
        Key(kUp);
        up.push_back(On());
    }
    std::vector<std::pair<int, int>> drawnUp = {{kRemove, -1}, {kAdd, -1}};
    for (int p = players - 1; p >= 0; --p) drawnUp.push_back({kCar, p});
    drawnUp.push_back({kClose, -1});
    EXPECT_EQ(up, drawnUp) << "Up walks from the foot to the top and round";
    for (int k = 0; k < players + 3; ++k) {
        Key(kDown);
        down.push_back(On());
    }
    std::vector<std::pair<int, int>> drawnDown;
    for (int p = 0; p < players; ++p) drawnDown.push_back({kCar, p});
    drawnDown.push_back({kAdd, -1});
    drawnDown.push_back({kRemove, -1});
    drawnDown.push_back({kClose, -1});
    EXPECT_EQ(down, drawnDown) << "Down walks from the top to the foot and round";

    // Each press of "add player" adds the next player's row, drawn and clear of the others.
    for (int added = 1; added <= 2; ++added) {
        while (On().first != kAdd) Key(kUp);
        Key(kAccept);
        ASSERT_EQ(Players(), players + added);
        Capture();
        ExpectClear("after an add");
        for (int p = 1; p <= players + added; ++p)
            EXPECT_EQ(boxes->TextsWith("player " + std::to_string(p)).size(), 1u) << "the row of player " << p;
        boxes.reset();
    }

    // A removal leaves the list naming the remove button twice: each button is walked once still.
    while (On().first != kRemove) Key(kDown);
    Key(kAccept);
    ASSERT_EQ(Players(), players + 1);
    while (On().first != kClose) Key(kDown);
    up.clear();
    for (int k = 0; k < players + 4; ++k) {
        Key(kUp);
        up.push_back(On());
        // The entry the selection is on is the one drawn marked, and the only one.
        const std::vector<std::pair<int, int>> alone = {up.back()};
        EXPECT_EQ(Marked(), alone) << "after Up " << k + 1;
    }
    drawnUp = {{kRemove, -1}, {kAdd, -1}};
    for (int p = players; p >= 0; --p) drawnUp.push_back({kCar, p});
    drawnUp.push_back({kClose, -1});
    EXPECT_EQ(up, drawnUp);
    // Walked to again, the remove button takes Return.
    Key(kUp);
    ASSERT_EQ(On().first, kRemove);
    const std::vector<std::pair<int, int>> remove = {{kRemove, -1}};
    EXPECT_EQ(Marked(), remove) << "the remove button drawn marked";
    Key(kAccept);
    EXPECT_EQ(Players(), players) << "Return on the remove button removes a player";
}

// The pop-up's players take part only in a hot-seat match; in a match whose players join in the
// set-up room the pop-up says so, and in hot-seat play it does not.
TEST_F(AddPlayersPopUp, SaysWhereThePlayersOfTheMatchJoin) {
    Open();
    if (HasFatalFailure()) return;
    const std::string note = "joins in the set-up room";
    for (const char* mode : {"alltogether", "farfaraway", "tank", "hotseat"}) {
        SCOPED_TRACE(mode);
        {
            Frame frame("test", nullptr, nullptr);
            global[g::gamemode] = mode;
        }
        Capture();
        EXPECT_EQ(boxes->TextsWith(note).size(), std::string(mode) == "hotseat" ? 0u : 1u);
        ExpectClear("with the note");
        boxes.reset();
    }
}

// A player's row with the keys on it, the player holding a car, asks to change it in words one
// blank apart ("change car ann lee ?": the label's own trailing blank and the one put after it made
// two).
TEST_F(AddPlayersPopUp, ACarRowOnTheKeysAsksToChangeTheCarOneBlankBetweenWords) {
    Open();
    if (HasFatalFailure()) return;
    if (Players() == 0) {
        while (On().first != kAdd) Key(kDown);
        Key(kAccept);
        ASSERT_EQ(Players(), 1);
    }
    {
        Frame frame("test", nullptr, nullptr);
        global[g::playername][0] = "ann lee";
        global[g::carselected][0] = 1;
    }
    for (int guard = 0; guard < 8 && On() != std::make_pair(kCar, 0); ++guard) Key(kDown);
    ASSERT_EQ(On(), std::make_pair(kCar, 0));
    Capture();
    EXPECT_EQ(boxes->TextsWith("change car ann lee ?").size(), 1u);
    EXPECT_TRUE(boxes->TextsWith("  ").empty()) << "no two blanks together";
    ExpectClear("the keys on a car row");
}

}  // namespace
}  // namespace title_menu_test
