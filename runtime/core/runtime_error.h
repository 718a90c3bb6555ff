// Runtime error reports: the message with the event it happened in and the script call stack,
// shown, recorded as the last error and printed. A fatal error ends the game (room code -400).
#pragma once

struct RefString;

// Composes the report (event context, message, call stack) and displays it.
void RuntimeError_Report(const char* message, bool fatal);
// The shader named in the next report made outside every event, which is its compile error
// (stage 0 vertex, 1 fragment). Other reports made there are headed as what they are.
void RuntimeError_SetShaderContext(const char* name, int stage);
// Shows and records a finished text.
void Error_Display(const char* text, bool fatal);
// True when the user chose "Abort". Without a display the text is one line on standard error and
// the error counts as ignored.
bool Error_ShowDialog(const char* text, bool continueAllowed);
// The name of an event for reports ("Create Event", "Alarm Event for alarm 3", ...).
const char* Event_GetName(int type, int subtype);
// The dialog text of a message: lines ended by "\r\n", tabs as seven spaces, under a rule.
void Error_DialogText(const char* message, char** out);

extern bool Error_Occurred;        // raised by every display (error_occurred)
extern bool Error_Suppress;        // set while an error is caught: no console line
// The last displayed text (error_last), or null before the first error.
RefString* Error_LastText();
// The last error becomes the given record (one more reference), as error_last's setter does.
void Error_SetLastText(RefString* text);
bool Error_FatalShown();
// Forgets the fatal-shown state, the last error and the flag: a new game, or a test.
void Error_ResetState();
