// The display options that act on the room's decorative layers: the backgrounds shown or hidden,
// and the sketch animation of the title room's placed sprites.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kTitleRoom = 1;
constexpr double kSketchSpeed = 6;
constexpr int kSpriteElement = 4;

// The backdrops and background elements, then the placed-sprite layers the second option governs.
constexpr const char* kBackdrops[] = {"parallax1", "parallax2", "parallax3", "parallax4",
                                      "parallax5", "Assets",    "Assets_1",  "bg_elements"};
constexpr const char* kAssetLayers[] = {"Assets_2", "Assets_3", "Assets_4"};

}  // namespace

// A layer the room lacks only gets the runtime's console line.
TSL_SCRIPT(scr_backgrounds_visible) {
    const bool visible = static_cast<bool>(args[0]);
    const bool assetsVisible = args.Count() > 1 ? static_cast<bool>(args[1]) : true;
    for (const char* layer : kBackdrops) b::layer_set_visible(b::layer_get_id(layer), visible);
    for (const char* layer : kAssetLayers) b::layer_set_visible(b::layer_get_id(layer), assetsVisible);
    return 0;
}

// Only the title room's sprites animate; elsewhere they keep the speed their room gives them.
TSL_SCRIPT(animate_assets) {
    if (global[g::room] != kTitleRoom) return 0;
    const double speed = static_cast<bool>(args[0]) ? kSketchSpeed : 0;
    for (const char* layer : kAssetLayers) {
        Value elements = b::layer_get_all_elements(layer);
        const int count = b::array_length_1d(elements).Int();
        for (int i = 0; i < count; ++i) {
            Value element = elements.Peek(i);
            if (b::layer_get_element_type(element) == kSpriteElement) b::layer_sprite_speed(element, speed);
        }
    }
    return 0;
}
