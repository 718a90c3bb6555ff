// The car select: one player's slot with the car they drive; activated, it opens a row with a
// frame per car number in which every unlocked model can be taken, one player per model. It serves
// the campaign overworld (player 0) and the hot-seat add-players screen (one per player), whose
// instance waits on the choice through its blocking, cannotstart and carselecting.
#include "game_code.h"

using namespace tsl;

namespace {

const int kWhite = 16777215;
const int kRed = 255;
const int kGrey = 8421504;
const int kSlotSprite = 424;
const int kCarSprite = 430;
const int kNoCarSprite = 458;
const int kTakenSound = 147;
const int kPlaces = 20;

// Strictly inside the frame centred on (cx, cy).
bool InFrame(const Value& mx, const Value& my, const Value& cx, const Value& cy, const Value& w, const Value& h) {
    return mx > cx - w / 2 && mx < cx + w / 2 && my > cy - h / 2 && my < cy + h / 2;
}

// A label and the word after it with one blank between: the English label ends in its own.
Value Spaced(const Value& label) {
    Value text = b::string(label);
    return b::string_char_at(text, b::string_length(text)) == " " ? text : text + " ";
}

Value HostOrNone(Inst& self) {
    Value host = self[v::creator];
    return b::instance_exists(host) ? host : Value(-4);
}

}  // namespace

TSL_EVENT(obj_car_select, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_car_select, Create, 0) {
    self[v::creator] = -4;
    self[v::gamesum] = 0;
    self[v::curplayer] = 0;
    self[v::xx] = self[v::x];
    self[v::ix] = 0;
    self[v::iy] = 0;
    self[v::pl] = 0;
    self[v::blink] = -1;
    self[v::canclick] = 1;
    self[v::canscroll] = 1;
    self[v::cannot_unlock] = 0;
    self[v::mselected] = 0;
    self[v::gpselected] = 0;
    Value focus, over, fail;
    for (int i = 0; i < kPlaces; ++i) {
        focus[i] = 0;
        over[i] = 0;
        fail[i] = 1;
    }
    self[v::dropdownselected] = focus;
    self[v::over] = over;
    self[v::fail] = fail;
    self[v::active] = 0;
    self[v::mygrayout] = -4;
    self[v::overcar] = 0;
    Value locked = global[g::car_locked];
    Value count = 0;
    for (Value n = 0; n < b::array_length_1d(locked); ++n)
        if (locked[n] == 0) count += 1;
    self[v::carcount] = count;
}

TSL_EVENT(obj_car_select, Step, 0) {
    Value host = HostOrNone(self);
    if (host != -4 && at(host)[v::blocking] == 1 && self[v::active] == 0) return;
    Value pl = self[v::pl];
    if (self[v::active] && self[v::canscroll]) {
        // The focus runs over the stops 0 to carcount and wraps at both ends.
        Value count = self[v::carcount];
        if (s::checkscrollright() > 0.5 || s::checkscrolldown() > 0.5) {
            Value at0 = Value(self[v::dropdownselected])[pl];
            self[v::dropdownselected][pl] = at0 < count ? at0 + 1 : Value(0);
            self[v::canscroll] = 0;
        }
        if (s::checkscrollleft() > 0.5 || s::checkscrollup() > 0.5) {
            Value at0 = Value(self[v::dropdownselected])[pl];
            self[v::dropdownselected][pl] = at0 <= 0 ? count : at0 - 1;
            self[v::canscroll] = 0;
        }
    }
    if (self[v::canscroll] == 0 && self[v::alarm][1] == -1) self[v::alarm][1] = global[g::room_speed] / 6;
}

TSL_EVENT(obj_car_select, Alarm, 0) { self[v::canclick] = 1; }
TSL_EVENT(obj_car_select, Alarm, 1) { self[v::canscroll] = 1; }
TSL_EVENT(obj_car_select, Alarm, 2) { self[v::blink] = -self[v::blink]; }

TSL_EVENT(obj_car_select, Draw, 75) {
    Value w = b::sprite_get_width(kSlotSprite);
    Value h = b::sprite_get_height(kSlotSprite);
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    bool mouse = global[g::mouseactive] == 1;
    Value pl = self[v::pl];
    Value host = HostOrNone(self);

    if (self[v::active]) s::scr_rectangle(0, 0, b::display_get_gui_width(), b::display_get_gui_height(), 0.6, 0);

    self[v::ix][pl] = self[v::xx];
    self[v::iy][pl] = self[v::y] + pl * 72;
    Value sx = Value(self[v::ix])[pl];
    Value sy = Value(self[v::iy])[pl];
    bool holdsCar = !(Value(global[g::carselected])[pl] == 0);
    self[v::fail][pl] = holdsCar ? 0 : 1;

    if (self[v::gamesum] == 0) {
        Value text;
        if (!holdsCar) {
            if (self[v::alarm][2] == -1) self[v::alarm][2] = global[g::room_speed];
            if (host != -4) at(host)[v::cannotstart] = 1;
            b::draw_set_font(Value(global[g::fnt])[global[g::fntid]]);
            b::draw_set_colour(self[v::blink] ? Value(global[g::colour])[2] : Value(global[g::colour])[1]);
            text = s::loc("objcarselectsp", "choosecar", "choose a car") + " " + Value(global[g::playername])[pl];
        } else {
            b::draw_set_font(Value(global[g::fnt])[global[g::fntid]]);
            b::draw_set_colour(kWhite);
            if (self[v::gpselected] || self[v::mselected])
                text = Spaced(s::loc("objcarselectsp", "changecar", "change car ")) + Value(global[g::playername])[pl] +
                       s::loc("objcarselectsp", "?", " ?");
            else
                text = Value(global[g::playername])[pl];
        }
        // On the add-players screen beside the slot, ending 8 pixels short of its left edge and
        // centred on its height: rows stand 72 pixels apart, and a name over the slot lay across the
        // slot of the row above. The map's one slot stands in the foot's row of buttons, left of
        // which the text lay over the unlock button: there it stands over the slot, from 36 pixels
        // left of its centre.
        if (!b::instance_exists(o::obj_overworld_control))
            s::draw_text_outline_ext_a(sx - w / 2 - 8, sy, text, 2, Value(global[g::colour])[2], 2, 1);
        else
            s::draw_text_outline_ext_a(sx - 36, sy - 70, text, 2, Value(global[g::colour])[2], 0, 1);
        b::draw_set_halign(0);
        b::draw_set_colour(kWhite);
        if (!holdsCar) {
            // Without a car the player drives car 0 until one is taken.
            global[g::playercartype][pl] = 0;
            global[g::playerdummy][pl] = Value(global[g::dummycar])[0];
        }
    }

    if (Value(self[v::over])[pl])
        b::draw_sprite_ext(kSlotSprite, 0, sx, sy, 1, 1, 0, Value(global[g::playercolour])[0], 1);
    else
        b::draw_sprite(kSlotSprite, 0, sx, sy);
    if (holdsCar)
        b::draw_sprite_ext(kCarSprite, Value(global[g::playercartype])[pl], sx, sy, 0.8, 0.8, 0, kWhite, 1);
    else
        b::draw_sprite_ext(kNoCarSprite, self[v::image_index], sx, sy, 1, 1, 0, self[v::blink] ? kRed : kWhite, 1);

    bool inSlot = InFrame(mx, my, sx, sy, w, h);
    self[v::mselected] = inSlot && mouse ? 1 : 0;
    if ((self[v::mselected] || self[v::gpselected]) && self[v::active] == 0) {
        s::mouse_over_btn();
        if (host != -4) at(host)[v::carselecting] = 1;
        self[v::over][pl] = 1;
    } else {
        self[v::over][pl] = 0;
        if (host != -4) at(host)[v::carselecting] = 0;
    }

    if (Value(self[v::over])[pl]) {
        b::draw_sprite(kSlotSprite, 1, sx, sy);
        if (s::scr_menu_clicked() > 0.5 && self[v::canclick] && self[v::active] == 0 &&
            (inSlot || (self[v::gpselected] && !mouse))) {
            self[v::active] = 1;
            self[v::canclick] = 0;
            self[v::gettingcar] = 1;
            // Opening the row frees the car held, so it can be taken again at once.
            if (Value(global[g::carselected])[pl] == 1) {
                global[g::carselected][pl] = 0;
                global[g::carchosen][Value(global[g::playercartype])[pl]] = 0;
            }
        }
    }

    if (self[v::active]) {
        for (Value n = 0; n < b::array_length_1d(global[g::car_locked]); ++n) {
            self[v::ix][n] = self[v::x] + 72 + n * 72;
            if (!(Value(global[g::car_locked])[n] == 0)) continue;
            Value cx = Value(self[v::ix])[n];
            b::draw_sprite(kSlotSprite, 0, cx, sy);
            bool taken = !(Value(global[g::carchosen])[n] == 0);
            b::draw_sprite_ext(kCarSprite, n, cx, sy, 0.8, 0.8, 0, taken ? kGrey : kWhite, taken ? 0.5 : 1);
            if (InFrame(mx, my, cx, sy, w, h) && mouse) self[v::dropdownselected][pl] = n;
            bool focused = Value(self[v::dropdownselected])[pl] == n;
            if (focused) s::mouse_over_btn();
            self[v::overcar][pl][n] = focused ? 1 : 0;
            if (!focused) continue;
            b::draw_sprite(kSlotSprite, 1, cx, sy);
            if (s::scr_menu_clicked() > 0.5 && self[v::canclick]) {
                self[v::canclick] = 0;
                if (taken) {
                    b::audio_play_sound(kTakenSound, 1, false);
                } else {
                    global[g::playercartype][pl] = n;
                    global[g::playerdummy][pl] = Value(global[g::dummycar])[n];
                    global[g::carchosen][n] = 1;
                    if (Value(global[g::carselected])[pl] == 0) global[g::carselected][pl] = 1;
                    self[v::gettingcar] = 0;
                    self[v::active] = 0;
                    if (host != -4) at(host)[v::blocking] = 0;
                }
            }
        }
    }
    if (self[v::canclick] == 0 && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 5;
}
