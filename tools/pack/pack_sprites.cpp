#include "pack_sprites.h"

#include <json-c/json.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "assets/sprite.h"

namespace {

// Larger art is refused before any pixel buffer is sized from the file's header.
constexpr int kMaxSide = 16384;

bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

int GetInt(json_object* o, const char* key, int fallback) {
    json_object* v;
    return json_object_object_get_ex(o, key, &v) ? json_object_get_int(v) : fallback;
}
double GetDouble(json_object* o, const char* key, double fallback) {
    json_object* v;
    return json_object_object_get_ex(o, key, &v) ? json_object_get_double(v) : fallback;
}
bool GetBool(json_object* o, const char* key, bool fallback) {
    json_object* v;
    return json_object_object_get_ex(o, key, &v) ? json_object_get_boolean(v) : fallback;
}
std::string GetString(json_object* o, const char* key, const std::string& fallback = "") {
    json_object* v;
    return json_object_object_get_ex(o, key, &v) && json_object_is_type(v, json_type_string) ? json_object_get_string(v)
                                                                                            : fallback;
}
// Four integers of an array member, or false.
bool GetBox(json_object* o, const char* key, SpriteBox* box) {
    json_object* v;
    if (!json_object_object_get_ex(o, key, &v) || !json_object_is_type(v, json_type_array) ||
        json_object_array_length(v) != 4)
        return false;
    int32_t n[4];
    for (size_t i = 0; i < 4; ++i) n[i] = json_object_get_int(json_object_array_get_idx(v, i));
    *box = {n[0], n[1], n[2], n[3]};
    return true;
}

// An opaque colour told apart by the name, light enough to see on a dark room.
uint32_t PlaceholderColour(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return 0xff000000u | ((h & 0x7f7f7f) + 0x606060);
}

// The bounds of the set bytes of the masks; false when none is set.
bool MaskBounds(const std::vector<std::vector<uint8_t>>& masks, int w, int h, SpriteBox* box) {
    bool any = false;
    SpriteBox b{w - 1, h - 1, 0, 0};
    for (const auto& m : masks)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (m[(size_t)y * (size_t)w + (size_t)x]) {
                    any = true;
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x);
                    b.bottom = std::max(b.bottom, y);
                }
    if (any) *box = b;
    return any;
}

bool ReadSprite(json_object* o, const std::string& dir, datafile::SpriteDesc* d, std::string* error) {
    d->name = GetString(o, "name");
    if (d->name.empty()) return Fail(error, "sprites.json: a sprite needs a name");
    std::string where = "sprites.json: " + d->name + ": ";

    // Art: one PNG per frame; its alpha is the precise mask.
    std::vector<std::string> pngs;
    json_object* png;
    if (json_object_object_get_ex(o, "png", &png)) {
        bool list = json_object_is_type(png, json_type_array);
        size_t n = list ? json_object_array_length(png) : 1;
        for (size_t i = 0; i < n; ++i) {
            json_object* item = list ? json_object_array_get_idx(png, i) : png;
            if (!json_object_is_type(item, json_type_string)) return Fail(error, where + "png names files");
            pngs.push_back(json_object_get_string(item));
        }
    }
    int alphaTolerance = GetInt(o, "alphaTolerance", 0);
    std::vector<std::vector<uint8_t>> frames;   // per frame, 1 where the art is opaque enough
    std::vector<std::vector<uint32_t>> pictures;
    for (const std::string& file : pngs) {
        int w, h;
        std::vector<uint8_t> rgba;
        std::string why;
        if (!Pack_ReadPng(dir + "/" + file, &w, &h, &rgba, &why)) return Fail(error, where + file + ": " + why);
        if (frames.empty()) {
            d->width = w;
            d->height = h;
        } else if (w != d->width || h != d->height) {
            return Fail(error, where + file + " differs in size from the first frame");
        }
        std::vector<uint8_t> solid((size_t)w * (size_t)h);
        for (size_t p = 0; p < solid.size(); ++p) solid[p] = rgba[p * 4 + 3] > alphaTolerance;
        frames.push_back(std::move(solid));
        std::vector<uint32_t> picture(rgba.size() / 4);
        memcpy(picture.data(), rgba.data(), picture.size() * 4);
        pictures.push_back(std::move(picture));
    }
    d->width = GetInt(o, "width", d->width);
    d->height = GetInt(o, "height", d->height);
    if (d->width < 1 || d->height < 1 || d->width > kMaxSide || d->height > kMaxSide)
        return Fail(error, where + "needs a width and height from 1 to 16384");
    if (!frames.empty() && frames[0].size() != (size_t)d->width * (size_t)d->height)
        return Fail(error, where + "width and height must match the art");
    d->frames = pngs.empty() ? GetInt(o, "frames", 1) : (int)pngs.size();
    if (d->frames < 0 || d->frames > 100000) return Fail(error, where + "has an impossible frame count");
    d->originX = GetInt(o, "originX", 0);
    d->originY = GetInt(o, "originY", 0);
    d->speed = (float)GetDouble(o, "speed", 30);
    d->speedType = GetInt(o, "speedType", 0);
    d->smooth = GetBool(o, "smooth", false);
    d->transparent = GetBool(o, "transparent", true);
    d->preload = GetBool(o, "preload", true);

    std::string collision = GetString(o, "collision", pngs.empty() ? "box" : "precise");
    if (collision == "box") d->collision = datafile::SPRITE_COLLIDE_BOX;
    else if (collision == "precise") d->collision = datafile::SPRITE_COLLIDE_PRECISE;
    else if (collision == "rotated") d->collision = datafile::SPRITE_COLLIDE_ROTATED;
    else return Fail(error, where + "collision is box, precise or rotated");

    std::string maskName = GetString(o, "mask", pngs.empty() ? "rectangle" : "precise");
    int maskKind;
    if (maskName == "precise") maskKind = MASK_PRECISE;
    else if (maskName == "rectangle") maskKind = MASK_RECTANGLE;
    else if (maskName == "ellipse") maskKind = MASK_ELLIPSE;
    else if (maskName == "diamond") maskKind = MASK_DIAMOND;
    else return Fail(error, where + "mask is precise, rectangle, ellipse or diamond");
    if (maskKind == MASK_PRECISE && frames.empty()) return Fail(error, where + "a precise mask needs png art");

    // The box: the opaque art (or the whole frame without art), the whole frame, or given.
    std::string mode = GetString(o, "bboxMode", "automatic");
    SpriteBox full{0, 0, d->width - 1, d->height - 1}, box = full;
    if (mode == "automatic") {
        d->bboxMode = 0;
        if (!frames.empty() && !MaskBounds(frames, d->width, d->height, &box)) box = {0, 0, 0, 0};
    } else if (mode == "full") {
        d->bboxMode = 1;
    } else if (mode == "manual") {
        d->bboxMode = 2;
        if (!GetBox(o, "bbox", &box)) return Fail(error, where + "a manual box needs bbox [left, top, right, bottom]");
        box.left = std::clamp(box.left, 0, d->width - 1);
        box.right = std::clamp(box.right, 0, d->width - 1);
        box.top = std::clamp(box.top, 0, d->height - 1);
        box.bottom = std::clamp(box.bottom, 0, d->height - 1);
    } else {
        return Fail(error, where + "bboxMode is automatic, full or manual");
    }

    // Masks: one per frame when asked for, else one for all frames.
    bool separate = GetBool(o, "separateMasks", false) && d->frames > 1;
    size_t pixels = (size_t)d->width * (size_t)d->height;
    int count = separate ? d->frames : 1;
    for (int m = 0; m < count; ++m) {
        std::vector<uint8_t> mask(pixels, 0);
        if (maskKind == MASK_PRECISE) {
            for (size_t f = 0; f < frames.size(); ++f) {
                if (separate && (int)f != m) continue;
                for (size_t p = 0; p < pixels; ++p) mask[p] |= frames[f][p];
            }
        } else {
            Sprite_BuildShapeMask(mask.data(), d->width, d->height, maskKind, box);
        }
        d->masks.push_back(std::move(mask));
    }
    if (mode == "automatic" && maskKind != MASK_PRECISE && frames.empty()) MaskBounds(d->masks, d->width, d->height, &box);
    d->bboxLeft = box.left;
    d->bboxTop = box.top;
    d->bboxRight = box.right;
    d->bboxBottom = box.bottom;

    // The art goes on texture pages; a sprite without art gets placeholder frames of its mask's
    // shape, so that it draws at its real size.
    if (!pictures.empty()) {
        d->pictures = std::move(pictures);
    } else if (d->frames > 0 && pixels * (size_t)d->frames <= (size_t)1 << 24) {
        uint32_t colour = PlaceholderColour(d->name);
        std::vector<uint32_t> picture(pixels);
        for (size_t p = 0; p < pixels; ++p) picture[p] = d->masks[0][p] ? colour : 0u;
        d->pictures.assign((size_t)d->frames, picture);
    }
    return true;
}

}  // namespace

bool Pack_ReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return Fail(error, image.message);
    if (image.width < 1 || image.height < 1 || image.width > (uint32_t)kMaxSide || image.height > (uint32_t)kMaxSide) {
        png_image_free(&image);
        return Fail(error, "the image is larger than 16384 pixels a side");
    }
    image.format = PNG_FORMAT_RGBA;
    rgba->assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        return Fail(error, why);
    }
    *width = (int)image.width;
    *height = (int)image.height;
    return true;
}

bool Pack_ReadSprites(const std::string& dir, std::vector<datafile::SpriteDesc>* sprites,
                      std::map<std::string, int>* names, std::string* error) {
    std::string path = dir + "/sprites.json";
    if (FILE* probe = fopen(path.c_str(), "r")) fclose(probe);
    else return true;
    json_object* root = json_object_from_file(path.c_str());
    if (!root) return Fail(error, path + ": " + json_util_get_last_err());
    if (!json_object_is_type(root, json_type_array)) {
        json_object_put(root);
        return Fail(error, "sprites.json: the sprites are a list");
    }
    bool ok = true;
    for (size_t i = 0; ok && i < json_object_array_length(root); ++i) {
        json_object* o = json_object_array_get_idx(root, i);
        datafile::SpriteDesc d;
        if (!o) {
            d.present = false;
        } else if ((ok = ReadSprite(o, dir, &d, error))) {
            if (names->count(d.name)) ok = Fail(error, "sprites.json: two sprites are named " + d.name);
            (*names)[d.name] = (int)i;
        }
        sprites->push_back(std::move(d));
    }
    json_object_put(root);
    return ok;
}
