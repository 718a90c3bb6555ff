// The outline shader (shader 1) around whatever is drawn while it is set: text in the regular
// font of the current variant, or a surface. The uniform handles live in the instance that draws,
// so it calls outline_init once before its first start.
#include "game_code.h"

using namespace tsl;

namespace {

const int kOutlineShader = 1;

// The uniforms every start sets, from the texture being drawn and the caller's arguments: the
// accuracy defaults to 16 directions and the tolerance to 0. The third argument only holds the
// place of the two after it.
void SetOutline(Inst& self, const Args& args, const Value& texture) {
    Value thickness = args[0], colour = args[1];
    b::shader_set_uniform_f(self[v::uni_size], b::texture_get_texel_width(texture), b::texture_get_texel_height(texture));
    b::shader_set_uniform_f(self[v::uni_thick], thickness);
    b::shader_set_uniform_f(self[v::uni_color], b::colour_get_red(colour) / 255, b::colour_get_green(colour) / 255,
                            b::colour_get_blue(colour) / 255);
    Value accuracy = args.Count() > 3 ? Value(args[3]) : Value(16);
    b::shader_set_uniform_f(self[v::uni_acc], accuracy);
    Value tolerance = args.Count() > 4 ? Value(args[4]) : Value(0);
    b::shader_set_uniform_f(self[v::uni_tol], tolerance);
}

}  // namespace

TSL_SCRIPT(outline_init) {
    self[v::uni_size] = b::shader_get_uniform(kOutlineShader, "size");
    self[v::uni_thick] = b::shader_get_uniform(kOutlineShader, "thick");
    self[v::uni_color] = b::shader_get_uniform(kOutlineShader, "oColor");
    self[v::uni_acc] = b::shader_get_uniform(kOutlineShader, "accuracy");
    self[v::uni_tol] = b::shader_get_uniform(kOutlineShader, "tol");
    self[v::uni_uvs] = b::shader_get_uniform(kOutlineShader, "uvs");
    return 0;
}

TSL_SCRIPT(outline_start) {
    b::shader_set(kOutlineShader);
    Value font = global[g::fnt][global[g::fntid]];
    SetOutline(self, args, b::font_get_texture(font));
    Value uvs = b::font_get_uvs(font);
    b::shader_set_uniform_f(self[v::uni_uvs], uvs[0], uvs[1], uvs[2], uvs[3]);
    return 0;
}

TSL_SCRIPT(outline_start_surface) {
    b::shader_set(kOutlineShader);
    SetOutline(self, args, b::surface_get_texture(args[2]));
    // A surface fills its texture.
    b::shader_set_uniform_f(self[v::uni_uvs], 0, 0, 1, 1);
    return 0;
}

TSL_SCRIPT(outline_end) {
    b::shader_reset();
    return 0;
}
