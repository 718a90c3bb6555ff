// The tutorial billboards: trigger areas in the campaign's first levels that show a tip while a
// player stands on them. Most chime the first time they show and finish on a condition of their own
// (a checkpoint passed, a jump, a star, a timer); the looping and switch-direction boards never
// finish, and the start-build board follows the build and race phases. `obj_help_parent` is the
// family's parent: the campaign's build-start hints read its `active`.
#include "tutorials/help.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kJumpAction = 11;
constexpr int kKeyboardPad = 69;
constexpr double kPromptScale = 1.4;   // a prompt of size 3
// The start-build board's big line and the hold line under it: their outlines (4 and 6 pixels)
// and a gap of 4 between the two rims.
constexpr int kHoldLineClearance = 4 + 6 + 4;
// Between a board's second line and the prompt pushed down under it.
constexpr int kPromptGap = 4;

// A player's mask over the billboard's own at its place: the first one found, or noone.
Value Toucher() { return b::instance_place(self[v::x], self[v::y], o::obj_player); }

// The finish timer of three seconds; one already running is left alone.
void ArmFinish() {
    if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] * 3;
}

bool FirstPlayerThere() { return static_cast<bool>(b::instance_exists(global[g::player][0])); }

struct Line {
    const char* key = nullptr;   // none: no line
    const char* text = "";
    int size = 3;
    bool space = false;          // one space appended to the looked-up text
};

struct Board {
    bool whilePaused;   // shown while the game is paused too
    double across;      // x is the GUI width over this
    Line first, second;
    GlobalId pad, key;  // the prompt's action; `promptDy` 0: no prompt
    double promptDy;
};

// How far a line's outline reaches past its box at a size class: the game's own fonts draw it as
// the bold twin, inside the line's box; the fonts added for other languages as a ring of copies at
// the size's outline distance around it (gui/outlined_text.cpp).
Value Reach(int size) {
    Value d = s::draw_set_fnt_size(size, global[g::fntid]);
    if (global[g::fnt][0] == 0 || is_undefined(d)) return 0;
    return d;
}

// The first y clear of a line drawn from y at the size, with its outline.
Value Below(const Value& y, const Value& text, int size) {
    Value reach = Reach(size);
    return y + b::string_height(text) + reach;
}

Value Text(const Line& line) {
    Value t = s::loc("billboards", line.key, line.text);
    return line.space ? t + " " : t;
}

// The board drawn from the billboard's state and its touch in this frame. Returns whether it drew.
bool DrawBoard(const Board& board, bool backwardsOnly = false) {
    if (tutorials::ResultPageUp()) return false;
    if (!board.whilePaused && global[g::pause]) return false;
    if (self[v::active] != 1) return false;
    if (tutorials::SequenceShowing() || tutorials::BuildOpeningShowing()) return false;
    Value touching = Toucher();
    if (touching == -4) return false;
    if (backwardsOnly && at(touching)[v::bwd] != 1) return false;
    if (self[v::snd] == 0) {
        tutorials::Chime();
        self[v::snd] = 1;
    }
    Value x = b::display_get_gui_width() / board.across;
    Value h = b::display_get_gui_height();
    Value y1 = h / 2 - 200, y2 = h / 2 - 140;
    Value first = Text(board.first), second = board.second.key ? Text(board.second) : Value("");
    // A line taller than the 60 pixels to the next (the switch-direction board's two medium lines)
    // ran into it, and the second into the key cap under it: each goes as far below as the line
    // above and both outlines need. Lines that fit keep their places.
    Value promptY = y2 + board.promptDy;
    if (board.second.key) {
        y2 = b::max(y2, Below(y1, first, board.first.size) + Reach(board.second.size));
        // The cap's label stands a little above the cap.
        promptY = b::max(y2 + board.promptDy, Below(y2, second, board.second.size) + kPromptGap);
    }
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    s::draw_text_outline_ext_a(x, y1, first, board.first.size, global[g::shopcol], 1);
    if (board.second.key) s::draw_text_outline_ext_a(x, y2, second, board.second.size, global[g::shopcol], 1);
    if (board.promptDy != 0) {
        // A key cap stands down from its y, a pad's or a mouse button's glyph hangs about its
        // centre: the glyph goes half its height lower, so that it too stands under the line (the
        // pad's A hung over "jumping").
        Value key = global[board.key];
        bool cap = global[g::os_type] != 21 && global[g::playerpad][0] == kKeyboardPad && !(key == 1 || key == 2 || key == 3);
        Value py = promptY;
        if (!cap) {
            Value glyph = global[g::playerpad][0] == kKeyboardPad && global[g::os_type] != 21 ? global[g::ms_btn][global[g::fntid]]
                                                                                                : global[g::gpbtn][global[g::fntid]];
            py += b::sprite_get_yoffset(glyph) * kPromptScale;
        }
        s::draw_key(x, py, global[board.pad], key, 0, 0, 3, 0);
    }
    return true;
}

const Board kWallJumpBoard = {true, 3, {"over", "Get over it!", 2}, {"keep", "Keep on jumping", 3, true},
                              g::gp_key_jump, g::kb_key_jump, 80};
const Board kJumpBoard = {true, 3, {"jump!", "Jump!", 3}, {}, g::gp_key_jump, g::kb_key_jump, 40};
const Board kMissedCheckpointBoard = {false, 3, {"checkpoints1", "Missed checkpoint!", 3},
                                      {"checkpoints2", "Follow the small blue arrow", 6, true}, g::gp_key_jump,
                                      g::kb_key_jump, 0};
const Board kCheckpointsBoard = {false, 2, {"checkpoints3", "Checkpoints! Don't skip them.", 3},
                                 {"checkpoints4a", "(or you can't finish)", 2, true}, g::gp_key_jump, g::kb_key_jump, 0};
const Board kLoopingsBoard = {false, 2, {"upsidedown", "Going up side down?", 3},
                              {"upsidedown1", "Keep moving forward.", 6}, g::gp_key_jump, g::kb_key_jump, 0};
const Board kSwitchDirBoard = {false, 2, {"switchdir", "You drive faster going forwards.", 6},
                               {"switchdir1", "Turn around with", 6}, g::gp_key_carreverse, g::kb_key_carreverse, 40};
const Board kStarsBoard = {false, 3, {"stars", "A star!", 3},
                           {"stars2", "Reduces your finish time by 5 seconds", 2, true}, g::gp_key_jump, g::kb_key_jump,
                           0};

void Waiting() {
    self[v::active] = 1;
    self[v::snd] = 0;
}

// Once the first player has passed a checkpoint the board is done with.
void EndOnCheckpoint() {
    if (FirstPlayerThere() && global[g::mycheckpoint][0] > 0) self[v::active] = 0;
}

void Finish() { self[v::active] = 0; }

}  // namespace

TSL_EVENT(obj_help_parent, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_walljump_help, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_walljump_help, Create, 0) {
    Waiting();
    self[v::image_alpha] = 0.4;
}
TSL_EVENT(obj_walljump_help, Step, 0) { EndOnCheckpoint(); }
TSL_EVENT(obj_walljump_help, Draw, 0) {
    if (self[v::active] == 1) b::draw_self();
}
TSL_EVENT(obj_walljump_help, Draw, 64) { DrawBoard(kWallJumpBoard); }

TSL_EVENT(obj_jump_help, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_jump_help, Create, 0) {
    Waiting();
    self[v::p] = 0;
    self[v::image_alpha] = 0.4;
}
// A jump counts only once a player has been on the board; from then on the first player's jump
// anywhere starts the three seconds.
TSL_EVENT(obj_jump_help, Step, 0) {
    if (Toucher() != -4) self[v::p] = 1;
    if (self[v::active] == 1 && self[v::p] == 1 && s::player_pressed(0, kJumpAction) > 0.5) ArmFinish();
}
TSL_EVENT(obj_jump_help, Alarm, 0) { Finish(); }
TSL_EVENT(obj_jump_help, Draw, 0) {
    if (self[v::active] == 1) b::draw_self();
}
TSL_EVENT(obj_jump_help, Draw, 64) { DrawBoard(kJumpBoard); }

TSL_EVENT(obj_checkpoint_help, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_checkpoint_help, Create, 0) { Waiting(); }
TSL_EVENT(obj_checkpoint_help, Step, 0) { EndOnCheckpoint(); }
TSL_EVENT(obj_checkpoint_help, Draw, 0) {}
TSL_EVENT(obj_checkpoint_help, Draw, 64) { DrawBoard(kMissedCheckpointBoard); }

TSL_EVENT(obj_checkpoint_help1, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_checkpoint_help1, Create, 0) { Waiting(); }
TSL_EVENT(obj_checkpoint_help1, Alarm, 0) { Finish(); }
TSL_EVENT(obj_checkpoint_help1, Draw, 0) {}
// Three seconds from the first frame it shows, whether the player stays on it or not.
TSL_EVENT(obj_checkpoint_help1, Draw, 64) {
    if (DrawBoard(kCheckpointsBoard)) ArmFinish();
}

TSL_EVENT(obj_loopings_help, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_loopings_help, Create, 0) { Waiting(); }
TSL_EVENT(obj_loopings_help, Draw, 0) {}
TSL_EVENT(obj_loopings_help, Draw, 64) { DrawBoard(kLoopingsBoard); }

TSL_EVENT(obj_switchdir_help, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_switchdir_help, Create, 0) { Waiting(); }
TSL_EVENT(obj_switchdir_help, Draw, 0) {}
TSL_EVENT(obj_switchdir_help, Draw, 64) { DrawBoard(kSwitchDirBoard, true); }

TSL_EVENT(obj_stars_help, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_stars_help, Create, 0) { Waiting(); }
// Re-armed after it fired, which changes nothing more.
TSL_EVENT(obj_stars_help, Step, 0) {
    if (FirstPlayerThere() && global[g::stars][0] > 0) ArmFinish();
}
TSL_EVENT(obj_stars_help, Alarm, 0) { Finish(); }
TSL_EVENT(obj_stars_help, Draw, 0) {}
TSL_EVENT(obj_stars_help, Draw, 64) { DrawBoard(kStarsBoard); }

// The start-build board: three seconds after a touch in the first race with no build phase it
// shows, wherever the player goes, until a build phase begins.
TSL_EVENT(obj_start_build_help, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_start_build_help, Create, 0) {
    self[v::draw] = 0;
    self[v::active] = 1;
}
TSL_EVENT(obj_start_build_help, Step, 0) {
    if (Toucher() != -4 && o::obj_control[v::build] == 0 && global[g::current_gameround] == 0) ArmFinish();
    if (o::obj_control[v::build] == 1) {
        self[v::alarm][0] = -1;
        self[v::draw] = 0;
    }
}
TSL_EVENT(obj_start_build_help, Alarm, 0) { self[v::draw] = 1; }
TSL_EVENT(obj_start_build_help, Draw, 0) {}
// A frame between races or in a pause clears `active` for good, which this drawing never reads:
// the board only hides then.
TSL_EVENT(obj_start_build_help, Draw, 64) {
    if (o::obj_control[v::race] == 0 || global[g::pause]) {
        self[v::active] = 0;
        return;
    }
    if (self[v::draw] != 1) return;
    Value x = b::display_get_gui_width() / 2, h = b::display_get_gui_height();
    Value y1 = h / 2 - 260, y2 = h / 2 - 180;
    Value colour = global[g::shopcol];
    s::draw_text_outline_ext_a(x, y1, s::loc("billboards", "startbuildhint0", "Can't reach the finish?"), 3, colour, 1);
    Value line2 = s::loc("billboards", "startbuildhint1", "Let's fix that!");
    s::draw_text_outline_ext_a(x, y2, line2, 6, colour, 1);
    // The hold line 60 pixels down runs into the big line above it, which is taller than that (the
    // drawing left its font set): it goes as far below as the big line's height and both outlines
    // need.
    Value y3 = y2 + b::max(60, b::string_height(line2) + kHoldLineClearance);
    tutorials::HoldPrompt(x, y3, global[g::gp_key_cardone], global[g::kb_key_cardone], "startbuildhint2", "Hold ");
}
