// Shared set-up of the sprite and text tests: sprites and fonts written by the data-file writer and
// read by their chunk readers on a running display, pictures made on the spot, builtin calls with a
// calling instance, and the textured vertices drawn.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/font.h"
#include "assets/layers.h"
#include "assets/sprite.h"
#include "assets/text_draw.h"
#include "core/game_data.h"
#include "data_writer.h"
#include "drawing/drawing_test_support.h"
#include "graphics/texture.h"
#include "graphics/texture_chunks.h"
#include "script/instance.h"
#include "sprite_writer.h"

// A frame picture of one colour.
inline std::vector<uint32_t> Solid(int w, int h, uint32_t word) { return std::vector<uint32_t>((size_t)w * h, word); }

// A picture whose pixel (x, y) is word(x, y).
template <typename F>
std::vector<uint32_t> Picture(int w, int h, F word) {
    std::vector<uint32_t> p((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[(size_t)y * w + x] = word(x, y);
    return p;
}

inline datafile::SpriteDesc SpriteWithPictures(const std::string& name, int w, int h,
                                               std::vector<std::vector<uint32_t>> pictures) {
    datafile::SpriteDesc s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.bboxRight = w - 1;
    s.bboxBottom = h - 1;
    s.frames = (int)pictures.size();
    s.pictures = std::move(pictures);
    return s;
}

// The texture pages, sprites and fonts of a written file, read into the runtime as the loader reads
// them; forgotten again when the object goes.
struct LoadedAssets {
    uint8_t* file = nullptr;
    uint32_t size = 0;
    bool ok = true;

    LoadedAssets(const std::vector<datafile::SpriteDesc>& sprites, const std::vector<datafile::FontDesc>& fonts = {},
                 int bytecodeVersion = 17, bool version2 = true) {
        datafile::DataFileWriter w;
        datafile::WriteSpritesAndFonts(w, sprites, fonts, version2 ? 2 : 1, bytecodeVersion);
        Load(w.Finish(), bytecodeVersion, version2);
    }
    LoadedAssets(const std::vector<uint8_t>& bytes, int bytecodeVersion, bool version2) {
        Load(bytes, bytecodeVersion, version2);
    }
    void Load(const std::vector<uint8_t>& bytes, int bytecodeVersion, bool version2) {
        size = (uint32_t)bytes.size();
        file = (uint8_t*)malloc(size);
        memcpy(file, bytes.data(), size);
        GameData_Set(file, size);
        g_Header.bytecodeVersion = bytecodeVersion;
        g_Version2 = version2;
        for (uint32_t pos = 8; pos + 8 <= size;) {
            uint32_t length;
            memcpy(&length, file + pos + 4, 4);
            const uint8_t* body = file + pos + 8;
            if (!memcmp(file + pos, "TPAG", 4)) ok &= TexturePages_Remember(body, length, file, size);
            if (!memcmp(file + pos, "TXTR", 4)) ok &= Texture_LoadChunk(body, length, file, size, version2);
            if (!memcmp(file + pos, "SPRT", 4)) ok &= Sprite_LoadChunk(body, length);
            if (!memcmp(file + pos, "FONT", 4)) ok &= Font_LoadChunk(body, length);
            pos += 8 + length;
        }
    }
    ~LoadedAssets() {
        Font_Init();
        Sprite_Init();
        TextureChunks_Reset();
        GameData_Set(nullptr, 0);
        free(file);
        g_Version2 = true;
    }
};

// An instance outside any room, for builtins that read the calling instance.
struct LooseInstance {
    CInstance* inst;
    explicit LooseInstance(float imageIndex = 0) : inst(new CInstance(0, 0, 100001, -1, false)) {
        inst->image_index = imageIndex;
    }
    ~LooseInstance() { delete inst; }
};

// Calls a builtin with a calling instance; what it reported ends up in errors.
inline Result CallAs(CInstance* self, const char* name, const std::vector<Arg>& args, Errors* errors = nullptr) {
    int id = -1;
    EXPECT_TRUE(Code_FindFunctionId(name, &id)) << name << " is not registered";
    std::vector<RValue> values;
    for (const Arg& a : args) {
        RValue v = RValue_Real(a.real);
        if (a.kind == Arg::TEXT) {
            v = RValue_Undefined();
            RValue_InitString(&v, a.text.c_str());
        }
        values.push_back(v);
    }
    std::vector<RValue*> argv;
    for (RValue& v : values) argv.push_back(&v);
    Error_ResetState();
    Result result;
    if (id >= 0) Code_CallBuiltin(self, self, result.v, (int)argv.size(), id, argv.data());
    if (errors && Error_Occurred && Error_LastText()) errors->reported = Error_LastText()->text;
    Error_ResetState();
    for (RValue& v : values) RValue_Free(&v);
    return result;
}

// The quads of the textured vertices drawn: corner 0 (top-left) of each and its texture.
struct DrawnQuad {
    float x, y, u, v;
    uint32_t colour;
    uint32_t texture;
};

inline std::vector<DrawnQuad> TexturedQuads(DrawingDisplay& display) {
    GR_Batch_Flush();
    std::vector<DrawnQuad> out;
    for (const RecordedDraw& d : display.device->draws) {
        if (d.stride != sizeof(VertexTextured)) continue;
        const VertexTextured* v = (const VertexTextured*)display.device->DrawVertices(d);
        for (uint32_t i = 0; i + 6 <= d.vertexCount; i += 6) out.push_back({v[i].x, v[i].y, v[i].u, v[i].v, v[i].colour, d.texture});
    }
    return out;
}
