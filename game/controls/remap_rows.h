// What the three remapping pages do alike: a row's dot leader, the sharing rule of the keyboard and
// gamepad pages, taking a captured code and the question that settles a shared code.
#pragma once
#include "game_code.h"

namespace remap {

inline constexpr int kWhite = 16777215;

// Dots from x every 5 pixels up to the key column; the first dot is always drawn.
inline void DotLeader(tsl::Value x, const tsl::Value& y, const tsl::Value& end) {
    do {
        b::draw_text(x, y, ".");
        x += 5;
    } while (x < end);
}

// A row's label at (50, y) and its dot leader up to `end`, at the row's opacity. A row scrolled
// out of the list band (opacity 0) draws neither: no one sees it, and its label and leader lay
// under the scroll arrow and its hint for anything that reads what the page draws.
inline void RowLabel(const tsl::Value& label, const tsl::Value& y, const tsl::Value& end, const tsl::Value& alpha) {
    if (!(alpha > 0)) return;
    b::draw_text(50, y, label);
    DotLeader(50 + b::string_width(label) + 5, y, end);
}

// Whether a row of use class `rowUse` may keep the key of the chosen row (class `use`): rows of two
// different classes other than 0 may, and a spawn or tank-shoot row shares with any class but 0,
// except the jump row (3).
inline bool ClassesShare(const tsl::Value& use, const tsl::Value& rowUse, int row) {
    if (use != 0 && use != 5 && rowUse != 0 && rowUse != use) return true;
    return use == 5 && rowUse != 0 && row != 3;
}

// A cap's click counts once the screen's first frame is over: the accept that opened the screen
// chooses no row under the pointer.
inline bool CapClicked(tsl::Inst& self, const tsl::Value& reported) {
    using namespace tsl;
    return static_cast<bool>(reported) && static_cast<bool>(self[v::keyready]);
}

// The pages' rows by page: the keyboard page (1), the mouse page (2) or the gamepad page (3).
enum Page { kKeyboardPage = 1, kMousePage = 2, kGamepadPage = 3 };

// Row i of the page is chosen to take the next key, button or stick, as a click on its cap does.
// The caller has checked that no question is open. A row chosen by the keys on the mouse page
// has no choosing click to wait for.
inline void ChooseRow(tsl::Inst& self, Page page, int i, bool byKeys) {
    using namespace tsl;
    if (page == kKeyboardPage) {
        self[v::remapping] = self[v::kb][i];
        self[v::default_key] = global[g::defaultkb][i];
        self[v::use] = self[v::keyuse][i];
    } else if (page == kGamepadPage) {
        self[v::remapping] = self[v::gp][i];
        self[v::default_key] = global[g::defaultgp][i];
        self[v::canclick] = 0;
        // The pad's accept button that chose the row is let go before a code is taken.
        self[v::clickallowed] = 0;
        // Tank shoot reads class 0 as another row, but shares as a class-5 row when chosen.
        self[v::use] = i == 27 ? Value(5) : Value(self[v::keyuse][i]);
    } else {
        self[v::remapping] = self[v::m][i];
        self[v::default_key] = global[g::defaultm][i];
        self[v::clickallowed] = byKeys ? 1 : 0;
    }
    self[v::tcol][i] = global[g::colour][1];
    self[v::selected] = i;
}

// Whether two codes are the same: a text (the mouse page's "m_scroll") never equals a number.
inline bool SameCode(const tsl::Value& a, const tsl::Value& b) {
    return tsl::is_string(a) == tsl::is_string(b) && a == b;
}

// The code captured for row i (`key`) searched among the page's first `searched` rows of `codes`:
// a row that holds it and may not share it opens the question (marks `markA` on i, `markB` on the
// holder); otherwise row i takes the code and the remap state takes its start values.
inline void TakeCapturedCode(tsl::Inst& self, int i, int searched, tsl::VarId codes, tsl::VarId markA,
                             tsl::VarId markB) {
    using namespace tsl;
    for (int j = 0; j < searched; ++j) {
        if (j != i && SameCode(self[codes][j], self[v::key]) && Value(self[v::overlap_ok][j]) == 0) {
            self[v::conflict] = 1;
            self[markB][j] = 1;
            self[markA][i] = 1;
            self[v::conflictkey_a] = i;
            self[v::conflictkey_b] = j;
            break;
        }
    }
    if (Value(self[markA][i]) != 0) return;
    self[codes][i] = self[v::key];
    self[v::remapping] = -1;
    self[v::tcol][i] = global[g::colour][2];
    self[v::selected] = -1;
    self[v::default_key] = -1;
    self[v::key] = -1;
}

// The question that settles a code another row holds, drawn beside the chosen row a, the page's
// `codes` row b (`conflictkey_b`) holding the same code: "proceed" gives a the code and leaves b
// unassigned; "cancel" gives a the factory default from `defaults`, unchecked against the others.
// Either way the marks `markA`, `markB` clear and the remap state takes its start values. The keys
// answer through `keyanswer` (1 proceed, 2 cancel), and the answer they lead to is drawn selected.
inline void SettleQuestion(tsl::Inst& self, tsl::VarId codes, tsl::GlobalId defaults, tsl::VarId markA,
                           tsl::VarId markB, const tsl::Value& k, const tsl::Value& clash, const tsl::Value& fid) {
    using namespace tsl;
    if (self[v::conflict] != 1) return;
    Value a = self[v::conflictkey_a], other = self[v::conflictkey_b];
    Value ya = 175 + 32 * a + self[v::scroll];
    self[codes][a] = self[v::key];
    Value proceed = s::loc("menu_update", "proceed", "proceed");
    b::draw_set_alpha(1);
    b::draw_set_colour(kWhite);
    b::draw_set_font(global[g::fnts][fid]);
    Value pw = b::string_width(proceed);
    Value xp = k + b::string_width(clash) + 50 + pw;
    bool settled = false;
    Value answer = self[v::keyanswer];
    self[v::keyanswer] = 0;
    bool keys = !static_cast<bool>(global[g::mouseactive]) && self[v::keyband] == 3;
    Value onProceed = keys && self[v::keyitem] == 0 ? 1 : 0;
    Value onCancel = keys && self[v::keyitem] == 1 ? 1 : 0;
    if (s::scr_draw_mbtn_ext(xp, ya, proceed, 1, onProceed) || answer == 1) {
        self[codes][a] = self[v::key];
        self[codes][other] = 0;
        settled = true;
    }
    if (!settled) {
        Value cancel = s::loc("menu_update", "cancel", "cancel");
        if (s::scr_draw_mbtn_ext(xp + pw + 50, ya, cancel, 1, onCancel) || answer == 2) {
            self[codes][a] = global[defaults][a];
            self[v::tcol][a] = kWhite;
            settled = true;
        }
    }
    if (!settled) return;
    self[markB][other] = 0;
    self[markA][a] = 0;
    self[v::conflictkey_a] = -1;
    self[v::conflictkey_b] = -1;
    self[v::default_key] = -1;
    self[v::selected] = -1;
    self[v::remapping] = -1;
    self[v::conflict] = 0;
    self[v::key] = -1;
}

}  // namespace remap
