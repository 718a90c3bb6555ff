#include "pack_sprites.h"

#include <json-c/json.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "assets/sprite.h"
#include "pack_json.h"
#include "pack_placeholder.h"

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

// A mask kind of the description only: the shape is a polygon given by its points.
constexpr int MASK_POLYGON = 100;

// Sets the pixels whose centres lie inside the polygon (even-odd rule).
void FillPolygon(uint8_t* mask, int width, int height, const std::vector<std::pair<float, float>>& polygon) {
    const size_t n = polygon.size();
    std::vector<double> crossings;
    for (int y = 0; y < height; ++y) {
        double cy = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < n; ++i) {
            auto [x0, y0] = polygon[i];
            auto [x1, y1] = polygon[(i + 1) % n];
            if ((y0 <= cy) == (y1 <= cy)) continue;
            crossings.push_back(x0 + (cy - y0) * (x1 - x0) / (y1 - y0));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Centres x + 0.5 within [from, to).
            long first = std::max(0L, (long)std::ceil(crossings[k] - 0.5));
            long last = std::min((long)width - 1, (long)std::ceil(crossings[k + 1] - 0.5) - 1);
            for (long x = first; x <= last; ++x) mask[(size_t)y * width + (size_t)x] = 1;
        }
    }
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

    // Art and polygons collide by their pixels unless told otherwise; generated shapes by their box.
    std::string maskName = GetString(o, "mask", pngs.empty() ? "rectangle" : "precise");
    std::string collision = GetString(o, "collision", pngs.empty() && maskName != "polygon" ? "box" : "precise");
    if (collision == "box") d->collision = datafile::SPRITE_COLLIDE_BOX;
    else if (collision == "precise") d->collision = datafile::SPRITE_COLLIDE_PRECISE;
    else if (collision == "rotated") d->collision = datafile::SPRITE_COLLIDE_ROTATED;
    else return Fail(error, where + "collision is box, precise or rotated");

    int maskKind;
    if (maskName == "precise") maskKind = MASK_PRECISE;
    else if (maskName == "rectangle") maskKind = MASK_RECTANGLE;
    else if (maskName == "ellipse") maskKind = MASK_ELLIPSE;
    else if (maskName == "diamond") maskKind = MASK_DIAMOND;
    else if (maskName == "polygon") maskKind = MASK_POLYGON;
    else return Fail(error, where + "mask is precise, rectangle, ellipse, diamond or polygon");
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

    // Placeholder frames may each have a box of their own ("frameBoxes"): the shape is drawn in it.
    const size_t pixels = (size_t)d->width * (size_t)d->height;
    std::vector<SpriteBox> frameBoxes;
    json_object* boxes;
    if (json_object_object_get_ex(o, "frameBoxes", &boxes)) {
        if (!frames.empty()) return Fail(error, where + "frameBoxes are for sprites without art");
        if (!json_object_is_type(boxes, json_type_array) || (int)json_object_array_length(boxes) != d->frames)
            return Fail(error, where + "frameBoxes must give one [left, top, right, bottom] per frame");
        for (size_t f = 0; f < json_object_array_length(boxes); ++f) {
            json_object* holder = json_object_new_object();
            json_object_object_add(holder, "b", json_object_get(json_object_array_get_idx(boxes, f)));
            SpriteBox fb;
            bool ok = GetBox(holder, "b", &fb);
            json_object_put(holder);
            if (!ok || fb.left > fb.right || fb.top > fb.bottom || fb.left < 0 || fb.top < 0 || fb.right >= d->width ||
                fb.bottom >= d->height)
                return Fail(error, where + "frameBoxes must give one [left, top, right, bottom] per frame, inside it");
            frameBoxes.push_back(fb);
        }
    }
    // Placeholder frames may each name what they stand for ("frameLabels", one text per frame),
    // which they then show in place of the sprite's name.
    std::vector<std::string> frameLabels;
    json_object* labels;
    if (json_object_object_get_ex(o, "frameLabels", &labels)) {
        if (!frames.empty()) return Fail(error, where + "frameLabels are for sprites without art");
        if (!json_object_is_type(labels, json_type_array) || (int)json_object_array_length(labels) != d->frames)
            return Fail(error, where + "frameLabels must give one text per frame");
        for (size_t f = 0; f < json_object_array_length(labels); ++f) {
            json_object* text = json_object_array_get_idx(labels, f);
            if (!json_object_is_type(text, json_type_string))
                return Fail(error, where + "frameLabels must give one text per frame");
            frameLabels.push_back(json_object_get_string(text));
        }
    }
    // A placeholder that a text or another picture is drawn over shows no name or number of its
    // own ("plain"); one drawn on a tile of its own may keep to a box inside its frame
    // ("pictureBox"), transparent round it, so that the tile and the tile's marks show about it.
    // One that frames what is drawn under it (a bar's frame over the bar's fill) is its outline
    // alone ("outline"), clear inside and nameless. None of them changes the mask.
    const bool plain = GetBool(o, "plain", false);
    if (json_object_object_get_ex(o, "plain", nullptr) && !frames.empty())
        return Fail(error, where + "plain is for sprites without art");
    if (plain && !frameLabels.empty()) return Fail(error, where + "a plain sprite has no frameLabels");
    const bool outline = GetBool(o, "outline", false);
    if (json_object_object_get_ex(o, "outline", nullptr) && !frames.empty())
        return Fail(error, where + "outline is for sprites without art");
    if (outline && (plain || !frameLabels.empty()))
        return Fail(error, where + "an outline sprite is neither plain nor labelled");
    SpriteBox pictureBox = full;
    if (json_object_object_get_ex(o, "pictureBox", nullptr)) {
        if (!frames.empty()) return Fail(error, where + "pictureBox is for sprites without art");
        if (!GetBox(o, "pictureBox", &pictureBox) || pictureBox.left > pictureBox.right ||
            pictureBox.top > pictureBox.bottom || pictureBox.left < 0 || pictureBox.top < 0 ||
            pictureBox.right >= d->width || pictureBox.bottom >= d->height)
            return Fail(error, where + "pictureBox must give [left, top, right, bottom] inside the frame");
    }
    // Polygon masks: "points", one list for every frame or, with separateMasks, a list per frame.
    bool separate = GetBool(o, "separateMasks", false) && d->frames > 1;
    std::vector<std::vector<std::pair<float, float>>> polygons;
    json_object* points = nullptr;
    json_object_object_get_ex(o, "points", &points);
    if (maskKind == MASK_POLYGON) {
        if (!frames.empty()) return Fail(error, where + "a polygon mask is for sprites without art");
        bool perFrame = points && json_object_is_type(points, json_type_array) && json_object_array_length(points) > 0 &&
                        json_object_is_type(json_object_array_get_idx(json_object_array_get_idx(points, 0), 0),
                                            json_type_array);
        if (!points || (separate && !perFrame) || (perFrame && (int)json_object_array_length(points) != d->frames))
            return Fail(error, where + "points must give the polygon" +
                                   (separate ? std::string(" of every frame") : std::string()));
        size_t lists = perFrame ? json_object_array_length(points) : 1;
        for (size_t k = 0; k < lists; ++k) {
            std::vector<std::pair<float, float>> polygon;
            if (!packjson::PointList(perFrame ? json_object_array_get_idx(points, k) : points, where + "points",
                                     &polygon, error))
                return false;
            if (polygon.size() < 3) return Fail(error, where + "points of a polygon need at least three points");
            polygons.push_back(std::move(polygon));
        }
    } else if (points) {
        return Fail(error, where + "points are for a polygon mask");
    }

    // The shape of each frame: the art's alpha, or the mask kind drawn in the frame's box.
    auto shapeOf = [&](int f) {
        std::vector<uint8_t> shape(pixels, 0);
        if (maskKind == MASK_PRECISE) {
            shape = frames[(size_t)f];
        } else if (maskKind == MASK_POLYGON) {
            FillPolygon(shape.data(), d->width, d->height, polygons[polygons.size() > 1 ? (size_t)f : 0]);
        } else {
            Sprite_BuildShapeMask(shape.data(), d->width, d->height, maskKind,
                                  frameBoxes.empty() ? box : frameBoxes[(size_t)f]);
        }
        return shape;
    };
    // Masks: one per frame when asked for, else one for all frames, which holds every frame's shape.
    int shapes = std::max(d->frames, 1);
    if (maskKind == MASK_PRECISE) shapes = (int)frames.size();
    std::vector<std::vector<uint8_t>> frameShapes;
    bool varies = maskKind == MASK_PRECISE || !frameBoxes.empty() || polygons.size() > 1;
    for (int f = 0; f < (varies ? shapes : 1); ++f) frameShapes.push_back(shapeOf(f));
    if (separate) {
        for (int f = 0; f < d->frames; ++f) d->masks.push_back(frameShapes[varies ? (size_t)f : 0]);
    } else {
        std::vector<uint8_t> mask(pixels, 0);
        for (const auto& shape : frameShapes)
            for (size_t p = 0; p < pixels; ++p) mask[p] |= shape[p];
        d->masks.push_back(std::move(mask));
    }
    if (mode == "automatic" && maskKind != MASK_PRECISE && frames.empty()) MaskBounds(d->masks, d->width, d->height, &box);
    d->bboxLeft = box.left;
    d->bboxTop = box.top;
    d->bboxRight = box.right;
    d->bboxBottom = box.bottom;
    // Only precise collision reads masks, and masks solid over the whole frame say no more than none
    // (a precise sprite without masks is solid everywhere in its frame): neither is stored.
    bool allFull = true;
    for (const auto& mask : d->masks)
        allFull = allFull && std::all_of(mask.begin(), mask.end(), [](uint8_t b) { return b != 0; });
    if (d->collision != datafile::SPRITE_COLLIDE_PRECISE || allFull) d->masks.clear();

    // The art goes on texture pages; a sprite without art gets placeholder frames of its shapes, so
    // that it draws at its real size and each frame shows its number.
    if (!pictures.empty()) {
        d->pictures = std::move(pictures);
    } else if (d->frames > 0 && pixels * (size_t)d->frames <= (size_t)1 << 26) {
        // Only a picture box inside the frame needs a shape of its own: the whole frame's is the mask's.
        const bool boxed = pictureBox.left > 0 || pictureBox.top > 0 || pictureBox.right < d->width - 1 ||
                           pictureBox.bottom < d->height - 1;
        std::vector<uint8_t> drawn;
        for (int f = 0; f < d->frames; ++f) {
            const std::vector<uint8_t>& shape = frameShapes[varies ? (size_t)f : 0];
            if (boxed) {
                drawn = shape;
                for (int y = 0; y < d->height; ++y)
                    for (int x = 0; x < d->width; ++x)
                        if (x < pictureBox.left || x > pictureBox.right || y < pictureBox.top || y > pictureBox.bottom)
                            drawn[(size_t)y * d->width + (size_t)x] = 0;
            }
            d->pictures.push_back(Pack_PlaceholderFrame(d->name, f, d->width, d->height, boxed ? drawn : shape,
                                                        frameLabels.empty() ? std::string() : frameLabels[(size_t)f],
                                                        plain, outline));
        }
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
