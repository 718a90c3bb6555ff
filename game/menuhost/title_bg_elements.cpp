// The decorative pictures of the background layers: drifting around their place, or rising in an
// endless stream where something made them rise.
#include "game_code.h"

using namespace tsl;

TSL_EVENT(obj_bg_element, Create, 0) {
    self[v::image_speed] = 0;
    self[v::image_index] = b::irandom(35);
    self[v::fall] = 0;
    self[v::alarm][0] = 2;
    self[v::spd] = b::irandom_range(20, 30);
    self[v::mypath] = -1;
}

// Two steps after creation, so that a rising element's creator has set fall first.
TSL_EVENT(obj_bg_element, Alarm, 0) {
    if (self[v::fall] != 0) return;
    self[v::mypath] = b::path_add();
    b::randomize();
    Value asset = b::choose(2, 3, 4, 8, 9, 10);
    Value speed = b::choose(0.1, 0.2, 0.25);
    b::path_assign(self[v::mypath], asset);
    b::path_start(self[v::mypath], speed, 3, false);
}

TSL_EVENT(obj_bg_element, Step, 0) {
    if (!Value(self[v::fall])) return;
    b::randomize();
    self[v::y] -= self[v::spd];
    if (self[v::y] < -400) {
        // The successor starts one room height below where this one started, on the same layer.
        Value layerName = b::layer_get_name(self[v::layer]);
        Value next = b::instance_create_layer(self[v::xstart], self[v::ystart] + global[g::room_height], layerName,
                                              o::obj_bg_element);
        Value scale = layerName == "bg3_instances" ? b::choose(0.2, 0.3, 0.4) : b::choose(0.9, 1, 1, 1.2);
        at(next)[v::image_xscale] = scale;
        at(next)[v::image_yscale] = scale;
        at(next)[v::fall] = 1;
        b::instance_destroy();
    }
}

// A drifting element's path copy goes with it (the title room's end takes them all).
TSL_EVENT(obj_bg_element, CleanUp, 0) {
    if (b::path_exists(self[v::mypath])) b::path_delete(self[v::mypath]);
}
