// font_get_uvs and font_get_texture.
#include "assets/font.h"
#include "assets/font_private.h"
#include "assets/sprite_builtin_args.h"
#include "core/runtime_error.h"
#include "graphics/texture.h"

// Looks up a font by index and returns either the rectangle its picture fills on its texture page,
// as left, top, right and bottom fractions, or a pointer to its texture entry. When no font is
// found, both functions report an error and return without writing the result.
void Font_BuiltinGetUVs(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    BuiltinArgs<1> a(argc, args);
    CFontTZ* font = Font_Get(Arg_GetInt32(a, 0));
    if (!font) {
        RuntimeError_Report("trying to get texture from non-existing font", false);
        return;
    }
    // The full 0 to 1 range stands when the font has no page entry or its page has no usable size.
    double uvs[4] = {0, 0, 1, 1};
    if (const TexturePageEntry* e = font->pageEntry) {
        const TextureEntry* page = GR_Texture_GetEntry(e->texture);
        if (page && page->width > 0 && page->height > 0) {
            double w = page->width, h = page->height;
            uvs[0] = e->sourceX / w;
            uvs[1] = e->sourceY / h;
            // On a page 256 wide, sourceX 64 and targetWidth 32 give 0.25 to 0.375.
            uvs[2] = (e->sourceX + e->targetWidth) / w;
            uvs[3] = (e->sourceY + e->targetHeight) / h;
        }
    }
    Result_SetRealArray(result, uvs, 4);
}

void Font_BuiltinGetTexture(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    BuiltinArgs<1> a(argc, args);
    CFontTZ* font = Font_Get(Arg_GetInt32(a, 0));
    if (!font) {
        RuntimeError_Report("trying to get texture from non-existing font", false);
        return;
    }
    RValue_Clear(&result);
    GlyphPage_Blank(font);
    result = RValue_Ptr((void*)font->GetTextureEntry());
}
