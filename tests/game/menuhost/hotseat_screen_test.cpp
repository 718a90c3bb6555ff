// The hot-seat add-players screen on the packed game: the list it builds, the players it adds and
// removes one at a time with the places of its buttons, and what it leaves behind when it closes.
#include <gtest/gtest.h>

#include "game_code.h"
#include "harness/game_harness.h"

using namespace tsl;

namespace {

// Fixture for a running game with one add-players screen. Tests open the screen, fire its alarms
// directly instead of waiting for input, and read the screen's entry list and the player globals.
// The helpers open their own script frame, so a test body needs one only for its own script
// access.
class HotSeatScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here ends the set-up and keeps the test body from running.
        ASSERT_TRUE(game.Start()) << game.Error();
        game.Step(2);
        // What the players' set-up and the unlock map give the car selects until their areas land:
        // seventeen car numbers, all unlocked, none held.
        Frame frame("test", nullptr, nullptr);
        Value locked, chosen, selected, types, dummies, cars, names, colours;
        // The car tables get 20 slots but the lock table only 17, so cars 0 to 16 have a lock
        // entry.
        for (int n = 0; n < 20; ++n) {
            chosen[n] = 0;
            cars[n] = 0;
            if (n < 17) locked[n] = 0;
        }
        // One slot per player, numbered from 0; four slots cover the three players the tests reach
        // at most.
        for (int p = 0; p < 4; ++p) {
            selected[p] = 0;
            types[p] = 0;
            dummies[p] = 0;
            names[p] = "player";
            colours[p] = 255;
        }
        global[g::car_locked] = locked;
        global[g::carchosen] = chosen;
        global[g::carselected] = selected;
        global[g::playercartype] = types;
        global[g::playerdummy] = dummies;
        global[g::dummycar] = cars;
        global[g::playername] = names;
        global[g::playercolour] = colours;
    }
    Value Open(int players) {
        Frame frame("test", nullptr, nullptr);
        // The count has to be set before the screen is created: the list is already built when the
        // create call returns, with one car select per player.
        global[g::playercount] = players;
        global[g::grayout] = b::instance_create_depth(0, 0, 0, o::obj_grayout);
        Value screen = b::instance_create_layer(0, 0, "foreground", o::obj_add_players_hs);
        // What its opener gives it; here no hot-seat button opened it.
        at(screen)[v::creator] = -4;
        at(screen)[v::canselect] = 0;
        return screen;
    }
    // Performs the alarm's event on the screen at once, with no game step. Alarm 2 adds a player
    // and alarm 3 removes one.
    void Run(const Value& screen, int alarm) {
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(screen) { b::event_perform(k::ev_alarm, alarm); }
    }
    // The objects the list names, in order.
    std::vector<int> Kinds(const Value& screen) {
        Frame frame("test", nullptr, nullptr);
        Value list = at(screen)[v::button];
        std::vector<int> kinds;
        for (int i = 0; i < Value(b::array_length_1d(list)).Int(); ++i)
            kinds.push_back(Value(at(list[i])[v::object_index]).Int());
        return kinds;
    }
    // Positions shift with the player count: the add button is entry 3 with two players and entry
    // 4 with three.
    Value Entry(const Value& screen, int i) {
        Frame frame("test", nullptr, nullptr);
        return Value(at(screen)[v::button])[i];
    }
    GameHarness game;
};

// Object indices, compared with each entry's object_index.
const int kClose = 134, kCar = 126, kAdd = 156, kRemove = 157;

TEST_F(HotSeatScreen, TheListHoldsTheCloseButtonACarSelectPerPlayerAndBothButtons) {
    Value screen = Open(2);
    EXPECT_EQ(Kinds(screen), std::vector<int>({kClose, kCar, kCar, kAdd, kRemove}));
    // The index of the last entry in use, not the count: one close button, two car selects and two
    // buttons make 5 entries, so 4.
    EXPECT_EQ(game.Get(screen, v::btn), Value(4));
    EXPECT_EQ(game.Get(screen, v::selected), Value(0));
    EXPECT_EQ(game.Get(Entry(screen, 0), v::gpselected), Value(1)) << "the close button starts highlighted";
    for (int p = 0; p < 2; ++p) {
        Value car = Entry(screen, 1 + p);
        EXPECT_EQ(game.Get(car, v::pl), Value(p));
        EXPECT_EQ(game.Get(car, v::y), Value(300));
        EXPECT_EQ(game.Get(car, v::depth), Value(500));
        EXPECT_EQ(game.Get(car, v::creator), game.Get(screen, v::id));
    }
    EXPECT_EQ(game.Get(Entry(screen, 3), v::y), Value(480));
    EXPECT_EQ(game.Get(Entry(screen, 4), v::y), Value(552)) << "clear of the add button's 64-pixel box";
    game.Step(1);
}

TEST_F(HotSeatScreen, PlayersAreAddedAndRemovedOneAtATime) {
    Value screen = Open(2);
    Run(screen, 2);
    EXPECT_EQ(game.Global(g::playercount), Value(3));
    EXPECT_EQ(Kinds(screen), std::vector<int>({kClose, kCar, kCar, kCar, kAdd, kRemove}));
    Value added = Entry(screen, 3);
    EXPECT_EQ(game.Get(added, v::pl), Value(2));
    EXPECT_EQ(game.Get(added, v::depth), Value(-100));
    EXPECT_EQ(game.Get(added, v::creator), Value(-4)) << "an added car select heeds no blocking";
    // The selection moves from the close button, entry 0, to the new car select.
    EXPECT_EQ(game.Get(screen, v::selected), Value(3));
    // Each added player pushes both buttons down by 72: add goes from 480 to 552, remove from 552
    // to 624.
    EXPECT_EQ(game.Get(Entry(screen, 4), v::y), Value(552));
    EXPECT_EQ(game.Get(Entry(screen, 5), v::y), Value(624));

    {
        Frame frame("test", nullptr, nullptr);
        // Gives the third player, index 2, car 5 and marks it held, so that the removal has a car
        // to release.
        global[g::playercartype][2] = 5;
        global[g::carchosen][5] = 1;
    }
    Run(screen, 3);
    EXPECT_EQ(game.Global(g::playercount), Value(2));
    EXPECT_EQ(Kinds(screen), std::vector<int>({kClose, kCar, kCar, kAdd, kRemove, kRemove}))
        << "the list keeps its length; its tail names the remove-player button again";
    // Back to 4 although the array still has six elements, so the array's length does not tell how
    // many entries are in use.
    EXPECT_EQ(game.Get(screen, v::btn), Value(4));
    EXPECT_EQ(game.Get(screen, v::selected), Value(3));
    // Selected, the remove button the list names twice is drawn marked, and no other entry is.
    {
        Frame frame("test", nullptr, nullptr);
        at(screen)[v::selected] = 4;
    }
    // The highlight is read after a step with the new selection. Entries 4 and 5 are the same
    // instance, so both must read 1.
    game.Step(1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(game.Get(Entry(screen, i), v::gpselected), Value(i >= 4 ? 1 : 0)) << "entry " << i;
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Value(global[g::carchosen])[5], Value(0)) << "the removed player's car is free again";
    // The instance was kept from before the removal, because the list no longer names it.
    EXPECT_FALSE(static_cast<bool>(b::instance_exists(added)));
}

TEST_F(HotSeatScreen, ClosingRemovesEveryEntryAndTheOverlay) {
    Value screen = Open(1);
    // The remove alarm is run with a single player before closing; the list then still has its
    // four positions: close, car select, add and remove.
    Run(screen, 3);
    Frame frame("test", nullptr, nullptr);
    std::vector<Value> entries;
    // The entries are collected first, since the list belongs to the screen about to be destroyed.
    for (int i = 0; i < 4; ++i) entries.push_back(Entry(screen, i));
    b::instance_destroy(screen);
    for (const Value& e : entries) EXPECT_FALSE(static_cast<bool>(b::instance_exists(e)));
    // The global must be reset to -4, the engine's "no instance", besides the overlay itself being
    // gone; no step runs between the destroy call and these checks.
    EXPECT_EQ(game.Global(g::grayout), Value(-4));
    EXPECT_FALSE(static_cast<bool>(b::instance_exists(o::obj_grayout)));
}

}  // namespace
