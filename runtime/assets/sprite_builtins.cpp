// The sprite drawing builtins and the registration of every builtin of this area, in their fixed
// order: texture queries, text, sprite drawing, skeletons.
#include "assets/sprite_builtins.h"

#include <cmath>
#include <cstdio>

#include "assets/font.h"
#include "assets/skeleton_stub.h"
#include "assets/sprite.h"
#include "assets/sprite_builtin_args.h"
#include "assets/text_draw.h"
#include "core/room.h"
#include "core/runtime_error.h"
#include "graphics/draw_state.h"
#include "graphics/texture.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"

namespace {
// The colour for builtins that take none from the script; their alpha is then Draw_GetAlpha(),
// read at the moment of the call.
constexpr uint32_t WHITE = 0xFFFFFF;

// The floor of the instance's image index inside the int range (NaN gives 0).
int FlooredImageIndex(const CInstance* inst) {
    // Floors instead of truncating, so 2.9 gives 2 but -0.5 gives -1. Without an instance the
    // index is 0.
    double v = inst ? std::floor((double)inst->image_index) : 0.0;
    // Written as a negated comparison so that NaN, which fails every comparison, lands here too:
    // it is not below 0 either and becomes 0, while minus infinity becomes INT32_MIN.
    if (!(v > -2147483648.0)) return v < 0 ? INT32_MIN : 0;
    // The upper bound is tested before the cast because converting a double outside the int range
    // is undefined in C++.
    return v < 2147483647.0 ? (int)v : INT32_MAX;
}

// Sub-image and sprite of the first two arguments; a negative sub-image is the instance's own
// frame. False (reported) when the sprite does not exist.
bool Sprite_CheckDrawArgs(CInstance* self, const RValue* args, CSprite** sprite, int* subimg) {
    *subimg = Arg_GetInt32(args, 1);
    // The result can still be negative, since an image index of -0.5 floors to -1, so whoever
    // receives it must wrap it into the frame count.
    if (*subimg < 0) *subimg = FlooredImageIndex(self);
    *sprite = Sprite_Get(Arg_GetInt32(args, 0));
    // On false the sprite pointer is null, so callers must stop before they use it.
    if (*sprite) return true;
    RuntimeError_Report("Trying to draw non-existing sprite.", false);
    return false;
}

// The kind refusals of the builtins that only draw bitmap sprites.
bool RefuseKind(const CSprite* s, const char* builtin) {
    // Dereferences the sprite, so it may only run once the sprite is known to exist. True means
    // refused and reported, and the caller returns without drawing.
    if (s->kind == SPRITE_VECTOR) {
        char text[128];
        snprintf(text, sizeof text, "%s: not supported for vector sprites", builtin);
        RuntimeError_Report(text, false);
        return true;
    }
    if (s->kind == SPRITE_SKELETON) {
        char text[128];
        snprintf(text, sizeof text, "%s: not supported for skeleton based sprites", builtin);
        RuntimeError_Report(text, false);
        return true;
    }
    // Any kind other than the two above passes as a bitmap sprite.
    return false;
}

// Run_Room can be null; the tiled draws then get a region of zero size.
float RoomWidth() { return Run_Room ? (float)Run_Room->width : 0.0f; }
float RoomHeight() { return Run_Room ? (float)Run_Room->height : 0.0f; }

SPRITE_BUILTIN(F_DrawSelf) { Direct_draw_self(self); }

SPRITE_BUILTIN(F_DrawSprite) {
    BuiltinArgs<4> a(argc, args);
    CSprite* s;
    int subimg;
    // Positions are read only after the check has passed, so a missing sprite is reported before a
    // wrong type in the coordinates is.
    if (Sprite_CheckDrawArgs(self, a, &s, &subimg)) s->DrawSimple(subimg, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3));
}

SPRITE_BUILTIN(F_DrawSpriteExt) {
    BuiltinArgs<9> a(argc, args);
    CSprite* s;
    int subimg;
    // Draw takes a fractional frame, but the sub-image was already read as an integer or floored,
    // so only whole frames are asked for here.
    if (Sprite_CheckDrawArgs(self, a, &s, &subimg))
        s->Draw((float)subimg, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3), Arg_GetFloat(a, 4), Arg_GetFloat(a, 5),
                Arg_GetFloat(a, 6), Arg_GetColour(a, 7), Arg_GetFloat(a, 8));
}

SPRITE_BUILTIN(F_DrawSpriteStretched) {
    BuiltinArgs<6> a(argc, args);
    CSprite* s;
    int subimg;
    if (Sprite_CheckDrawArgs(self, a, &s, &subimg))
        s->DrawStretched(subimg, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3), Arg_GetFloat(a, 4), Arg_GetFloat(a, 5), WHITE,
                         Draw_GetAlpha());
}

SPRITE_BUILTIN(F_DrawSpriteStretchedExt) {
    BuiltinArgs<8> a(argc, args);
    CSprite* s;
    int subimg;
    if (Sprite_CheckDrawArgs(self, a, &s, &subimg))
        s->DrawStretched(subimg, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3), Arg_GetFloat(a, 4), Arg_GetFloat(a, 5),
                         Arg_GetColour(a, 6), Arg_GetFloat(a, 7));
}

SPRITE_BUILTIN(F_DrawSpritePart) {
    BuiltinArgs<8> a(argc, args);
    CSprite* s;
    int subimg;
    // The order of the two tests matters: the short circuit keeps RefuseKind from being called
    // with a null sprite.
    if (!Sprite_CheckDrawArgs(self, a, &s, &subimg) || RefuseKind(s, "draw_sprite_part")) return;
    // Values 2 to 5 are the rectangle inside the frame and 6 and 7 the place it is drawn at, with
    // both scales fixed at 1.
    s->DrawPart(subimg, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3), Arg_GetFloat(a, 4), Arg_GetFloat(a, 5),
                Arg_GetFloat(a, 6), Arg_GetFloat(a, 7), 1, 1, WHITE, Draw_GetAlpha());
}

SPRITE_BUILTIN(F_DrawSpritePartExt) {
    BuiltinArgs<12> a(argc, args);
    CSprite* s;
    int subimg;
    if (!Sprite_CheckDrawArgs(self, a, &s, &subimg) || RefuseKind(s, "draw_sprite_part_ext")) return;
    s->DrawPart(subimg, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3), Arg_GetFloat(a, 4), Arg_GetFloat(a, 5),
                Arg_GetFloat(a, 6), Arg_GetFloat(a, 7), Arg_GetFloat(a, 8), Arg_GetFloat(a, 9), Arg_GetColour(a, 10),
                Arg_GetFloat(a, 11));
}

SPRITE_BUILTIN(F_DrawSpriteGeneral) {
    BuiltinArgs<16> a(argc, args);
    CSprite* s;
    int subimg;
    if (!Sprite_CheckDrawArgs(self, a, &s, &subimg) || RefuseKind(s, "draw_sprite_general")) return;
    // Value 10 is the angle, and 11 to 14 are the corner colours in DrawGeneral's order: top-left,
    // top-right, bottom-right, bottom-left.
    s->DrawGeneral(subimg, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3), Arg_GetFloat(a, 4), Arg_GetFloat(a, 5),
                   Arg_GetFloat(a, 6), Arg_GetFloat(a, 7), Arg_GetFloat(a, 8), Arg_GetFloat(a, 9), Arg_GetFloat(a, 10),
                   Arg_GetColour(a, 11), Arg_GetColour(a, 12), Arg_GetColour(a, 13), Arg_GetColour(a, 14),
                   Arg_GetFloat(a, 15));
}

SPRITE_BUILTIN(F_DrawSpritePos) {
    BuiltinArgs<11> a(argc, args);
    CSprite* s = Sprite_Get(Arg_GetInt32(a, 0));
    // Unlike the other drawing builtins, a negative sub-image is not replaced by the instance's
    // own frame but handed on as it is, where the wrap applies: -1 of a sprite with 4 frames means
    // frame 3.
    int subimg = Arg_GetInt32(a, 1);
    if (!s) {
        RuntimeError_Report("Trying to draw non-existing sprite.", false);
        return;
    }
    if (RefuseKind(s, "draw_sprite_pos")) return;
    s->DrawPos(subimg, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3), Arg_GetFloat(a, 4), Arg_GetFloat(a, 5),
               Arg_GetFloat(a, 6), Arg_GetFloat(a, 7), Arg_GetFloat(a, 8), Arg_GetFloat(a, 9), 0xFFFFFFFFu,
               Arg_GetFloat(a, 10));
}

SPRITE_BUILTIN(F_DrawSpriteTiled) {
    BuiltinArgs<4> a(argc, args);
    CSprite* s;
    int subimg;
    // The region to fill starts at the room's origin and has the room's size, whatever the view
    // shows.
    if (Sprite_CheckDrawArgs(self, a, &s, &subimg))
        s->DrawTiled(subimg, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3), 1, 1, true, true, 0, 0, RoomWidth(), RoomHeight(),
                     WHITE, Draw_GetAlpha());
}

SPRITE_BUILTIN(F_DrawSpriteTiledExt) {
    BuiltinArgs<8> a(argc, args);
    CSprite* s;
    int subimg;
    if (Sprite_CheckDrawArgs(self, a, &s, &subimg))
        s->DrawTiled(subimg, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3), Arg_GetFloat(a, 4), Arg_GetFloat(a, 5), true, true,
                     0, 0, RoomWidth(), RoomHeight(), Arg_GetColour(a, 6), Arg_GetFloat(a, 7));
}

// The sprite and frame of sprite_get_uvs and sprite_get_texture; null (reported) when missing.
CSprite* TextureQuerySprite(CInstance* self, const RValue* args, int* subimg) {
    *subimg = Arg_GetInt32(args, 1);
    if (*subimg < 0) *subimg = FlooredImageIndex(self);
    CSprite* s = Sprite_Get(Arg_GetInt32(args, 0));
    if (!s) RuntimeError_Report("Trying to get texture from non-existing sprite.", false);
    return s;
}

SPRITE_BUILTIN(F_SpriteGetUVs) {
    BuiltinArgs<2> a(argc, args);
    int subimg;
    CSprite* s = TextureQuerySprite(self, a, &subimg);
    if (!s) return;
    if (s->kind != SPRITE_BITMAP) {
        RuntimeError_Report("sprite_get_uvs: not supported for vector sprites", false);
        return;
    }
    // The answer when no page entry can be read: the whole texture, no trimmed offset and full
    // size ratios. The order is left, top, right, bottom, x offset, y offset, width ratio, height
    // ratio.
    double uvs[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    // A sprite without frames (a web load still under way) answers as one without page entries;
    // a sprite made at run time answers from the entries of its own, as far as it has them.
    if (s->frameCount > 0 && s->frames) {
        // The remainder keeps the sign of the sub-image, hence the correction: with 4 frames, 6
        // gives 2, and -1 gives -1 and then 3.
        int frame = subimg % s->frameCount;
        if (frame < 0) frame += s->frameCount;
        // A sprite with entries of its own can have fewer of them than frames, so the array is
        // bounded by that count: with 4 frames and 2 entries, frame 3 reads nothing and keeps the
        // defaults.
        int entries = s->framesOwned ? s->ownedEntryCount : s->frameCount;
        const TexturePageEntry* e = frame < entries ? s->frames[frame] : nullptr;
        const TextureEntry* page = e ? GR_Texture_GetEntry(e->texture) : nullptr;
        // The size test keeps the divisions below from dividing by zero.
        if (page && page->width > 0 && page->height > 0) {
            // On a page 1024 wide, an entry at sourceX 256 with a targetWidth of 64 gives 0.25 for
            // the left side and 320 / 1024 = 0.3125 for the right.
            float iw = 1.0f / (float)page->width, ih = 1.0f / (float)page->height;
            uvs[0] = (float)e->sourceX * iw;
            uvs[1] = (float)e->sourceY * ih;
            uvs[2] = (float)(e->sourceX + e->targetWidth) * iw;
            uvs[3] = (float)(e->sourceY + e->targetHeight) * ih;
            uvs[4] = e->targetX;
            uvs[5] = e->targetY;
            // The share of the untrimmed frame that the stored picture covers: 48 of 64 pixels
            // gives 0.75. A bounding size of 0 gives 1 instead of a division by zero.
            uvs[6] = e->boundingWidth ? (double)e->sourceWidth / (double)e->boundingWidth : 1.0;
            uvs[7] = e->boundingHeight ? (double)e->sourceHeight / (double)e->boundingHeight : 1.0;
        }
    }
    Result_SetRealArray(result, uvs, 8);
}

SPRITE_BUILTIN(F_SpriteGetTexture) {
    BuiltinArgs<2> a(argc, args);
    int subimg;
    CSprite* s = TextureQuerySprite(self, a, &subimg);
    if (!s) return;
    if (s->kind == SPRITE_VECTOR) {
        RuntimeError_Report("sprite_get_texture: not supported for vector sprites", false);
        // The refusal answers with the real number -1, whereas the normal path below answers with
        // a pointer value.
        RValue_SetReal(&result, -1);
        return;
    }
    if (s->kind == SPRITE_SKELETON) {
        RuntimeError_Report("sprite_get_texture: not supported for skeleton based sprites", false);
        RValue_SetReal(&result, -1);
        return;
    }
    RValue_Clear(&result);
    // The integer from GetFrameTexture travels as a pointer value, though it may be an entry's
    // address, a texture id or -1. Readers must tell these apart before following it.
    result = RValue_Ptr((void*)s->GetFrameTexture(subimg));
}

// The vector-shape builtins: no sprite here has shapes, so they test false and draw nothing.
bool ShapeSpriteExists(const RValue* args) {
    if (Sprite_Exists(Arg_GetInt32(args, 0))) return true;
    RuntimeError_Report("Trying to draw non-existing sprite.", false);
    return false;
}

SPRITE_BUILTIN(F_CollisionShape) {
    BuiltinArgs<9> a(argc, args);
    bool exists = ShapeSpriteExists(a);
    // The values are read and dropped only for the type errors the readers raise; a missing sprite
    // skips even that.
    for (int i = 1; exists && i < 9; ++i) Arg_GetReal(a, i);
    RValue_Clear(&result);
    result = RValue_Bool(false);
}

SPRITE_BUILTIN(F_DrawShape) {
    BuiltinArgs<11> a(argc, args);
    if (!ShapeSpriteExists(a)) return;
    for (int i = 1; i < 11; ++i) Arg_GetReal(a, i);
    // The alpha is read as a twelfth value only when the caller passes one.
    if (argc > 11) Arg_GetReal(args, 11);
}

SPRITE_BUILTIN(F_DrawShapeString) {
    BuiltinArgs<10> a(argc, args);
    if (!ShapeSpriteExists(a)) return;
    Arg_GetInt32(a, 1);
    Arg_GetString(a, 2);
    for (int i = 3; i < 10; ++i) Arg_GetReal(a, i);
}
}  // namespace

void Result_SetRealArray(RValue& result, const double* values, int count) {
    // A count of 0 leaves the new array empty.
    RValue_SetNewArray(&result);
    for (int i = 0; i < count; ++i) {
        RValue item = RValue_Real(values[i]);
        RefArray_SetValue(&result, &item, i);
    }
}

const char* Arg_GetAnyText(const RValue* args, int n) {
    // A text is its own text: only other values are written out, into the buffer.
    if (args[n].Kind() == VALUE_STRING) {
        // This text is not the shared buffer, so later calls do not overwrite it. A null text
        // becomes an empty string, so the caller gets a readable pointer.
        const char* text = RValue_GetText(&args[n]);
        return text ? text : "";
    }
    // The one buffer serves every call: the text of a value that is not a string lasts only until
    // the next such call, so a caller needing two at once must copy the first.
    static char* buffer = nullptr;
    static int32_t capacity = 0;
    if (!buffer) {
        capacity = 1024;
        buffer = (char*)Code_Alloc((size_t)capacity);
    }
    // Writing starts at the front each time, so the new text replaces the last one instead of
    // following it, and the terminator leaves an empty text if nothing is written.
    char* cursor = buffer;
    *cursor = 0;
    // The buffer and its capacity go in by address, so the writer can replace them with larger
    // ones and the statics keep up.
    RValue_ToText(&cursor, &buffer, &capacity, &args[n]);
    // Read again after the call, because the buffer may have moved; the cursor is no substitute,
    // as it may have advanced.
    return buffer;
}

void InitSpriteDrawFunctions() {
    // For the builtins defined above that pad their arguments, the last number equals the size
    // given to BuiltinArgs, such as 9 for draw_sprite_ext; change both together.
    Function_Add("sprite_get_uvs", F_SpriteGetUVs, 2);
    Function_Add("font_get_uvs", Font_BuiltinGetUVs, 2);
    Function_Add("sprite_get_texture", F_SpriteGetTexture, 2);
    Function_Add("font_get_texture", Font_BuiltinGetTexture, 1);
    // Registers its own group at this point, so moving the call would shift the place of
    // everything registered after it.
    InitTextDrawFunctions();
    Function_Add("collision_shape", F_CollisionShape, 9);
    Function_Add("draw_self", F_DrawSelf, 0);
    Function_Add("draw_sprite", F_DrawSprite, 4);
    Function_Add("draw_shape", F_DrawShape, 11);
    Function_Add("draw_shape_string", F_DrawShapeString, 10);
    Function_Add("draw_sprite_ext", F_DrawSpriteExt, 9);
    Function_Add("draw_sprite_pos", F_DrawSpritePos, 11);
    Function_Add("draw_sprite_stretched", F_DrawSpriteStretched, 6);
    Function_Add("draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8);
    Function_Add("draw_sprite_part", F_DrawSpritePart, 8);
    Function_Add("draw_sprite_part_ext", F_DrawSpritePartExt, 12);
    Function_Add("draw_sprite_general", F_DrawSpriteGeneral, 16);
    Function_Add("draw_sprite_tiled", F_DrawSpriteTiled, 4);
    Function_Add("draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8);
    InitSkeletonFunctions();
}
