// Small scripts the menu pages hand on by number: the main page's key count drawing, the two
// callbacks that show a mod-service page once the login holds, and the empty page shown while the
// level editor takes its upload screenshot.
#include "game_code.h"

using namespace tsl;

// The key icon and the number of keys, above the cursor where the main page's header ends; it
// takes no room in the page.
TSL_SCRIPT(__lf_mdef_main__draw_keys) {
    Value x = global[g::g_cmn_menu_x], y = global[g::g_cmn_menu_y];
    Value tint = global[g::colour][1];
    b::draw_sprite_ext(561, self[v::image_index], x, y - 25, 1, 1, 0, tint, 1);
    s::draw_text_outline_ext_a(x + 40, y - 55, global[g::keycount], 2, tint, 0);
    return 0;
}

// Every menu object gets a page of its own.
TSL_SCRIPT(__lf_mdef_main_checked) {
    TSL_WITH(o::obj_menu) {
        s::scr_index_downloaded_levels();
        self[v::mr_current] = s::cmn_menu_create(si::mdef_modio_catalogue);
        s::scr_backgrounds_visible(global[g::showbackground], 0);
    }
    return 0;
}

// A page with no items: the level stands alone on screen while it is photographed.
TSL_SCRIPT(__lf_mdef_leveledit_empty) { return 0; }

// Once the editor's upload picture is taken and the player logged in, the upload form follows.
TSL_SCRIPT(__lf_obj_level_editor_step_) {
    TSL_WITH(o::obj_menu) target::self[v::mr_current] = s::cmn_menu_create(si::mdef_modio_upload);
    return 0;
}
