// Text from outside (a peer's name, a level's name and summary from the mod service) drawn in a
// font rasterised at run time, on a glyph page of any size a script may ask for: the page fills,
// its least recently used cells go to the glyphs that come, and a page handed out to a script is
// blanked round the glyphs it keeps. The input is three bytes and a UTF-8 text:
//   byte 0: the page's size, 8 << (b & 7) pixels square (font_set_dynamic_texture_size);
//   byte 1: the font's size, 4 + b % 96;
//   byte 2: bit 0 the CJK face (tens of thousands of glyphs) instead of the Latin one, bit 1
//           antialiasing (font_add_enable_aa), bit 2 bold, bits 3-7 the wrapping width in 32 px
//           steps (0: none);
//   then the text: a form feed (0x0C) ends a frame, a vertical tab (0x0B) hands the page out
//   (font_get_texture), and the text between them is drawn and measured in that frame.
// After each frame and each hand-out no two glyphs on the page overlap and each lies inside it;
// a fault there aborts. Each input adds its font and the table is emptied after it.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/font.h"
#include "assets/font_private.h"
#include "assets/text_draw.h"
#include "core/game_data.h"
#include "data/save_area.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/draw_state.h"
#include "graphics/graphics.h"
#include "graphics/texture.h"

namespace {

// The faces the game's own fonts and its CJK fallback are made from (tools/pack takes them from
// the same place).
const char* const kFaces[2][2] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "sans.ttf"},
    {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "cjk.ttc"},
};

std::string g_area;

[[noreturn]] void Fail(const char* what) {
    fprintf(stderr, "glyph page: %s\n", what);
    abort();
}

void RemoveArea() {
    std::error_code ec;
    if (!g_area.empty()) std::filesystem::remove_all(g_area, ec);
}

// The glyphs on the page, each its box (its advance box, which its cell holds), by row and place:
// none overlaps the next in its row, and each starts inside the page.
void CheckPage(CFontTZ* font) {
    DeviceTexture* page = GR_Texture_GetHandle(font->ownTexture);
    if (!page) return;
    struct Box {
        int y, x, width;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < font->glyphCount; ++i) {
        const FontGlyph& g = font->glyphs[i];
        if (g.x == -1 && g.y == -1) continue;
        if (g.x < 0 || g.y < 0 || g.x >= page->width || g.y >= page->height) Fail("a glyph lies outside its page");
        boxes.push_back({g.y, g.x, std::max<int>(0, g.width)});
    }
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    for (size_t k = 1; k < boxes.size(); ++k)
        if (boxes[k].y == boxes[k - 1].y && boxes[k - 1].x + boxes[k - 1].width > boxes[k].x)
            Fail("two glyphs overlap on the page");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The save area under a folder of this run's own (in memory where there is one).
    const char* shm = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(shm) + "/scrivlet-glyphs-XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("no folder for the save area");
    g_area = pattern;
    setenv("XDG_DATA_HOME", g_area.c_str(), 1);
    g_Header.projectName = "GlyphPage";
    LoadSave_Init();
    for (const auto& face : kFaces) {
        std::ifstream in(face[0], std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty() || !LoadSave_WriteFile(face[1], bytes.data(), (int64_t)bytes.size())) {
            fprintf(stderr, "glyph page: the face %s cannot be read\n", face[0]);
            RemoveArea();
            abort();
        }
    }
    if (!Graphics_Init(64, 64, 0, true)) Fail("no headless display");
    Draw_ResetState();
    Font_Init();
    atexit([] {
        Text_Shutdown();
        Font_Init();
        Graphics_Shutdown();
        RemoveArea();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 4096) return 0;
    Font_DefaultTextureSize = 8 << (data[0] & 7);
    const float points = 4.0f + (float)(data[1] % 96);
    const uint8_t flags = data[2];
    const int width = (flags >> 3) ? (flags >> 3) * 32 : -1;
    Font_AntialiasEnabled = (flags & 2) != 0;
    const int index = Font_Add(kFaces[flags & 1][1], points, (flags & 4) != 0, false, 32, 127);
    Font_DefaultTextureSize = 1024;
    Font_AntialiasEnabled = true;
    CFontTZ* font = Font_Get(index);
    if (!font || !font->page) Fail("the face gave no font");
    Text_SetFont(index);

    std::string text;
    auto drawText = [&] {
        if (text.empty()) return;
        Text_Draw(0, 0, text.c_str(), -1, width);
        Text_GetWidth(text.c_str(), -1, width);
        text.clear();
    };
    for (size_t i = 3; i < size; ++i) {
        const char c = (char)data[i];
        if (c == '\f' || c == '\v') {
            drawText();
            CheckPage(font);
            if (c == '\v') {
                GlyphPage_Blank(font);
                CheckPage(font);
            } else {
                GR_Batch_Flush();
                Font_AdvanceFrame();
            }
        } else {
            text.push_back(c);
        }
    }
    drawText();
    CheckPage(font);
    GR_Batch_Flush();
    Font_AdvanceFrame();
    Text_SetFont(-1);
    Font_Init();
    return 0;
}
