// The runtime's dialogs: message boxes and questions (the window system's message boxes over the
// game window) and text and login entry (drawn in the game window). Modal ones block the game until
// answered; asynchronous ones are queued, one on screen at a time, and their answers arrive as
// Dialog events (asynchronous subtype 63). An answer injected for tests is taken before anything is
// shown; without a window a dialog is one line on standard error and takes its cancel answer.
#pragma once

// Modal. Without a display the message is one line on standard error.
void Dialog_ShowMessage(const char* text);
// True for "Yes".
bool Dialog_ShowQuestion(const char* caption, const char* prompt);
// True on "OK", with the typed text in *out (a new block, free it with free()).
bool Dialog_InputQuery(const char* caption, const char* prompt, const char* defaultText, char** out);

// Asynchronous: each returns its request id.
int Dialog_InputQueryAsync(const char* caption, const char* prompt, const char* defaultText);
int InputQuery_ShowQuestionAsync(const char* caption, const char* prompt);
int InputQuery_ShowMessageAsync(const char* caption, const char* message);
int InputQuery_GetLoginAsync(const char* userName, const char* password);
// Opens the oldest queued dialog when none is open.
void Dialog_ShowNext();
// The answer of the request with that id (nothing when it is gone).
void Dialog_Complete(int id, int status, const char* text);
// A login answer: text is "user#password", n the length of the user name in bytes.
void Dialog_CompleteLogin(int id, int n, const char* text);
// Forgets the queue and the dialog on screen (end of the game).
void Dialog_Reset();

// The error dialog: true when the player chose "Abort". Offers "Ignore" only when continuing is
// allowed, and "Copy", which puts the text on the clipboard and asks again.
bool Dialog_AskErrorAbort(const char* text, bool continueAllowed);

// File dialogs: the chosen path, or an empty text. filter is "Text|*.txt|All|*.*".
// A new block (free).
char* Dialog_GetFileName(bool save, const char* filter, const char* defaultName, const char* folder,
                         const char* title);
// The extension of the filter's first pattern ("txt" for "Text|*.txt|All|*.*"), or "".
const char* Dialog_DefaultExtension(const char* filter, char* out, int size);

// The text shown for a value in a dialog: before version-2 game data "#" is a line break and "\#"
// a plain "#".
void Dialog_ConvertText(char* text);
// The caption dialogs show: the window caption, or the runtime's own name before one is set.
const char* Dialog_Caption();
