// The mouse page of the controls screen: a row picked by a click and given the next button once the
// click is let go, the groups of rows that share a factory button, the wheel row that cannot be
// picked, and the wheel's scrolling.
#include "screen_fixture.h"

namespace controls_screen_test {
namespace {

class MousePage : public ControlsScreen {
protected:
    void SetUp() override {
        Open();
        if (IsSkipped() || HasFatalFailure()) return;
        ClickCaption("Mouse controls");
        ASSERT_EQ(S(v::remap_m), Value(1));
    }
    void Press(int button) {
        game.MouseDown(button);
        game.Step(1);
        game.MouseUp(button);
        game.Step(1);
    }
};

TEST_F(MousePage, APickedRowTakesTheNextButtonOnceTheClickIsLetGo) {
    if (IsSkipped() || HasFatalFailure()) return;
    SetRow(v::m, 2, 3);
    PointAt(CapX(), RowY(2) + 16);
    game.MouseDown(1);
    game.Step(1);
    ASSERT_EQ(S(v::selected), Value(2));
    EXPECT_EQ(S(v::clickallowed), Value(0));
    game.MouseUp(1);
    game.Step(1);
    EXPECT_EQ(S(v::clickallowed), Value(1)) << "the release arms";
    PointAt(100, 600);
    Press(2);
    EXPECT_EQ(Row(v::m, 2), Value(2));
    EXPECT_EQ(S(v::selected), Value(-1));

    // Picked with Enter: the first left press only arms, by its release.
    SetRow(v::m, 2, 3);
    PointAt(CapX(), RowY(2) + 16);
    Tap(13);
    ASSERT_EQ(S(v::selected), Value(2));
    PointAt(100, 600);
    game.MouseDown(1);
    game.Step(1);
    EXPECT_EQ(Row(v::m, 2), Value(3)) << "not taken";
    game.MouseUp(1);
    game.Step(1);
    EXPECT_EQ(S(v::clickallowed), Value(1));
    Press(2);
    EXPECT_EQ(Row(v::m, 2), Value(2));

    // The wheel's row cannot be picked.
    ClickCap(10);
    EXPECT_EQ(S(v::selected), Value(-1));
    EXPECT_EQ(Row(v::m, 10), Value("m_scroll"));
}

TEST_F(MousePage, RowsOfOneFactoryButtonShareAndOtherGroupsAsk) {
    if (IsSkipped() || HasFatalFailure()) return;
    ClickCap(7);
    ASSERT_EQ(S(v::selected), Value(7));
    std::vector<int> shared;
    for (int i = 0; i < 11; ++i)
        if (Row(v::overlap_ok, i) == Value(1)) shared.push_back(i);
    EXPECT_EQ(shared, std::vector<int>({0, 1, 4}));
    PointAt(100, 600);
    Press(1);
    EXPECT_EQ(S(v::conflict), Value(0));
    EXPECT_EQ(Row(v::m, 7), Value(1));

    ClickCap(7);
    PointAt(100, 600);
    Press(2);
    EXPECT_EQ(S(v::conflict), Value(1));
    EXPECT_EQ(S(v::conflictkey_b), Value(2)) << "the lowest row holding the right button";
    EXPECT_EQ(Row(v::m, 7), Value(2));
    ClickCaption("proceed");
    if (HasFatalFailure()) return;
    EXPECT_EQ(Row(v::m, 7), Value(2));
    EXPECT_EQ(Row(v::m, 2), Value(0));
}

TEST_F(MousePage, TheWheelScrollsBetweenZeroAndMinusThreeHundred) {
    if (IsSkipped() || HasFatalFailure()) return;
    for (int i = 0; i < 40; ++i) {
        game.Wheel(1);
        game.Step(1);
    }
    EXPECT_EQ(S(v::scroll), Value(-300));
    for (int i = 0; i < 40; ++i) {
        game.Wheel(-1);
        game.Step(1);
    }
    EXPECT_EQ(S(v::scroll), Value(0));
}

}  // namespace
}  // namespace controls_screen_test
