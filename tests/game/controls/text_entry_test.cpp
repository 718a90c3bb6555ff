// The one-line text editor on the packed game: typed characters, the length limit, backspace and
// keys that change nothing. (The click's sound is in an audio group the start does not load.)
#include "controls_fixture.h"

namespace controls_test {
namespace {

class TextEntry : public ControlsGame {
protected:
    std::string Edit(const char* text, int max) {
        Frame frame("test", nullptr, nullptr);
        return s::get_typing(text, max).Text();
    }
};

TEST_F(TextEntry, KeysOfTheStepEditTheText) {
    game.Step(1);
    EXPECT_EQ(Edit("ab", 8), "ab") << "no key, no change";

    // The key of the step is the one held down in it.
    game.KeyDown(67);
    game.Type("c");
    game.Step(1);
    EXPECT_EQ(Edit("ab", 8), "abc");
    EXPECT_EQ(Edit("abcdefgh", 8), "abcdefgh") << "at the limit a key adds nothing";
    EXPECT_EQ(Edit("äöü", 4), "äöüc") << "the limit counts characters";

    struct Case {
        const char* before;
        const char* after;
    };
    // One tap, one character, whatever the character.
    const Case cases[] = {
        {"ab#", "ab"},
        {"PLAYER 1", "PLAYER "},
        {"PLAYER ", "PLAYER"},
        {"abc", "ab"},
        {"", ""},
        {"a#", "a"},
        {"äö", "ä"},
    };
    game.KeyUp(67);
    game.KeyDown(8);
    game.Step(1);
    for (const Case& c : cases) EXPECT_EQ(Edit(c.before, 8), std::string(c.after)) << c.before;
    EXPECT_EQ(Edit("abcdefgh", 8), "abcdefg") << "backspace works at the limit";

    game.KeyUp(8);
    for (int key : {13, 16, 9}) {
        game.KeyDown(key);
        game.Step(1);
        EXPECT_EQ(Edit("ab", 8), "ab") << key;
        game.KeyUp(key);
        game.Step(1);
    }
}

}  // namespace
}  // namespace controls_test
