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

// Whether a row of use class `rowUse` may keep the key of the chosen row (class `use`): rows of two
// different classes other than 0 may, and a spawn or tank-shoot row shares with any class but 0,
// except the jump row (3).
inline bool ClassesShare(const tsl::Value& use, const tsl::Value& rowUse, int row) {
    if (use != 0 && use != 5 && rowUse != 0 && rowUse != use) return true;
    return use == 5 && rowUse != 0 && row != 3;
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
// Either way the marks `markA`, `markB` clear and the remap state takes its start values.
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
    if (s::scr_draw_mbtn_ext(xp, ya, proceed, 1, 0)) {
        self[codes][a] = self[v::key];
        self[codes][other] = 0;
        settled = true;
    }
    if (!settled) {
        Value cancel = s::loc("menu_update", "cancel", "cancel");
        if (s::scr_draw_mbtn_ext(xp + pw + 50, ya, cancel, 1, 0)) {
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
