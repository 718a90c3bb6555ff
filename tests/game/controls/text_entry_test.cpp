// The one-line text editor on the packed game, called once a step as its pages call it: typed
// characters, the length limit, backspace, and the presses that type nothing. A character is
// added once, by the press that typed it: a second call in the step, a press of a key that types
// nothing (Shift or Control of either side, an arrow, Tab, Escape, a letter with Control held) and
// a key's repeats add none. (The click's sound is in an audio group the start does not load.)
#include "controls_fixture.h"

namespace controls_test {
namespace {

class TextEntry : public ControlsGame {
protected:
    // One step with `key` pressed and `typed` arriving as the keyboard's text (none for a key that
    // types nothing), then the editor called as a page calls it.
    std::string Press(const std::string& text, int key, const char* typed, int max = 8) {
        game.KeyDown(key);
        if (typed) game.Type(typed);
        game.Step(1);
        std::string out = Edit(text, max);
        game.KeyUp(key);
        game.Step(1);
        return Edit(out, max);
    }
    std::string Edit(const std::string& text, int max) {
        Frame frame("test", nullptr, nullptr);
        return s::get_typing(text.c_str(), max).Text();
    }
};

TEST_F(TextEntry, EachPressAddsAtMostTheOneCharacterItTyped) {
    game.Step(1);
    EXPECT_EQ(Edit("ab", 8), "ab") << "no key, no change";
    EXPECT_EQ(Press("ab", 67, "c"), "abc");
    EXPECT_EQ(Press("abcdefgh", 67, "c"), "abcdefgh") << "at the limit a key adds nothing";
    EXPECT_EQ(Press("äöü", 67, "c", 4), "äöüc") << "the limit counts characters";
    EXPECT_EQ(Press("ab", 32, " "), "ab ");

    // A letter was the last character typed; none of these presses types one.
    struct Case {
        const char* what;
        int key;
    };
    const Case nothing[] = {
        {"Shift", 16},  {"left Shift", 160},  {"right Shift", 161}, {"Control", 17}, {"left Control", 162},
        {"right Control", 163}, {"Alt", 18}, {"Tab", 9}, {"Return", 13}, {"Escape", 27}, {"an arrow", 37},
        {"F5", 116},    {"Delete", 46},
    };
    for (const Case& c : nothing) {
        EXPECT_EQ(Press("ab", 76, "l"), "abl");
        EXPECT_EQ(Press("ab", c.key, nullptr), "ab") << c.what;
    }
    // A letter with Control held types nothing either: the keyboard sends no character for it.
    game.KeyDown(162);
    game.Step(1);
    EXPECT_EQ(Press("ab", 66, nullptr), "ab");
    game.KeyUp(162);
    game.Step(1);

    // Called twice in the step of one press, as a menu page run again for the item the press fired.
    game.KeyDown(32);
    game.Type(" ");
    game.Step(1);
    std::string once = Edit("ann", 8);
    EXPECT_EQ(once, "ann ");
    EXPECT_EQ(Edit(once, 8), "ann ") << "the second call adds nothing";
    game.KeyUp(32);
    game.Step(1);

    // A key held through several steps, its repeats typing again: one character.
    std::string held = "a";
    game.KeyDown(78);
    game.Type("n");
    for (int i = 0; i < 4; ++i) {
        game.Step(1);
        held = Edit(held, 8);
        game.KeyDown(78, true);
        game.Type("n");
    }
    game.KeyUp(78);
    game.Step(1);
    EXPECT_EQ(Edit(held, 8), "an");
}

TEST_F(TextEntry, BackspaceTakesOneCharacterAPress) {
    game.Step(1);
    struct Case {
        const char* before;
        const char* after;
    };
    // One tap, one character, whatever the character.
    const Case cases[] = {
        {"ab#", "ab"}, {"PLAYER 1", "PLAYER "}, {"PLAYER ", "PLAYER"}, {"abc", "ab"},
        {"", ""},      {"a#", "a"},             {"äö", "ä"},          {"abcdefgh", "abcdefg"},
    };
    for (const Case& c : cases) EXPECT_EQ(Press(c.before, 8, nullptr), std::string(c.after)) << c.before;

    // Called twice in the step of the press, and held with its repeats: still one character.
    game.KeyDown(8);
    game.Step(1);
    std::string text = Edit("abcd", 8);
    text = Edit(text, 8);
    for (int i = 0; i < 3; ++i) {
        game.KeyDown(8, true);
        game.Step(1);
        text = Edit(text, 8);
    }
    game.KeyUp(8);
    game.Step(1);
    EXPECT_EQ(Edit(text, 8), "abc");
}

}  // namespace
}  // namespace controls_test
