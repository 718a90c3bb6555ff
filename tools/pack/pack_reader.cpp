#include "pack_reader.h"

#include <json-c/json.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <map>
#include <vector>

#include "game_link.h"
#include "pack_backgrounds.h"
#include "pack_fonts.h"
#include "pack_sprites.h"
#include "script/code.h"

namespace {

struct EventName { const char* name; int type; };
const EventName kEventNames[] = {
    {"Create", 0}, {"Destroy", 1}, {"Alarm", 2}, {"Step", 3}, {"Collision", 4}, {"Keyboard", 5},
    {"Mouse", 6}, {"Other", 7}, {"Draw", 8}, {"KeyPress", 9}, {"KeyRelease", 10}, {"CleanUp", 12},
    {"Gesture", 13}, {"PreCreate", 14},
};

bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

json_object* Load(const std::string& path, std::string* error) {
    json_object* root = json_object_from_file(path.c_str());
    if (!root) *error = path + ": " + json_util_get_last_err();
    return root;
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
    return json_object_object_get_ex(o, key, &v) && json_object_is_type(v, json_type_string)
               ? json_object_get_string(v) : fallback;
}

// Splits "<Event>_<number>" into an event type and subtype.
bool ParseEvent(const std::string& rest, int* type, int* subtype) {
    size_t cut = rest.find('_');
    if (cut == std::string::npos || cut + 1 >= rest.size()) return false;
    std::string word = rest.substr(0, cut), number = rest.substr(cut + 1);
    if (number.find_first_not_of("0123456789") != std::string::npos) return false;
    for (const EventName& e : kEventNames)
        if (word == e.name) {
            *type = e.type;
            *subtype = std::stoi(number);
            return true;
        }
    return false;
}

const GameScript* g_scripts = nullptr;
int g_scriptCount = 0;
const char* const* g_objectNames = nullptr;
int g_objectCount = 0;

}  // namespace

void Pack_SetGameTables(const GameScript* scripts, int scriptCount, const char* const* objectNames, int objectCount) {
    g_scripts = scripts;
    g_scriptCount = scriptCount;
    g_objectNames = objectNames;
    g_objectCount = objectCount;
}

bool Pack_ReadGame(const std::string& dir, const CodeScriptEntry* scripts, int count, datafile::GameDesc* game,
                   std::string* error) {
    std::map<std::string, int> rows;
    for (int i = 0; i < count; ++i) rows[scripts[i].name] = i;

    json_object* g = Load(dir + "/game.json", error);
    if (!g) return false;
    game->name = GetString(g, "name", "scrivlet");
    game->displayName = GetString(g, "displayName", game->name);
    game->windowWidth = GetInt(g, "windowWidth", 1280);
    game->windowHeight = GetInt(g, "windowHeight", 720);
    game->gameSpeed = (float)GetDouble(g, "gameSpeed", 30);
    std::vector<std::string> order;
    json_object* arr;
    if (json_object_object_get_ex(g, "roomOrder", &arr))
        for (size_t i = 0; i < json_object_array_length(arr); ++i)
            order.push_back(json_object_get_string(json_object_array_get_idx(arr, i)));
    std::vector<std::string> gameEnd;
    if (json_object_object_get_ex(g, "gameEnd", &arr))
        for (size_t i = 0; i < json_object_array_length(arr); ++i)
            gameEnd.push_back(json_object_get_string(json_object_array_get_idx(arr, i)));
    json_object_put(g);

    std::map<std::string, int> spriteIndex;
    if (!Pack_ReadSprites(dir, &game->sprites, &spriteIndex, error)) return false;
    if (!Pack_ReadFonts(dir, &game->fonts, error)) return false;
    std::map<std::string, int> backgroundIndex;
    if (!Pack_ReadBackgrounds(dir, &game->backgrounds, &backgroundIndex, error)) return false;

    // Objects: numbered by the game code's object table when it is given, else by their position
    // in objects.json; objects.json gives their properties by name.
    json_object* objs = Load(dir + "/objects.json", error);
    if (!objs) return false;
    std::map<std::string, int> objectIndex;
    std::vector<json_object*> described;
    if (g_objectNames) {
        for (int i = 0; i < g_objectCount; ++i) {
            datafile::ObjectDesc d;
            d.present = g_objectNames[i] != nullptr;
            if (d.present) {
                d.name = g_objectNames[i];
                objectIndex[d.name] = i;
            }
            game->objects.push_back(d);
            described.push_back(nullptr);
        }
        for (size_t k = 0; k < json_object_array_length(objs); ++k) {
            json_object* o = json_object_array_get_idx(objs, k);
            std::string name = o ? GetString(o, "name") : "";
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
            d.present = o != nullptr;
            if (o) {
                d.name = GetString(o, "name");
                objectIndex[d.name] = (int)i;
            }
            game->objects.push_back(d);
            described.push_back(o);
        }
    }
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
    }
    json_object_put(objs);

    // Bind every compiled event to its object by name.
    for (auto& [name, row] : rows) {
        if (name.rfind("tsl_Object_", 0) != 0) continue;
        bool bound = false;
        for (auto& obj : game->objects) {
            if (!obj.present) continue;
            std::string prefix = "tsl_Object_" + obj.name + "_";
            if (name.rfind(prefix, 0) != 0) continue;
            datafile::EventDesc e;
            if (!ParseEvent(name.substr(prefix.size()), &e.type, &e.subtype)) continue;
            e.code = row;
            obj.events.push_back(e);
            bound = true;
            break;
        }
        if (!bound) return Fail(error, "compiled event " + name + " names no object of objects.json");
    }

    // Rooms, one file each.
    std::vector<std::string> roomFiles;
    if (DIR* d = opendir((dir + "/rooms").c_str())) {
        while (dirent* ent = readdir(d)) {
            std::string f = ent->d_name;
            if (f.size() > 5 && f.substr(f.size() - 5) == ".json") roomFiles.push_back(f);
        }
        closedir(d);
    }
    std::sort(roomFiles.begin(), roomFiles.end());
    std::map<std::string, int> roomIndex;
    for (const std::string& f : roomFiles) {
        json_object* r = Load(dir + "/rooms/" + f, error);
        if (!r) return false;
        datafile::RoomDesc room;
        int index = GetInt(r, "index", -1);
        room.name = GetString(r, "name");
        room.caption = GetString(r, "caption");
        room.width = GetInt(r, "width", 640);
        room.height = GetInt(r, "height", 480);
        room.speed = GetInt(r, "speed", 30);
        room.persistent = GetBool(r, "persistent", false);
        room.colour = GetInt(r, "colour", 0);
        room.physics = GetBool(r, "physics", false);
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
                std::string cc = GetString(in, "creationCode");
                if (!cc.empty()) {
                    auto row = rows.find(cc);
                    if (row == rows.end()) {
                        json_object_put(r);
                        return Fail(error, f + ": unknown creation code " + cc);
                    }
                    inst.creationCode = row->second;
                }
                room.instances.push_back(inst);
            }
        }
        if (!Pack_ReadRoomExtras(r, f, PackNames{&spriteIndex, &backgroundIndex, &objectIndex}, &room, error)) {
            json_object_put(r);
            return false;
        }
        json_object_put(r);
        if (index < 0) return Fail(error, f + ": a room needs its index");
        if ((size_t)index >= game->rooms.size()) {
            datafile::RoomDesc hole;
            hole.present = false;
            game->rooms.resize((size_t)index + 1, hole);
        }
        game->rooms[(size_t)index] = room;
        roomIndex[room.name] = index;
    }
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
                    auto row = rows.find(GetString(m, "code"));
                    if (row == rows.end()) {
                        json_object_put(tls);
                        return Fail(error, "timelines.json: " + desc.name + " names unknown code");
                    }
                    desc.moments.push_back({GetInt(m, "step", 0), row->second});
                }
            }
            std::sort(desc.moments.begin(), desc.moments.end());
            game->timelines.push_back(desc);
        }
        json_object_put(tls);
    }

    // Scripts come from the game code's script table when it is given (in index order, rows without
    // a name kept for later scripts, scripts without code at -1), else from the compiled table's
    // order; global code from the compiled table.
    if (g_scripts) {
        for (int i = 0; i < g_scriptCount; ++i)
            game->scripts.push_back({true, g_scripts[i].name ? g_scripts[i].name : "", g_scripts[i].codeRow});
    }
    for (int i = 0; i < count; ++i) {
        std::string name = scripts[i].name;
        if (name.rfind("tsl_Script_", 0) == 0 && !g_scripts) game->scripts.push_back({true, name.substr(11), i});
        else if (name.rfind("tsl_GlobalScript_", 0) == 0) game->globalCode.push_back(i);
    }
    for (const std::string& name : gameEnd) {
        auto it = rows.find(name);
        if (it == rows.end()) return Fail(error, "game.json: unknown game-end code " + name);
        game->gameEndCode.push_back(it->second);
    }
    datafile::AssignInstanceIds(*game);
    return true;
}
