/*
 * Builds the background and room descriptors of the data file from JSON, through lenient getters
 * that fall back to a default when a member is absent. Backgrounds are numbered in list order and
 * recorded by name, and room reading resolves resource names through maps of that kind, passed in
 * as PackNames. Helpers return false with the reason in *error, and that false travels up through
 * ForEach and the && chains, so reading stops at the first failure. Descriptors stored before a
 * failure stay in the output, which is complete only after true.
 */
#include "pack_backgrounds.h"

#include <json-c/json.h>

#include <cstdio>

#include "pack_sprites.h"

namespace {
// Largest width or height of a placeholder picture. Tile geometry members may go up to 64 times
// this, 1048576.
constexpr int kMaxSide = 16384;

// The result is false in every case, so a caller can set the reason and give up in one return
// expression.
bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

// The value handed out is borrowed from o, so no getter releases it. A member that is present but
// null counts as found, with *v null: the numeric getters then give json-c's zero, not the
// fallback, while GetString gives the fallback.
bool Has(json_object* o, const char* key, json_object** v) { return json_object_object_get_ex(o, key, v); }
int GetInt(json_object* o, const char* key, int fallback) {
    json_object* v;
    return Has(o, key, &v) ? json_object_get_int(v) : fallback;
}
int64_t GetInt64(json_object* o, const char* key, int64_t fallback) {
    json_object* v;
    return Has(o, key, &v) ? json_object_get_int64(v) : fallback;
}
double GetDouble(json_object* o, const char* key, double fallback) {
    json_object* v;
    return Has(o, key, &v) ? json_object_get_double(v) : fallback;
}
bool GetBool(json_object* o, const char* key, bool fallback) {
    json_object* v;
    return Has(o, key, &v) ? json_object_get_boolean(v) : fallback;
}
// A member of another type, a number for instance, also gives the fallback rather than its text.
std::string GetString(json_object* o, const char* key, const std::string& fallback = "") {
    json_object* v;
    return Has(o, key, &v) && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : fallback;
}
// Goes through 64 bits because a colour such as 0xFFFFFFFF, 4294967295 in JSON, is above the int
// range and json_object_get_int would clamp it to 2147483647.
uint32_t GetColour(json_object* o, const char* key, uint32_t fallback) {
    json_object* v;
    return Has(o, key, &v) ? (uint32_t)json_object_get_int64(v) : fallback;
}

// A resource named by a member: -1 when the member is absent, false when it names nothing known.
bool Lookup(json_object* o, const char* key, const std::map<std::string, int>& names, int* out,
            const std::string& where, std::string* error) {
    // A missing, empty or non-string member leaves *out as the caller set it, so the descriptor's
    // own default stands for no resource.
    std::string name = GetString(o, key);
    if (name.empty()) return true;
    auto it = names.find(name);
    if (it == names.end()) return Fail(error, where + "names unknown " + key + " " + name);
    *out = it->second;
    return true;
}

// One colour per tile, told apart by its number, with the borders left clear.
void PlaceholderTiles(datafile::BackgroundDesc* b) {
    // Every pixel starts fully transparent, so the borders skipped below need no write of their
    // own.
    b->picture.assign((size_t)b->width * (size_t)b->height, 0);
    // A grid cell is the tile plus a border on both sides: a 16-pixel tile with a border of 2
    // gives a step of 20.
    int stepX = b->tileWidth + 2 * b->borderX, stepY = b->tileHeight + 2 * b->borderY;
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x) {
            // A step of 0 (no tile size and no border) would divide by zero, so it puts the whole
            // axis in cell 0 instead.
            int cx = stepX > 0 ? x / stepX : 0, cy = stepY > 0 ? y / stepY : 0;
            // Position inside the tile: negative in the leading border, tileWidth or more in the
            // trailing one. With a 16-pixel tile and a border of 2, x = 21 gives cx = 1 and ix =
            // -1 (border), x = 22 gives ix = 0, and x = 38 gives ix = 16 (border again).
            int ix = stepX > 0 ? x % stepX - b->borderX : 0, iy = stepY > 0 ? y % stepY - b->borderY : 0;
            if (stepX > 0 && (ix < 0 || ix >= b->tileWidth || iy < 0 || iy >= b->tileHeight)) continue;
            // The unsigned product wraps and scatters neighbouring numbers, so adjacent tiles get
            // clearly different colours.
            uint32_t n = (uint32_t)(cy * (b->columns > 0 ? b->columns : 1) + cx) * 2654435761u;
            // The mask caps each channel at 0x7f, so adding 0x40 gives 0x40 to 0xbf without a
            // carry into the next channel. Cell 0 comes out as 0xff404040 and cell 1 as
            // 0xff5e77b9.
            b->picture[(size_t)y * (size_t)b->width + (size_t)x] = 0xff000000u | ((n >> 8 & 0x7f7f7f) + 0x404040);
        }
}

// Geometry is read first, because the default picture size is worked out from it and the length of
// the frame table is checked against it.
bool ReadBackground(json_object* o, const std::string& dir, datafile::BackgroundDesc* b, std::string* error) {
    b->name = GetString(o, "name");
    if (b->name.empty()) return Fail(error, "backgrounds.json: a background needs a name");
    std::string where = "backgrounds.json: " + b->name + ": ";
    b->transparent = GetBool(o, "transparent", false);
    b->smooth = GetBool(o, "smooth", false);
    b->preload = GetBool(o, "preload", true);
    b->tileWidth = GetInt(o, "tileWidth", 0);
    b->tileHeight = GetInt(o, "tileHeight", 0);
    b->borderX = GetInt(o, "borderX", 0);
    b->borderY = GetInt(o, "borderY", 0);
    b->columns = GetInt(o, "columns", 0);
    b->tileCount = GetInt(o, "tileCount", 0);
    // A tile set without animation may leave this out and gets one frame per tile. A plain
    // background has no tiles and gets 0, which makes the expected frame table empty.
    b->framesPerTile = GetInt(o, "framesPerTile", b->tileCount > 0 ? 1 : 0);
    b->frameTime = GetInt64(o, "frameTime", 0);
    // Negative values are refused here because the counts are cast to size_t below, where -1 would
    // become a huge number.
    for (int v : {b->tileWidth, b->tileHeight, b->borderX, b->borderY, b->columns, b->tileCount, b->framesPerTile})
        if (v < 0 || v > kMaxSide * 64) return Fail(error, where + "tile geometry out of range");
    std::string image = GetString(o, "image");
    if (!image.empty()) {
        std::vector<uint8_t> rgba;
        if (!Pack_ReadPng(dir + "/" + image, &b->width, &b->height, &rgba, error)) return false;
        // With an image the size comes from the PNG, and the entry's width and height members are
        // not read.
        b->picture.resize((size_t)b->width * (size_t)b->height);
        // The R, G, B, A bytes become 0xAABBGGRR, with alpha in the top byte as in
        // PlaceholderTiles.
        for (size_t i = 0; i < b->picture.size(); ++i)
            b->picture[i] = (uint32_t)rgba[i * 4] | (uint32_t)rgba[i * 4 + 1] << 8 | (uint32_t)rgba[i * 4 + 2] << 16 |
                            (uint32_t)rgba[i * 4 + 3] << 24;
    } else {
        // Rounds up so that a partly filled last row counts: 10 tiles in 4 columns need (10 + 3) /
        // 4 = 3 rows. With 16 x 16 tiles and borders of 2 the default picture is then 80 x 60.
        // Without columns both defaults are 0, and the entry must give its own width and height.
        int rows = b->columns > 0 ? (b->tileCount + b->columns - 1) / b->columns : 0;
        b->width = GetInt(o, "width", b->columns * (b->tileWidth + 2 * b->borderX));
        b->height = GetInt(o, "height", rows * (b->tileHeight + 2 * b->borderY));
        // Must come before PlaceholderTiles, which allocates width x height pixels.
        if (b->width <= 0 || b->height <= 0 || b->width > kMaxSide || b->height > kMaxSide)
            return Fail(error, where + "needs a size between 1 and 16384");
        PlaceholderTiles(b);
    }
    json_object* frames;
    // A given table is taken as it stands. The default one runs tile by tile, so 3 tiles of 2
    // frames give 0, 0, 1, 1, 2, 2.
    if (Has(o, "frames", &frames) && json_object_is_type(frames, json_type_array)) {
        for (size_t i = 0; i < json_object_array_length(frames); ++i)
            b->frames.push_back((uint32_t)json_object_get_int64(json_object_array_get_idx(frames, i)));
    } else {
        // Each tile shows its own picture in every frame.
        for (int t = 0; t < b->tileCount; ++t)
            for (int f = 0; f < b->framesPerTile; ++f) b->frames.push_back((uint32_t)t);
    }
    // The product is taken in size_t because two permitted int values can overflow an int. A
    // background with neither tiles nor frames passes as 0 == 0.
    if (b->frames.size() != (size_t)b->tileCount * (size_t)b->framesPerTile)
        return Fail(error, where + "frames must hold tileCount x framesPerTile entries");
    return true;
}
}  // namespace

bool Pack_ReadBackgrounds(const std::string& dir, std::vector<datafile::BackgroundDesc>* backgrounds,
                          std::map<std::string, int>* names, std::string* error) {
    std::string path = dir + "/backgrounds.json";
    // json_object_from_file gives null for a missing file and for broken JSON alike, so the file
    // is probed first: one that cannot be opened means no backgrounds, while broken JSON is an
    // error.
    if (FILE* probe = fopen(path.c_str(), "r")) fclose(probe); else return true;
    json_object* list = json_object_from_file(path.c_str());
    if (!list || !json_object_is_type(list, json_type_array)) {
        if (list) json_object_put(list);
        return Fail(error, path + ": an array of backgrounds is expected");
    }
    bool ok = true;
    for (size_t i = 0; i < json_object_array_length(list) && ok; ++i) {
        datafile::BackgroundDesc b;
        ok = ReadBackground(json_object_array_get_idx(list, i), dir, &b, error);
        if (!ok) break;
        // A repeated name fails the whole read, since a room naming it could mean either
        // background.
        if (names->count(b.name)) ok = Fail(error, "backgrounds.json: " + b.name + " is named twice");
        (*names)[b.name] = (int)backgrounds->size();
        // The index stored above is the size before this push, which is the place b takes. b.name
        // has to be used before the move.
        backgrounds->push_back(std::move(b));
    }
    // Releases the whole tree, entries included. The descriptors hold their own copies, so nothing
    // points into it afterwards.
    json_object_put(list);
    return ok;
}

namespace {
// Calls f on the elements of a list member in order and stops at the first false. A member that is
// absent or not a list counts as empty, which makes the room lists optional.
template <typename F>
bool ForEach(json_object* o, const char* key, F f) {
    json_object* arr;
    if (!Has(o, key, &arr) || !json_object_is_type(arr, json_type_array)) return true;
    for (size_t i = 0; i < json_object_array_length(arr); ++i)
        if (!f(json_object_array_get_idx(arr, i))) return false;
    return true;
}

// Reads the members common to all layer types, then those of the layer's own type. The instances
// of a layer are not filled here: Pack_ReadRoomExtras adds them once all layers are known.
bool ReadLayer(json_object* o, const PackNames& n, const std::string& where, datafile::LayerDesc* l,
               std::string* error) {
    l->name = GetString(o, "name");
    l->id = GetInt(o, "id", 0);
    l->depth = GetInt(o, "depth", 0);
    l->xoffset = (float)GetDouble(o, "x", 0);
    l->yoffset = (float)GetDouble(o, "y", 0);
    l->hspeed = (float)GetDouble(o, "hspeed", 0);
    l->vspeed = (float)GetDouble(o, "vspeed", 0);
    l->visible = GetBool(o, "visible", true);
    std::string type = GetString(o, "type", "instances");
    std::string at = where + "layer " + l->name + ": ";
    if (type == "background") {
        l->type = datafile::LAYER_BACKGROUND;
        l->bgVisible = GetBool(o, "backgroundVisible", true);
        l->bgForeground = GetBool(o, "foreground", false);
        l->bgHtiled = GetBool(o, "htiled", false);
        l->bgVtiled = GetBool(o, "vtiled", false);
        l->bgStretch = GetBool(o, "stretch", false);
        l->bgColour = GetColour(o, "colour", 0xFFFFFFFF);
        l->bgImageIndex = (float)GetDouble(o, "imageIndex", 0);
        l->bgSpeed = (float)GetDouble(o, "speed", 1);
        return Lookup(o, "sprite", *n.sprites, &l->bgSprite, at, error);
    }
    if (type == "instances") {
        l->type = datafile::LAYER_INSTANCES;
        return true;
    }
    if (type == "assets") {
        l->type = datafile::LAYER_ASSETS;
        bool ok = ForEach(o, "tiles", [&](json_object* t) {
            datafile::LayerTileDesc d;
            d.x = GetInt(t, "x", 0);
            d.y = GetInt(t, "y", 0);
            d.left = GetInt(t, "left", 0);
            d.top = GetInt(t, "top", 0);
            d.width = GetInt(t, "width", 0);
            d.height = GetInt(t, "height", 0);
            d.xscale = (float)GetDouble(t, "xscale", 1);
            d.yscale = (float)GetDouble(t, "yscale", 1);
            d.colour = GetColour(t, "colour", 0xFFFFFFFF);
            // Stored before the lookup, which writes the sprite index straight into the stored
            // copy. An index set on d after this line would be lost.
            l->tiles.push_back(d);
            return Lookup(t, "sprite", *n.sprites, &l->tiles.back().sprite, at, error);
        });
        return ok && ForEach(o, "sprites", [&](json_object* s) {
            datafile::LayerSpriteDesc d;
            d.name = GetString(s, "name");
            d.x = GetInt(s, "x", 0);
            d.y = GetInt(s, "y", 0);
            d.xscale = (float)GetDouble(s, "xscale", 1);
            d.yscale = (float)GetDouble(s, "yscale", 1);
            d.colour = GetColour(s, "colour", 0xFFFFFFFF);
            d.speed = (float)GetDouble(s, "speed", 1);
            d.imageIndex = (float)GetDouble(s, "imageIndex", 0);
            d.angle = (float)GetDouble(s, "angle", 0);
            l->sprites.push_back(d);
            return Lookup(s, "sprite", *n.sprites, &l->sprites.back().sprite, at, error);
        });
    }
    if (type == "tilemap") {
        l->type = datafile::LAYER_TILEMAP;
        l->width = GetInt(o, "width", 0);
        l->height = GetInt(o, "height", 0);
        // Multiplied in 64 bits since 100000 x 100000 overflows an int. The limit is 67108864
        // cells, so 8192 x 8192 just passes.
        if (l->width < 0 || l->height < 0 || (int64_t)l->width * l->height > (int64_t)1 << 26)
            return Fail(error, at + "tilemap size out of range");
        json_object* cells;
        if (Has(o, "cells", &cells) && json_object_is_type(cells, json_type_array))
            for (size_t i = 0; i < json_object_array_length(cells); ++i)
                l->cells.push_back((uint32_t)json_object_get_int64(json_object_array_get_idx(cells, i)));
        // Leaving the cells out is allowed and keeps the vector empty, but a list that is given
        // must fill the map exactly.
        if (!l->cells.empty() && l->cells.size() != (size_t)l->width * (size_t)l->height)
            return Fail(error, at + "cells must hold width x height entries");
        return Lookup(o, "tileset", *n.backgrounds, &l->tileset, at, error);
    }
    // A missing type was read as "instances" above, so this refuses only a type that was given and
    // matches none of the four.
    return Fail(error, at + "unknown layer type " + type);
}
}  // namespace

// Layers have to be read before instances, which find their layer through layerByName. The &&
// chain keeps later lists from being read, and from replacing the reason, after a failure.
bool Pack_ReadRoomExtras(json_object* r, const std::string& file, const PackNames& n, datafile::RoomDesc* room,
                         std::string* error) {
    std::string where = file + ": ";
    // The descriptor's current value is the fallback, so a file without the member leaves it
    // unchanged.
    room->viewsEnabled = GetBool(r, "viewsEnabled", room->viewsEnabled);
    bool ok = ForEach(r, "views", [&](json_object* v) {
        // Tested before the push, so the ninth entry is the one refused.
        if (room->views.size() >= 8) return Fail(error, where + "a room has at most 8 views");
        datafile::RoomViewDesc d;
        d.visible = GetBool(v, "visible", true);
        d.xview = GetInt(v, "x", 0);
        d.yview = GetInt(v, "y", 0);
        d.wview = GetInt(v, "width", 640);
        d.hview = GetInt(v, "height", 480);
        d.xport = GetInt(v, "portX", 0);
        d.yport = GetInt(v, "portY", 0);
        // The port defaults to the view's own size, which means no scaling, so wview and hview
        // must be read first.
        d.wport = GetInt(v, "portWidth", d.wview);
        d.hport = GetInt(v, "portHeight", d.hview);
        d.hborder = GetInt(v, "hborder", 32);
        d.vborder = GetInt(v, "vborder", 32);
        d.hspeed = GetInt(v, "hspeed", -1);
        d.vspeed = GetInt(v, "vspeed", -1);
        room->views.push_back(d);
        return Lookup(v, "object", *n.objects, &room->views.back().object, where, error);
    });
    ok = ok && ForEach(r, "backgrounds", [&](json_object* b) {
        if (room->backgrounds.size() >= 8) return Fail(error, where + "a room has at most 8 backgrounds");
        datafile::RoomBackgroundDesc d;
        d.visible = GetBool(b, "visible", true);
        d.foreground = GetBool(b, "foreground", false);
        d.x = GetInt(b, "x", 0);
        d.y = GetInt(b, "y", 0);
        d.htiled = GetBool(b, "htiled", true);
        d.vtiled = GetBool(b, "vtiled", true);
        d.hspeed = GetInt(b, "hspeed", 0);
        d.vspeed = GetInt(b, "vspeed", 0);
        d.stretch = GetBool(b, "stretch", false);
        room->backgrounds.push_back(d);
        return Lookup(b, "background", *n.backgrounds, &room->backgrounds.back().index, where, error);
    });
    ok = ok && ForEach(r, "tiles", [&](json_object* t) {
        datafile::RoomTileDesc d;
        d.x = GetInt(t, "x", 0);
        d.y = GetInt(t, "y", 0);
        d.left = GetInt(t, "left", 0);
        d.top = GetInt(t, "top", 0);
        d.width = GetInt(t, "width", 0);
        d.height = GetInt(t, "height", 0);
        d.depth = GetInt(t, "depth", 0);
        d.xscale = (float)GetDouble(t, "xscale", 1);
        d.yscale = (float)GetDouble(t, "yscale", 1);
        d.colour = GetColour(t, "colour", 0xFFFFFFFF);
        room->tiles.push_back(d);
        return Lookup(t, "background", *n.backgrounds, &room->tiles.back().background, where, error);
    });
    // Holds positions rather than pointers, because room->layers may reallocate while it grows.
    std::map<std::string, size_t> layerByName;
    ok = ok && ForEach(r, "layers", [&](json_object* l) {
        datafile::LayerDesc d;
        if (!ReadLayer(l, n, where, &d, error)) return false;
        // An id of 0 counts as none given, and the layer gets its place counted from 1: the third
        // layer gets 3.
        if (d.id == 0) d.id = (int)room->layers.size() + 1;
        // Done before the move below takes the name out of d. When two layers share a name, the
        // later one receives the instances.
        if (!d.name.empty()) layerByName[d.name] = room->layers.size();
        room->layers.push_back(std::move(d));
        return true;
    });
    if (!ok) return false;
    int k = 0;
    return ForEach(r, "instances", [&](json_object* in) {
        std::string layer = GetString(in, "layer");
        // Counts every instance, with or without a layer, so that the index stays the entry's
        // place in the list. If the first names no layer and the second does, that layer receives
        // 1.
        int index = k++;
        if (layer.empty()) return true;
        auto it = layerByName.find(layer);
        // Naming a layer of another type, such as a tilemap, fails just like an unknown name.
        if (it == layerByName.end() || room->layers[it->second].type != datafile::LAYER_INSTANCES)
            return Fail(error, where + "an instance names unknown instance layer " + layer);
        room->layers[it->second].instances.push_back(index);
        return true;
    });
}
