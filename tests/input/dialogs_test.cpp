// Dialogs in a running game: modal queries, the queue of asynchronous dialogs and their Dialog
// events, and the error dialog's answers. Answers are injected, as a player would give them.
#include <fstream>
#include <functional>

#include "core/async.h"
#include "core/runtime_error.h"
#include "core/text_utils.h"
#include "data/save_area.h"
#include "graphics/display.h"
#include "input/dialog_entry.h"
#include "input/dialogs.h"
#include "harness/gl_probe.h"
#include "input_test_support.h"
#include "platform/input_inject.h"

using namespace input_test;

namespace {
// Holds one line per Dialog event in the order they ran. It is shared by the tests here, so
// whoever starts a game or a new case clears it first, because the checks compare the whole vector
// and not just its last line.
std::vector<std::string> g_log;

// Reads the map that g_AsyncLoad names, so it is meant for use from inside the event. Numbers go
// through "%g", so 42.0 comes out as "42", and the log cannot tell the number 42 from the text
// "42".
std::string Field(const char* key) {
    tsl::Value v = Call("ds_map_find_value", {(double)g_AsyncLoad, key});
    if (v.IsString()) return v.Text();
    char text[64];
    snprintf(text, sizeof text, "%g", v.Real());
    return text;
}

// Every Dialog event, as "id: key=value ..." of the keys that kind of dialog has.
void OnDialog(CInstance*, CInstance*) {
    std::string line = Field("id") + ":";
    // The fixed key order makes the lines comparable, and the existence check separates two cases:
    // a key the map lacks leaves no trace, while a key holding empty text is written as "result=".
    for (const char* key : {"result", "value", "username", "password", "status"}) {
        tsl::Value v = Call("ds_map_exists", {(double)g_AsyncLoad, key});
        if (v.Real() == 1) line += std::string(" ") + key + "=" + Field(key);
    }
    // The count is taken while the event runs, which shows whether a later dialog had already
    // taken its answer at that moment.
    line += " pending=" + std::to_string(Platform_PendingDialogAnswers());
    g_log.push_back(line);
}

// The script's name ties OnDialog to object d, and one instance of d in the room is enough to
// receive the events.
struct DialogGame : testing::Test {
    GameHarness h{std::vector<CodeScriptEntry>{{"tsl_Object_d_Other_63", nullptr, OnDialog}}};
    void Start(std::vector<std::string> args = {}, int major = 2) {
        g_log.clear();
        datafile::GameDesc game = Game({Object("d")}, {At(0, 0, 0)}, major);
        // The events are bound to the description before Start is given it. The clear above keeps
        // lines of an earlier test out of this one.
        h.BindEvents(game);
        ASSERT_TRUE(h.Start(game, args)) << h.Error();
        h.Step(1);
    }
};

TEST_F(DialogGame, AsynchronousInputsAnswerThroughDialogEvents) {
    Start();
    struct Case {
        const char* builtin;
        bool confirm;
        std::string typed;
        std::string expected;   // after the id
    };
    // The default given below is 7 and the typed text 42, so a default slipping through would
    // show. A confirmed integer has its number in value as well; a confirmed string leaves value
    // at 0; a cancelled dialog drops what was typed and answers with an empty result, value 0 and
    // status 0.
    const Case cases[] = {
        {"get_integer_async", true, "42", " result=42 value=42 status=1"},
        {"get_integer_async", false, "42", " result= value=0 status=0"},
        {"get_string_async", true, "forty", " result=forty value=0 status=1"},
    };
    for (const Case& c : cases) {
        g_log.clear();
        // The answer has to be queued before the dialog is asked for. A dialog takes its answer as
        // it opens, and one that finds none waiting is answered as cancelled.
        h.AnswerDialog(c.confirm, c.typed);
        double id = Real(c.builtin, {"How many?", "7"});
        h.Step(1);
        // The id returned by the call is printed with the same "%g" that Field uses, so both sides
        // spell it alike.
        char prefix[32];
        snprintf(prefix, sizeof prefix, "%g:", id);
        EXPECT_EQ(g_log, (std::vector<std::string>{prefix + c.expected + " pending=0"})) << c.builtin;
    }
}

TEST_F(DialogGame, QuestionsAndMessagesAnswerTheirWay) {
    Start();
    h.AnswerDialog(true);
    double yes = Real("show_question_async", {"Sure?"});
    h.Step(1);
    h.AnswerDialog(false);
    double no = Real("show_question_async", {"Sure?"});
    h.Step(1);
    // No answer is queued for this one, and the message still reports status 1. Its event has no
    // result or value key, which is why the expected line goes straight from the id to the status.
    double message = Real("show_message_async", {"Hello"});
    h.Step(1);
    char expected[3][96];
    snprintf(expected[0], sizeof expected[0], "%g: result=1 value=1 status=1 pending=0", yes);
    snprintf(expected[1], sizeof expected[1], "%g: result= value=0 status=0 pending=0", no);
    snprintf(expected[2], sizeof expected[2], "%g: status=1 pending=0", message);
    // Comparing the complete log proves the order as well, and that no dialog raised a second
    // event.
    EXPECT_EQ(g_log, (std::vector<std::string>{expected[0], expected[1], expected[2]}));
}

TEST_F(DialogGame, OnlyTheOldestQueuedDialogIsOpen) {
    Start();
    // The answers are taken in the order they were queued: true goes to "One?" and false to
    // "Two?". Two were queued, and the first dialog took one on opening, so one is left below.
    h.AnswerDialog(true);
    h.AnswerDialog(false);
    double first = Real("show_question_async", {"One?"});
    double second = Real("show_question_async", {"Two?"});
    EXPECT_EQ(Platform_PendingDialogAnswers(), 1) << "the second waits for the first";
    // One step is enough for both dialogs. The first one's event runs, then the second opens,
    // takes the waiting answer and has its own event before the step ends.
    h.Step(1);
    // The second opened only after the first's event ran: its answer was still waiting then.
    char a[64], b[64];
    snprintf(a, sizeof a, "%g: result=1 value=1 status=1 pending=1", first);
    snprintf(b, sizeof b, "%g: result= value=0 status=0 pending=0", second);
    EXPECT_EQ(g_log, (std::vector<std::string>{a, b}));
}

TEST_F(DialogGame, LoginsSplitTheirAnswer) {
    Start();
    struct Case {
        std::string user, password, expected;
        bool confirm;
    };
    // A status of 0 does not by itself mean cancelled. Confirming with an empty user name also
    // gives 0 but still passes on the password "secret", whereas cancelling blanks both fields
    // even though "ab" and "cd" were typed.
    const Case cases[] = {
        {"ab", "cd", " username=ab password=cd status=3", true},
        {"", "secret", " username= password=secret status=0", true},
        {"ab", "cd", " username= password= status=0", false},
    };
    for (const Case& c : cases) {
        g_log.clear();
        h.AnswerDialog(c.confirm, c.user, c.password);
        double id = Real("get_login_async", {"name", "pw"});
        h.Step(1);
        char prefix[32];
        snprintf(prefix, sizeof prefix, "%g:", id);
        EXPECT_EQ(g_log, (std::vector<std::string>{prefix + c.expected + " pending=0"})) << c.user;
    }
}

TEST_F(DialogGame, WithoutAWindowADialogTakesItsCancelAnswer) {
    Start();
    // Nothing is queued in this test, so each query falls back to cancelling. The default "def" is
    // not used as the answer.
    double id = Real("get_string_async", {"Name?", "def"});
    h.Step(1);
    char expected[64];
    snprintf(expected, sizeof expected, "%g: result= value=0 status=0 pending=0", id);
    EXPECT_EQ(g_log, (std::vector<std::string>{expected}));
    EXPECT_EQ(Text("get_string", {"Name?", "def"}), "") << "a cancelled get_string";
    // Undefined sets a cancelled number apart from text that could not be read, which gives 0 in
    // the next test. The default 3 is returned in neither case.
    EXPECT_TRUE(Call("get_integer", {"Age?", 3}).Kind() == VALUE_UNDEFINED) << "a cancelled get_integer";
    EXPECT_EQ(Real("show_question", {"Sure?"}), 0);
}

TEST_F(DialogGame, ModalQueriesGiveTheTypedAnswer) {
    Start();
    // The fraction survives: despite the builtin's name the typed number is not rounded.
    h.AnswerDialog(true, "12.5");
    EXPECT_EQ(Real("get_integer", {"Age?", 3}), 12.5);
    h.AnswerDialog(true, "abc");
    EXPECT_EQ(Real("get_integer", {"Age?", 3}), 0) << "text that is not a number";
    h.AnswerDialog(true, "Ada");
    EXPECT_EQ(Text("get_string", {"Name?", ""}), "Ada");
    h.AnswerDialog(true);
    EXPECT_EQ(Real("show_question", {"Sure?"}), 1);
    h.AnswerDialog(true);
    Call("show_message", {"Hello"});
    // Five answers were queued up to here, one before each call, so zero also shows that the four
    // queries above used theirs.
    EXPECT_EQ(Platform_PendingDialogAnswers(), 0) << "a message box takes an answer too";
    // A modal dialog leaves nothing of its keys to the game.
    h.KeyDown('P');
    // The key is pressed and never released by the test. The step lets the game see it held, so
    // the 0 read after the dialog comes from the dialog having cleared it.
    h.Step(1);
    h.AnswerDialog(true, "x");
    Call("get_string", {"?", ""});
    EXPECT_EQ(Real("keyboard_check", {'P'}), 0);
}

TEST_F(DialogGame, FileDialogsGiveThePathAndAllowIt) {
    Start();
    TempDir outside;
    std::string path = outside.File("picked.txt");
    // The temporary stream closes at the end of this statement, so the file is really there when
    // it is first asked for. The refusal below is then about its place and not about a missing
    // file.
    std::ofstream(path) << "x";
    EXPECT_FALSE(LoadSave_BundleFileExists(path.c_str())) << "outside the game's folders";
    h.AnswerDialog(true, path);
    EXPECT_EQ(Text("get_open_filename", {"Text|*.txt", "a.txt"}), path);
    EXPECT_TRUE(LoadSave_BundleFileExists(path.c_str())) << "a picked file may be read";
    h.AnswerDialog(false);
    // A cancelled file dialog gives empty text, not the suggested "a.txt".
    EXPECT_EQ(Text("get_save_filename_ext", {"Text|*.txt", "a.txt", "/tmp", "Save"}), "");
    char extension[16];
    struct Case {
        const char* filter;
        const char* expected;
    };
    // The extension comes from the first pattern of the first pair: "Levels|*.lvl;*.bak" gives
    // "lvl". A pattern without a dot, an empty filter and a filter without a bar all give empty
    // text.
    const Case cases[] = {
        {"Text|*.txt|All|*.*", "txt"}, {"Levels|*.lvl;*.bak", "lvl"}, {"All|*", ""}, {"", ""}, {"no bar", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(Dialog_DefaultExtension(c.filter, extension, sizeof extension), c.expected) << c.filter;
}

TEST(DialogText, HashIsALineBreakOnlyBeforeVersionTwo) {
    struct Case {
        int major;
        const char* text;
        const char* shown;
    };
    // In the C++ source "a\\#b" is the four characters a, \, #, b. Version 1 turns a bare # into a
    // line break and \# into a plain #, and version 2 leaves both as they are.
    const Case cases[] = {{1, "a#b", "a\nb"}, {1, "a\\#b", "a#b"}, {2, "a#b", "a#b"}, {2, "a\\#b", "a\\#b"}};
    for (const Case& c : cases) {
        // The conversion depends on the version of the game that is running, so each case starts a
        // game of its own.
        GameHarness h{std::vector<CodeScriptEntry>{}};
        ASSERT_TRUE(h.Start(Game({Object("o")}, {At(0, 0, 0)}, c.major))) << h.Error();
        // The text is converted in place, so it needs a writable copy and not the literal itself.
        char text[16];
        snprintf(text, sizeof text, "%s", c.text);
        Dialog_ConvertText(text);
        EXPECT_STREQ(text, c.shown) << c.major << " " << c.text;
    }
}

TEST_F(DialogGame, AnErrorAnsweredAbortEndsTheGameAndIgnoreGoesOn) {
    Start();
    // False is the answer that ignores the error, and true, further down, is the one that aborts.
    h.AnswerDialog(false);
    h.ExpectError("ignored");
    RuntimeError_Report("ignored", false);
    EXPECT_EQ(Platform_PendingDialogAnswers(), 0) << "the dialog was asked";
    h.Step(2);
    EXPECT_TRUE(h.Running());
    EXPECT_EQ(Var(BV_error_occurred).Real(), 1);
    h.AnswerDialog(true);
    h.ExpectError("stop");
    Call("show_error", {"stop", 0});
    // The abort is at first just a request left in New_Room. The game ends when the next step acts
    // on it.
    EXPECT_EQ(New_Room, ROOM_CHANGE_ABORT);
    h.Step(1);
    EXPECT_FALSE(h.Running());
}

TEST_F(DialogGame, NoErrorsAsksNothing) {
    Start({"-noerrors"});
    // This answer is bait: a dialog would take it and bring the count to 0, so the 1 below proves
    // that none was opened.
    h.AnswerDialog(true);
    h.ExpectError("quiet");
    RuntimeError_Report("quiet", false);
    EXPECT_EQ(Platform_PendingDialogAnswers(), 1) << "no dialog took the answer";
    h.Step(1);
    EXPECT_TRUE(h.Running());
    // This checks that some error text was kept, not what it says.
    EXPECT_STREQ(Error_LastText() ? "recorded" : "", "recorded");
}

}  // namespace

namespace {
// The text entry drawn in the game window: typed keys go to it, not to the game.
TEST(WindowDialogs, TheEntryInTheWindowTakesTheKeysUntilReturn) {
    // This test does without the fixture, so it has to clear the log itself.
    g_log.clear();
    GameHarness h{std::vector<CodeScriptEntry>{{"tsl_Object_d_Other_63", nullptr, OnDialog}}};
    h.UseWindow(true);
    datafile::GameDesc game = Game({Object("d")}, {At(0, 0, 0)});
    h.BindEvents(game);
    if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Step(1);
    // A modal query runs its own loop: the keys queued now arrive inside it.
    h.Type("42");
    // Key 13 is Return. It must be queued before the query, as nothing else here would end the
    // query's loop.
    h.KeyTap(13);
    EXPECT_EQ(Real("get_integer", {"How many?", 0}), 42);
    // An asynchronous one stays open over the game until answered.
    double id = Real("get_string_async", {"Name?", "A"});
    h.Step(1);
    // A whole frame has passed with no event, so the dialog is still waiting while the game goes
    // on.
    EXPECT_TRUE(g_log.empty());
    // The entry begins with the default "A". Typing "da" makes "Ada", key 8 (Backspace) leaves
    // "Ad", and the final "a" makes "Ada" again, so the answer covers the default, typing and
    // deleting together.
    h.Type("da");
    h.KeyTap(8);
    h.Type("a");
    h.KeyTap(13);
    h.Step(1);
    char expected[64];
    snprintf(expected, sizeof expected, "%g: result=Ada value=0 status=1 pending=0", id);
    EXPECT_EQ(g_log, (std::vector<std::string>{expected}));
    EXPECT_STREQ(Var(BV_keyboard_string).Text(), "") << "the game saw none of the typing";
}
}  // namespace

namespace {
// The message box is drawn in the middle of the game window and answers every key a player
// reaches for, a pad's confirm button and a click on its OK; a key it does not take leaves it up.
TEST(WindowDialogs, AMessageBoxClosesByReturnSpaceEscapeAPadOrItsOkAndStandsCentred) {
    // The test's window never has the focus, and the window system gives a pad's input only to
    // the window that has it, unless told otherwise for the test's run.
    struct BackgroundPads {
        // Members are initialised in the order they are declared, so kName has to stand before
        // had, whose initialiser uses it.
        const char* kName = "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS";
        std::string before;
        bool had = getenv(kName) != nullptr;
        BackgroundPads() {
            // The old value is copied into a string because the pointer from getenv may no longer
            // hold it once setenv has run.
            if (had) before = getenv(kName);
            setenv(kName, "1", 1);
        }
        ~BackgroundPads() {
            // A variable that was not set before is removed again and not left behind as empty
            // text.
            if (had) setenv(kName, before.c_str(), 1);
            else unsetenv(kName);
        }
    } backgroundPads;
    // The harness is declared after backgroundPads, so the variable is set before the game starts
    // and restored after the harness is destroyed.
    GameHarness h{std::vector<CodeScriptEntry>{}};
    h.UseWindow(true);
    datafile::GameDesc game = Game({Object("d")}, {At(0, 0, 0)});
    game.optionMask = 4;   // game controllers on
    if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Step(1);
    int pad = h.AttachController();
    ASSERT_GE(pad, 0) << "no pad could be attached (SDL's virtual pads)";
    h.Step(2);
    // Only a pad the game reads can answer the box; one the window system does not deliver here
    // would leave the box up for good.
    h.PadButton(pad, 0, true);
    h.Step(1);
    ASSERT_EQ(Real("gamepad_button_check", {0, 32769}), 1) << "the game reads the pad";
    // The button is released, and a step lets the game see that, so the probe press cannot answer
    // the first box.
    h.PadButton(pad, 0, false);
    h.Step(1);
    const float w = (float)Display_GetBackBufferWidth(), ht = (float)Display_GetBackBufferHeight();
    // This copy of the box must carry the same prompt as the show_message call below, since the
    // click is aimed at the button worked out from it.
    DialogEntry box;
    box.message = true;
    box.prompt = "Couldn't get the mods: HTTP 0";
    const DialogRect ok = DialogEntry_MessageButton(box, w, ht);
    struct Case {
        const char* what;
        std::function<void()> answer;
    };
    // The letter case sends both typed text and a key press, and neither may close the box or
    // reach the game. The click goes to the centre of the button.
    const Case cases[] = {
        {"Return", [&] { h.KeyTap(13); }},
        {"Space", [&] { h.KeyTap(32); }},
        {"Escape", [&] { h.KeyTap(27); }},
        {"a letter, then Return", [&] {
             h.Type("a");
             h.KeyTap('A');
             h.KeyTap(13);
         }},
        {"a click on OK", [&] {
             h.MouseMove((int)(ok.x + ok.w / 2), (int)(ok.y + ok.h / 2));
             h.MouseDown(1);
             h.MouseUp(1);
         }},
        {"the pad's confirm button", [&] { h.PadButton(pad, 0, true); }},   // A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.answer();
        // Modal: the answer queued above arrives inside the box's own loop, which it ends.
        Call("show_message", {"Couldn't get the mods: HTTP 0"});
        // After the pad case the button is still down. It is released here, before the steps in
        // which the game reads its input again.
        h.PadButton(pad, 0, false);
        h.Step(2);
        EXPECT_STREQ(Var(BV_keyboard_string).Text(), "") << "the game saw no key the box took";
    }
    const DialogRect panel = DialogEntry_Panel(box, w, ht);
    EXPECT_FLOAT_EQ(panel.x + panel.w / 2, w / 2);
    EXPECT_FLOAT_EQ(panel.y + panel.h / 2, ht / 2);
    EXPECT_FLOAT_EQ(ok.x + ok.w / 2, w / 2) << "its OK in the middle too";
    EXPECT_GT(ok.y, panel.y);
    EXPECT_LT(ok.y + ok.h, panel.y + panel.h);
}
}  // namespace
