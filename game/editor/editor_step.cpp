// The level editor's step: which of its activities owns the frame, in a fixed order of priority
// (a pending upload picture, an open menu, test play, painting, choosing and placing from the build
// menu, the placed part under the pointer), and the re-arming of its input locks.
#include "editor/editor.h"

using namespace tsl;

namespace {

using target::self;

// The upload picture's countdown. This build takes no picture and asks for no login yet: when the
// countdown ends the editor's page comes back, as it would once the picture is taken.
void UploadCountdown() {
    self[v::taking_screenshot] -= 1;
    if (self[v::taking_screenshot] > 0) return;
    b::show_debug_message("[Editor] not implemented: the upload picture and the mod-service login");
    TSL_WITH(o::obj_menu) {
        self[v::darkbackground] = 1;
        self[v::mr_current] = self[v::mr_leveledit];
    }
}

}  // namespace

TSL_EVENT(obj_level_editor, Step, 0) {
    if (self[v::taking_screenshot]) {
        UploadCountdown();
        return;
    }
    if (b::instance_exists(o::obj_menu)) return;

    if (editor::PadPressed(g::gp_key_start2) || editor::KeyPressed(g::kb_key_start2)) {
        s::scr_test_level();
        self[v::canselect] = 0;
    }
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
}

// Test play is not built yet beyond its refusal: without a start and a finish the reminder shows
// and the missing platform becomes the held part. With both, the drive itself is not implemented.
TSL_SCRIPT(scr_test_level) {
    if (!b::instance_exists(o::obj_platform_startpos) || !b::instance_exists(o::obj_platform_finish)) {
        self[v::remind_start] = 1;
        self[v::alarm][3] = global[g::room_speed] * 5;
        self[v::rot] = 0;
        self[v::flip] = -1;
        self[v::cat] = 7;
        self[v::part] = b::instance_exists(o::obj_platform_startpos) ? 1 : 0;
        self[v::partchosen] = 1;
        return 0;
    }
    b::show_debug_message("[Editor] not implemented: test play");
    return 0;
}
