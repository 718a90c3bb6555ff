// The level upload: the form (the editor's picture, the level's name and summary), the new mod
// made with its logo, then the level sent to it as a ZIP archive of one "level.dat", each reply
// leading to one page. The replies come from outside: only a status from 200 to 399 is a success
// (a request that got no reply has none), and the new mod's id must be a whole number the next
// request's path can carry. The level goes out only as written: a level file or an archive the
// save area refuses sends nothing and ends on the failure page, which says so.
#include <string>

#include "data/save_area.h"
#include "game_code.h"
#include "levels/level_document.h"
#include "modio/modio_record.h"

using namespace tsl;

namespace {

const char* const kPicture = "modio/temp/level.png";
const char* const kLevelName = "__upload";
const char* const kLevelFile = "my_levels/__upload.dat";
const char* const kArchive = "modio/temp/__upload.zip";
const char* const kInvalidReply = "invalid reply";
constexpr int kNameLength = 16, kSummaryLength = 250;
constexpr int kConsoleSummaryShown = 14;

bool OnConsole() { return global[g::os_type] == 21; }

bool Succeeded() { return global[g::g_modio_status] >= 200 && global[g::g_modio_status] < 400; }

Value Loc(const char* key) { return s::loc("menu_update", key, key); }

void ShowOnMenus(int definition) {
    TSL_WITH(o::obj_menu) target::self[v::mr_current] = s::cmn_menu_create(definition);
}

// The profile address is opened only when it is a web address.
void OpenProfile() {
    Value url = global[g::modio_upload_url];
    if (is_string(url) && url.Text() && url.Text()[0]) s::scr_open_web_page(url);
}

// The pictures of the level's destructible terrain that its save wrote beside the level file
// ("my_levels/__upload_destruct_<n>.png", numbered from 0): the archive carries the level file
// alone, so they serve nothing once the level is saved, nor once its file was refused. They are
// gone by their names: the level that lists them may never have reached its file.
void RemoveTerrainPictures() {
    const std::string own = std::string("my_levels/") + kLevelName + "_destruct_";
    for (int n = 0;; ++n) {
        Value picture = (own + std::to_string(n) + ".png").c_str();
        if (!b::file_exists(picture)) break;
        b::file_delete(picture);
    }
}

// What the failure page says of a level that did not reach its file or its archive: the save
// area's reason for a refused write (said on the console with the file), nothing more for another.
Value NotWritten(bool refused) {
    Value notice = s::loc("menu_update", "upload not written", "The level could not be written");
    return refused ? levels::WithWriteReason(notice) : notice;
}

// The level as saved, with the upload's name as its level name, packed alone as "level.dat" into
// the archive. True with the archive written whole; false, with `why` for the page, when the save
// area refused the level file or the archive: no archive is then left to send. The level file
// never outlives this call.
bool PackLevel(Value* why) {
    // What an earlier upload could not remove is no part of this one.
    b::file_delete(kLevelFile);
    b::file_delete(kArchive);
    bool packed = static_cast<bool>(s::scr_save_custom_level(kLevelName, 1));
    bool refused = !packed;
    if (packed) {
        Value level = s::qs_json_load(kLevelFile);
        packed = static_cast<bool>(s::qs_exists(level, 1));
        if (packed) {
            s::qs_map_replace(level, "levelname", global[g::modio_upload_name]);
            packed = static_cast<bool>(s::qs_json_save(level, kLevelFile));
            refused = !packed;
            s::qs_map_destroy(level);
        }
    }
    if (packed) {
        Value zip = s::zip_create(-1);
        packed = static_cast<bool>(s::zip_add_file(zip, "level.dat", kLevelFile));
        if (packed) {
            packed = static_cast<bool>(s::zip_save(zip, kArchive));
            refused = !packed;
        }
        s::zip_destroy(zip);
    }
    if (!packed) *why = NotWritten(refused);
    RemoveTerrainPictures();
    b::file_delete(kLevelFile);
    return packed;
}

// The form's picture serves the upload alone: gone once the upload has ended, or the form was
// left without one (the next "Upload level" takes its own).
void RemovePicture() { b::file_delete(kPicture); }

// The archive to the new mod; it does not outlive this call (the client took its bytes).
void SendLevel(const Value& mod) {
    Value form = b::ds_map_create();
    b::ds_map_add(form, "filedata", kArchive);
    s::modio_add_modfile(mod, form, si::__lf_mdef_modio_upload_1_);
    b::ds_map_destroy(form);
    b::file_delete(kArchive);
}

// The paragraph item moves the layout on by this much however many lines it draws.
constexpr int kParagraphItem = 60;
// How far above its row the next item's caption reaches ("upload zip file" over "Manual upload"),
// and the clear space left between it and the paragraph's last line.
constexpr int kCaptionReach = 30, kClearance = 8;

// An error paragraph, and room below it for all its lines and the next item's caption: the
// paragraph item moves the layout on by one short line, and the page's next item, caption first,
// would stand over the rest of the error (over a single line's foot even).
void ErrorParagraph(const Value& text) {
    s::mc_label_ext(text);
    Value font = b::draw_get_font();
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    // Measured as the paragraph draws it: upper case, 50 pixels a line, wrapped at 600.
    Value shown = b::string_upper(b::string(text));
    Value below = b::string_height_ext(shown, 50, 600) + kCaptionReach + kClearance - kParagraphItem;
    b::draw_set_font(font);
    if (below > 0) s::mc_gap(below);
}

}  // namespace

TSL_SCRIPT(mdef_modio_upload) {
    s::mc_draw(si::__lf_mdef_modio_upload_draw_thumb);
    if (!OnConsole()) {
        s::mc_reposition(b::display_get_gui_width() / 2, 50);
        s::mc_label(Loc("Upload"));
        if (s::mc_input1(Loc("Level name"), global[g::modio_upload_name], kNameLength, Loc("My amazing level")))
            global[g::modio_upload_name] = global[g::g_cmn_menu_result];
        if (s::mc_input1(Loc("Summary (<250 chars)"), global[g::modio_upload_desc], kSummaryLength,
                         Loc("You should try it")))
            global[g::modio_upload_desc] = global[g::g_cmn_menu_result];
        s::mc_gap(300);
    } else {
        s::mc_label(Loc("Upload"));
        if (s::mc_button(global[g::modio_upload_name], "", Loc("Level name")))
            self[v::temp_upload_name] = b::get_string_async(Loc("Level name"), global[g::modio_upload_name]);
        Value shown = b::string_copy(global[g::modio_upload_desc], 1, kConsoleSummaryShown) + "...";
        if (s::mc_button(shown, "", Loc("Summary (<250 chars)")))
            self[v::temp_upload_desc] = b::get_string_async(Loc("Summary (<250 chars)"), global[g::modio_upload_desc]);
        s::mc_gap(40);
    }
    if (s::mc_button(Loc("Submit"), 0, Loc("You can edit all of these later"))) {
        Value form = b::ds_map_create();
        Value tags = b::ds_list_create();
        b::ds_map_add(form, "logo", kPicture);
        b::ds_map_add(form, "name", global[g::modio_upload_name]);
        b::ds_map_add(form, "summary", global[g::modio_upload_desc]);
        b::ds_map_add(form, "tags", tags);
        self[v::mr_current] = s::cmn_menu_create(si::__lf_mdef_modio_upload_adding);
        s::modio_add_mod(form, si::__lf_mdef_modio_upload_1);
        // The client has read the form and the picture: the form goes with its tags list.
        b::ds_list_destroy(tags);
        b::ds_map_destroy(form);
    }
    if (s::mc_exit()) {
        RemovePicture();
        self[v::mr_current] = self[v::mr_leveledit];
    }
    return 0;
}

// The preview stands below the form at 640 x 360, 40 pixels above the GUI's bottom edge.
TSL_SCRIPT(__lf_mdef_modio_upload_draw_thumb) {
    Value sprite = global[g::modio_screenshot_sprite];
    if (!is_real(sprite) || !b::sprite_exists(sprite)) return 0;
    b::draw_sprite_stretched(sprite, 0, b::display_get_gui_width() / 2 - 320, b::display_get_gui_height() - 360 - 40, 640,
                             360);
    return 0;
}

TSL_SCRIPT(__lf_mdef_modio_upload_adding) {
    s::mc_label(Loc("Submitting..."));
    return 0;
}

TSL_SCRIPT(__lf_mdef_modio_upload_1_submit_failed) {
    ErrorParagraph(global[g::modio_upload_error]);
    // A new form, with the name and summary as the player left them.
    if (s::mc_exit()) self[v::mr_current] = s::cmn_menu_create(si::mdef_modio_upload);
    return 0;
}

TSL_SCRIPT(__lf_mdef_modio_upload_1_uploading) {
    s::mc_label("Uploading file...");
    return 0;
}

TSL_SCRIPT(__lf_mdef_modio_upload_1__all_good) {
    s::mc_label(Loc("All good!"));
    s::mc_gap(40);
    if (!OnConsole() && s::mc_button(Loc("Open level profile"), 0, Loc("Edit more?"))) OpenProfile();
    if (s::mc_exit()) self[v::mr_current] = self[v::mr_leveledit];
    return 0;
}

TSL_SCRIPT(__lf_mdef_modio_upload_1__upload_failed) {
    s::mc_label(Loc("Upload failed:"));
    ErrorParagraph(global[g::modio_upload_error]);
    if (!OnConsole() && s::mc_button(Loc("Manual upload"), 0, Loc("upload zip file"))) OpenProfile();
    if (s::mc_exit()) self[v::mr_current] = self[v::mr_leveledit];
    return 0;
}

// The new mod's reply: its id names the next request's path, its profile address the pages'
// buttons.
TSL_SCRIPT(__lf_mdef_modio_upload_1) {
    b::show_debug_message(b::string(global[g::g_modio_status]));
    if (!Succeeded()) {
        global[g::modio_upload_error] = global[g::g_modio_error_text];
        ShowOnMenus(si::__lf_mdef_modio_upload_1_submit_failed);
        return 0;
    }
    Value checked = modio::CheckedCopy(args[0]);
    Value mod = modio::WholeAt(checked, {"id"}, 1, modio::kMaxWhole);
    Value url = modio::AddressAt(checked, {"profile_url"});
    if (s::qs_exists(checked, 1)) s::qs_map_destroy(checked);
    if (is_undefined(mod)) {
        global[g::modio_upload_error] = kInvalidReply;
        ShowOnMenus(si::__lf_mdef_modio_upload_1_submit_failed);
        return 0;
    }
    global[g::modio_upload_url] = is_undefined(url) ? Value("") : url;
    // The mod stands on the service without its file, as after a refused file: the failure page
    // says why, and its "Manual upload" opens the mod's page.
    Value why;
    if (!PackLevel(&why)) {
        RemovePicture();
        global[g::modio_upload_error] = why;
        ShowOnMenus(si::__lf_mdef_modio_upload_1__upload_failed);
        return 0;
    }
    ShowOnMenus(si::__lf_mdef_modio_upload_1_uploading);
    SendLevel(mod);
    return 0;
}

// The level file's reply.
TSL_SCRIPT(__lf_mdef_modio_upload_1_) {
    RemovePicture();
    if (Succeeded()) {
        if (b::steam_initialised() && !b::steam_get_achievement("DELIVERY")) b::steam_set_achievement("DELIVERY");
        ShowOnMenus(si::__lf_mdef_modio_upload_1__all_good);
    } else {
        global[g::modio_upload_error] = global[g::g_modio_error_text];
        ShowOnMenus(si::__lf_mdef_modio_upload_1__upload_failed);
    }
    return 0;
}
