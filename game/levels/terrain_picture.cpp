// The pictures of destructible terrain that level documents name: written by the savers as PNG
// files in the save area, and given back to a re-created terrain, whose shape is then built from
// the picture. A picture is taken only under a name a saver writes and only at the size of the
// terrain's grid: a document from outside may name any file, and a picture of another size would
// give the terrain a shape its grid does not cover.
#include <cstring>
#include <string>

#include "levels/level_document.h"

using namespace tsl;

namespace levels {
namespace {

using target::self;

bool AllDigits(const std::string& text, size_t from, size_t to) {
    if (to <= from || to - from > 6) return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The width and height a PNG file's header gives; false for a file that is no PNG.
bool PngSize(const Value& path, double* width, double* height) {
    Value buffer = b::buffer_load(path);
    if (buffer < 0) return false;
    bool ok = Value(b::buffer_get_size(buffer)).Real() >= 24;
    static const int kSignature[] = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (int i = 0; ok && i < 16; ++i) ok = b::buffer_peek(buffer, i, k::buffer_u8) == kSignature[i];
    if (ok) {
        double w = 0, h = 0;
        for (int i = 0; i < 4; ++i) {
            w = w * 256 + Value(b::buffer_peek(buffer, 16 + i, k::buffer_u8)).Real();
            h = h * 256 + Value(b::buffer_peek(buffer, 20 + i, k::buffer_u8)).Real();
        }
        *width = w;
        *height = h;
    }
    b::buffer_delete(buffer);
    return ok;
}

// The running terrain's grid in pixels; false for an instance whose terrain was never set up.
bool GridSize(double* width, double* height) {
    Frame* f = Frame::Current();
    RValue w = RValue_Undefined(), h = RValue_Undefined(), c = RValue_Undefined();
    Var(f->self.p, v::width.id).Get(&w);
    Var(f->self.p, v::height.id).Get(&h);
    Var(f->self.p, v::csize.id).Get(&c);
    Value cells = Value::Adopt(w), rows = Value::Adopt(h), size = Value::Adopt(c);
    if (!is_real(cells) || !is_real(rows) || !is_real(size)) return false;
    *width = cells.Real() * size.Real();
    *height = rows.Real() * size.Real();
    return true;
}

}  // namespace

bool IsLevelPictureName(const Value& name) {
    if (!is_string(name)) return false;
    std::string text = name.Text();
    const std::string png = ".png", marker = "_destruct_", folder = "my_levels/";
    if (text.size() <= png.size() || text.compare(text.size() - png.size(), png.size(), png) != 0) return false;
    size_t end = text.size() - png.size();
    if (text.rfind("spr_destruct_", 0) == 0) {
        // A campaign level's pictures carry its number before the position, so that level 1's
        // twelfth and level 11's second picture keep names of their own.
        size_t cut = text.find('_', 13);
        if (cut != std::string::npos && cut < end) return AllDigits(text, 13, cut) && AllDigits(text, cut + 1, end);
        return AllDigits(text, 13, end);
    }
    if (text.rfind(folder, 0) != 0) return false;
    size_t at = text.rfind(marker, end);
    if (at == std::string::npos || at <= folder.size() || !AllDigits(text, at + marker.size(), end)) return false;
    return IsPlainName(Value(text.substr(folder.size(), at - folder.size()).c_str()));
}

void RestoreTerrainPicture(const Value& terrain, const Value& picture, const Value& source) {
    if (is_undefined(picture)) return;
    TSL_WITH(terrain) {
        double gridW = 0, gridH = 0;
        if (!GridSize(&gridW, &gridH)) {
            Refuse(source, Value("picture for a terrain without a grid: ") + b::object_get_name(self[v::object_index]));
            break;
        }
        bool taken = false;
        if (!IsLevelPictureName(picture)) {
            Refuse(source, Value("picture ") + (is_string(picture) ? Value("\"") + picture + "\"" : Value("of another kind")) +
                               " is no name a level saver writes");
        } else if (b::file_exists(picture)) {
            double w = 0, h = 0;
            if (!PngSize(picture, &w, &h) || w != gridW || h != gridH) {
                Refuse(source, Value("picture \"") + picture + "\" is no PNG of the terrain's " + b::string(gridW) +
                                   " x " + b::string(gridH) + " pixels");
            } else {
                Value sprite = b::sprite_add(picture, 0, false, false, 0, 0);
                if (sprite >= 0) {
                    self[v::sprite_index] = sprite;
                    self[v::image] = sprite;
                    taken = true;
                } else {
                    Refuse(source, Value("picture \"") + picture + "\" does not load");
                }
            }
        }
        // The terrain its create event built goes, and is built again from the sprite it now shows:
        // the saved picture, or its object's own.
        Value me = self[v::id];
        s::destruct_clear_region(me, 0, 0, self[v::sprite_width], self[v::sprite_height]);
        if (b::surface_exists(self[v::surface])) {
            b::surface_free(self[v::surface]);
            self[v::surface] = -4;
        }
        if (taken) {
            b::sprite_collision_mask(self[v::sprite_index], false, 0, 0, 0, 0, 0, 0, 0);
            self[v::mask_index] = self[v::sprite_index];
        }
        s::destruct_init(self[v::sprite_index], 24, self[v::sprite_index]);
        s::destruct_set_density_region(me, 0, 0, self[v::width], self[v::height], 1);
    }
}

void SaveTerrainPicture(const Value& terrain, const Value& name) {
    TSL_WITH(terrain) {
        // A surface lost with the graphics device would give an empty picture: it is painted
        // again first, as the next draw would paint it.
        double w = 0, h = 0;
        if (!GridSize(&w, &h)) break;
        Value me = self[v::id];
        if (!b::surface_exists(self[v::surface])) {
            s::destruct_prepare_surface(me);
            s::destruct_redraw_region(me, 0, 0, self[v::width], self[v::height]);
            self[v::dirty_regions] = 0;
        }
        Value surface = self[v::surface];
        Value sprite = b::sprite_create_from_surface(surface, 0, 0, b::surface_get_width(surface),
                                                     b::surface_get_height(surface), false, true, 0, 0);
        b::sprite_save(sprite, 0, name);
        b::sprite_delete(sprite);
    }
}

}  // namespace levels
