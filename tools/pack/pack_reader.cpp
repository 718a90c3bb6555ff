/*
 * Fills a game description from the JSON files of a data directory, tying what they name to the
 * rows of the compiled code table. Names become indices through maps built along the way, so the
 * order of reading matters: sprites and backgrounds come before objects, objects before rooms, and
 * rooms before the room order is resolved. The first error stops the reading, leaves its message
 * in the error string and returns false, with the description filled up to that point. Each JSON
 * root belongs to the function that loaded it and is released there on success and failure alike,
 * while the values fetched from it are only borrowed.
 */
#include "pack_reader.h"

#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <map>
#include <vector>

#include "pack_backgrounds.h"
#include "pack_code_names.h"
#include "pack_extensions.h"
#include "pack_shaders.h"
#include "pack_fonts.h"
#include "pack_json.h"
#include "pack_paths.h"
#include "pack_sounds.h"
#include "pack_sprites.h"

namespace {

// Pairs the event word found in a compiled function's name with the type number stored for the
// event.
struct EventName { const char* name; int type; };
// Type 11 has no word here. A word missing from this table makes ParseEvent fail, and
// Pack_ReadGame then refuses the compiled event as belonging to no object.
const EventName kEventNames[] = {
    {"Create", 0}, {"Destroy", 1}, {"Alarm", 2}, {"Step", 3}, {"Collision", 4}, {"Keyboard", 5},
    {"Mouse", 6}, {"Other", 7}, {"Draw", 8}, {"KeyPress", 9}, {"KeyRelease", 10}, {"CleanUp", 12},
    {"Gesture", 13}, {"PreCreate", 14},
};

// Returns false in every case, so a caller can set the message and leave in one statement, or
// store the result in its ok flag and still reach its cleanup. The error pointer must not be null.
bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

// The caller owns the root and must give it to json_object_put on every way out. Null stands for a
// missing file as well as one that does not parse, which is why the readers of optional files
// probe with fopen first.
json_object* Load(const std::string& path, std::string* error) {
    json_object* root = json_object_from_file(path.c_str());
    if (!root) *error = path + ": " + json_util_get_last_err();
    return root;
}

// The fallback serves only an absent key. A value of another type goes through json-c's own
// conversion: the text "12" reads as 12, and a text that is no number, or a JSON null, reads as 0
// and not as the fallback.
int GetInt(json_object* o, const char* key, int fallback) {
    json_object* v;
    return json_object_object_get_ex(o, key, &v) ? json_object_get_int(v) : fallback;
}
double GetDouble(json_object* o, const char* key, double fallback) {
    json_object* v;
    return json_object_object_get_ex(o, key, &v) ? json_object_get_double(v) : fallback;
}
// json-c counts a text that is not empty as true, so "false" written in quotes reads as true.
bool GetBool(json_object* o, const char* key, bool fallback) {
    json_object* v;
    return json_object_object_get_ex(o, key, &v) ? json_object_get_boolean(v) : fallback;
}
// Unlike the number readers above, this gives the fallback for a value of the wrong type too, so a
// number or null where a name belongs looks the same as an absent key.
std::string GetString(json_object* o, const char* key, const std::string& fallback = "") {
    json_object* v;
    return json_object_object_get_ex(o, key, &v) && json_object_is_type(v, json_type_string)
               ? json_object_get_string(v) : fallback;
}

// The optional language table, languages.json: {"entries": [names], "languages": [{"name",
// "region", "texts": [one per entry]}]}. A language with fewer texts than entries is refused.
bool ReadLanguages(const std::string& dir, datafile::GameDesc* game, std::string* error) {
    // Only a file that cannot be opened counts as absent. One that opens but does not parse is an
    // error.
    std::string path = dir + "/languages.json";
    FILE* probe = fopen(path.c_str(), "rb");
    if (!probe) return true;
    fclose(probe);
    json_object* root = Load(path, error);
    if (!root) return false;
    // An element that is not a text becomes an empty text instead of being dropped, so that each
    // later text keeps the position of its entry.
    auto strings = [](json_object* arr, std::vector<std::string>* out) {
        for (size_t i = 0; arr && json_object_is_type(arr, json_type_array) && i < json_object_array_length(arr); ++i) {
            json_object* v = json_object_array_get_idx(arr, i);
            out->push_back(v && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : "");
        }
    };
    json_object* arr = nullptr;
    // The entries must be read before the languages, as each language's number of texts is
    // compared with theirs.
    if (json_object_object_get_ex(root, "entries", &arr)) strings(arr, &game->languageEntries);
    bool ok = true;
    if (json_object_object_get_ex(root, "languages", &arr) && json_object_is_type(arr, json_type_array)) {
        for (size_t i = 0; i < json_object_array_length(arr) && ok; ++i) {
            json_object* l = json_object_array_get_idx(arr, i);
            datafile::LanguageDesc d;
            d.name = GetString(l, "name");
            d.region = GetString(l, "region");
            json_object* texts = nullptr;
            if (json_object_object_get_ex(l, "texts", &texts)) strings(texts, &d.texts);
            // Too many texts are refused as well as too few: with 3 entries, both 2 and 4 texts
            // fail. The break leads to the json_object_put below, where a return here would leak
            // the root.
            if (d.texts.size() != game->languageEntries.size()) {
                ok = Fail(error, "languages.json: " + d.name + ": texts must hold one text per entry");
                break;
            }
            game->languages.push_back(d);
        }
    }
    json_object_put(root);
    return ok;
}

// Splits "<Event>_<number>" into an event type and subtype.
bool ParseEvent(const std::string& rest, int* type, int* subtype) {
    // The cut is at the first underscore, which works because no event word holds one. "Alarm_3"
    // gives type 2 and subtype 3, while "Alarm" and "Alarm_" are refused.
    size_t cut = rest.find('_');
    if (cut == std::string::npos || cut + 1 >= rest.size()) return false;
    std::string word = rest.substr(0, cut), number = rest.substr(cut + 1);
    // Digits only: a sign, a space or a second underscore, as in "Step_1_2", ends here.
    // Pack_ReadGame relies on this refusal to tell apart objects whose names begin alike.
    if (number.find_first_not_of("0123456789") != std::string::npos) return false;
    for (const EventName& e : kEventNames)
        if (word == e.name) {
            *type = e.type;
            *subtype = std::stoi(number);
            return true;
        }
    return false;
}

// Ties an option's key in game.json to the number of its bit in optionFlags.
struct OptionName { const char* name; int bit; };
// The OPTN flags by name; the bits no option uses are not named.
const OptionName kOptionNames[] = {
    {"fullScreen", 0}, {"interpolate", 1}, {"newAudio", 2}, {"option3", 3}, {"showCursor", 4}, {"option5", 5},
    {"option6", 6}, {"changeResolution", 7}, {"option8", 8}, {"fullScreenKey", 9}, {"option10", 10},
    {"option11", 11}, {"option12", 12}, {"option13", 13}, {"option14", 14}, {"freezeWhenInactive", 15},
    {"option16", 16}, {"option17", 17}, {"option18", 18}, {"option20", 20}, {"abortOnAllErrors", 21},
    {"option22", 22}, {"option23", 23}, {"option24", 24}, {"option25", 25}, {"noSandbox", 28},
};

// A mask given either as a whole number or as a list of its set bits.
bool ReadBits(json_object* o, const char* key, const std::string& where, int bits, uint64_t* out, std::string* error) {
    // An absent key is no error and leaves *out as the caller set it, so the caller's starting
    // value is the default.
    json_object* v;
    if (!json_object_object_get_ex(o, key, &v)) return true;
    std::string what = where + ": " + key;
    if (json_object_is_type(v, json_type_int)) {
        int64_t n = json_object_get_int64(v);
        // The test of bits comes first because shifting a 64-bit value by 64 is undefined. With 32
        // bits, 0xFFFFFFFF shifted right by 32 leaves 0 and passes, while 0x100000000 leaves 1 and
        // is refused.
        if (n < 0 || (bits < 64 && (uint64_t)n >> bits))
            return Fail(error, what + " must be a mask of " + std::to_string(bits) + " bits or a list of bit numbers");
        *out = (uint64_t)n;
        return true;
    }
    if (!json_object_is_type(v, json_type_array))
        return Fail(error, what + " must be a mask of " + std::to_string(bits) + " bits or a list of bit numbers");
    // The list is gathered apart and stored only once every element has passed, so a bad list
    // leaves *out untouched. [0, 3] gives 9, and a bit listed twice counts once.
    uint64_t mask = 0;
    for (size_t i = 0; i < json_object_array_length(v); ++i) {
        json_object* b = json_object_array_get_idx(v, i);
        // An element that is not a whole number becomes -1, so the one range test below refuses it
        // together with bits out of range.
        int64_t n = b && json_object_is_type(b, json_type_int) ? json_object_get_int64(b) : -1;
        if (n < 0 || n >= bits)
            return Fail(error, what + " lists bits from 0 to " + std::to_string(bits - 1));
        // The 1 is widened before the shift, since an int could not hold the bits above 31.
        mask |= (uint64_t)1 << n;
    }
    *out = mask;
    return true;
}

// Once the root is loaded, errors no longer return at once: they clear ok, the later steps test
// it, and the single json_object_put at the end runs in either case. The room order and game-end
// lists are handed back as plain names, for Pack_ReadGame to resolve after the rooms are read.
bool ReadGameFile(const std::string& dir, datafile::GameDesc* game, std::vector<std::string>* order,
                  std::vector<std::string>* gameEnd, std::string* error) {
    json_object* g = Load(dir + "/game.json", error);
    if (!g) return false;
    const std::string where = "game.json: game";
    game->name = GetString(g, "name", "scrivlet");
    game->displayName = GetString(g, "displayName", game->name);
    game->windowWidth = GetInt(g, "windowWidth", 1280);
    game->windowHeight = GetInt(g, "windowHeight", 720);
    game->gameSpeed = (float)GetDouble(g, "gameSpeed", 30);
    // ReadBits writes 64 bits, so the 32-bit flags pass through a wider local. It starts from the
    // present flags, which keeps them when the key is absent, and the limit of 32 bits means the
    // cast back loses nothing.
    uint64_t headerFlags = game->flags;
    bool ok = packjson::Int32(g, "steamId", where, &game->steamId, error) &&
              ReadBits(g, "headerFlags", where, 32, &headerFlags, error) &&
              ReadBits(g, "optionMask", where, 64, &game->optionMask, error);
    game->flags = (uint32_t)headerFlags;
    json_object* v;
    // The header carries the display name (the window's title) only with splash mode 2 or 3, bit
    // 10 or bit 11 of the header flags alone; a name given under any other flags would be lost.
    const uint32_t splashBits = (game->flags >> 9) & 7;
    // The shift by 9 leaves bits 9 to 11, so bit 10 alone gives 2 and bit 11 alone gives 4. Flags
    // of 0x400 pass, while 0x600, with bit 9 also set, gives 3 and fails. The test applies only
    // when displayName is written in the file, not when it was taken from the name above.
    if (ok && json_object_object_get_ex(g, "displayName", &v) && splashBits != 2 && splashBits != 4)
        ok = Fail(error, where + ": displayName needs bit 10 or bit 11 of headerFlags (splash mode 2 or 3), "
                                 "without which the data file does not keep it");
    if (ok && json_object_object_get_ex(g, "options", &v)) {
        if (!json_object_is_type(v, json_type_object)) {
            ok = Fail(error, where + ": options must name options with true or false");
        } else {
            // The json-c macro declares name and on itself. They are borrowed from the root, so
            // they must not be released here.
            json_object_object_foreach(v, name, on) {
                int bit = Pack_OptionBit(name);
                if (bit < 0) {
                    ok = Fail(error, where + ": options: no option is named " + name);
                    break;
                }
                if (!json_object_is_type(on, json_type_boolean)) {
                    ok = Fail(error, where + ": options: " + name + " must be true or false");
                    break;
                }
                // Only the bits named in the file change, and an option set to false clears its
                // bit. The others keep the value optionFlags already had.
                if (json_object_get_boolean(on)) game->optionFlags |= (uint64_t)1 << bit;
                else game->optionFlags &= ~((uint64_t)1 << bit);
            }
        }
    }
    if (ok && json_object_object_get_ex(g, "constants", &v)) {
        if (!json_object_is_type(v, json_type_object)) {
            ok = Fail(error, where + ": constants must map names to texts");
        } else {
            json_object_object_foreach(v, name, text) {
                if (!json_object_is_type(text, json_type_string)) {
                    ok = Fail(error, where + ": constants: " + name + " must be a text");
                    break;
                }
                game->constants.push_back({name, json_object_get_string(text)});
            }
        }
    }
    for (auto [key, list] : {std::pair<const char*, std::vector<std::string>*>{"roomOrder", order}, {"gameEnd", gameEnd}}) {
        // The test of ok also stops the second list after a bad element in the first, because the
        // break in the inner loop leaves only that loop.
        if (!ok || !json_object_object_get_ex(g, key, &v)) continue;
        if (!json_object_is_type(v, json_type_array)) {
            ok = Fail(error, where + ": " + key + " must be a list of names");
            break;
        }
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            json_object* n = json_object_array_get_idx(v, i);
            if (!n || !json_object_is_type(n, json_type_string)) {
                ok = Fail(error, where + ": " + key + " must be a list of names");
                break;
            }
            list->push_back(json_object_get_string(n));
        }
    }
    json_object_put(g);
    return ok;
}

// The physics keys of an object.
bool ReadObjectPhysics(json_object* o, datafile::ObjectDesc* d, std::string* error) {
    using namespace packjson;
    const std::string where = "objects.json: " + d->name;
    json_object* v;
    // A shape that is not a text is turned into an empty one, so it meets the same refusal as an
    // unknown word. An absent key keeps the description's default shape.
    if (json_object_object_get_ex(o, "shape", &v)) {
        std::string shape = json_object_is_type(v, json_type_string) ? json_object_get_string(v) : "";
        if (shape == "circle") d->shape = 0;
        else if (shape == "box") d->shape = 1;
        else if (shape == "polygon") d->shape = 2;
        else return Fail(error, where + ": shape must be circle, box or polygon");
    }
    // The group is read through a 64-bit local with the limits of a 32-bit int, so that it can be
    // cast back below.
    int64_t group = d->group;
    // The chain stops at the first reader that fails, so the message kept is that of the first bad
    // key.
    if (!Bool(o, "physics", where, &d->physics, error) || !Bool(o, "sensor", where, &d->sensor, error) ||
        !Float(o, "density", where, &d->density, error) || !Float(o, "restitution", where, &d->restitution, error) ||
        !Int(o, "group", where, INT32_MIN, INT32_MAX, &group, error) ||
        !Float(o, "linearDamping", where, &d->linearDamping, error) ||
        !Float(o, "angularDamping", where, &d->angularDamping, error) ||
        !Float(o, "friction", where, &d->friction, error) || !Points(o, "points", where, &d->points, error) ||
        !Bool(o, "awake", where, &d->awake, error) || !Bool(o, "kinematic", where, &d->kinematic, error))
        return false;
    d->group = (int)group;
    if (d->density < 0) return Fail(error, where + ": density must not be negative");
    // This applies only when points are written: a box or polygon without the key passes, and a
    // circle (shape 0) is not held to a number of points.
    if (d->shape != 0 && json_object_object_get_ex(o, "points", &v) && d->points.size() < 3)
        return Fail(error, where + ": points of a box or polygon need at least three points");
    return true;
}

// The keys of one placed instance besides object, position and id.
bool ReadInstance(json_object* in, const std::string& where, const std::map<std::string, int>& rows,
                  datafile::InstanceDesc* inst, std::string* error) {
    using namespace packjson;
    // An instance that gives neither colour nor alpha ends up opaque white, 0xFFFFFFFF.
    double alpha = 1;
    int64_t colour = 0xFFFFFF, imageIndex = 0;
    if (!Float(in, "xscale", where, &inst->xscale, error) || !Float(in, "yscale", where, &inst->yscale, error) ||
        !Float(in, "angle", where, &inst->angle, error) || !Float(in, "imageSpeed", where, &inst->imageSpeed, error) ||
        !Int(in, "imageIndex", where, 0, INT32_MAX, &imageIndex, error) ||
        !Int(in, "colour", where, 0, 0xFFFFFF, &colour, error) || !Number(in, "alpha", where, &alpha, error))
        return false;
    if (alpha < 0 || alpha > 1) return Fail(error, where + ": alpha must be from 0 to 1");
    inst->imageIndex = (int)imageIndex;
    // Alpha goes into the top byte, above the 24 bits of colour. An alpha of 0.5 is 127.5 out of
    // 255, which lround takes to 128, so white becomes 0x80FFFFFF.
    inst->colour = (uint32_t)colour | (uint32_t)std::lround(alpha * 255) << 24;
    // Both keys name a row of the compiled code table. An absent or empty name leaves the field at
    // its default, while a name the table lacks is an error.
    for (auto [key, field] : {std::pair<const char*, int*>{"creationCode", &inst->creationCode},
                              {"preCreateCode", &inst->preCreateCode}}) {
        std::string name;
        if (!String(in, key, where, &name, error)) return false;
        if (name.empty()) continue;
        auto row = rows.find(name);
        if (row == rows.end()) return Fail(error, where + ": " + key + " names unknown code " + name);
        *field = row->second;
    }
    return true;
}

}  // namespace

// Gives -1 for a name not in the table, which ReadGameFile reports as an unknown option.
int Pack_OptionBit(const std::string& name) {
    for (const OptionName& o : kOptionNames)
        if (name == o.name) return o.bit;
    return -1;
}

// On failure the description keeps whatever was read before the error, so a caller must not use it
// after a false return.
bool Pack_ReadGame(const std::string& dir, const PackCodeNames& code, datafile::GameDesc* game, std::string* error) {
    std::map<std::string, int> rows;
    // Events, rooms, instances and time lines all refer to compiled code by its row in this table.
    // Unnamed rows are left out of the map, yet the rows after them keep their numbers, and an
    // empty name is therefore never found. If a name occurs twice, the later row counts.
    for (size_t i = 0; i < code.rows.size(); ++i)
        if (!code.rows[i].empty()) rows[code.rows[i]] = (int)i;

    std::vector<std::string> order, gameEnd;
    if (!ReadGameFile(dir, game, &order, &gameEnd, error)) return false;
    std::map<std::string, int> spriteIndex;
    if (!Pack_ReadSprites(dir, &game->sprites, &spriteIndex, error)) return false;
    if (!Pack_ReadFonts(dir, &game->fonts, error)) return false;
    std::map<std::string, int> backgroundIndex;
    if (!Pack_ReadBackgrounds(dir, &game->backgrounds, &backgroundIndex, error)) return false;
    if (!Pack_ReadPaths(dir, &game->paths, error)) return false;
    if (!Pack_ReadExtensions(dir, &game->extensions, error)) return false;
    if (!Pack_ReadSounds(dir, &game->sounds, &game->audioGroups, error)) return false;
    if (!Pack_ReadShaders(dir, &game->shaders, error)) return false;

    // Objects: numbered by the game code's object table when it is given, else by their position
    // in objects.json; objects.json gives their properties by name.
    json_object* objs = Load(dir + "/objects.json", error);
    // From here until objs is released after the properties are read, every early return has to
    // release it first.
    if (!objs) return false;
    std::map<std::string, int> objectIndex;
    // Runs parallel to game->objects: entry i is the JSON of object i, or null where there is
    // none. The pointers are borrowed from objs and become invalid once it is released.
    std::vector<json_object*> described;
    // With a table, an empty name makes an object that is not present but holds its index, so the
    // numbers still match the compiled code. An object the table names but objects.json does not
    // keeps its defaults.
    if (code.haveObjects) {
        for (size_t i = 0; i < code.objects.size(); ++i) {
            datafile::ObjectDesc d;
            d.present = !code.objects[i].empty();
            if (d.present) {
                d.name = code.objects[i];
                objectIndex[d.name] = (int)i;
            }
            game->objects.push_back(d);
            described.push_back(nullptr);
        }
        for (size_t k = 0; k < json_object_array_length(objs); ++k) {
            json_object* o = json_object_array_get_idx(objs, k);
            std::string name = o ? GetString(o, "name") : "";
            // A null entry, or one without a name, is looked up as an empty name. The map never
            // holds that, so it is refused as well.
            auto it = objectIndex.find(name);
            if (it == objectIndex.end()) {
                json_object_put(objs);
                return Fail(error, "objects.json: " + name + " is not in the game's object table");
            }
            described[(size_t)it->second] = o;
        }
    } else {
        for (size_t i = 0; i < json_object_array_length(objs); ++i) {
            json_object* o = json_object_array_get_idx(objs, i);
            datafile::ObjectDesc d;
            // A null entry keeps its place as an object that is not present, so the objects after
            // it are not renumbered.
            d.present = o != nullptr;
            if (o) {
                d.name = GetString(o, "name");
                objectIndex[d.name] = (int)i;
            }
            game->objects.push_back(d);
            described.push_back(o);
        }
    }
    // Properties need a pass of their own, after all objects are numbered, so that an object can
    // name a parent that stands later in the list.
    for (size_t i = 0; i < described.size(); ++i) {
        json_object* o = described[i];
        if (!o) continue;
        datafile::ObjectDesc& d = game->objects[i];
        d.visible = GetBool(o, "visible", true);
        d.solid = GetBool(o, "solid", false);
        d.persistent = GetBool(o, "persistent", false);
        d.depth = GetInt(o, "depth", 0);
        for (auto [key, field] : {std::pair<const char*, int*>{"sprite", &d.sprite}, {"mask", &d.mask}}) {
            std::string sprite = GetString(o, key);
            if (sprite.empty()) continue;
            auto it = spriteIndex.find(sprite);
            if (it == spriteIndex.end()) {
                json_object_put(objs);
                return Fail(error, "objects.json: " + d.name + " names unknown sprite " + sprite);
            }
            *field = it->second;
        }
        std::string parent = GetString(o, "parent");
        if (!parent.empty()) {
            auto it = objectIndex.find(parent);
            if (it == objectIndex.end()) {
                json_object_put(objs);
                return Fail(error, "objects.json: " + d.name + " names unknown parent " + parent);
            }
            d.parent = it->second;
        }
        if (!ReadObjectPhysics(o, &d, error)) {
            json_object_put(objs);
            return false;
        }
    }
    json_object_put(objs);

    // Bind every compiled event to its object by name.
    for (auto& [name, row] : rows) {
        // rfind with position 0 can match only at the start of the name, which makes it a test for
        // a prefix.
        if (name.rfind("tsl_Object_", 0) != 0) continue;
        bool bound = false;
        for (auto& obj : game->objects) {
            if (!obj.present) continue;
            std::string prefix = "tsl_Object_" + obj.name + "_";
            if (name.rfind(prefix, 0) != 0) continue;
            datafile::EventDesc e;
            // Object names may hold underscores, so a matching prefix is not enough. With objects
            // Door and Door_Big, "tsl_Object_Door_Big_Step_0" also starts with Door's prefix, but
            // the rest, "Big_Step_0", is no event, and the search goes on to Door_Big.
            if (!ParseEvent(name.substr(prefix.size()), &e.type, &e.subtype)) continue;
            e.code = row;
            // The rows are walked in the map's order, so an object's events are added sorted by
            // name as text: Alarm_10 comes before Alarm_2.
            obj.events.push_back(e);
            bound = true;
            break;
        }
        // Stopping here keeps a compiled handler from being left out unnoticed, for instance after
        // an object is renamed on one side only.
        if (!bound) return Fail(error, "compiled event " + name + " names no object of objects.json");
    }

    // Rooms, one file each.
    std::vector<std::string> roomFiles;
    // A missing rooms directory gives an empty list and no error by itself, though a room order
    // that names a room will then fail.
    if (DIR* d = opendir((dir + "/rooms").c_str())) {
        while (dirent* ent = readdir(d)) {
            std::string f = ent->d_name;
            // The length test leaves out a file called just ".json".
            if (f.size() > 5 && f.substr(f.size() - 5) == ".json") roomFiles.push_back(f);
        }
        closedir(d);
    }
    // readdir promises no order. Sorting makes each run read the files, and meet their errors, in
    // the same order; a room's number comes from its index key, not from here.
    std::sort(roomFiles.begin(), roomFiles.end());
    std::map<std::string, int> roomIndex;
    for (const std::string& f : roomFiles) {
        json_object* r = Load(dir + "/rooms/" + f, error);
        if (!r) return false;
        datafile::RoomDesc room;
        // A missing index becomes -1, which is refused further down, once the root has been
        // released.
        int index = GetInt(r, "index", -1);
        room.name = GetString(r, "name");
        room.caption = GetString(r, "caption");
        room.width = GetInt(r, "width", 640);
        room.height = GetInt(r, "height", 480);
        room.speed = GetInt(r, "speed", 30);
        room.persistent = GetBool(r, "persistent", false);
        room.colour = GetInt(r, "colour", 0);
        room.physics = GetBool(r, "physics", false);
        const std::string roomWhere = f + ": " + room.name;
        if (!packjson::Float(r, "gravityX", roomWhere, &room.gravityX, error) ||
            !packjson::Float(r, "gravityY", roomWhere, &room.gravityY, error) ||
            !packjson::Float(r, "pixelsToMetres", roomWhere, &room.pixelsToMetres, error)) {
            json_object_put(r);
            return false;
        }
        // Written as a negated comparison so that a value that is not a number is refused too.
        if (!(room.pixelsToMetres > 0)) {
            json_object_put(r);
            return Fail(error, roomWhere + ": pixelsToMetres must be above 0");
        }
        // Inside this loop, code is the found row and hides the parameter of the same name. A room
        // called Hall takes its creation code from "tsl_Room_Hall_Create", and without such a
        // function it keeps the default.
        auto code = rows.find("tsl_Room_" + room.name + "_Create");
        if (code != rows.end()) room.creationCode = code->second;
        json_object* insts;
        if (json_object_object_get_ex(r, "instances", &insts)) {
            for (size_t k = 0; k < json_object_array_length(insts); ++k) {
                json_object* in = json_object_array_get_idx(insts, k);
                datafile::InstanceDesc inst;
                std::string obj = GetString(in, "object");
                auto it = objectIndex.find(obj);
                if (it == objectIndex.end()) {
                    json_object_put(r);
                    return Fail(error, f + ": unknown object " + obj);
                }
                inst.object = it->second;
                inst.x = GetInt(in, "x", 0);
                inst.y = GetInt(in, "y", 0);
                inst.id = GetInt(in, "id", 0);
                if (!ReadInstance(in, f + ": instance " + std::to_string(k), rows, &inst, error)) {
                    json_object_put(r);
                    return false;
                }
                room.instances.push_back(inst);
            }
        }
        // The extras receive the sprite, background and object maps, so all three must be complete
        // before the first room is read.
        if (!Pack_ReadRoomExtras(r, f, PackNames{&spriteIndex, &backgroundIndex, &objectIndex}, &room, error)) {
            json_object_put(r);
            return false;
        }
        json_object_put(r);
        if (index < 0) return Fail(error, f + ": a room needs its index");
        // Rooms can arrive in any order of index, and gaps are filled with rooms marked as not
        // present. If the first file read has index 3, the list grows to 4 entries, of which 0 to
        // 2 stay holes until a file claims them.
        if ((size_t)index >= game->rooms.size()) {
            datafile::RoomDesc hole;
            hole.present = false;
            game->rooms.resize((size_t)index + 1, hole);
        }
        game->rooms[(size_t)index] = room;
        roomIndex[room.name] = index;
    }
    // Names can be resolved only now, as a room's index is known once its file has been read.
    for (const std::string& name : order) {
        auto it = roomIndex.find(name);
        if (it == roomIndex.end()) return Fail(error, "game.json: the room order names unknown room " + name);
        game->roomOrder.push_back(it->second);
    }

    // Time lines (optional): moments bound to compiled functions by name.
    if (FILE* probe = fopen((dir + "/timelines.json").c_str(), "r")) {
        fclose(probe);
        json_object* tls = Load(dir + "/timelines.json", error);
        if (!tls) return false;
        for (size_t i = 0; i < json_object_array_length(tls); ++i) {
            json_object* t = json_object_array_get_idx(tls, i);
            datafile::TimeLineDesc desc;
            desc.name = GetString(t, "name");
            json_object* moments;
            if (json_object_object_get_ex(t, "moments", &moments)) {
                for (size_t k = 0; k < json_object_array_length(moments); ++k) {
                    json_object* m = json_object_array_get_idx(moments, k);
                    // A moment without a code key is looked up by the empty name, which the map
                    // never holds, so it is refused like an unknown one.
                    auto row = rows.find(GetString(m, "code"));
                    if (row == rows.end()) {
                        json_object_put(tls);
                        return Fail(error, "timelines.json: " + desc.name + " names unknown code");
                    }
                    desc.moments.push_back({GetInt(m, "step", 0), row->second});
                }
            }
            // Sorting here lets the file list a time line's moments in any order.
            std::sort(desc.moments.begin(), desc.moments.end());
            game->timelines.push_back(desc);
        }
        json_object_put(tls);
    }

    // Scripts come from the game code's script table when it is given (in index order, rows without
    // a name kept for later scripts, scripts without code at -1), else from the compiled table's
    // order; global code from the compiled table.
    if (code.haveScripts)
        for (const PackScriptName& script : code.scripts) game->scripts.push_back({true, script.name, script.codeRow});
    // The prefix "tsl_Script_" is 11 characters long, so "tsl_Script_jump" gives the script jump.
    // When the script table is given, script rows are passed over here, as they were added from it
    // above, but global code is still gathered.
    for (size_t i = 0; i < code.rows.size(); ++i) {
        const std::string& name = code.rows[i];
        if (name.rfind("tsl_Script_", 0) == 0 && !code.haveScripts) game->scripts.push_back({true, name.substr(11), (int)i});
        else if (name.rfind("tsl_GlobalScript_", 0) == 0) game->globalCode.push_back((int)i);
    }
    // These are full row names, prefix included, since they are looked up as written. The order of
    // the list in game.json is kept.
    for (const std::string& name : gameEnd) {
        auto it = rows.find(name);
        if (it == rows.end()) return Fail(error, "game.json: unknown game-end code " + name);
        game->gameEndCode.push_back(it->second);
    }
    if (!ReadLanguages(dir, game, error)) return false;
    // Comes last, when every room and its instances are in place; a failed read returns before
    // reaching it.
    datafile::AssignInstanceIds(*game);
    return true;
}
