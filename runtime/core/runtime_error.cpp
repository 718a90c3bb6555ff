/*
 * Turns a runtime error into a readable report and decides whether the game may go on.
 * RuntimeError_Report joins the interpreter's position, the current event and the chain of callers
 * into one text, stores it and passes it to Error_Display, which may ask the player, keeps the
 * text as the last error and, for a fatal one, requests an abort through New_Room. The
 * g_fatalShown flag is shared by both: once set, later reports are still built and stored but no
 * longer displayed, until Error_ResetState clears it. The name functions supply the event wording
 * and may return static buffers that their next call overwrites.
 */
#include "core/runtime_error.h"
#include "script/error_hook.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/object.h"
#include "core/options.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runner.h"
#include "core/timeline.h"
#include "input/dialogs.h"
#include "input/input.h"
#include "script/code.h"
#include "script/value.h"
#include "vm/vm.h"

bool Error_Occurred = false;
bool Error_Suppress = false;

namespace {
// The full text of the latest report, kept even when nothing was displayed.
std::string g_lastReport;
std::string g_shaderName;
int g_shaderStage = 0;
// A shader's compile error is about to be reported: the next report made outside every event is
// that one. Any other report there is a script's or a reader's own note.
bool g_shaderReport = false;
bool g_fatalShown = false;
// Null or one counted reference owned here. Whatever replaces it must release the old one.
RefString* g_lastError = nullptr;
// Counts the terminator, so a report holds at most 32,767 bytes.
constexpr size_t kReportSize = 32768;

// Appends printf-style text to a buffer of kReportSize bytes, cutting what does not fit.
void Append(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string* out, const char* format, ...) {
    if (out->size() >= kReportSize - 1) return;
    char buffer[kReportSize];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Only the room that is left is filled: with 32,000 bytes already in the text, at most 767
    // more are taken. The early return above keeps this subtraction from wrapping below zero.
    out->append(buffer, strnlen(buffer, kReportSize - 1 - out->size()));
}

// The result is a literal or the static buffer, so it has to be used before the next call.
// Event_GetName formats it into a buffer of its own at once.
const char* KeyName(int key) {
    static char buffer[64];
    switch (key) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
    }
    // Digit and letter codes equal their ASCII characters, so 65 gives "A-key". The other ranges
    // subtract their base: 98 gives "Keypad-2" and 112 gives "F1".
    if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90)) snprintf(buffer, sizeof buffer, "%c-key", key);
    else if (key >= 96 && key <= 105) snprintf(buffer, sizeof buffer, "Keypad-%d", key - 96);
    else if (key >= 112 && key <= 123) snprintf(buffer, sizeof buffer, "F%d", key - 111);
    else return "<unknown>";
    return buffer;
}

const char* MouseEventName(int subtype) {
    static char buffer[64];
    static const char* const basic[] = {"Left Button", "Right Button", "Middle Button", "No Button",
                                        "Left Pressed", "Right Pressed", "Middle Pressed", "Left Released",
                                        "Right Released", "Middle Released", "Mouse Enter", "Mouse Leave"};
    static const char* const dirs[] = {"Left", "Right", "Up", "Down"};
    static const char* const global[] = {"Glob Left Button", "Glob Right Button", "Glob Middle Button",
                                         "Glob Left Pressed", "Glob Right Pressed", "Glob Middle Pressed",
                                         "Glob Left Released", "Glob Right Released", "Glob Middle Released"};
    if (subtype >= 0 && subtype <= 11) return basic[subtype];
    for (int stick = 1; stick <= 2; ++stick) {
        // Each stick has four directions from its base and eight buttons from base + 5; the number
        // between them, base + 4, has no name. Subtype 23 is 23 - 16 - 4 = 3, "Joystick 1 Button
        // 3", and 33 is "Joystick 2 Up".
        int base = stick == 1 ? 16 : 31;
        if (subtype >= base && subtype <= base + 3) {
            snprintf(buffer, sizeof buffer, "Joystick %d %s", stick, dirs[subtype - base]);
            return buffer;
        }
        if (subtype >= base + 5 && subtype <= base + 12) {
            snprintf(buffer, sizeof buffer, "Joystick %d Button %d", stick, subtype - base - 4);
            return buffer;
        }
    }
    if (subtype >= 50 && subtype <= 58) return global[subtype - 50];
    if (subtype == 60) return "Mouse Wheel Up";
    if (subtype == 61) return "Mouse Wheel Down";
    return "<unknown>";
}

const char* OtherEventName(int subtype) {
    static char buffer[64];
    static const char* const names[] = {"Outside Room", "Intersect Boundary", "Game Start", "Game End",
                                        "Room Start", "Room End", "No More Lives", "Animation End",
                                        "End Of Path", "No More Health"};
    if (subtype >= 0 && subtype <= 9) return names[subtype];
    // The printed numbers count from 0 within each range: 12 gives "User Defined 2" and 43 gives
    // "Outside View 3".
    if (subtype >= 10 && subtype <= 25) snprintf(buffer, sizeof buffer, "User Defined %d", subtype - 10);
    else if (subtype == 30) return "Close Button";
    else if (subtype >= 40 && subtype <= 47) snprintf(buffer, sizeof buffer, "Outside View %d", subtype - 40);
    else if (subtype >= 50 && subtype <= 57) snprintf(buffer, sizeof buffer, "Boundary View %d", subtype - 50);
    else if (subtype == 58) return "Animation Update";
    else return "<unknown>";
    return buffer;
}

const char* AsyncEventName(int subtype) {
    switch (subtype) {
    case 60: return "Image Loaded";
    case 61: return "Sound Loaded";
    case 62: return "HTTP";
    case 63: return "Dialog";
    case 66: return "IAP";
    case 67: return "Cloud";
    case 68: return "Networking";
    case 69: return "Steam";
    case 70: return "Social";
    case 71: return "Push";
    case 72: return "Save-Load";
    case 73: return "Audio Recording";
    case 74: return "Audio Playback";
    case 75: return "System Event";
    default: return "<unknown>";
    }
}
}  // namespace

// The pointer is a literal or the static buffer, valid until the next call, so a caller that keeps
// the name must copy it.
const char* Event_GetName(int type, int subtype) {
    static char buffer[512];
    switch (type) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2: snprintf(buffer, sizeof buffer, "Alarm Event for alarm %d", subtype); break;
    case 3: snprintf(buffer, sizeof buffer, " Step Event%d", subtype); break;
    case 4: {
        // For this type the subtype is an object index, not a kind of event. An object without a
        // name prints as nothing.
        const char* name = Object_Name(subtype);
        snprintf(buffer, sizeof buffer, " Step Event%s", name ? name : "");
        break;
    }
    case 5: snprintf(buffer, sizeof buffer, "Keyboard Event for %s Key", KeyName(subtype)); break;
    case 6: snprintf(buffer, sizeof buffer, "Mouse Event for %s", MouseEventName(subtype)); break;
    case 7:
        // Type 7 covers two families that split at 60: 58 reads "Other Event: Animation Update"
        // and 62 reads "Async Event: HTTP".
        if (subtype < 60) snprintf(buffer, sizeof buffer, "Other Event: %s", OtherEventName(subtype));
        else snprintf(buffer, sizeof buffer, "Async Event: %s", AsyncEventName(subtype));
        break;
    case 8: return "Draw Event";
    case 9: snprintf(buffer, sizeof buffer, "Key Press Event for %s Key", KeyName(subtype)); break;
    case 10: snprintf(buffer, sizeof buffer, "Key Release Event for %s Key", KeyName(subtype)); break;
    case 14: return "PreCreate Event";
    default: return "<Unknown Event>";
    }
    return buffer;
}

// Call this just before reporting the compile error. It arms g_shaderReport, and
// RuntimeError_Report clears that flag when it uses the shader heading, so one call serves one
// report.
void RuntimeError_SetShaderContext(const char* name, int stage) {
    g_shaderName = name ? name : "";
    g_shaderStage = stage;
    g_shaderReport = true;
}

RuntimeReportHook RuntimeError_ReportHook = nullptr;

// Builds the report from the innermost information outwards: event and message, then the place in
// the code, then the callers. It returns to its caller even for a fatal error; stopping the game
// is left to the New_Room request that Error_Display makes.
void RuntimeError_Report(const char* message, bool fatal) {
    if (!message) message = "";
    // Any reported error makes the run's exit code 1, including one that the game survives.
    Runner_SetExitCode(1);
    const char* prefix = fatal ? "FATAL " : "";
    // Stays 1 when no interpreted code is running, when the code does not belong to an object, or
    // when its name has no digits at the end. A name that ends in _12 gives 12.
    int action = 1;
    const char* codeName = nullptr;
    int32_t codeOffset = -1;
    const CCode* code = nullptr;
    bool interpreted = VM_CurrentPosition(&codeName, &codeOffset, &code);
    if (interpreted && codeName && !strncmp(codeName, "tsl_Object", 10)) {
        // The action number is the number the event's name ends with.
        const char* end = codeName + strlen(codeName);
        const char* digits = end;
        while (digits > codeName && digits[-1] >= '0' && digits[-1] <= '9') --digits;
        if (digits < end) action = atoi(digits);
    }

    std::string stack(92, '-');
    stack += "\n";
    // Walks from the newest frame to the oldest. A negative line means that none is known, and the
    // frame is then printed by name alone.
    for (StackTraceFrame* f = StackTrace_Top; f; f = f->previous) {
        if (f->line >= 0) Append(&stack, "called from - %s (line %d)\n", f->name ? f->name : "", f->line);
        else Append(&stack, "called from - %s\n", f->name ? f->name : "");
    }

    std::string context;
    const EventContext& ec = g_EventContext;
    // Some event types are markers: -2 is room creation code, -1 is outside every event and 100000
    // is a time line, where ec.object is the time line's index and ec.subtype the step. The other
    // values go through Event_GetName.
    if (ec.type == -2) {
        const char* room = Room_Name(Run_RoomIndex);
        Append(&context, "%sFATAL ERROR in Room Creation Code for room %s\n\n\n%s\n", prefix, room ? room : "", message);
    } else if (ec.type == -1 && g_shaderReport) {
        // Cleared at once, so that the next report outside an event gets the general heading
        // again.
        g_shaderReport = false;
        const char* heading = g_shaderStage == 1 ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                                 : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
        Append(&context, "%s%s\n\n\n%s\n", heading, g_shaderName.c_str(), message);
    } else if (ec.type == -1) {
        Append(&context, "%sERROR outside every event:\n\n\n%s\n", prefix, message);
    } else if (ec.type == 100000) {
        const char* timeline = TimeLine_Name(ec.object);
        Append(&context, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", prefix, action,
               ec.subtype, timeline ? timeline : "", message);
    } else {
        const char* object = Object_Name(ec.object);
        Append(&context, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix, action,
               Event_GetName(ec.type, ec.subtype), object ? object : "", message);
    }

    std::string report(92, '#');
    report += "\n";
    report += context;
    report += "\n";
    if (interpreted) {
        const VMDebugEntry* entry = code ? VMDebugInfo_FindLine(code->lineTable, codeOffset) : nullptr;
        // Without a line table entry for the offset the line stays -1, and the report names only
        // the code.
        int line = entry ? VM_GetSourceLine(entry, code->source, nullptr) : -1;
        if (line >= 0)
            Append(&report, " at %s (line %d) - %s\n", codeName ? codeName : "", line, VM_GetSourceLineText(entry, code->source));
        else
            Append(&report, "at %s\n", codeName ? codeName : "");
    }
    report.append(92, '#');
    report += "\n";
    report += stack;
    // The stack is appended last, so an overlong report loses its oldest callers first.
    if (report.size() > kReportSize - 1) report.resize(kReportSize - 1);
    g_lastReport = report;
    if (!g_fatalShown) Error_Display(report.c_str(), fatal);
    // The hook gets the bare message as well as the whole report, and it also runs when a fatal
    // error shown earlier kept this one off the screen. It is skipped while Runtime_Raising is
    // set.
    if (RuntimeError_ReportHook && !Runtime_Raising) RuntimeError_ReportHook(message, g_lastReport.c_str(), fatal);
}

const char* RuntimeError_LastReport() { return g_lastReport.c_str(); }

// Rewrites the message for the dialog below a ruled line. Each line break becomes "\r\n" and each
// tab seven spaces. The message must not be null, and the caller frees the result.
void Error_DialogText(const char* message, char** out) {
    std::string text = "\r\n" + std::string(43, '_') + "\r\n";
    // Bounds the growth caused by breaks and tabs: a message of 10 bytes may give up to 276. The
    // loop tests the length before it adds, so a last tab can overshoot, and the resize below
    // trims that.
    size_t limit = strlen(message) * 2 + 256;
    for (const char* p = message; *p && text.size() < limit; ++p) {
        if (*p == '\r' || *p == '\n') {
            text += "\r\n";
            char next = p[1];
            // Takes two break characters in a row as one break, so "\r\n" is not doubled; "\n\n"
            // shrinks to a single break as well. At the end of the text p[1] is the terminator, so
            // the look ahead stays inside the string.
            if ((next == '\r' || next == '\n')) ++p;
        } else if (*p == '\t') {
            text += "       ";
        } else {
            text += *p;
        }
    }
    if (text.size() > limit) text.resize(limit);
    *out = strdup(text.c_str());
}

// True means that the game is to be aborted. A null text is shown as an empty one.
bool Error_ShowDialog(const char* text, bool continueAllowed) {
    char* shown = nullptr;
    Error_DialogText(text ? text : "", &shown);
    // Without a display the dialog is one line on standard error and the error counts as ignored.
    bool abort = Dialog_AskErrorAbort(shown, continueAllowed);
    free(shown);
    return abort;
}

void Error_Display(const char* text, bool fatal) {
    if (g_fatalShown) return;
    if (!text) text = "";
    // Decided before the dialog opens, so that the dialog no longer offers to continue.
    if (g_Options.abortOnAllErrors) fatal = true;
    if (!Runner_IsHeadless() && g_Options.errorDialogs) {
        bool abort = Error_ShowDialog(text, !fatal);
        // Choosing to abort turns an ordinary error into a fatal one, which takes the same path
        // below.
        if (!fatal && abort) fatal = true;
    }
    // Nothing the player pressed to answer the error reaches the game.
    IO_Clear();
    if (g_lastError) RefString_Release(g_lastError);
    g_lastError = RefString_New(text, strlen(text));
    Error_Occurred = true;
    // Error_Suppress silences only this console line. The stored text, the flag and a fatal abort
    // are unaffected.
    if (!Error_Suppress) Console_Main("ERROR!!! :: %s\n", text);
    if (fatal) {
        g_fatalShown = true;
        // The stop is requested as a room change, so the code that reported the error still gets
        // control back first.
        New_Room = ROOM_CHANGE_ABORT;
    }
}

// The reference is borrowed: the count is not raised, and the next error may release the string.
// Null when no error is stored.
RefString* Error_LastText() { return g_lastError; }

void Error_SetLastText(RefString* text) {
    // The new reference is taken before the old one is dropped. If text is the string already
    // stored and this holds its last reference, the opposite order would free it before it is
    // stored again. Null simply clears the slot.
    if (text) __atomic_add_fetch(&text->refCount, 1, __ATOMIC_RELAXED);
    if (g_lastError) RefString_Release(g_lastError);
    g_lastError = text;
}

bool Error_FatalShown() { return g_fatalShown; }

// Lets errors be displayed again after a fatal one. The text behind RuntimeError_LastReport is not
// cleared.
void Error_ResetState() {
    g_fatalShown = false;
    Error_Occurred = false;
    if (g_lastError) RefString_Release(g_lastError);
    g_lastError = nullptr;
}
