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
// a fault there aborts. Each input adds its font and the table is emptied after it; each frame
// begins as the display's does, so the draw batch's vertex buffers are reused from frame to frame.
// The faces are read where the system keeps them, as the game's own files: the run writes nothing
// to the disk, and a run killed in the middle leaves nothing behind.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/font.h"
#include "assets/font_private.h"
#include "assets/text_draw.h"
#include "core/game_data.h"
#include "core/runner.h"
#include "data/save_area.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/draw_state.h"
#include "graphics/graphics.h"
#include "graphics/texture.h"

namespace {

// The faces the game's own fonts and its CJK fallback are made from (tools/pack takes them from
// the same place), named inside the folder that stands as the game's.
const char* const kFaceFolder = "/usr/share/fonts/truetype/";
const char* const kFaces[2] = {"dejavu/DejaVuSans.ttf", "wqy/wqy-microhei.ttc"};

[[noreturn]] void Fail(const char* what) {
    fprintf(stderr, "glyph page: %s\n", what);
    abort();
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

// A frame's end as the display ends its scene: the batch drawn and the next frame begun, whose
// draws may take again the vertex buffers of frames before it (without a frame's beginning, every
// batch that outgrew its buffer made one more, for good), and the fonts' frame counted on.
void EndFrame() {
    GR_Batch_Flush();
    GR_Batch_BeginFrame();
    Font_AdvanceFrame();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The faces' folder is the game's: a face is found among the game's own files (mapped, not
    // copied) after the save area, which is never made, since nothing here writes.
    g_Runner.gamePath = std::string(kFaceFolder) + "glyphs.win";
    g_Header.projectName = "GlyphPage";
    LoadSave_Init();
    for (const char* face : kFaces)
        if (!LoadSave_BundleFileExists(face)) {
            fprintf(stderr, "glyph page: the face %s%s cannot be read\n", kFaceFolder, face);
            abort();
        }
    if (!Graphics_Init(64, 64, 0, true)) Fail("no headless display");
    Draw_ResetState();
    Font_Init();
    atexit([] {
        Text_Shutdown();
        Font_Init();
        Graphics_Shutdown();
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
    const int index = Font_Add(kFaces[flags & 1], points, (flags & 4) != 0, false, 32, 127);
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
                EndFrame();
            }
        } else {
            text.push_back(c);
        }
    }
    drawText();
    CheckPage(font);
    EndFrame();
    Text_SetFont(-1);
    Font_Init();
    return 0;
}
