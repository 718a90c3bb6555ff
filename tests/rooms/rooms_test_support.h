// Shared set-up of the room tests: a bare running room with instances placed by depth, game-data
// images made by the data-file writer and read by the chunk readers, and small games.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/background.h"
#include "assets/layers.h"
#include "assets/sprite.h"
#include "core/game_data.h"
#include "core/room.h"
#include "data_writer.h"
#include "game_writer.h"
#include "graphics/texture_chunks.h"
#include "script/instance.h"

namespace rooms_test {

// A running room of its own (no game): instances made here go on layers by their depth.
struct BareRoom {
    CRoom* room;
    int nextId = 100001;
    explicit BareRoom(bool version2 = true) {
        g_Version2 = version2;
        Layers_Init();
        Layer_ResetIds();
        room = new CRoom();
        Run_Room = room;
    }
    ~BareRoom() {
        Run_Room = nullptr;
        delete room;
        InstanceIdMap_Clear();
    }
    CInstance* Add(float depth, float x = 0, float y = 0) {
        auto* inst = new CInstance(x, y, nextId++, -1, false);
        inst->depth = depth;
        inst->flags |= INST_VISIBLE;
        room->LinkInstance(inst);
        Layer_AddInstance(room, inst);
        return inst;
    }
    // Layer depths from the first (smallest) to the last, with a '*' after dynamic ones.
    std::string Order() const {
        std::string s;
        for (CLayer* l = room->firstLayer; l; l = l->next)
            s.append(s.empty() ? "" : " ").append(std::to_string(l->depth)).append(l->dynamic ? "*" : "");
        return s;
    }
    std::string Names() const {
        std::string s;
        for (CLayer* l = room->firstLayer; l; l = l->next) s.append(s.empty() ? "" : " ").append(l->name ? l->name : "-");
        return s;
    }
};

// The element kinds of a layer in list order, as one letter each: b i s m p t.
inline std::string Kinds(const CLayer* layer) {
    std::string s;
    for (const CLayerElement* e = layer->first; e; e = e->next) s += "?bi?smpt"[e->kind & 7];
    return s;
}

// A game-data image of the writer's bytes, set as the loaded game data while it lives; the
// texture pages, sprites and backgrounds in it are read.
struct GameImage {
    uint8_t* file = nullptr;
    uint32_t size = 0;
    bool ok = true;
    explicit GameImage(const std::vector<uint8_t>& bytes, bool version2 = true) {
        size = (uint32_t)bytes.size();
        file = (uint8_t*)malloc(size ? size : 1);
        memcpy(file, bytes.data(), size);
        GameData_Set(file, size);
        g_Version2 = version2;
        for (uint32_t pos = 8; pos + 8 <= size;) {
            uint32_t length;
            memcpy(&length, file + pos + 4, 4);
            const uint8_t* body = file + pos + 8;
            if (!memcmp(file + pos, "TPAG", 4)) ok &= TexturePages_Remember(body, length, file, size);
            if (!memcmp(file + pos, "TXTR", 4)) ok &= Texture_LoadChunk(body, length, file, size, version2);
            if (!memcmp(file + pos, "SPRT", 4)) ok &= Sprite_LoadChunk(body, length);
            if (!memcmp(file + pos, "BGND", 4)) ok &= Background_LoadChunk(body, length);
            pos += 8 + length;
        }
    }
    ~GameImage() {
        Background_Clear();
        Sprite_Init();
        TextureChunks_Reset();
        GameData_Set(nullptr, 0);
        free(file);
    }
};

// A picture of one colour.
inline std::vector<uint32_t> Solid(int w, int h, uint32_t word) { return std::vector<uint32_t>((size_t)w * h, word); }

inline datafile::SpriteDesc SolidSprite(const std::string& name, int w, int h, uint32_t word) {
    datafile::SpriteDesc s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.bboxRight = w - 1;
    s.bboxBottom = h - 1;
    s.pictures = {Solid(w, h, word)};
    return s;
}

// A tile set of `count` tiles of size x size in one row (tile 0 empty), tile i of colours[i].
inline datafile::BackgroundDesc TileSet(const std::string& name, int size, const std::vector<uint32_t>& colours,
                                        int framesPerTile = 1) {
    datafile::BackgroundDesc b;
    b.name = name;
    b.tileWidth = b.tileHeight = size;
    b.columns = (int)colours.size();
    b.tileCount = (int)colours.size();
    b.framesPerTile = framesPerTile;
    b.width = size * b.columns;
    b.height = size;
    b.picture.assign((size_t)b.width * b.height, 0);
    for (int t = 0; t < b.columns; ++t)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) b.picture[(size_t)y * b.width + (size_t)(t * size + x)] = colours[(size_t)t];
    for (int t = 0; t < b.tileCount; ++t)
        for (int f = 0; f < framesPerTile; ++f) b.frames.push_back((uint32_t)t);
    return b;
}

}  // namespace rooms_test
