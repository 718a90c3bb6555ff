// The fake platforms, which look like platforms but show through while a player is inside one
// in a race, and obj_stut_1, a prop that is never drawn. Levels place them; nothing else makes
// them, and they keep no state.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kWhite = 16777215;
constexpr double kSeenThrough = 0.2;

void FakeCreate() { self[v::rot] = 0; }

// Drawn at scale 1 and turned by `rot`, whatever its own scale and angle hold.
void FakeDraw() {
    double alpha = 1;
    if (o::obj_control[v::race] == 1 && b::place_meeting(self[v::x], self[v::y], o::obj_player)) alpha = kSeenThrough;
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1, self[v::rot], kWhite,
                       alpha);
}

}  // namespace

TSL_EVENT(obj_fake_platform_3x3, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_fake_platform_3x3, Create, 0) { FakeCreate(); }
TSL_EVENT(obj_fake_platform_3x3, Draw, 0) { FakeDraw(); }
TSL_EVENT(obj_fake_platform_6x6, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_fake_platform_6x6, Create, 0) { FakeCreate(); }
TSL_EVENT(obj_fake_platform_6x6, Draw, 0) { FakeDraw(); }

TSL_EVENT(obj_stut_1, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_stut_1, Create, 0) {}
TSL_EVENT(obj_stut_1, Draw, 0) {}
