// The level tile of the list page: a row with the level's name in a box and, while it is the
// active tile, the details panel at the right of the screen (thumbnail, size or install state,
// date, tags, author, description). A level's thumbnail is downloaded once, the first time its
// tile is active, and kept as a sprite in the controller's thumbnail map.
#include <string>

#include "game_code.h"
#include "menu/menu_items.h"
#include "modio/level_downloads.h"
#include "modio/modio_record.h"

using namespace tsl;
using namespace menu_items;

namespace {

constexpr int kItemHeight = 60;
constexpr int kHitHeight = 50;
constexpr int kMargin = 40;
constexpr int kThumbWidth = 640;
constexpr int kThumbHeight = 360;
constexpr int kGap = 10;
constexpr int kWrapWidth = 512;
constexpr int kPanelFont = 2;
constexpr int kWhite = 16777215;
constexpr int kBlack = 0;
constexpr int kPlaceholderTint = 4210752;
constexpr int kPlaceholderSprite = 492;
constexpr int kAcceptSound = 150;
constexpr int kMaxTags = 20;
// Thumbnail states in the map, besides a sprite.
constexpr int kLoading = -1;
constexpr int kFailed = -2;
// A thumbnail larger than the screen is refused by its header before it is decoded.
constexpr int kMaxThumbWidth = 1920;
constexpr int kMaxThumbHeight = 1080;
// Sizes and times beyond these are no sizes or times the service gives.
constexpr double kMaxBytes = 1e15;
constexpr double kMaxUnixTime = 253402300799;   // the last second of the year 9999

Value Name(const Value& level) { return modio::TextAt(level, {"name"}, modio::kNameLength); }

// Where the row lies and whether it is the active tile: under the pointer while the mouse leads,
// the page's selected item while keys or a pad do.
struct Row {
    Value name, x, y;
    bool hover = false, active = false;
};

Row Layout(const Value& level) {
    Row r;
    r.name = Name(level);
    Value w = s::string_width_boxed(r.name, 0);
    r.x = global[g::g_cmn_menu_x];
    r.y = global[g::g_cmn_menu_y];
    if (MouseActive()) {
        r.hover = PointerIn(r.x, r.y, r.x + w, r.y + kHitHeight);
        r.active = r.hover;
    } else {
        r.active = IsActive();
    }
    return r;
}

Value Input(const Row& r) {
    if (MouseActive()) {
        if (r.hover && static_cast<bool>(global[g::mc_mouse_pressed])) {
            s::cmn_menu_set_select(global[g::g_cmn_menu_current_menu], global[g::g_cmn_menu_current_index]);
            b::audio_play_sound(kAcceptSound, 1, 0);
            return s::cmn_menu_trigger(1);
        }
    } else if (r.active && static_cast<bool>(global[g::mc_accept_pressed])) {
        b::audio_play_sound(kAcceptSound, 1, 0);
        return s::cmn_menu_trigger(1);
    }
    AdvanceY(kItemHeight);
    return Value();
}

// The thumbnail's entry, asked for when there is none: -1 while it loads, -2 when it cannot be
// had (also at once for a level whose record names no web address for it).
Value Thumbnail(const Value& level, const Value& id) {
    Value thumbs = global[g::modio_thumbs_map];
    Value thumb = s::qs_map_find_value(thumbs, id);
    if (!is_undefined(thumb)) return thumb;
    Value url = modio::AddressAt(level, {"logo", "thumb_640x360"});
    thumb = is_undefined(url) ? kFailed : kLoading;
    s::qs_map_set(thumbs, id, thumb);
    if (thumb == kLoading)
        s::http_get_file_cb(url, Value("modio/temp/") + b::string(id) + ".png", si::__lf_mc_modio_level_, id);
    return thumb;
}

Value FileSize(const Value& level) {
    Value bytes = modio::WholeAt(level, {"modfile", "filesize"}, 0, kMaxBytes);
    return is_undefined(bytes) ? Value("-") : s::string_of_filesize(bytes);
}

// A level whose archive is on its way is what it was (not installed, or the old version) until its
// files are in: the line shows how far the download has come instead.
Value SizeLine(const Value& level, const Value& id) {
    if (modio::Downloading(id)) return Value("Downloading ") + modio::DownloadProgress(id);
    Value installed = s::qs_map_find_value(global[g::modio_config_map], id);
    if (is_undefined(installed)) return FileSize(level);
    Value mine = modio::Lookup(installed, {"modfile", "filehash", "md5"});
    Value theirs = modio::Lookup(level, {"modfile", "filehash", "md5"});
    if (is_string(mine) && is_string(theirs) && mine == theirs) return s::loc("menu_update", "installed", "installed");
    return Value("Update (") + FileSize(level) + ")";
}

Value DateLine(const Value& level) {
    Value added = modio::WholeAt(level, {"modfile", "date_added"}, 0, kMaxUnixTime);
    return is_undefined(added) ? Value("-") : s::date_datetime_string_from_unix_time(added);
}

// The names of the first tags but "Uncompressed", which says how the level is packed, not what it
// is; "-" when none is left.
Value TagLine(const Value& level) {
    Value tags = modio::Lookup(level, {"tags"});
    Value line = "";
    bool any = false;
    if (s::qs_exists(tags, 2)) {
        Value n = b::min(s::qs_list_size(tags), kMaxTags);
        for (Value i = 0; i < n; ++i) {
            Value tag = modio::Lookup(s::qs_list_find_value(tags, i), {"name"});
            if (!is_string(tag) || tag == "Uncompressed") continue;
            if (b::string_length(tag) > modio::kTextLength) tag = b::string_copy(tag, 1, modio::kTextLength);
            if (any) line += ", ";
            line += tag;
            any = true;
        }
    }
    return any ? line : Value("-");
}

void DrawPanel(const Value& level, const Value& name) {
    Value id = modio::ModId(level);
    Value thumb = is_undefined(id) ? Value(kFailed) : Thumbnail(level, id);
    Value gw = b::display_get_gui_width();
    Value left = gw - kMargin - kThumbWidth;
    const int top = kMargin;
    if (thumb >= 0 && b::sprite_exists(thumb)) {
        // A picture of another size than the box's still fills it and no more.
        b::draw_sprite_stretched(thumb, 0, left, top, kThumbWidth, kThumbHeight);
    } else if (thumb < 0) {
        b::draw_sprite_stretched_ext(kPlaceholderSprite, 0, left, top, kThumbWidth, kThumbHeight, kPlaceholderTint, 1);
        Value text = thumb == kFailed ? s::loc("menu_update", "Failed to load :(", "Failed to load :(")
                                      : s::loc("menu_update", "Loading...", "Loading...");
        s::draw_text_outline_ext_a(left + kThumbWidth / 2, top + 160, text, kPanelFont, kWhite, 1);
    }
    Value size = is_undefined(id) ? FileSize(level) : SizeLine(level, id);
    Value author = modio::TextAt(level, {"submitted_by", "username"}, modio::kTextLength);
    Value info = size + "\n" + DateLine(level) + "\n" + TagLine(level) + "\nby " + author;
    s::draw_text_outline_ext_a(left - kGap, top, info, kPanelFont, kWhite, 2);
    Value summary = modio::TextAt(level, {"summary"}, modio::kSummaryLength);
    b::draw_set_halign(2);
    b::draw_text_ext(gw - kMargin, top + kThumbHeight + kGap, name + "\n" + summary, -1, kWrapWidth);
}

void Draw(const Value& level, const Row& r) {
    if (r.active) DrawPanel(level, r.name);
    s::draw_text_boxed(r.x, r.y, r.name, r.active ? kWhite : kBlack, r.active ? kBlack : kWhite, 0);
    AdvanceY(kItemHeight);
}

// Reads the width and height of a PNG file's header; false for a file that is no PNG.
bool PngSize(const Value& path, double* w, double* h) {
    Value buffer = b::buffer_load(path);
    if (buffer < 0) return false;
    static const int kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    bool png = b::buffer_get_size(buffer) >= 24;
    for (int i = 0; png && i < 8; ++i) png = b::buffer_peek(buffer, i, k::buffer_u8) == kSignature[i];
    if (png) {
        auto be32 = [&](int at) {
            double n = 0;
            for (int i = 0; i < 4; ++i) n = n * 256 + b::buffer_peek(buffer, at + i, k::buffer_u8).Real();
            return n;
        };
        *w = be32(16);
        *h = be32(20);
    }
    b::buffer_delete(buffer);
    return png;
}

// A sprite of the downloaded picture, or -2 for one the runtime cannot read or that is larger
// than the screen.
Value LoadThumbnail(const Value& path) {
    double w = 0, h = 0;
    if (PngSize(path, &w, &h) && (w < 1 || h < 1 || w > kMaxThumbWidth || h > kMaxThumbHeight)) return kFailed;
    Value sprite = b::sprite_add(path, 1, 0, 0, 0, 0);
    return sprite >= 0 && b::sprite_exists(sprite) ? sprite : Value(kFailed);
}

}  // namespace

TSL_SCRIPT(mc_modio_level) {
    Value level = args[0], flag = args[1];
    switch (CurrentEvent()) {
        case kRegister: return s::cmn_menu_add(si::mc_modio_level, level, flag);
        case kDraw: Draw(level, Layout(level)); return Value();
        case kInput: return Input(Layout(level));
        case kHeightQuery: return kItemHeight;
        default: return Value();
    }
}

TSL_SCRIPT(__lf_mc_modio_level_) {
    Value path = args[1], id = args[2];
    Value thumbs = global[g::modio_thumbs_map];
    Value thumb = kFailed;
    if (!is_undefined(path)) {
        thumb = LoadThumbnail(path);
        b::file_delete(path);
    }
    if (s::qs_exists(thumbs, 1)) s::qs_map_set(thumbs, id, thumb);
    return 0;
}
