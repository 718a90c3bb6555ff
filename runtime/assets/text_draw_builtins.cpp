// The text builtins: draw_text and its kin, string_width and string_height, and the font and
// alignment setters of the draw state.
#include "assets/sprite_builtin_args.h"
#include "assets/text_draw.h"
#include "script/builtins.h"

namespace {
// Carries script calls for the font, the alignments, text measuring and text drawing over to the
// Text_ functions. InitTextDrawFunctions binds the script names; a call then reads its arguments
// by position, fills in -1 for the separation and width that the short forms lack, and hands over.
// The getters and the measuring functions put a number in result, while the setters and the
// drawing functions leave result as it came. The font and the alignments live behind the Text_
// calls, so nothing is kept here between calls.
void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }

SPRITE_BUILTIN(F_DrawGetFont) { SetReal(result, Text_GetFont()); }
SPRITE_BUILTIN(F_DrawSetFont) {
    BuiltinArgs<1> a(argc, args);
    Text_SetFont(Arg_GetInt32(a, 0));
}
SPRITE_BUILTIN(F_DrawGetHAlign) { SetReal(result, Text_GetHAlign()); }
SPRITE_BUILTIN(F_DrawSetHAlign) {
    BuiltinArgs<1> a(argc, args);
    Text_SetHAlign(Arg_GetInt32(a, 0));
}
SPRITE_BUILTIN(F_DrawGetVAlign) { SetReal(result, Text_GetVAlign()); }
SPRITE_BUILTIN(F_DrawSetVAlign) {
    BuiltinArgs<1> a(argc, args);
    Text_SetVAlign(Arg_GetInt32(a, 0));
}

// With -1 as the width there is no wrapping, so the result is the widest of the lines that the
// text's own line breaks make.
SPRITE_BUILTIN(F_StringWidth) {
    BuiltinArgs<1> a(argc, args);
    SetReal(result, Text_GetWidth(Arg_GetString(a, 0), -1, -1));
}
// The separation of -1 is the one draw_text passes too, so the height measured here goes with what
// draw_text draws.
SPRITE_BUILTIN(F_StringHeight) {
    BuiltinArgs<1> a(argc, args);
    SetReal(result, Text_GetHeight(Arg_GetString(a, 0), -1, -1));
}
// Argument 1 has no effect on a width but keeps its place, so the wrapping limit is argument 2
// here as in string_height_ext.
SPRITE_BUILTIN(F_StringWidthExt) {
    BuiltinArgs<3> a(argc, args);
    SetReal(result, Text_GetWidth(Arg_GetString(a, 0), Arg_GetInt32(a, 1), Arg_GetInt32(a, 2)));
}
SPRITE_BUILTIN(F_StringHeightExt) {
    BuiltinArgs<3> a(argc, args);
    SetReal(result, Text_GetHeight(Arg_GetString(a, 0), Arg_GetInt32(a, 1), Arg_GetInt32(a, 2)));
}

// The text is read with Arg_GetAnyText here and in the other drawing functions, but with
// Arg_GetString in the measuring ones. Mind the difference when copying a line from one group to
// the other.
SPRITE_BUILTIN(F_DrawText) {
    BuiltinArgs<3> a(argc, args);
    Text_Draw(Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetAnyText(a, 2), -1, -1);
}
SPRITE_BUILTIN(F_DrawTextExt) {
    BuiltinArgs<5> a(argc, args);
    Text_Draw(Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetAnyText(a, 2), Arg_GetInt32(a, 3), Arg_GetInt32(a, 4));
}
SPRITE_BUILTIN(F_DrawTextTransformed) {
    BuiltinArgs<6> a(argc, args);
    Text_DrawTransformed(Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetAnyText(a, 2), -1, -1, Arg_GetFloat(a, 3),
                         Arg_GetFloat(a, 4), Arg_GetFloat(a, 5));
}
// Separation and width come right after the text, so the scales and the angle move from arguments
// 3, 4 and 5 to 5, 6 and 7.
SPRITE_BUILTIN(F_DrawTextExtTransformed) {
    BuiltinArgs<8> a(argc, args);
    Text_DrawTransformed(Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetAnyText(a, 2), Arg_GetInt32(a, 3),
                         Arg_GetInt32(a, 4), Arg_GetFloat(a, 5), Arg_GetFloat(a, 6), Arg_GetFloat(a, 7));
}
SPRITE_BUILTIN(F_DrawTextColour) {
    BuiltinArgs<8> a(argc, args);
    Text_DrawColour(Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetAnyText(a, 2), -1, -1, Arg_GetColour(a, 3),
                    Arg_GetColour(a, 4), Arg_GetColour(a, 5), Arg_GetColour(a, 6), Arg_GetFloat(a, 7));
}
SPRITE_BUILTIN(F_DrawTextExtColour) {
    BuiltinArgs<10> a(argc, args);
    Text_DrawColour(Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetAnyText(a, 2), Arg_GetInt32(a, 3),
                    Arg_GetInt32(a, 4), Arg_GetColour(a, 5), Arg_GetColour(a, 6), Arg_GetColour(a, 7),
                    Arg_GetColour(a, 8), Arg_GetFloat(a, 9));
}
SPRITE_BUILTIN(F_DrawTextTransformedColour) {
    BuiltinArgs<11> a(argc, args);
    Text_DrawTransformedColour(Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetAnyText(a, 2), -1, -1,
                               Arg_GetFloat(a, 3), Arg_GetFloat(a, 4), Arg_GetFloat(a, 5), Arg_GetColour(a, 6),
                               Arg_GetColour(a, 7), Arg_GetColour(a, 8), Arg_GetColour(a, 9), Arg_GetFloat(a, 10));
}
// The longest argument list: place 0 and 1, text 2, separation and width 3 and 4, scales and angle
// 5 to 7, colours 8 to 11, alpha 12.
SPRITE_BUILTIN(F_DrawTextExtTransformedColour) {
    BuiltinArgs<13> a(argc, args);
    Text_DrawTransformedColour(Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetAnyText(a, 2), Arg_GetInt32(a, 3),
                               Arg_GetInt32(a, 4), Arg_GetFloat(a, 5), Arg_GetFloat(a, 6), Arg_GetFloat(a, 7),
                               Arg_GetColour(a, 8), Arg_GetColour(a, 9), Arg_GetColour(a, 10), Arg_GetColour(a, 11),
                               Arg_GetFloat(a, 12));
}
}  // namespace

// The last number is the argument count. It equals the BuiltinArgs size in each function that has
// one, and the bodies index up to that count minus one, so change both together. The color and
// colour spellings share one function.
void InitTextDrawFunctions() {
    Function_Add("draw_get_font", F_DrawGetFont, 0);
    Function_Add("draw_set_font", F_DrawSetFont, 1);
    Function_Add("draw_get_halign", F_DrawGetHAlign, 0);
    Function_Add("draw_set_halign", F_DrawSetHAlign, 1);
    Function_Add("draw_get_valign", F_DrawGetVAlign, 0);
    Function_Add("draw_set_valign", F_DrawSetVAlign, 1);
    Function_Add("string_width", F_StringWidth, 1);
    Function_Add("string_height", F_StringHeight, 1);
    Function_Add("string_width_ext", F_StringWidthExt, 3);
    Function_Add("string_height_ext", F_StringHeightExt, 3);
    Function_Add("draw_text", F_DrawText, 3);
    Function_Add("draw_text_ext", F_DrawTextExt, 5);
    Function_Add("draw_text_transformed", F_DrawTextTransformed, 6);
    Function_Add("draw_text_ext_transformed", F_DrawTextExtTransformed, 8);
    Function_Add("draw_text_color", F_DrawTextColour, 8);
    Function_Add("draw_text_colour", F_DrawTextColour, 8);
    Function_Add("draw_text_transformed_color", F_DrawTextTransformedColour, 11);
    Function_Add("draw_text_transformed_colour", F_DrawTextTransformedColour, 11);
    Function_Add("draw_text_ext_color", F_DrawTextExtColour, 10);
    Function_Add("draw_text_ext_colour", F_DrawTextExtColour, 10);
    Function_Add("draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13);
    Function_Add("draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13);
}
