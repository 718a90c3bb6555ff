// The picture shown for a few frames while the game loads: "splash.png" beside the game, or the
// built-in picture the header asks for.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/runner.h"
#include "core/timing.h"
#include "graphics/batch.h"
#include "graphics/draw_quads.h"
#include "graphics/frame.h"
#include "graphics/graphics.h"
#include "graphics/texture.h"
#include "platform/window.h"

namespace {

// Each call of Runner_ShowSplash that has a picture runs this many passes, so the count shown is
// either 0 or 5.
constexpr int kSplashFrames = 5;
constexpr int kBuiltinWidth = 1024, kBuiltinHeight = 768;

int g_builtinTexture = -1;     // kept for the whole process once made
bool g_firstSplashDraw = true; // the process's first draw does not wait
int g_framesShown = 0;

// Appends the file to out in chunks of up to 64 KiB and does not clear out first. An empty file
// gives false just as a missing one does, so the caller falls back the same way.
bool ReadFile(const std::string& path, std::vector<unsigned char>* out) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) out->insert(out->end(), chunk, chunk + n);
    fclose(f);
    return !out->empty();
}

// The built-in picture is a black frame; a small texture stands for its 1024x768.
int BuiltinTexture() {
    // The kept handle is tested again because the texture may have been freed since. In that case,
    // or when an earlier creation failed, a new one is made.
    if (g_builtinTexture >= 0 && GR_Texture_Exists(g_builtinTexture)) return g_builtinTexture;
    uint32_t pixels[4 * 3];
    std::fill(std::begin(pixels), std::end(pixels), 0xff000000u);
    g_builtinTexture = GR_Texture_Create(4, 3, pixels, sizeof pixels);
    return g_builtinTexture;
}

// A 1024x768 picture in a 1280x720 client area gets scale min(1.25, 0.9375) = 0.9375, so it is
// drawn 960x720 with 160 pixels free on each side. topFraction crops the texture's rows, and h /
// texH stretches the remaining rows to the same height.
void DrawSplash(int texture, float pictureW, float pictureH, float topFraction) {
    int winW = Window_GetClientWidth(), winH = Window_GetClientHeight();
    if (winW <= 0 || winH <= 0) {
        winW = g_Header.windowWidth;
        winH = g_Header.windowHeight;
    }
    if (winW <= 0 || winH <= 0) return;
    View_SetOrthoProjection(0, 0, (float)winW, (float)winH, 0);
    // Letter-boxed: the whole picture fits and keeps its aspect.
    float scale = std::min((float)winW / pictureW, (float)winH / pictureH);
    float w = pictureW * scale, h = pictureH * scale;
    TextureEntry* e = GR_Texture_GetEntry(texture);
    if (!e || e->width <= 0 || e->height <= 0) return;
    float texH = (float)e->height * topFraction;
    GR_Texture_DrawPart(texture, 0, 0, (float)e->width, texH, ((float)winW - w) / 2, ((float)winH - h) / 2,
                        w / (float)e->width, h / texH, 0, 0xffffffu, 1.0f);
    // The wait falls between the draw and Graphics_EndFrame. Over five frames the first splash
    // asks for 4 * 0.5 = 2 seconds and a later one in the same process for 2.5.
    if (!g_firstSplashDraw) Timing_Sleep(500000);
    g_firstSplashDraw = false;
}

bool BuiltinSplash() {
    return g_Header.splashMode == 1 || g_Header.splashMode == 4 || (g_Header.flags & HEADER_BUILTIN_SPLASH);
}

}  // namespace

int Runner_SplashFramesShown() { return g_framesShown; }

void Runner_ShowSplash() {
    // Reset before the headless return, so a run without a splash reports 0 and not the count of
    // an earlier one.
    g_framesShown = 0;
    if (Runner_IsHeadless()) return;
    std::string dir = Runner_GetGameDirectory();
    int texture = -1;
    float pictureW = kBuiltinWidth, pictureH = kBuiltinHeight, topFraction = 1.0f;
    std::vector<unsigned char> png;
    bool own = false;
    if (ReadFile(dir + "splash.png", &png)) {
        texture = GR_Texture_CreateFromData(png.data(), (uint32_t)png.size());
        if (TextureEntry* e = texture >= 0 ? GR_Texture_GetEntry(texture) : nullptr) {
            pictureW = e->width;
            pictureH = e->height;
            own = true;
        } else {
            texture = -1;   // not a picture the loader reads: the header's own choice decides
        }
    }
    if (texture < 0) {
        if (!BuiltinSplash()) return;
        texture = BuiltinTexture();
        if (texture < 0) return;
        if (g_Header.splashMode == 1 || g_Header.splashMode == 4) topFraction = 0.75f;
    }
    // Interpolation is forced on for the splash frames only; the previous setting is put back
    // after the loop.
    bool interpolation = GR_GetTextureInterpolation();
    GR_SetTextureInterpolation(true);
    for (int i = 0; i < kSplashFrames; ++i) {
        Graphics_BeginFrame();
        GR_D3D_ClearTargets(0xff000000u, 1.0f, 0, 3);
        DrawSplash(texture, pictureW, pictureH, topFraction);
        Graphics_EndFrame(true);
        Platform_ProcessMessages();
        GR_Batch_Flush();
        ++g_framesShown;
    }
    GR_SetTextureInterpolation(interpolation);
    if (own) GR_Texture_Free(texture);
}
