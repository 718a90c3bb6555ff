// The parallax backgrounds: each named layer follows the view by its own fraction horizontally
// and moves against it by the same fraction vertically.
#include "game_code.h"

using namespace tsl;

namespace {

// `xstart` and `yoff` name the variables on the running instance that hold the layer's resting
// position.
struct ParallaxLayer {
    const char* name;
    VarId xstart;
    VarId yoff;
    double factor;
};

const ParallaxLayer kLayers[8] = {
    {"drop", v::bgxstart0, v::bgyoff0, 0.04},      {"parallax1", v::bgxstart1, v::bgyoff1, 0.04},
    {"parallax2", v::bgxstart2, v::bgyoff2, 0.08}, {"parallax3", v::bgxstart3, v::bgyoff3, 0.12},
    {"parallax4", v::bgxstart4, v::bgyoff4, 0.16}, {"parallax5", v::bgxstart5, v::bgyoff5, 0.20},
    {"parallax6", v::bgxstart6, v::bgyoff6, 0.24}, {"parallax7", v::bgxstart7, v::bgyoff7, 0.28},
};

}  // namespace

TSL_SCRIPT(scr_background_control) {
    if (global[g::room] == 1 || global[g::tankgame]) return 0;
    Value camera = global[g::view_camera][0];
    Value vx = b::camera_get_view_x(camera);
    Value vy = b::camera_get_view_y(camera);
    // Resting positions, x as well as y, are read once per raised flag and before the layers move;
    // read later, they would include the shift already applied.
    if (self[v::takebgyoff] == 1) {
        for (const ParallaxLayer& layer : kLayers) {
            if (!b::layer_exists(layer.name)) continue;
            self[layer.yoff] = b::layer_get_y(layer.name);
            self[layer.xstart] = b::layer_get_x(layer.name);
        }
        self[v::takebgyoff] = 0;
    }
    // Each position is computed from the resting one, so repeated runs do not add up. At view x
    // 1000, parallax4 (0.16) lies 160 right of its start.
    for (const ParallaxLayer& layer : kLayers)
        if (b::layer_exists(layer.name)) b::layer_x(layer.name, self[layer.xstart] + vx * layer.factor);
    // At view y 500 the same layer lies 80 above its start.
    for (const ParallaxLayer& layer : kLayers)
        if (b::layer_exists(layer.name)) b::layer_y(layer.name, self[layer.yoff] - vy * layer.factor);
    return 0;
}
