// The level editor's step: which of its activities owns the frame, in a fixed order of priority
// (a pending upload picture, an open menu, test play, painting, choosing and placing from the build
// menu, the placed part under the pointer), and the re-arming of its input locks.
#include <vector>

#include "editor/editor.h"

using namespace tsl;

namespace {

using target::self;

const char* const kCaptureFolder = "modio/temp/";
const char* const kCaptureFile = "modio/temp/level.png";

// The upload picture's countdown, and the picture itself: the application surface holds the frame
// drawn while the overlays were hidden. A sprite never made (the mod-service controller not yet
// created) counts as none.
void UploadCountdown() {
    self[v::taking_screenshot] -= 1;
    if (self[v::taking_screenshot] > 0) return;
    // The save area's folder for the service's pictures may not exist yet on a first upload.
    if (!b::directory_exists(kCaptureFolder)) b::directory_create(kCaptureFolder);
    b::surface_save(global[g::application_surface], kCaptureFile);
    Value old = global[g::modio_screenshot_sprite];
    if (old.IsReal() && old >= 0) b::sprite_delete(old);
    global[g::modio_screenshot_sprite] = b::sprite_add(kCaptureFile, 1, false, false, 0, 0);
    TSL_WITH(o::obj_menu) {
        self[v::darkbackground] = 1;
        self[v::mr_current] = self[v::mr_leveledit];
        s::scr_modio_ensure_login(0, si::__lf_obj_level_editor_step_);
    }
}

// While the editor edits its level the loose parts (the props and traps that are bodies of their
// own, free to fall) stand where the player put them, which is where the level keeps them: the
// editor's saves record them at the point they were put down. Left falling, one put in the empty
// room fell out of it and out of the player's sight at once. A test drive lets them go, and the
// level it ends on has them back at that point.
void HoldLooseParts(bool hold) {
    Value kinds = global[g::_simple_kinetic];
    std::vector<Value> objects;
    for (int i = 0; i < kinds.Length(); ++i) objects.push_back(kinds[i]);
    objects.push_back(o::obj_snowman.index);
    objects.push_back(o::obj_snowman_head.index);
    // The barbecue's coals lie in it: held with it, or they fall through the barbecue held.
    objects.push_back(o::obj_coal.index);
    for (const Value& object : objects) {
        // The tree stands on its own anchor and sets its body itself.
        if (object == o::obj_tree.index) continue;
        TSL_WITH(object) {
            Value active = self[v::phy_active];
            if (is_undefined(active)) continue;
            if (static_cast<bool>(active) == hold) self[v::phy_active] = !hold;
        }
    }
}

}  // namespace

TSL_EVENT(obj_level_editor, Step, 0) {
    editor::RebuildAfterDrive();
    if (self[v::taking_screenshot]) {
        UploadCountdown();
        return;
    }
    if (b::instance_exists(o::obj_menu)) return;

    bool testKey = editor::KeyPressed(g::kb_key_start2) && editor::TestKeyActs();
    if (editor::PadPressed(g::gp_key_start2) || testKey) {
        s::scr_test_level();
        self[v::canselect] = 0;
        // The press has done its deed: it places neither the platform a refused drive hands over
        // nor the part a drive that ends gives back.
        if (testKey) controls::SpendKey(global[g::kb_key_start2]);
    }
    HoldLooseParts(!Value(self[v::testing]));
    if (self[v::testing]) {
        s::scr_check_testcar();
        return;
    }

    if (self[v::painting]) editor::PaintPhase();
    if (!Value(self[v::inmenu]) && !Value(self[v::painting])) {
        s::scr_gui_editor_select();
        s::scr_place_trackpart_editor();
    }
    if (self[v::partchosen] == 1) s::mouse_over_btn();
    editor::PlacedPartPhase();

    if (self[v::caninvselect] == 0 && self[v::alarm][1] == -1) self[v::alarm][1] = global[g::room_speed] / 10;
    if (self[v::canselect] == 0 && self[v::alarm][5] == -1) self[v::alarm][5] = global[g::room_speed] / 10;
    // A part put down in this step stands from its first physics step on.
    HoldLooseParts(true);
}
