// What the crate and shop customisers share, with the rules screen's widgets and dialogs: their
// tile and help assets, the strict hover test of their tiles, the menu sounds of their call bodies,
// the server guard and argument checks of those bodies, and the help button both customisers draw
// in the top right corner of the GUI.
#pragma once
#include <vector>

#include "game_code.h"

namespace customisers {

constexpr int kTileSprite = 424;   // frame 0 the tile, frame 1 the hover frame
constexpr int kHelpIcon = 458;
constexpr int kLockedOnce = 456;   // a part whose lock state is 1
constexpr int kLockedMore = 457;   // 2 and more
constexpr int kOpenSound = 134;
constexpr int kHelpSound = 175;
constexpr int kItemSound = 181;
constexpr double kWhite = 16777215;
constexpr double kHelpBlue = 14120960;   // red 0, green 120, blue 215
constexpr int kCategories = 6;           // the catalogue rows both screens offer
constexpr int kPartColumns = 30;         // the per-part tables hold 30 parts a row
constexpr int kGridStep = 72;
constexpr double kHelpWrap = 1380;

bool IsConsole();

// The pointer strictly inside the open rectangle (an edge is outside), with the runtime's
// comparisons.
bool Inside(const tsl::Value& mx, const tsl::Value& my, const tsl::Value& left, const tsl::Value& top,
            const tsl::Value& right, const tsl::Value& bottom);

// The number of parts of catalogue row c that the screens offer.
int RowLength(int c);

// Sets confirmedsavename of every menu host to 0: a name confirmed before an edit is asked again.
void ForgetConfirmedName();

// A menu sound restarted at gain 0.6 when it is still playing, else played (priority 1, once).
void RestartSound(int sound);
// The customiser item sound, played so.
void ItemSound();

// A call body of the customisers obeys the server, or anyone while the game is not online.
bool FromServer();

// The checks of the bodies' arguments, which come from a peer: a misfit is told in one warning
// line naming the body and ignored.
bool ArgumentsGiven(const tsl::Args& args, int count, const char* body);
bool WholeIn(const tsl::Value& value, double low, double high);
// A real, an integer or a truth value: what the runtime's arithmetic takes without complaint.
bool IsNumber(const tsl::Value& value);
// A category the screens offer and a part its catalogue row holds.
bool OfferedPart(const tsl::Value& category, const tsl::Value& part);
void Ignore(const char* body, const char* why);

// The pointer leads (the mouse moved or clicked, or the pad's stick pushed it): only then does it
// hover and click. One left resting while the keys lead is no choice of theirs.
bool PointerLeads();

// The help button at (GUI width − 60, 60), drawn tinted by hover (or the keys' focus) first, then
// by `help`; a pointer click inverts the help (ToggleHelp). Returns whether it was clicked; the
// caller then updates the menu's `hide`.
bool HelpButton(tsl::Inst& self);
// What a click on the help button does: `help` inverted, the help sound, the confirmed name forgotten.
void ToggleHelp(tsl::Inst& self);

// The keys' focus over a customiser, for a player without a pointer. The screen is an item of the
// page beside it (a link that takes the arrows): while it is the page's selection and the keys lead,
// the arrows move the focus over its rows of tiles as drawn and up to the help button, Down past the
// last row hands the selection on to the page's next item, and the confirm acts on the focused tile
// as a click on it does. The focus is `keyrow` (-1 the help button) and `keyx`, the focused tile's
// centre right of the screen's x; a row lists its tiles' centres so, from left to right.
using TileRows = std::vector<std::vector<double>>;

// What the keys' confirm chose in a step: the help button, the tile at (row, offset), or nothing.
struct KeyChoice {
    bool help = false;
    int row = -1;
    double offset = 0;
};

// The focus kept on a tile the rows hold (the nearest one when its own went), moved by the menu's
// arrows and answering the confirm while the keys lead on the screen: the screen is the page's
// selection and the pointer rests. With the help shown only the help button takes the focus.
KeyChoice FocusByKeys(tsl::Inst& self, const TileRows& rows, bool helpShown);
// The focus is shown on the tile at (row, offset), as the pointer's hover is: the keys lead and the
// page's selection is the screen.
bool Focused(tsl::Inst& self, int row, double offset);

}  // namespace customisers
