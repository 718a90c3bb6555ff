// Browsing the open shop: the cursor along the row of four places, the shelves, buy and sell mode,
// the mouse wheel's axis and leaving. Only the machine that controls the player reads its input;
// the others learn each change through the shop's selection bodies.
#include "game_code.h"
#include "shop/shop_checks.h"

using namespace tsl;

namespace {

constexpr int kForwardSound = 152;
constexpr int kMoveSound = 137;

// A cursor sound cuts its own last voice off, so that quick moves do not pile up.
void Replay(int sound) {
    if (b::audio_is_playing(sound)) b::audio_stop_sound(sound);
    b::audio_play_sound(sound, 1, false);
}

}  // namespace

TSL_SCRIPT(scr_gui_shop_select) {
    Value n = self[v::playernr];
    if (s::player_is_remote(n)) return 0;

    // The wheel moves along the row or between the shelves; the scroll-direction button switches
    // which. A switch to the shelves lets this step's wheel turn already count there; a switch back
    // drops it.
    bool wheelRight = false, wheelLeft = false, wheelDown = false, wheelUp = false;
    Value toggle = s::player_pressed(n, 20);
    if (global[g::playerpad][n] == 69) {
        if (self[v::scrolldir] == 1) {
            Value w = s::mouse_wheel_delta();
            if (w < 0) wheelRight = true;
            if (w > 0) wheelLeft = true;
            if (toggle && self[v::scrollswitch] == 1) {
                wheelRight = wheelLeft = false;
                self[v::scrolldir] = -1;
                self[v::scrollswitch] = -1;
            }
        }
        if (self[v::scrolldir] == -1) {
            Value w = s::mouse_wheel_delta();
            if (w < 0) wheelUp = true;
            if (w > 0) wheelDown = true;
            if (toggle && self[v::scrollswitch] == 1) {
                wheelUp = wheelDown = false;
                self[v::scrolldir] = 1;
                self[v::scrollswitch] = -1;
            }
        }
    }

    bool right = s::player_rx(n) > 0.75 || s::player_lx(n) > 0.75 || wheelRight;
    bool left = s::player_rx(n) < -0.75 || s::player_lx(n) < -0.75 || wheelLeft;
    bool down = s::player_ry(n) > 0.75 || s::player_ly(n) > 0.75 || wheelDown;
    bool up = s::player_ry(n) < -0.75 || s::player_ly(n) < -0.75 || wheelUp;

    bool close = static_cast<bool>(s::player_pressed(n, 18));
    bool change = static_cast<bool>(s::player_pressed(n, 19));

    // Leaving runs the body here as well; the rest of the step still reads its input.
    if (close) s::rpc_call(n, si::__lf_scr_gui_shop_select_);

    if (change) {
        if (self[v::selling]) {
            self[v::buying] = 1;
            self[v::selling] = 0;
        } else if (self[v::buying]) {
            self[v::selling] = 1;
            self[v::buying] = 0;
        }
        s::rpc_call_ns(n, self[v::buying], si::__lf_scr_gui_shop_select_1);
    }

    // Every move closes the gate before the next one is tested: one move a step, right first.
    bool moved = false;
    if (right && self[v::next] == 1) {
        self[v::next] = -1;
        if (self[v::selected] < shop::kPlaces - 1) self[v::selected] += 1;
        else self[v::selected] = 0;
        Replay(kForwardSound);
        moved = true;
    }
    if (left && self[v::next] == 1) {
        self[v::next] = -1;
        if (self[v::selected] > 0) self[v::selected] -= 1;
        else if (self[v::selected] == 0) self[v::selected] = shop::kPlaces - 1;
        Replay(kMoveSound);
        moved = true;
    }
    if (moved) s::rpc_call_ns(n, self[v::shopselecting], self[v::selected], si::__lf_scr_gui_shop_select_2);

    // A shop without shelves keeps shelf 0: a last shelf of -1 would index no shelf list.
    Value last = global[g::shelfcount] - 1;
    if (last < 0) last = 0;
    bool shelfMoved = false;
    if (down && self[v::next] == 1) {
        self[v::next] = -1;
        Replay(kMoveSound);
        if (self[v::buying]) {
            if (self[v::shelf] < last) self[v::shelf] += 1;
            else self[v::shelf] = 0;
            shelfMoved = true;
        } else {
            // From the inventory down to the first shelf. Not sent: the other peers show sell
            // mode until the next switch, and no body reads the mode.
            self[v::selling] = 0;
            self[v::buying] = 1;
            self[v::shelf] = 0;
        }
    }
    if (up && self[v::next] == 1) {
        Replay(kMoveSound);
        self[v::next] = -1;
        if (self[v::buying]) {
            if (self[v::shelf] > 0) self[v::shelf] -= 1;
            else self[v::shelf] = last;
            shelfMoved = true;
        } else {
            self[v::selling] = 0;
            self[v::buying] = 1;
        }
    }
    if (shelfMoved) s::rpc_call_ns(n, self[v::shelf], si::__lf_scr_gui_shop_select_3);

    if (self[v::selected] > shop::kPlaces - 1) self[v::selected] -= 1;

    // The gates open again through the HUD's alarms 0 and 2.
    if (self[v::next] == -1 && self[v::alarm][0] == -1) self[v::alarm][0] = 10;
    if (self[v::scrollswitch] == -1 && self[v::alarm][2] == -1) self[v::alarm][2] = 10;
    return 0;
}
