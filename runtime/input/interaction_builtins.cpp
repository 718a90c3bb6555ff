// The interaction group: splash screens (kept as settings; nothing is shown), messages,
// questions and errors, the high-score table, input queries and file dialogs, the keyboard and
// mouse tests, the legacy joysticks, and the older interaction builtins kept only as names.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/runtime_error.h"
#include "core/timing.h"
#include "data/save_area.h"
#include "input/dialogs.h"
#include "input/highscore.h"
#include "input/input.h"
#include "input/input_private.h"
#include "platform/input_inject.h"
#include "platform/window.h"
#include "script/builtin_table.h"
#include "script/builtin_variables.h"
#include "script/code.h"

namespace {
using A = BuiltinArgs;

// ---- Splash settings ----
struct SplashSettings {
    bool main = true, fullscreen = false, border = true, top = true, interrupt = true, cursor = true, adapt = true;
    bool stopKey = true, stopMouse = true;
    double scale = -1;
    int32_t width = 640, height = 480, colour = 0;
    std::string caption;
} g_splash;

// ---- High-score display settings (the table window is not shown here) ----
struct HighScoreDisplay {
    int32_t background = -1;
    bool border = true;
    int32_t backColour = 0xF0FBFF, newColour = 255, otherColour = 0;
    std::string font = "Times New Roman";
    int32_t fontSize = 12;
    std::string caption = "Top Ten Players", escape = "press <Escape> to close";
} g_highscoreDisplay;

bool g_doubleClick = true;

// A value as the runtime prints it, a new text.
std::string ValueText(const RValue& v) {
    // The returned text belongs to this function and goes back through Code_FreeMemory, not free,
    // which is used for the dialog results further down. A null text becomes an empty string.
    char* text = RValue_ToNewText(&v);
    std::string out = text ? text : "";
    if (text) Code_FreeMemory(text);
    return out;
}

// A dialog text: the value printed, then "#" as a line break in older games.
std::string DialogText(const RValue& v) {
    std::string text = ValueText(v);
    // The conversion edits characters in place, so it gets a writable copy with its own
    // terminator. The buffer has room for exactly the original text, so the conversion must not
    // lengthen it. The return builds a new string up to the first terminator, and the buffer can
    // then go away.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    Dialog_ConvertText(buffer.data());
    return buffer.data();
}

// Splash screens are not shown on this platform; the show builtins succeed.
bool Splash_ShowImage() { return true; }
bool Splash_ShowVideo() { return true; }
bool Splash_ShowText() { return true; }

void F_SplashSetCaption(A& a) { g_splash.caption = a.Str(0); }
void F_SplashSetFullscreen(A& a) { g_splash.fullscreen = a.Bool(0); }
void F_SplashSetBorder(A& a) { g_splash.border = a.Bool(0); }
void F_SplashSetSize(A& a) {
    g_splash.width = a.Int(0);
    g_splash.height = a.Int(1);
}
void F_SplashSetAdapt(A& a) { g_splash.adapt = a.Bool(0); }
void F_SplashSetTop(A& a) { g_splash.top = a.Bool(0); }
void F_SplashSetColour(A& a) { g_splash.colour = a.Int(0); }
void F_SplashSetMain(A& a) { g_splash.main = a.Bool(0); }
void F_SplashSetScale(A& a) { g_splash.scale = a.Real(0); }
void F_SplashSetCursor(A& a) { g_splash.cursor = a.Bool(0); }
void F_SplashSetInterrupt(A& a) { g_splash.interrupt = a.Bool(0); }
void F_SplashSetStopKey(A& a) { g_splash.stopKey = a.Bool(0); }
void F_SplashSetStopMouse(A& a) { g_splash.stopMouse = a.Bool(0); }

// Shared by splash_show_video and show_video, which differ only in the settings written
// beforehand. The input is cleared after the show attempt whatever its outcome, as long as the
// error report returns.
void ShowVideo() {
    if (!Splash_ShowVideo()) RuntimeError_Report("Video file not found (or name too long).", false);
    IO_Clear();
}
void ShowImage() {
    if (!Splash_ShowImage()) RuntimeError_Report("Image file not found.", false);
    IO_Clear();
}
void ShowText() {
    if (!Splash_ShowText()) RuntimeError_Report("Text file not found.", false);
    IO_Clear();
}
void F_SplashShowVideo(A&) { ShowVideo(); }
void F_SplashShowImage(A&) { ShowImage(); }
void F_SplashShowText(A&) { ShowText(); }
void F_ShowImage(A& a) {
    // The second argument drives two settings at once: true gives fullscreen on and main off,
    // false the reverse. They are written before the show call and stay in force for later splash
    // calls, as do the same settings in show_video and show_text.
    g_splash.fullscreen = a.Bool(1);
    g_splash.main = !a.Bool(1);
    ShowImage();
}
void F_ShowVideo(A& a) {
    g_splash.fullscreen = a.Bool(1);
    g_splash.main = !a.Bool(1);
    ShowVideo();
}
void F_ShowText(A& a) {
    g_splash.fullscreen = a.Bool(1);
    g_splash.main = !a.Bool(1);
    g_splash.colour = a.Int(2);
    ShowText();
}

// ---- Messages, questions and errors ----

void F_ShowMessage(A& a) {
    // The converted text is a temporary that lives until the end of this statement, which covers
    // the whole dialog call. Keeping its c_str() in a variable for a later line would leave a
    // dangling pointer.
    Dialog_ShowMessage(DialogText(a.Value(0)).c_str());
    IO_Clear();
}

void F_ShowQuestion(A& a) {
    // The answer is held in a local so that the input can be cleared before the result is set: 1
    // for yes, 0 for no.
    bool yes = Dialog_ShowQuestion(Dialog_Caption(), DialogText(a.Value(0)).c_str());
    IO_Clear();
    a.SetReal(yes ? 1 : 0);
}

void F_ShowMessageAsync(A& a) {
    // The script receives the id of the request, not an answer. The text pointer is valid only for
    // the duration of this call, because the string behind it is destroyed when the statement
    // ends.
    int id = InputQuery_ShowMessageAsync(Dialog_Caption(), DialogText(a.Value(0)).c_str());
    IO_Clear();
    a.SetReal(id);
}

void F_ShowQuestionAsync(A& a) {
    int id = InputQuery_ShowQuestionAsync(Dialog_Caption(), DialogText(a.Value(0)).c_str());
    IO_Clear();
    a.SetReal(id);
}

void F_ShowError(A& a) { RuntimeError_Report(a.Str(0), a.Bool(1)); }

void F_ShowInfo(A&) {
    Console_Debug("show_info(str) not supported\n");
    IO_Clear();
}

void F_LoadInfo(A& a) {
    Console_Debug("load_info(str) not supported\n");
    a.SetReal(0);
}

// ---- High scores ----

void F_HighscoreShow(A&) { IO_Clear(); }
void F_HighscoreSetBackground(A& a) { g_highscoreDisplay.background = a.Int(0); }
void F_HighscoreSetBorder(A& a) { g_highscoreDisplay.border = a.Bool(0); }
void F_HighscoreSetFont(A& a) {
    g_highscoreDisplay.font = a.Str(0);
    g_highscoreDisplay.fontSize = a.Int(1);
}
void F_HighscoreSetStrings(A& a) {
    g_highscoreDisplay.caption = a.Str(0);
    // The middle string does not go into the display settings: it is handed to the high-score
    // module as its text for nobody, while the first and third are kept here.
    HighScore_SetNobodyText(a.Str(1));
    g_highscoreDisplay.escape = a.Str(2);
}
void F_HighscoreSetColours(A& a) {
    g_highscoreDisplay.backColour = a.Int(0);
    g_highscoreDisplay.newColour = a.Int(1);
    g_highscoreDisplay.otherColour = a.Int(2);
}
// Takes the settings from argument 1 onwards; argument 0 is not read. The back colour has no
// argument here and keeps the value last given to highscore_set_colors. No table opens, so only
// the input clearing remains of the show step.
void F_HighscoreShowExt(A& a) {
    g_highscoreDisplay.background = a.Int(1);
    g_highscoreDisplay.border = a.Bool(2);
    g_highscoreDisplay.newColour = a.Int(3);
    g_highscoreDisplay.otherColour = a.Int(4);
    g_highscoreDisplay.font = a.Str(5);
    g_highscoreDisplay.fontSize = a.Int(6);
    IO_Clear();
}
void F_HighscoreClear(A&) { HighScore_Clear(); }
void F_HighscoreAdd(A& a) { HighScore_Insert(a.Str(0), a.Int(1)); }
void F_HighscoreAddCurrent(A&) {
    // The score comes from the game's built-in score value and the name is fixed, so the player is
    // not asked for one.
    HighScore_Insert("DEFAULT", g_GameValues.score);
    IO_Clear();
}
void F_HighscoreValue(A& a) { a.SetReal(HighScore_GetValue(a.Int(0))); }
void F_HighscoreName(A& a) { a.SetString(HighScore_GetName(a.Int(0))); }
void F_DrawHighscore(A& a) { HighScore_Draw(a.Int(0), a.Int(1), a.Int(2), a.Int(3)); }

// ---- Kept only as names: one line on the debug console each ----

template <const char* Line>
void NotImplemented(A&) {
    // The text goes through "%s" so that a percent sign in a line would be printed and not read as
    // a format. This variant sets no result and leaves the input alone; the three below set 1, 0
    // or an empty string and then clear the input.
    Console_Debug("%s", Line);
}
template <const char* Line>
void NotImplementedOne(A& a) {
    Console_Debug("%s", Line);
    a.SetReal(1);
    IO_Clear();
}
template <const char* Line>
void NotImplementedZero(A& a) {
    Console_Debug("%s", Line);
    a.SetReal(0);
    IO_Clear();
}
template <const char* Line>
void NotImplementedEmpty(A& a) {
    Console_Debug("%s", Line);
    a.SetString("");
    IO_Clear();
}

// A string literal cannot be a template argument, but a named array with static storage can. That
// is why each line has its own constant: every instantiation becomes a separate plain function
// whose address fits in a table row.
constexpr char kShowMessageExt[] = "show_message_ext(str,but1,but2,but3) not impleneted\n";
constexpr char kMessageBackground[] = "message_background(back) not impleneted\n";
constexpr char kMessageButton[] = "message_button(spr) not impleneted\n";
constexpr char kMessageAlpha[] = "message_alpha(alpha) not impleneted\n";
constexpr char kMessageTextFont[] = "message_text_font(name,size,color,style) not impleneted\n";
constexpr char kMessageButtonFont[] = "message_button_font(name,size,color,style) not impleneted\n";
constexpr char kMessageInputFont[] = "message_input_font(name,size,color,style) not impleneted\n";
constexpr char kMessageMouseColour[] = "message_mouse_color(col) not impleneted\n";
constexpr char kMessageInputColour[] = "message_input_color(col) not impleneted\n";
constexpr char kMessagePosition[] = "message_position(x,y) not impleneted\n";
constexpr char kMessageSize[] = "message_size(w,h)not impleneted\n";
constexpr char kMessageCaption[] = "message_caption(show,str) not impleneted\n";
constexpr char kShowMenu[] = "show_menu(str,default) not implemented.\n";
constexpr char kShowMenuPos[] = "show_menu_pos(X,Y,str,default) not implemented.\n";
constexpr char kGetColour[] = "get_color(def) is not implemented\n";
constexpr char kGetDirectory[] = "get_directory(dname) not implemented.\n";
constexpr char kGetDirectoryAlt[] = "get_directory_alt(capt,root) not implemented.\n";

// ---- Input queries and file dialogs ----

void F_GetInteger(A& a) {
    // The prompt is passed on as printed, while the default text also goes through the line-break
    // conversion.
    std::string prompt = ValueText(a.Value(0)), def = DialogText(a.Value(1));
    char* text = nullptr;
    bool ok = Dialog_InputQuery(Dialog_Caption(), prompt.c_str(), def.c_str(), &text);
    if (ok) {
        double v = 0;
        // Text that does not convert to a number counts as 0, so entering 12 returns 12 and
        // entering a word returns 0. A cancelled query takes the other branch and returns
        // undefined, which lets a script tell cancel from an entered 0.
        if (!VM_TextToReal(text ? text : "", &v, false)) v = 0;
        a.SetReal(v);
    } else {
        a.SetUndefined();
    }
    // The query's text is owned here and released with free on both paths; free accepts the null
    // that remains if no text was handed out.
    free(text);
    IO_Clear();
}

void F_GetString(A& a) {
    std::string prompt = ValueText(a.Value(0)), def = DialogText(a.Value(1));
    char* text = nullptr;
    // The success flag is ignored: the result is whatever text the query left behind, or an empty
    // string if it left none. Unlike get_integer, no undefined is returned here.
    Dialog_InputQuery(Dialog_Caption(), prompt.c_str(), def.c_str(), &text);
    IO_Clear();
    // The result is set before the free on the next line, since text must still be valid while
    // SetString reads it.
    a.SetString(text ? text : "");
    free(text);
}

// Serves both get_integer_async and get_string_async, so nothing at this point distinguishes a
// number request from a text request. The return value is the request's id, and the input is not
// cleared because no dialog has been waited for.
void F_GetAsync(A& a) {
    std::string prompt = ValueText(a.Value(0)), def = DialogText(a.Value(1));
    a.SetReal(Dialog_InputQueryAsync(Dialog_Caption(), prompt.c_str(), def.c_str()));
}

void F_GetLoginAsync(A& a) {
    std::string user = DialogText(a.Value(0)), password = DialogText(a.Value(1));
    a.SetReal(InputQuery_GetLoginAsync(user.c_str(), password.c_str()));
}

void FileDialog(A& a, bool save, bool ext) {
    // The default name fits the dialog's 260-byte name buffer.
    std::string name = a.Str(1);
    // 259 characters plus the terminator fill the 260 bytes exactly; a name of 300 characters
    // keeps its first 259.
    if (name.size() > 259) name.resize(259);
    // Arguments 2 and 3 exist only for the _ext builtins, which are registered with four
    // arguments; the plain ones have two, so null is passed for these without touching the
    // argument list.
    char* path = Dialog_GetFileName(save, a.Str(0), name.c_str(), ext ? a.Str(2) : nullptr, ext ? a.Str(3) : nullptr);
    // A file the player picked may be read (or written) even outside the game's folders.
    if (path && *path) {
        // The permission matches the dialog: a save dialog grants writing to the path and an open
        // dialog grants reading. An empty or null path grants nothing.
        if (save) LoadSave_AllowWrite(path, false);
        else LoadSave_AllowRead(path, false);
    }
    // A null path reaches the script as an empty string. As with the queries, the path is released
    // only after SetString has read it.
    a.SetString(path ? path : "");
    free(path);
    IO_Clear();
}
void F_GetOpenFilename(A& a) { FileDialog(a, false, false); }
void F_GetSaveFilename(A& a) { FileDialog(a, true, false); }
void F_GetOpenFilenameExt(A& a) { FileDialog(a, false, true); }
void F_GetSaveFilenameExt(A& a) { FileDialog(a, true, true); }

// ---- Keyboard and mouse ----

constexpr int VK_NUMLOCK = 144;
// Reports off while the Num Lock key itself is physically down, whatever the toggle says; the
// toggle counts only once the key is up.
bool NumLockOn() { return Platform_NumLockOn() && !Platform_KeyIsDown(VK_NUMLOCK); }

void F_KeyboardGetNumlock(A& a) { a.SetReal(NumLockOn() ? 1 : 0); }
void F_KeyboardSetNumlock(A& a) {
    // The key toggles, so it may be tapped only when the wanted state differs from the current
    // one: off with on requested injects one press and release, while on with on requested returns
    // without injecting anything.
    if (NumLockOn() == a.Bool(0)) return;
    Platform_InjectKey(VK_NUMLOCK, true);
    Platform_InjectKey(VK_NUMLOCK, false);
}
// Injects only the down half of a keystroke; the up half is a separate call to
// keyboard_key_release.
void F_KeyboardKeyPress(A& a) { Platform_InjectKey(a.Int(0), true); }
void F_KeyboardKeyRelease(A& a) { Platform_InjectKey(a.Int(0), false); }
void F_KeyboardSetMap(A& a) { IO_SetKeyMap(a.Int(0), a.Int(1)); }
void F_KeyboardGetMap(A& a) { a.SetReal(IO_GetKeyMap(a.Int(0))); }
void F_KeyboardUnsetMap(A&) { IO_ResetKeyMap(); }
void F_KeyboardCheck(A& a) { a.SetReal(IO_KeyCheck(IO_CHECK_HELD, a.Int(0)) ? 1 : 0); }
void F_KeyboardCheckPressed(A& a) { a.SetReal(IO_KeyCheck(IO_CHECK_PRESSED, a.Int(0)) ? 1 : 0); }
void F_KeyboardCheckReleased(A& a) { a.SetReal(IO_KeyCheck(IO_CHECK_RELEASED, a.Int(0)) ? 1 : 0); }
// Asks the platform for the key's state at the moment of the call, whereas the three checks above
// go through the input layer's IO_KeyCheck.
void F_KeyboardCheckDirect(A& a) { a.SetReal(Platform_KeyIsDown(a.Int(0)) ? 1 : 0); }
void F_MouseCheckButton(A& a) { a.SetReal(IO_MouseCheckHeld(0, a.Int(0)) ? 1 : 0); }
void F_MouseCheckButtonPressed(A& a) { a.SetReal(IO_MouseCheckPressed(0, a.Int(0)) ? 1 : 0); }
void F_MouseCheckButtonReleased(A& a) { a.SetReal(IO_MouseCheckReleased(0, a.Int(0)) ? 1 : 0); }
void F_MouseWheelUp(A& a) { a.SetReal(IO_WheelUp(0) ? 1 : 0); }
void F_MouseWheelDown(A& a) { a.SetReal(IO_WheelDown(0) ? 1 : 0); }
// Shared by names that must exist but have no effect here. It reads no arguments and sets no
// result, so one function fits rows with any argument count.
void F_Nothing(A&) {}

void F_KeyboardClear(A& a) {
    // Pending window messages are handled before the clear. In the opposite order, a key message
    // already waiting in the queue would arrive after the clear and set the state again.
    // mouse_clear and io_clear keep the same order for the same reason.
    Platform_ProcessMessages();
    IO_ClearKey(a.Int(0));
}
void F_MouseClear(A& a) {
    Platform_ProcessMessages();
    int button = a.Int(0);
    // -1 stands for all buttons and clears them one by one from 1 to IO_MOUSE_BUTTONS; any other
    // value is passed on as a single button number.
    if (button == -1)
        for (int b = 1; b <= IO_MOUSE_BUTTONS; ++b) IO_ClearMouseButton(b, 0);
    else
        IO_ClearMouseButton(button, 0);
}
void F_IoClear(A&) {
    Platform_ProcessMessages();
    IO_Clear();
}
void F_IoHandle(A&) { Platform_ProcessMessages(); }
// The argument is optional, and calling without it enables double clicks.
void F_DeviceMouseDbclickEnable(A& a) { g_doubleClick = a.Has(0) ? a.Bool(0) : true; }

// Waits pump the window until something arrives. Without a window nothing more can arrive than
// what was already queued, so the wait ends after the first pump instead of never.
template <int (*Watched)()>
void Wait() {
    // The function to watch is a template argument, so keyboard and mouse share one loop. It ends
    // when Watched returns non-zero, the window is gone or a quit is requested; without the last
    // two, closing the game would leave the script stuck here. The sleep keeps the loop from
    // spinning between pumps.
    Platform_ProcessMessages();
    while (Watched() == 0 && Window_Exists() && !Window_QuitRequested()) {
        Timing_Sleep(50000);
        Platform_ProcessMessages();
    }
}
void F_KeyboardWait(A&) {
    // Wait stops at the first non-zero value, so the last key is zeroed beforehand; otherwise a
    // key from before the call could end the wait at once. mouse_wait resets its button for the
    // same reason.
    IO_SetLastKey(0);
    Wait<IO_GetWindowLastKey>();
}
void F_MouseWait(A&) {
    IO_SetWindowLastMouseButton(0);
    Wait<IO_GetWindowLastMouseButton>();
}

// ---- Legacy joysticks: id 2 is the second device, any other id the first ----

int Device(A& a) { return a.Int(0) == 2 ? 1 : 0; }

void F_JoystickExists(A& a) {
    LegacyJoystickState s;
    // Existence is decided by a fresh read, not by the presence word the event stage keeps, so the
    // result does not depend on when detection last ran.
    a.SetReal(LegacyJoystick_Read(Device(a), &s) ? 1 : 0);
}

void F_JoystickDirection(A& a) {
    LegacyJoystickState s;
    if (!LegacyJoystick_Read(Device(a), &s)) {
        // The same value as a centred stick (98 + 3), so a device that does not answer looks like
        // one at rest.
        a.SetReal(101);
        return;
    }
    // The sum is a numeric keypad key code, 97 to 105, laid out like the keypad. Low x picks the
    // left column and low y the top row: x = 10000 and y = 10000 give 97 + 6 = 103, keypad 7, and
    // a stick in the middle gives 98 + 3 = 101, keypad 5. The band limits agree with those of the
    // joystick events.
    int column = s.axes[0] <= 19999 ? 97 : s.axes[0] <= 44000 ? 98 : 99;
    int row = s.axes[1] <= 19999 ? 6 : s.axes[1] <= 44000 ? 3 : 0;
    a.SetReal(column + row);
}

void F_JoystickName(A& a) {
    LegacyJoystickCaps c;
    // The name lies in the local c, so it has to be handed to SetString before this function
    // returns. A device without capabilities gives an empty name, and 0 in the two count queries
    // below.
    a.SetString(LegacyJoystick_Caps(Device(a), &c) ? c.name : "");
}

void F_JoystickAxes(A& a) {
    LegacyJoystickCaps c;
    a.SetReal(LegacyJoystick_Caps(Device(a), &c) ? c.axes : 0);
}

void F_JoystickButtons(A& a) {
    LegacyJoystickCaps c;
    a.SetReal(LegacyJoystick_Caps(Device(a), &c) ? c.buttons : 0);
}

void F_JoystickHasPov(A& a) {
    LegacyJoystickCaps c;
    a.SetReal(LegacyJoystick_Caps(Device(a), &c) && c.caps != 0 ? 1 : 0);
}

void F_JoystickCheckButton(A& a) {
    int button = a.Int(1);
    LegacyJoystickState s;
    // The range test comes first because shifting a 32-bit value by a negative amount or by 32 or
    // more is undefined; it also saves the device read. Button 1 is bit 0, so button 3 with
    // buttons = 4 gives 4 >> 2 = 1, pressed. All 32 bits can be queried here, while the event
    // stage looks at the first eight.
    bool down = button >= 1 && button <= 32 && LegacyJoystick_Read(Device(a), &s) && (s.buttons >> (button - 1)) & 1;
    a.SetReal(down ? 1 : 0);
}

// One function per axis, with Axis as the index into axes: 0 to 5 for x, y, z, r, u and v. It must
// stay in that range, which the table's six instantiations do.
template <int Axis>
void F_JoystickPos(A& a) {
    LegacyJoystickState s;
    if (!LegacyJoystick_Read(Device(a), &s)) {
        a.SetReal(0);
        return;
    }
    // Maps the raw range to about -1 to 1: 0 gives -1, 32767 gives 0 and 65535 gives a hair over
    // 1, so a script should not expect an exact upper limit. The 0 returned for a failed read
    // therefore equals a centred axis.
    a.SetReal((float)s.axes[Axis] / 32767.0f - 1.0f);
}

void F_JoystickPov(A& a) {
    LegacyJoystickState s;
    if (!LegacyJoystick_Read(Device(a), &s)) {
        a.SetReal(-1);
        return;
    }
    // Hundredths become degrees, so 9000 gives 90. The centred value 65535 gives 655.35, which is
    // over 360 and becomes -1, the same result as for a device that does not answer.
    float degrees = (float)s.pov / 100.0f;
    a.SetReal(degrees > 360 ? -1 : degrees);
}

// Each row gives the script name, the argument count, the argument types and the handler. The
// letters go by position and agree with the accessors the handlers use: s with Str, i with Int, b
// with Bool, r with Real, v with Value; "|" precedes an optional argument. A handler that starts
// reading an argument differently needs its letter changed too.
const BuiltinRow kRows[] = {
    BUILTIN_ROW("splash_set_caption", 1, "s", F_SplashSetCaption),
    BUILTIN_ROW("splash_set_fullscreen", 1, "b", F_SplashSetFullscreen),
    BUILTIN_ROW("splash_set_border", 1, "b", F_SplashSetBorder),
    BUILTIN_ROW("splash_set_size", 2, "ii", F_SplashSetSize),
    BUILTIN_ROW("splash_set_adapt", 1, "b", F_SplashSetAdapt),
    BUILTIN_ROW("splash_set_top", 1, "b", F_SplashSetTop),
    BUILTIN_ROW("splash_set_color", 1, "i", F_SplashSetColour),
    BUILTIN_ROW("splash_set_main", 1, "b", F_SplashSetMain),
    BUILTIN_ROW("splash_set_scale", 1, "r", F_SplashSetScale),
    BUILTIN_ROW("splash_set_cursor", 1, "b", F_SplashSetCursor),
    BUILTIN_ROW("splash_set_interrupt", 1, "b", F_SplashSetInterrupt),
    BUILTIN_ROW("splash_set_stop_key", 1, "b", F_SplashSetStopKey),
    BUILTIN_ROW("splash_set_stop_mouse", 1, "b", F_SplashSetStopMouse),
    BUILTIN_ROW("splash_show_video", 2, "sb", F_SplashShowVideo),
    BUILTIN_ROW("splash_show_image", 2, "si", F_SplashShowImage),
    BUILTIN_ROW("splash_show_text", 2, "si", F_SplashShowText),
    BUILTIN_ROW("show_image", 3, "sbi", F_ShowImage),
    BUILTIN_ROW("show_video", 3, "sbb", F_ShowVideo),
    BUILTIN_ROW("show_text", 4, "sbii", F_ShowText),

    BUILTIN_ROW("show_message", 1, "v", F_ShowMessage),
    BUILTIN_ROW("show_question", 1, "v", F_ShowQuestion),
    BUILTIN_ROW("show_message_async", 1, "v", F_ShowMessageAsync),
    BUILTIN_ROW("show_question_async", 1, "v", F_ShowQuestionAsync),
    BUILTIN_ROW("show_error", 2, "sb", F_ShowError),
    BUILTIN_ROW("show_info", 0, "", F_ShowInfo),
    BUILTIN_ROW("load_info", 1, "", F_LoadInfo),

    BUILTIN_ROW("highscore_show", 1, "i", F_HighscoreShow),
    BUILTIN_ROW("highscore_set_background", 1, "i", F_HighscoreSetBackground),
    BUILTIN_ROW("highscore_set_border", 1, "b", F_HighscoreSetBorder),
    BUILTIN_ROW("highscore_set_font", 3, "si", F_HighscoreSetFont),
    BUILTIN_ROW("highscore_set_strings", 3, "sss", F_HighscoreSetStrings),
    BUILTIN_ROW("highscore_set_colors", 3, "iii", F_HighscoreSetColours),
    BUILTIN_ROW("highscore_show_ext", 7, "iibiisi", F_HighscoreShowExt),
    BUILTIN_ROW("highscore_clear", 0, "", F_HighscoreClear),
    BUILTIN_ROW("highscore_add", 2, "si", F_HighscoreAdd),
    BUILTIN_ROW("highscore_add_current", 0, "", F_HighscoreAddCurrent),
    BUILTIN_ROW("highscore_value", 1, "i", F_HighscoreValue),
    BUILTIN_ROW("highscore_name", 1, "i", F_HighscoreName),
    BUILTIN_ROW("draw_highscore", 4, "iiii", F_DrawHighscore),

    BUILTIN_ROW("show_message_ext", 4, "", NotImplementedOne<kShowMessageExt>),
    BUILTIN_ROW("message_background", 1, "", NotImplemented<kMessageBackground>),
    BUILTIN_ROW("message_button", 1, "", NotImplemented<kMessageButton>),
    BUILTIN_ROW("message_alpha", 1, "", NotImplemented<kMessageAlpha>),
    BUILTIN_ROW("message_text_font", 4, "", NotImplemented<kMessageTextFont>),
    BUILTIN_ROW("message_button_font", 4, "", NotImplemented<kMessageButtonFont>),
    BUILTIN_ROW("message_input_font", 4, "", NotImplemented<kMessageInputFont>),
    BUILTIN_ROW("message_mouse_color", 1, "", NotImplemented<kMessageMouseColour>),
    BUILTIN_ROW("message_input_color", 1, "", NotImplemented<kMessageInputColour>),
    BUILTIN_ROW("message_position", 2, "", NotImplemented<kMessagePosition>),
    BUILTIN_ROW("message_size", 2, "", NotImplemented<kMessageSize>),
    BUILTIN_ROW("message_caption", 2, "", NotImplemented<kMessageCaption>),
    BUILTIN_ROW("show_menu", 2, "", NotImplementedZero<kShowMenu>),
    BUILTIN_ROW("show_menu_pos", 4, "", NotImplementedZero<kShowMenuPos>),

    BUILTIN_ROW("get_integer", 2, "vv", F_GetInteger),
    BUILTIN_ROW("get_integer_async", 2, "vv", F_GetAsync),
    BUILTIN_ROW("get_string", 2, "vv", F_GetString),
    BUILTIN_ROW("get_string_async", 2, "vv", F_GetAsync),
    BUILTIN_ROW("get_login_async", 2, "vv", F_GetLoginAsync),
    BUILTIN_ROW("get_color", 1, "", NotImplementedZero<kGetColour>),
    BUILTIN_ROW("get_open_filename", 2, "ss", F_GetOpenFilename),
    BUILTIN_ROW("get_save_filename", 2, "ss", F_GetSaveFilename),
    BUILTIN_ROW("get_open_filename_ext", 4, "ssss", F_GetOpenFilenameExt),
    BUILTIN_ROW("get_save_filename_ext", 4, "ssss", F_GetSaveFilenameExt),
    BUILTIN_ROW("get_directory", 1, "", NotImplementedEmpty<kGetDirectory>),
    BUILTIN_ROW("get_directory_alt", 2, "", NotImplementedEmpty<kGetDirectoryAlt>),

    BUILTIN_ROW("keyboard_get_numlock", 0, "", F_KeyboardGetNumlock),
    BUILTIN_ROW("keyboard_set_numlock", 1, "b", F_KeyboardSetNumlock),
    BUILTIN_ROW("keyboard_key_press", 1, "i", F_KeyboardKeyPress),
    BUILTIN_ROW("keyboard_key_release", 1, "i", F_KeyboardKeyRelease),
    BUILTIN_ROW("keyboard_set_map", 2, "ii", F_KeyboardSetMap),
    BUILTIN_ROW("keyboard_get_map", 1, "i", F_KeyboardGetMap),
    BUILTIN_ROW("keyboard_unset_map", 0, "", F_KeyboardUnsetMap),
    BUILTIN_ROW("keyboard_check", 1, "i", F_KeyboardCheck),
    BUILTIN_ROW("keyboard_check_pressed", 1, "i", F_KeyboardCheckPressed),
    BUILTIN_ROW("keyboard_check_released", 1, "i", F_KeyboardCheckReleased),
    BUILTIN_ROW("keyboard_check_direct", 1, "i", F_KeyboardCheckDirect),
    BUILTIN_ROW("mouse_check_button", 1, "i", F_MouseCheckButton),
    BUILTIN_ROW("mouse_check_button_pressed", 1, "i", F_MouseCheckButtonPressed),
    BUILTIN_ROW("mouse_check_button_released", 1, "i", F_MouseCheckButtonReleased),
    BUILTIN_ROW("mouse_wheel_up", 0, "", F_MouseWheelUp),
    BUILTIN_ROW("mouse_wheel_down", 0, "", F_MouseWheelDown),
    BUILTIN_ROW("keyboard_virtual_show", 4, "", F_Nothing),
    BUILTIN_ROW("keyboard_virtual_hide", 0, "", F_Nothing),
    BUILTIN_ROW("keyboard_virtual_status", 0, "", F_Nothing),
    BUILTIN_ROW("keyboard_virtual_height", 0, "", F_Nothing),
    BUILTIN_ROW("joystick_exists", 1, "i", F_JoystickExists),
    BUILTIN_ROW("joystick_direction", 1, "i", F_JoystickDirection),
    BUILTIN_ROW("joystick_name", 1, "i", F_JoystickName),
    BUILTIN_ROW("joystick_axes", 1, "i", F_JoystickAxes),
    BUILTIN_ROW("joystick_buttons", 1, "i", F_JoystickButtons),
    BUILTIN_ROW("joystick_has_pov", 1, "i", F_JoystickHasPov),
    BUILTIN_ROW("joystick_check_button", 2, "ii", F_JoystickCheckButton),
    BUILTIN_ROW("joystick_xpos", 1, "i", F_JoystickPos<0>),
    BUILTIN_ROW("joystick_ypos", 1, "i", F_JoystickPos<1>),
    BUILTIN_ROW("joystick_zpos", 1, "i", F_JoystickPos<2>),
    BUILTIN_ROW("joystick_rpos", 1, "i", F_JoystickPos<3>),
    BUILTIN_ROW("joystick_upos", 1, "i", F_JoystickPos<4>),
    BUILTIN_ROW("joystick_vpos", 1, "i", F_JoystickPos<5>),
    BUILTIN_ROW("joystick_pov", 1, "i", F_JoystickPov),
    BUILTIN_ROW("keyboard_clear", 1, "i", F_KeyboardClear),
    BUILTIN_ROW("mouse_clear", 1, "i", F_MouseClear),
    BUILTIN_ROW("io_clear", 0, "", F_IoClear),
    BUILTIN_ROW("io_handle", 0, "", F_IoHandle),
    BUILTIN_ROW("device_mouse_dbclick_enable", 0, "|b", F_DeviceMouseDbclickEnable),
    BUILTIN_ROW("keyboard_wait", 0, "", F_KeyboardWait),
    BUILTIN_ROW("mouse_wait", 0, "", F_MouseWait),
    BUILTIN_ROW("browser_input_capture", 1, "", F_Nothing),
    BUILTIN_ROW("gpio_set", 2, "", F_Nothing),
    BUILTIN_ROW("gpio_clear", 1, "", F_Nothing),
    BUILTIN_ROW("gpio_get", 1, "", F_Nothing),
    BUILTIN_ROW("gpio_set_mode", 2, "", F_Nothing),
    BUILTIN_ROW("F_GPIO_Set_Function", 2, "", F_Nothing),
};
// Adding or removing a row must be matched by this number, so a row lost or doubled by accident
// stops the build.
static_assert(sizeof kRows / sizeof kRows[0] == 112, "the interaction group registers 112 builtins");
}  // namespace

// Sets the window caption and then registers the group. The table has static storage, so its rows
// remain valid after this function returns.
void InitInteractionFunctions() {
    Window_SetCaption("Made with Tessarine: Vardon", true);
    Builtin_RegisterTable(kRows);
}

// The same test as the keyboard_check builtin for callers in C++: a plain key code in and a bool
// out, without building a BuiltinArgs. The next function does the same for keyboard_check_direct.
bool Direct_keyboard_check(int key) { return IO_KeyCheck(IO_CHECK_HELD, key); }
bool Direct_keyboard_check_direct(int key) { return Platform_KeyIsDown(key); }
