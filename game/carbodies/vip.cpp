// The VIP bodies: a parked car of type 11 at a level's VIP start, drawn over the overlay of its
// slot. A player on foot touching one is offered it, and the overlay goes with the car he takes.
#include "game_code.h"

using namespace tsl;

namespace carbodies {
void BodyAndWheels();
}

namespace {

using target::self;

void VipBody(bool removeAtOnce) {
    carbodies::BodyAndWheels();
    self[v::flat] = -1;
    self[v::cartype] = 11;
    self[v::overspr] = global[g::usedvipsprite][global[g::vipsinplay]];
    // Its wheels follow at their end step, once their creator is gone.
    if (removeAtOnce) b::instance_destroy();
    self[v::tank] = 0;
    // The parent's create does not run here, but the parent's GUI draw still does and reads this:
    // the VIP body's own draw makes its offer, so the parent's prompt stays off.
    self[v::draw] = -1;
}

// The overlay of the slot, then the body, then the offer to each player on foot touching it,
// whatever else touches it too: a car or another driver beside him must not take it from him.
void VipDraw(int slot) {
    b::draw_sprite_ext(self[v::overspr], self[v::image_index], self[v::x], self[v::y], 1, 1, 0, 16777215, 1);
    b::draw_self();
    const Value body = self[v::id];
    const Value cartype = self[v::cartype], overlay = self[v::overspr];
    Value text = Value("  ") + s::loc("dummies", "controlinfo", "to enter");
    TSL_WITH(o::obj_player) {
        if (self[v::playerstate] != 0 || !(Value(b::place_meeting(self[v::x], self[v::y], body)) > 0.5)) continue;
        self[v::cartype] = cartype;
        self[v::dummy] = body;
        global[g::oversprite][self[v::playernr]] = overlay;
        global[g::ghostvipover][slot] = overlay;
        Value px = self[v::x], py = self[v::y];
        s::draw_text_boxed(px, py - 72, text, 65535, 0);
        Value w = b::string_width(text);
        s::draw_key(px - w / 2 - 32, py - 72, global[g::gp_key_carinout], global[g::kb_key_carinout], 0,
                    self[v::playernr], 2, 0);
    }
}

}  // namespace

TSL_EVENT(obj_cardummy_vip_0, Create, 0) { VipBody(false); }
TSL_EVENT(obj_cardummy_vip_01, Create, 0) { VipBody(false); }
TSL_EVENT(obj_cardummy_vip_02, Create, 0) { VipBody(false); }
TSL_EVENT(obj_cardummy_vip_03, Create, 0) { VipBody(true); }
TSL_EVENT(obj_cardummy_vip_0, Draw, 0) { VipDraw(0); }
TSL_EVENT(obj_cardummy_vip_01, Draw, 0) { VipDraw(1); }
TSL_EVENT(obj_cardummy_vip_02, Draw, 0) { VipDraw(2); }
