// The background drawing and texture builtins. In version-2 games a background index names a
// sprite, drawn at frame 0.
#include "assets/background.h"
#include "assets/layers.h"
#include "assets/layers_builtin_args.h"
#include "assets/sprite.h"
#include "core/room.h"
#include "graphics/draw_state.h"
#include "graphics/texture.h"
#include "script/builtins.h"

// Fills eight values: left, top, right and bottom as fractions of the page, the offset of the
// stored part within the full picture in x and y, and the stored share of the full width and
// height. The starting values describe an untrimmed picture that fills its texture.
void Background_GetUVs(const CBackground* b, double* out) {
    const double own[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    for (int i = 0; i < 8; ++i) out[i] = own[i];
    const TexturePageEntry* e = b->entry;
    // A run-time background has its texture to itself, so the starting values already fit it. They
    // also stay when there is no entry or the page is not found.
    if (!e || (b->entryOwned && b->texture >= 0)) return;
    TextureEntry* page = GR_Texture_GetEntry(e->texture);
    if (!page) return;
    double tw = page->inverseWidth, th = page->inverseHeight;
    // With an inverseWidth of 1/1024, a sourceX of 256 gives 0.25.
    out[0] = e->sourceX * tw;
    out[1] = e->sourceY * th;
    out[2] = (e->sourceX + e->targetWidth) * tw;
    out[3] = (e->sourceY + e->targetHeight) * th;
    out[4] = e->targetX;
    out[5] = e->targetY;
    // A stored width of 50 in a full width of 100 gives 0.5; a full width of zero gives 0 instead
    // of a division by zero.
    out[6] = e->boundingWidth ? (double)e->sourceWidth / e->boundingWidth : 0;
    out[7] = e->boundingHeight ? (double)e->sourceHeight / e->boundingHeight : 0;
}

namespace {
constexpr uint32_t WHITE = 0xFFFFFF;

// The background or (version 2) sprite of argument 0; reported when neither exists.
struct Target {
    // At most one of the two is set, depending on the game version, so the builtins test each
    // pointer in turn and draw nothing when both are null.
    CBackground* background = nullptr;
    CSprite* sprite = nullptr;
    explicit operator bool() const { return background || sprite; }
};

// The error is reported here, once for all drawing builtins, and the empty target is still
// returned. Callers must have checked the argument count first, because argument 0 is read without
// a test.
Target TargetArg(const RValue* args) {
    Target t;
    int index = Arg_GetInt32(args, 0);
    if (g_Version2) t.sprite = Sprite_Get(index); else t.background = Background_Get(index);
    if (!t) RuntimeError_Report("Trying to draw non-existing background.", false);
    return t;
}

float F(const RValue* args, int n) { return Arg_GetFloat(args, n); }
// Keeps the low 24 bits, so anything in the top byte is dropped: -1 becomes 0xFFFFFF.
uint32_t C(const RValue* args, int n) { return (uint32_t)Arg_GetInt32(args, n) & 0xFFFFFF; }
// Without a current room the size is 0, which leaves the tiled builtins an empty region instead of
// a null access.
float RoomW() { return Run_Room ? (float)Run_Room->width : 0.0f; }
float RoomH() { return Run_Room ? (float)Run_Room->height : 0.0f; }

// Short calls read undefined values, which the argument readers refuse, instead of running past.
bool Enough(int argc, int n) {
    if (argc >= n) return true;
    RuntimeError_Report("Trying to draw non-existing background.", false);
    return false;
}

LAYER_BUILTIN(F_DrawBackground) {
    if (!Enough(argc, 3)) return;
    Target t = TargetArg(args);
    if (t.sprite) t.sprite->DrawSimple(0, F(args, 1), F(args, 2));
    else if (t.background) t.background->DrawSimple(F(args, 1), F(args, 2));
}

// After the index come the position, the two scales, the angle in degrees, the colour and the
// alpha.
LAYER_BUILTIN(F_DrawBackgroundExt) {
    if (!Enough(argc, 8)) return;
    Target t = TargetArg(args);
    if (t.sprite) t.sprite->Draw(0, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6), F(args, 7));
    else if (t.background)
        t.background->DrawExt(F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6), F(args, 7));
}

LAYER_BUILTIN(F_DrawBackgroundStretched) {
    if (!Enough(argc, 5)) return;
    Target t = TargetArg(args);
    // This form has no colour or alpha argument, so it draws untinted with the current drawing
    // alpha. Arguments 3 and 4 are the wanted size, not scales.
    if (t.sprite) t.sprite->DrawStretched(0, F(args, 1), F(args, 2), F(args, 3), F(args, 4), WHITE, Draw_GetAlpha());
    else if (t.background)
        t.background->DrawStretched(F(args, 1), F(args, 2), F(args, 3), F(args, 4), WHITE, Draw_GetAlpha());
}

LAYER_BUILTIN(F_DrawBackgroundStretchedExt) {
    if (!Enough(argc, 7)) return;
    Target t = TargetArg(args);
    if (t.sprite) t.sprite->DrawStretched(0, F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), F(args, 6));
    else if (t.background)
        t.background->DrawStretched(F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), F(args, 6));
}

// Arguments 1 to 4 are the left, top, width and height of the part within the picture, and 5 and 6
// the place to draw it, at its natural scale.
LAYER_BUILTIN(F_DrawBackgroundPart) {
    if (!Enough(argc, 7)) return;
    Target t = TargetArg(args);
    if (t.sprite)
        t.sprite->DrawPart(0, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), 1, 1, WHITE,
                           Draw_GetAlpha());
    else if (t.background)
        t.background->DrawPart(F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), 1, 1, WHITE,
                               Draw_GetAlpha());
}

LAYER_BUILTIN(F_DrawBackgroundPartExt) {
    if (!Enough(argc, 11)) return;
    Target t = TargetArg(args);
    if (t.sprite)
        t.sprite->DrawPart(0, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                           F(args, 8), C(args, 9), F(args, 10));
    else if (t.background)
        t.background->DrawPart(F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                               F(args, 8), C(args, 9), F(args, 10));
}

// Arguments 1 to 4 choose the part, 5 and 6 the position, 7 and 8 the scales, 9 the angle, 10 to
// 13 the four colours and 14 the alpha.
LAYER_BUILTIN(F_DrawBackgroundGeneral) {
    if (!Enough(argc, 15)) return;
    Target t = TargetArg(args);
    if (t.sprite)
        t.sprite->DrawGeneral(0, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                              F(args, 8), F(args, 9), C(args, 10), C(args, 11), C(args, 12), C(args, 13), F(args, 14));
    else if (t.background)
        t.background->DrawGeneral(F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                                  F(args, 8), F(args, 9), C(args, 10), C(args, 11), C(args, 12), C(args, 13),
                                  F(args, 14));
}

// Repeats the picture in both directions from the given position, with the current room's size as
// the region.
LAYER_BUILTIN(F_DrawBackgroundTiled) {
    if (!Enough(argc, 3)) return;
    Target t = TargetArg(args);
    if (t.sprite)
        t.sprite->DrawTiled(0, F(args, 1), F(args, 2), 1, 1, true, true, 0, 0, RoomW(), RoomH(), WHITE, Draw_GetAlpha());
    else if (t.background)
        t.background->DrawTiled(F(args, 1), F(args, 2), 1, 1, true, true, 0, 0, RoomW(), RoomH(), WHITE,
                                Draw_GetAlpha());
}

LAYER_BUILTIN(F_DrawBackgroundTiledExt) {
    if (!Enough(argc, 7)) return;
    Target t = TargetArg(args);
    if (t.sprite)
        t.sprite->DrawTiled(0, F(args, 1), F(args, 2), F(args, 3), F(args, 4), true, true, 0, 0, RoomW(), RoomH(),
                            C(args, 5), F(args, 6));
    else if (t.background)
        t.background->DrawTiled(F(args, 1), F(args, 2), F(args, 3), F(args, 4), true, true, 0, 0, RoomW(), RoomH(),
                                C(args, 5), F(args, 6));
}

LAYER_BUILTIN(F_BackgroundGetTexture) {
    // The result is -1 from the start, so the early return below needs no result of its own.
    RValue_SetReal(&result, -1);
    const CBackground* b = argc > 0 ? Background_Get(Arg_GetInt32(args, 0)) : nullptr;
    if (!b) {
        RuntimeError_Report("Trying to get texture from non-existing background.", false);
        return;
    }
    // The plain assignment that follows does not release what the result held, so it is freed
    // first.
    RValue_Free(&result);
    // The pointer holds either the address of a page entry or a texture id cast to the same type,
    // so it must not be followed without telling the two apart.
    result = RValue_Ptr((void*)b->GetTexture());
}

LAYER_BUILTIN(F_BackgroundGetUVs) {
    RValue_SetReal(&result, -1);
    const CBackground* b = argc > 0 ? Background_Get(Arg_GetInt32(args, 0)) : nullptr;
    if (!b) {
        RuntimeError_Report("Trying to get texture from non-existing background.", false);
        return;
    }
    double uvs[8];
    Background_GetUVs(b, uvs);
    // On success the -1 gives way to an array of the eight values, in the order Background_GetUVs
    // wrote them.
    Layer_ResultArray(result, uvs, 8);
}
}  // namespace

// Listed among the graphics builtins: these take over the places held for them there.
void Background_RegisterFunctions() {
    Function_Add("background_get_uvs", F_BackgroundGetUVs, 2);
    Function_Add("background_get_texture", F_BackgroundGetTexture, 1);
    // For the drawing builtins the last number counts the arguments with the index included and
    // equals the count each one passes to Enough, so the two must change together.
    Function_Add("draw_background", F_DrawBackground, 3);
    Function_Add("draw_background_ext", F_DrawBackgroundExt, 8);
    Function_Add("draw_background_stretched", F_DrawBackgroundStretched, 5);
    Function_Add("draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7);
    Function_Add("draw_background_part", F_DrawBackgroundPart, 7);
    Function_Add("draw_background_part_ext", F_DrawBackgroundPartExt, 11);
    Function_Add("draw_background_general", F_DrawBackgroundGeneral, 15);
    Function_Add("draw_background_tiled", F_DrawBackgroundTiled, 3);
    Function_Add("draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7);
}
