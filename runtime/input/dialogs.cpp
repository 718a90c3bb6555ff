// Dialogs: the modal message box, question and text entry, the queue of asynchronous dialogs whose
// answers arrive as Dialog events, and the error dialog.
#include "input/dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/async.h"
#include "core/console.h"
#include "core/text_utils.h"
#include "core/timing.h"
#include "data/data.h"
#include "data/support_files.h"
#include "graphics/frame.h"
#include "graphics/display.h"
#include "input/dialog_entry.h"
#include "input/gamepad.h"
#include "input/input.h"
#include "input/input_private.h"
#include "platform/input_inject.h"
#include "platform/message_box.h"
#include "platform/window.h"

namespace {
// A single text is cut to 8193 bytes, which leaves one for the terminator. A login shares the same
// buffer between the user name, a "#" and the password.
constexpr size_t TEXT_BUFFER = 8194;   // the dialogs' text buffers, terminator included
constexpr int ASYNC_DIALOG = 63;

// The kind picks the event builder in Queue, the way the dialog is shown in OpenDialog and the
// form of the result in Answer.
enum DialogKind { KIND_INPUT = 0, KIND_QUESTION = 1, KIND_MESSAGE = 2, KIND_LOGIN = 3 };

// An asynchronous dialog: a request of the asynchronous list that a dialog answers.
struct DIALOG_REQ_CONTEXT : HTTP_REQ_CONTEXT {
    // The dialog queued just before this one; null for the oldest.
    DIALOG_REQ_CONTEXT* nextDialog = nullptr;
    std::string caption, prompt, defaultText, defaultPassword;
    int kind;
    // Set as soon as OpenDialog starts on it, so Dialog_ShowNext does not open the same dialog
    // twice.
    bool opened = false;
    // Set once the event's map is being built. Cleanup reads it to tell an answered dialog from
    // one dropped at the end of the game.
    bool delivered = false;
    DIALOG_REQ_CONTEXT(int kind, AsyncProcessFunc process, AsyncCleanupFunc cleanup);
    ~DIALOG_REQ_CONTEXT() override;
};

// Newest first; the oldest (the last) is the one on screen.
DIALOG_REQ_CONTEXT* g_queue = nullptr;
// Set only for text and login entries. Questions and messages are answered before OpenDialog
// returns and leave it null.
DIALOG_REQ_CONTEXT* g_open = nullptr;   // the dialog on screen, while an in-window entry answers it
DialogEntry g_entry;                    // the in-window entry of the dialog on screen
// Points at a local variable of the function that called RunModal, so it must be null again before
// that function returns.
DialogEntry* g_modalEntry = nullptr;    // the entry of a modal query, while its loop runs

// Walks the links rather than the nodes, so taking out the head needs no special case. A dialog
// that is not queued is left alone, which lets both Cleanup and the destructor call this.
void Unqueue(DIALOG_REQ_CONTEXT* d) {
    for (DIALOG_REQ_CONTEXT** link = &g_queue; *link; link = &(*link)->nextDialog)
        if (*link == d) {
            *link = d->nextDialog;
            d->nextDialog = nullptr;
            break;
        }
    // A dialog that goes while its entry is on screen takes the entry along; otherwise the next
    // key would be answered for a freed request.
    if (g_open == d) {
        g_open = nullptr;
        g_entry = DialogEntry{};
    }
}

// New dialogs go in at the head, so the oldest is at the tail. Null for an empty queue.
DIALOG_REQ_CONTEXT* Oldest() {
    DIALOG_REQ_CONTEXT* d = g_queue;
    while (d && d->nextDialog) d = d->nextDialog;
    return d;
}

void CutTo(std::string* text, size_t limit) {
    if (text->size() > limit) text->resize(limit);
}

// The data of a finished request as text: its first `length` bytes.
std::string DataText(const HTTP_REQ_CONTEXT* r, size_t length) {
    if (!r->data) return std::string();
    // The length is held to the stored size, and strnlen then stops at the first zero byte.
    // "hello" is stored with size 6 and received 6, and gives 5 characters.
    size_t n = length < (size_t)r->dataSize ? length : (size_t)r->dataSize;
    return std::string((const char*)r->data, strnlen((const char*)r->data, n));
}

// The whole text read as a decimal number; 0 when it is not one.
double NumberOf(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    double v = strtod(start, &end);
    // strtod consumed nothing: the text is empty or does not start with a number.
    if (end == start) return 0;
    while (*end == ' ' || *end == '\t') ++end;
    // Anything but blanks after the number makes the whole text no number: "12 " gives 12, "12abc"
    // gives 0.
    return *end ? 0 : v;
}

// Builds the event of text entries and questions. A confirmed question was stored as "1", so its
// result is "1" and its value 1; a cancelled one has an empty result, value 0 and status 0.
int ProcessText(HTTP_REQ_CONTEXT* r, void*, int* mapIndex) {
    static_cast<DIALOG_REQ_CONTEXT*>(r)->delivered = true;
    std::string result = DataText(r, (size_t)(r->received > 0 ? r->received : 0));
    int map = DsMap_Create();
    DsMap_AddReal(map, "id", r->id);
    DsMap_AddStringLocked(map, "result", result.c_str());
    DsMap_AddReal(map, "value", NumberOf(result));
    DsMap_AddReal(map, "status", r->status);
    *mapIndex = map;
    return ASYNC_DIALOG;
}

int ProcessMessage(HTTP_REQ_CONTEXT* r, void*, int* mapIndex) {
    static_cast<DIALOG_REQ_CONTEXT*>(r)->delivered = true;
    int map = DsMap_Create();
    DsMap_AddReal(map, "id", r->id);
    DsMap_AddReal(map, "status", r->status);
    *mapIndex = map;
    return ASYNC_DIALOG;
}

int ProcessLogin(HTTP_REQ_CONTEXT* r, void*, int* mapIndex) {
    static_cast<DIALOG_REQ_CONTEXT*>(r)->delivered = true;
    // For a login, received is the length of the user name and not of the whole data;
    // Dialog_CompleteLogin stores it that way.
    size_t n = (size_t)(r->received > 0 ? r->received : 0);
    std::string user = DataText(r, n), password;
    // The password starts after the separator byte at n. For "ann#pw" n is 3 and the data size 7,
    // so it is read from offset 4 with at most 3 bytes, terminator included. A cancelled login
    // holds one byte only and gets an empty password.
    if (r->data && (size_t)r->dataSize > n + 1) {
        const char* p = (const char*)r->data + n + 1;
        password.assign(p, strnlen(p, (size_t)r->dataSize - n - 1));
    }
    int map = DsMap_Create();
    DsMap_AddReal(map, "id", r->id);
    DsMap_AddStringLocked(map, "username", user.c_str());
    DsMap_AddStringLocked(map, "password", password.c_str());
    DsMap_AddReal(map, "status", r->status);
    *mapIndex = map;
    return ASYNC_DIALOG;
}

// After its event the dialog leaves the queue and the next one opens; a dialog dropped undelivered
// (the game ends) opens nothing.
void Cleanup(HTTP_REQ_CONTEXT* r) {
    DIALOG_REQ_CONTEXT* d = static_cast<DIALOG_REQ_CONTEXT*>(r);
    // Must come before Dialog_ShowNext: while this dialog is still queued it is the oldest and
    // already opened, so nothing else would open.
    Unqueue(d);
    if (d->delivered) Dialog_ShowNext();
}

DIALOG_REQ_CONTEXT::DIALOG_REQ_CONTEXT(int k, AsyncProcessFunc process, AsyncCleanupFunc cleanup)
    : HTTP_REQ_CONTEXT(nullptr, 0, process, cleanup, nullptr, false), kind(k) {
    isDialog = 1;
}

// Covers a request destroyed without its cleanup: no pointer to it stays in the queue or in
// g_open. After Cleanup or Dialog_Reset it finds nothing to do.
DIALOG_REQ_CONTEXT::~DIALOG_REQ_CONTEXT() { Unqueue(this); }

// Replaces the request's data with a copy of the text and its terminator. The old block is freed
// first, so text must not point into it. received is stored as given, since a login passes the
// user name's length there.
void SetData(HTTP_REQ_CONTEXT* r, const char* text, int received) {
    free(r->data);
    size_t n = strlen(text);
    r->data = (uint8_t*)malloc(n + 1);
    memcpy(r->data, text, n + 1);
    r->dataSize = (int32_t)(n + 1);
    r->received = received;
}

// Only dialogs still queued are found, so an answer that comes after the dialog has left the queue
// has no effect. Both callers hold the asynchronous lock.
HTTP_REQ_CONTEXT* FindRequest(int id) {
    for (DIALOG_REQ_CONTEXT* d = g_queue; d; d = d->nextDialog)
        if (d->id == id) return d;
    return nullptr;
}

// One line on standard error for a dialog nobody can see.
void NoWindowLine(const char* what, const char* text) {
    std::string line = text ? text : "";
    // Line breaks inside the text become blanks to keep the output to one line.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    fprintf(stderr, "%s: %s\n", what, line.c_str());
}

// Joins both texts as "user#password" within the buffer. The user name has priority: with one of
// 10 bytes the password keeps at most 8182, and with the "#" and the terminator that makes 8194.
// The length is returned apart because a user name may itself contain "#".
std::string LoginText(const std::string& user, const std::string& password, int* userLength) {
    std::string u = user, p = password;
    CutTo(&u, TEXT_BUFFER - 2);
    CutTo(&p, TEXT_BUFFER - 2 - u.size());
    *userLength = (int)u.size();
    return u + "#" + p;
}

// The answer of an asynchronous dialog.
void Answer(DIALOG_REQ_CONTEXT* d, bool confirm, const std::string& text, const std::string& password) {
    switch (d->kind) {
        case KIND_INPUT: {
            std::string t = text;
            CutTo(&t, TEXT_BUFFER - 1);
            Dialog_Complete(d->id, confirm ? 1 : 0, confirm ? t.c_str() : "");
            break;
        }
        case KIND_QUESTION:
            Console_Verbose(confirm ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
            Dialog_Complete(d->id, confirm ? 1 : 0, confirm ? "1" : "");
            break;
        // A message has no cancel: however it closed, the status is 1.
        case KIND_MESSAGE: Dialog_Complete(d->id, 1, "OK"); break;
        case KIND_LOGIN: {
            if (!confirm) {
                Dialog_CompleteLogin(d->id, 0, "");
                break;
            }
            int n = 0;
            std::string composed = LoginText(text, password, &n);
            Dialog_CompleteLogin(d->id, n, composed.c_str());
            break;
        }
    }
}

void OpenDialog(DIALOG_REQ_CONTEXT* d) {
    // Set before anything below pumps messages, so a Dialog_ShowNext that runs meanwhile passes
    // this dialog over.
    d->opened = true;
    InjectedDialogAnswer injected;
    if (Platform_TakeDialogAnswer(&injected)) {
        Answer(d, injected.confirm, injected.text, injected.password);
        return;
    }
    if (d->kind == KIND_QUESTION || d->kind == KIND_MESSAGE) {
        static const char* const yesNo[] = {"Yes", "No"};
        static const char* const ok[] = {"OK"};
        bool question = d->kind == KIND_QUESTION;
        // A question first lets the window catch up, as the game's own window would.
        if (question) Platform_ProcessMessages();
        // Returns the index of the pressed button, so 0 is "Yes" or "OK". A negative value means
        // no box was shown; the text then goes to standard error and a question counts as refused.
        int pressed = Platform_MessageBox(d->caption.c_str(), d->prompt.c_str(), question ? yesNo : ok, question ? 2 : 1,
                                          false);
        if (pressed < 0) NoWindowLine(d->caption.c_str(), d->prompt.c_str());
        Answer(d, pressed == 0, "", "");
        return;
    }
    // Text and login entries are drawn in the game window, so without one they are cancelled at
    // once.
    if (!Window_Exists()) {
        NoWindowLine(d->caption.c_str(), d->prompt.c_str());
        Answer(d, false, "", "");
        return;
    }
    // From here the game goes on running. Dialog_DrawOverlay shows the entry, and Dialog_KeyDown
    // sends the answer once a key has closed it.
    g_open = d;
    // Starts from a fresh entry, so neither the confirmed flag nor the typed text of the previous
    // dialog carries over.
    g_entry = DialogEntry{};
    g_entry.login = d->kind == KIND_LOGIN;
    g_entry.caption = d->kind == KIND_LOGIN ? "Login" : d->caption;
    g_entry.prompt = d->prompt;
    g_entry.text = d->defaultText;
    g_entry.password = d->defaultPassword;
    g_entry.active = true;
}

// Creates the request, puts it at the head of the queue and returns its id. Null texts become
// empty ones.
int Queue(int kind, const char* caption, const char* prompt, const char* defaultText, const char* defaultPassword) {
    AsyncProcessFunc process = kind == KIND_MESSAGE ? ProcessMessage : kind == KIND_LOGIN ? ProcessLogin : ProcessText;
    DIALOG_REQ_CONTEXT* d = new DIALOG_REQ_CONTEXT(kind, process, Cleanup);
    d->caption = caption ? caption : "";
    d->prompt = prompt ? prompt : "";
    d->defaultText = defaultText ? defaultText : "";
    d->defaultPassword = defaultPassword ? defaultPassword : "";
    CutTo(&d->defaultText, TEXT_BUFFER - 1);
    CutTo(&d->defaultPassword, TEXT_BUFFER - 1);
    d->nextDialog = g_queue;
    g_queue = d;
    int id = d->id;
    // Opens at once only when nothing else was queued. A dialog that is answered but whose event
    // is still due counts as queued, so the new one waits for that dialog's Cleanup.
    if (!d->nextDialog) OpenDialog(d);
    return id;
}

// Whether a pad's confirm button (the first face button) went down since the last reading.
bool PadConfirmed() {
    // Takes a new reading on each call, because ButtonPressed compares the last two readings.
    Gamepad_Update();
    for (int slot = 0; slot < Gamepad_Count(); ++slot) {
        GamepadDevice* pad = Gamepad_Get(slot);
        // The code is translated for each slot, as the same button has a different index on
        // controllers and on other pads.
        if (pad && pad->Connected() && pad->ButtonPressed(Gamepad_TranslateButtonCode(slot, 0x8001))) return true;
    }
    return false;
}

// The entry of a modal query: the window is drawn and pumped until the entry is answered.
bool RunModal(DialogEntry* entry) {
    // While this is set, keys, characters and clicks go to the modal entry instead of the
    // asynchronous one.
    g_modalEntry = entry;
    // A pad's button held as the box opens was read down by the game's frame already, so only a
    // press made while the box is up reads as one.
    while (entry->active && !Window_QuitRequested()) {
        Platform_ProcessMessages();
        // Pumping the messages may already have closed the entry through Dialog_KeyDown or
        // Dialog_MouseDown, so active is tested again here and once more before drawing.
        if (entry->active && entry->message && PadConfirmed()) DialogEntry_Confirm(entry);
        if (!entry->active) break;
        DialogEntry_Draw(*entry, true);
        // Ends the current frame to show the box and begins another, so the caller gets back a
        // frame in progress, as it had when it called.
        GR_EndFrame(true);
        GR_BeginFrame();
        Timing_Sleep(10000);
    }
    g_modalEntry = nullptr;
    // Closing the window while the box is up counts as cancel, even if the entry was confirmed.
    return entry->confirmed && !Window_QuitRequested();
}
}  // namespace

const char* Dialog_Caption() {
    const char* caption = Window_GetCaption();
    return caption && *caption ? caption : "Made with Tessarine: Vardon";
}

void Dialog_ConvertText(char* text) { Text_ConvertHashNewlines(text); }

// Drawn in the game window like the text entries, not left to the window system: its box took no
// keys but a click and stood where the window manager put it, and no pad could answer it.
void Dialog_ShowMessage(const char* text) {
    if (!text) text = "";
    // An injected answer is used up here, but its content does not matter, since a message returns
    // nothing.
    if (Platform_TakeDialogAnswer(nullptr)) return;
    if (!Window_Exists()) {
        NoWindowLine(Dialog_Caption(), text);
        return;
    }
    DialogEntry entry;
    entry.message = true;
    entry.caption = Dialog_Caption();
    entry.prompt = text;
    entry.active = true;
    RunModal(&entry);
}

bool Dialog_ShowQuestion(const char* caption, const char* prompt) {
    InjectedDialogAnswer injected;
    if (Platform_TakeDialogAnswer(&injected)) return injected.confirm;
    static const char* const yesNo[] = {"Yes", "No"};
    int pressed = Platform_MessageBox(caption, prompt, yesNo, 2, false);
    if (pressed < 0) NoWindowLine(caption, prompt);
    Console_Verbose(pressed == 0 ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
    // A negative index, when no box could be shown, counts as "No".
    return pressed == 0;
}

bool Dialog_InputQuery(const char* caption, const char* prompt, const char* defaultText, char** out) {
    *out = nullptr;
    InjectedDialogAnswer injected;
    if (Platform_TakeDialogAnswer(&injected)) {
        // A block made by strdup, as the caller releases it with free(). *out stays null whenever
        // the result is false.
        if (injected.confirm) *out = strdup(injected.text);
        return injected.confirm;
    }
    if (!Window_Exists()) {
        NoWindowLine(caption, prompt);
        return false;
    }
    DialogEntry entry;
    entry.caption = caption ? caption : "";
    entry.prompt = prompt ? prompt : "";
    entry.text = defaultText ? defaultText : "";
    CutTo(&entry.text, TEXT_BUFFER - 1);
    entry.active = true;
    if (!RunModal(&entry)) return false;
    *out = strdup(entry.text.c_str());
    return true;
}

int Dialog_InputQueryAsync(const char* caption, const char* prompt, const char* defaultText) {
    return Queue(KIND_INPUT, caption, prompt, defaultText, nullptr);
}

int InputQuery_ShowQuestionAsync(const char* caption, const char* prompt) {
    return Queue(KIND_QUESTION, caption, prompt, nullptr, nullptr);
}

int InputQuery_ShowMessageAsync(const char* caption, const char* message) {
    return Queue(KIND_MESSAGE, caption, message, nullptr, nullptr);
}

int InputQuery_GetLoginAsync(const char* userName, const char* password) {
    // The login dialog shows the two given texts as its defaults.
    return Queue(KIND_LOGIN, "Login", "", userName, password);
}

void Dialog_ShowNext() {
    DIALOG_REQ_CONTEXT* d = Oldest();
    // If the oldest is opened but not yet delivered, nothing happens; this keeps the dialogs one
    // at a time and in the order they were asked.
    if (d && !d->opened) OpenDialog(d);
}

void Dialog_Complete(int id, int status, const char* text) {
    Async_Lock();
    if (HTTP_REQ_CONTEXT* r = FindRequest(id)) {
        // The count includes the terminator; DataText drops it again when it stops at the zero
        // byte.
        SetData(r, text ? text : "", (int)strlen(text ? text : "") + 1);
        r->status = status;
        // Set last, once the data and the status are in place.
        r->state = ASYNC_COMPLETE;
    }
    Async_Unlock();
}

void Dialog_CompleteLogin(int id, int n, const char* text) {
    Async_Lock();
    if (HTTP_REQ_CONTEXT* r = FindRequest(id)) {
        if (!text) text = "";
        int length = (int)strlen(text);
        // A length outside the text is treated as 0, which gives status 0 just as a cancelled
        // login does.
        if (n < 0 || n > length) n = 0;
        SetData(r, text, n);
        if (n != 0) {
            // Overwrites the "#" with a zero, which splits the block into two texts. "ann#pw" with
            // n 3 becomes "ann" and "pw", with status 4.
            r->data[n] = 0;
            r->status = n + 1;
        } else {
            r->status = 0;
        }
        r->state = ASYNC_COMPLETE;
    }
    Async_Unlock();
}

void Dialog_Reset() {
    g_open = nullptr;
    g_entry = DialogEntry{};
    // The requests themselves go with the asynchronous list; here only the queue is forgotten.
    for (DIALOG_REQ_CONTEXT* d = g_queue; d;) {
        // Read before the link is cleared, or the walk would end at the first dialog. With all
        // links cleared and the queue empty, the later destruction of the requests touches no
        // neighbour.
        DIALOG_REQ_CONTEXT* next = d->nextDialog;
        d->nextDialog = nullptr;
        d = next;
    }
    g_queue = nullptr;
}

// True for any modal entry and for an asynchronous one that is still active. Questions and
// messages shown by the platform's box do not count.
bool Dialog_TakesKeyboard() { return g_modalEntry || (g_open && g_entry.active); }

bool Dialog_TakesPointer() { return g_modalEntry && g_modalEntry->message; }

void Dialog_MouseDown(int button, int x, int y) {
    DialogEntry* e = g_modalEntry;
    if (!e || !e->message || button != 1) return;
    // The window's pixels against the back buffer's, in which the box is drawn.
    float w = (float)Display_GetBackBufferWidth(), h = (float)Display_GetBackBufferHeight();
    float cw = (float)Window_GetClientWidth(), ch = (float)Window_GetClientHeight();
    // A window without an area would make the scaling below divide by zero.
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0) return;
    // With a client area 800 wide and a back buffer of 1600, a click at x 400 is tested at 800.
    float px = (float)x * w / cw, py = (float)y * h / ch;
    DialogRect ok = DialogEntry_MessageButton(*e, w, h);
    if (px >= ok.x && px < ok.x + ok.w && py >= ok.y && py < ok.y + ok.h) DialogEntry_Confirm(e);
}

// The modal entry comes first, so an asynchronous entry under it gets no keys until the modal one
// is closed.
static DialogEntry* KeyboardEntry() { return g_modalEntry ? g_modalEntry : (g_open && g_entry.active ? &g_entry : nullptr); }

void Dialog_KeyDown(int code) {
    DialogEntry* e = KeyboardEntry();
    if (!e) return;
    DialogEntry_KeyDown(e, code);
    // Only the asynchronous entry is answered here; a modal one is noticed by the loop in
    // RunModal.
    if (e == &g_entry && !e->active && g_open) {
        DIALOG_REQ_CONTEXT* d = g_open;
        // Cleared before the answer goes out, so this dialog no longer takes keys or is drawn
        // while it waits for its event. g_entry itself is left alone, because Answer still reads
        // the texts from it.
        g_open = nullptr;
        Answer(d, e->confirmed, e->text, e->password);
    }
}

void Dialog_AddChar(uint32_t character) {
    if (DialogEntry* e = KeyboardEntry()) DialogEntry_AddChar(e, character);
}

void Dialog_DrawOverlay() {
    // Modal entries are left out, since RunModal draws them itself.
    if (g_open && g_entry.active) DialogEntry_Draw(g_entry, false);
}

bool Dialog_AskErrorAbort(const char* text, bool continueAllowed) {
    InjectedDialogAnswer injected;
    // When continuing is not allowed, an injected answer ends in abort whatever it says.
    if (Platform_TakeDialogAnswer(&injected)) return injected.confirm || !continueAllowed;
    static const char* const withIgnore[] = {"Abort", "Ignore", "Copy"};
    static const char* const withoutIgnore[] = {"Abort", "Copy"};
    for (;;) {
        int pressed = continueAllowed ? Platform_MessageBox("Code Error", text, withIgnore, 3, true)
                                      : Platform_MessageBox("Code Error", text, withoutIgnore, 2, true);
        if (pressed < 0) {
            NoWindowLine("Code Error", text);
            return false;
        }
        // The choice is compared by name because "Copy" is at index 2 with "Ignore" and at index 1
        // without it.
        const char* name = (continueAllowed ? withIgnore : withoutIgnore)[pressed];
        if (!strcmp(name, "Copy")) {
            Platform_SetClipboardText(text);
            continue;
        }
        return !strcmp(name, "Abort");
    }
}

// Takes the text between the first dot after the first bar and the next ";" or "|".
// "Text|*.txt;*.log" gives "txt"; a filter without a bar or a dot gives an empty text.
const char* Dialog_DefaultExtension(const char* filter, char* out, int size) {
    if (size <= 0) return out;
    out[0] = 0;
    if (!filter) return out;
    const char* bar = strchr(filter, '|');
    if (!bar) return out;
    const char* dot = strchr(bar + 1, '.');
    if (!dot) return out;
    const char* end = dot + 1;
    while (*end && *end != '|' && *end != ';') ++end;
    int n = (int)(end - dot - 1);
    // A longer extension is cut so that the terminator fits.
    if (n >= size) n = size - 1;
    memcpy(out, dot + 1, (size_t)n);
    out[n] = 0;
    return out;
}

char* Dialog_GetFileName(bool save, const char* filter, const char* defaultName, const char* folder, const char* title) {
    InjectedDialogAnswer injected;
    if (Platform_TakeDialogAnswer(&injected)) return strdup(injected.confirm ? injected.text : "");
    char name[260];
    snprintf(name, sizeof name, "%s", defaultName ? defaultName : "");
    char extension[260];
    Dialog_DefaultExtension(filter, extension, sizeof extension);
    char picked[4096];
    // Cancel gives an empty block and not null, so the caller can free every result in the same
    // way.
    if (!Dialog_PickFile(save, filter, name, folder, title, extension, picked, sizeof picked)) return strdup("");
    return strdup(picked);
}
