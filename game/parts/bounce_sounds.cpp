// The knock of a loose prop bouncing off something, at the prop and quieter with distance. Each
// peer hears its own contacts; nothing is sent.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

template <class... Sounds>
void Knock(Sounds... sounds) {
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    Value g = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 300, 1000);
    if (!(self[v::spdprev] > 5)) return;
    Value change = b::abs(self[v::spdprev] - self[v::phy_speed]);
    if (change > 0) {
        Value s = b::audio_play_sound_on(self[v::emitter], b::choose(sounds...), false, 1);
        b::audio_sound_gain(s, g, 0);
    }
}

}  // namespace

TSL_SCRIPT(scr_ball_collide) {
    Knock(278, 279);
    return 0;
}

TSL_SCRIPT(scr_diamond_collide) {
    Knock(283, 284, 285);
    return 0;
}
