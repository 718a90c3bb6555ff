/*
 * Decides which graphics builtins scripts can call, in what order they are registered and with how
 * many arguments. Fixed name lists give the order and the counts, while the providers of the
 * separate areas give the functions; the two are joined by name. The first lookup runs every
 * provider once and keeps the result in a shared map, which both registration and single-name
 * queries use afterwards. A listed name that no provider supplied is still registered, through
 * Function_AddStandIn. Two helpers at the end build the one-row arrays that builtins return.
 */
#include "graphics/graphics_builtins_lists.h"

#include <cstdarg>
#include <string>
#include <unordered_map>

#include "core/game_data.h"
#include "core/memory.h"
#include "graphics/draw_state.h"
#include "graphics/graphics.h"
#include "graphics/graphics_builtins.h"
#include "script/builtins.h"
#include "script/value.h"

namespace {
// The areas that implement graphics builtins. An area adds its provider here when it lands.
const GraphicsBuiltinProvider kProviders[] = {
    InitGraphicsWindowFunctions,
    DrawBuiltins_Provide,
    SurfaceBuiltins_Provide,
    TextureBuiltins_Provide,
    GPUBuiltins_Provide,
    MatrixBuiltins_Provide,
    Model3DBuiltins_Provide,
    PathBuiltins_Provide,
};

// Registered by InitGraphicsFunctions whatever the game's version. Entries go in from first to
// last, so moving one changes the registration order. The counts here are the ones that take
// effect, even where a provider states another: screen_save_part comes from its provider with 0
// and is registered with 5. A new builtin needs an entry in a list as well as in a provider, since
// a function that no list names is collected but never registered by Register.
const GraphicsBuiltinName kListA[] = {
    {"display_get_width", 0}, {"display_get_height", 0}, {"display_get_colordepth", 0},
    {"display_get_frequency", 0}, {"display_get_orientation", 0}, {"display_set_size", 2},
    {"display_set_colordepth", 1}, {"display_set_frequency", 1}, {"display_set_all", 4}, {"display_test_all", 4},
    {"display_reset", 1}, {"display_mouse_get_x", 0}, {"display_mouse_get_y", 0}, {"display_mouse_set", 2},
    {"draw_enable_drawevent", 1}, {"display_get_windows_vertex_buffer_method", 0},
    {"display_get_windows_alternate_sync", 0}, {"display_set_windows_vertex_buffer_method", 1},
    {"display_set_windows_alternate_sync", 1}, {"display_set_ui_visibility", 1},
    {"display_set_timing_method", 1}, {"display_get_timing_method", 0}, {"display_set_sleep_margin", 1},
    {"display_get_sleep_margin", 0}, {"window_set_visible", 1}, {"window_get_visible", 0},
    {"window_set_fullscreen", 1}, {"window_get_fullscreen", 0}, {"window_set_showborder", 1},
    {"window_get_showborder", 0}, {"window_set_showicons", 1}, {"window_get_showicons", 0},
    {"window_set_stayontop", 1}, {"window_get_stayontop", 0}, {"window_set_sizeable", 1},
    {"window_get_sizeable", 0}, {"window_set_caption", 1}, {"window_get_caption", 0}, {"window_set_cursor", 1},
    {"window_get_cursor", 0}, {"window_set_color", 1}, {"window_set_colour", 1}, {"window_get_color", 0},
    {"window_get_colour", 0}, {"window_set_min_width", 1}, {"window_set_max_width", 1},
    {"window_set_min_height", 1}, {"window_set_max_height", 1}, {"window_set_position", 2},
    {"window_set_size", 2}, {"window_set_rectangle", 4}, {"window_center", 0}, {"window_default", 0},
    {"window_get_x", 0}, {"window_get_y", 0}, {"window_get_width", 0}, {"window_get_height", 0},
    {"window_get_visible_rects", 4}, {"window_mouse_get_x", 0}, {"window_mouse_get_y", 0},
    {"window_mouse_set", 2}, {"window_view_mouse_get_x", 1}, {"window_view_mouse_get_y", 1},
    {"window_view_mouse_set", 3}, {"window_views_mouse_get_x", 0}, {"window_views_mouse_get_y", 0},
    {"window_views_mouse_set", 2}, {"screen_save", 1}, {"screen_save_part", 5}, {"draw_getpixel", 2},
    {"draw_getpixel_ext", 2}, {"draw_set_color", 1}, {"draw_set_colour", 1}, {"draw_set_alpha", 1},
    {"draw_get_color", 0}, {"draw_get_colour", 0}, {"draw_get_alpha", 0}, {"make_color", 3}, {"make_colour", 3},
    {"make_color_rgb", 3}, {"make_colour_rgb", 3}, {"make_color_hsv", 3}, {"make_colour_hsv", 3},
    {"color_get_red", 1}, {"colour_get_red", 1}, {"color_get_green", 1}, {"colour_get_green", 1},
    {"color_get_blue", 1}, {"colour_get_blue", 1}, {"color_get_hue", 1}, {"colour_get_hue", 1},
    {"color_get_saturation", 1}, {"colour_get_saturation", 1}, {"color_get_value", 1}, {"colour_get_value", 1},
    {"merge_color", 3}, {"merge_colour", 3}, {"draw_set_blend_mode", 1}, {"draw_set_blend_mode_ext", 2},
    {"draw_set_color_write_enable", 4}, {"draw_set_colour_write_enable", 4}, {"draw_set_alpha_test", 1},
    {"draw_set_alpha_test_ref_value", 1}, {"draw_get_alpha_test", 0}, {"draw_get_alpha_test_ref_value", 0},
    {"draw_clear", 1}, {"draw_clear_alpha", 2}, {"draw_point", 2}, {"draw_line", 4}, {"draw_line_width", 5},
    {"draw_rectangle", 5}, {"draw_roundrect", 5}, {"draw_roundrect_ext", 7}, {"draw_triangle", 7},
    {"draw_circle", 4}, {"draw_ellipse", 5}, {"draw_arrow", 5}, {"draw_button", 5}, {"draw_healthbar", 11},
    {"draw_path", 4}, {"draw_point_color", 3}, {"draw_point_colour", 3}, {"draw_line_color", 6},
    {"draw_line_colour", 6}, {"draw_line_width_color", 7}, {"draw_line_width_colour", 7},
    {"draw_rectangle_color", 9}, {"draw_rectangle_colour", 9}, {"draw_roundrect_color", 7},
    {"draw_roundrect_colour", 7}, {"draw_roundrect_color_ext", 9}, {"draw_roundrect_colour_ext", 9},
    {"draw_triangle_color", 10}, {"draw_triangle_colour", 10}, {"draw_circle_color", 6},
    {"draw_circle_colour", 6}, {"draw_ellipse_color", 7}, {"draw_ellipse_colour", 7},
    {"draw_get_circle_precision", 0}, {"draw_set_circle_precision", 1}, {"draw_primitive_begin", 1},
    {"draw_primitive_begin_texture", 2}, {"draw_primitive_end", 0}, {"draw_vertex", 2}, {"draw_vertex_color", 4},
    {"draw_vertex_colour", 4}, {"draw_vertex_texture", 4}, {"draw_vertex_texture_color", 6},
    {"draw_vertex_texture_colour", 6}, {"sprite_get_uvs", 2}, {"background_get_uvs", 2}, {"font_get_uvs", 2},
    {"sprite_get_texture", 2}, {"background_get_texture", 1}, {"font_get_texture", 1}, {"texture_exists", 1},
    {"texture_set_interpolation", 1}, {"texture_set_interpolation_ext", 2}, {"texture_set_blending", 1},
    {"texture_set_repeat", 1}, {"texture_set_repeat_ext", 2}, {"texture_get_width", 1},
    {"texture_get_height", 1}, {"texture_preload", 1}, {"texture_set_priority", 2}, {"texture_global_scale", 1},
    {"texture_get_uvs", 1}, {"draw_get_font", 0}, {"draw_set_font", 1}, {"draw_get_halign", 0},
    {"draw_set_halign", 1}, {"draw_get_valign", 0}, {"draw_set_valign", 1}, {"string_width", 1},
    {"string_height", 1}, {"string_width_ext", 3}, {"string_height_ext", 3}, {"draw_text", 3},
    {"draw_text_ext", 5}, {"draw_text_transformed", 6}, {"draw_text_ext_transformed", 8}, {"draw_text_color", 8},
    {"draw_text_colour", 8}, {"draw_text_transformed_color", 11}, {"draw_text_transformed_colour", 11},
    {"draw_text_ext_color", 10}, {"draw_text_ext_colour", 10}, {"draw_text_ext_transformed_color", 13},
    {"draw_text_ext_transformed_colour", 13}, {"collision_shape", 9}, {"draw_self", 0}, {"draw_sprite", 4},
    {"draw_shape", 11}, {"draw_shape_string", 10}, {"draw_sprite_ext", 9}, {"draw_sprite_pos", 11},
    {"draw_sprite_stretched", 6}, {"draw_sprite_stretched_ext", 8}, {"draw_sprite_part", 8},
    {"draw_sprite_part_ext", 12}, {"draw_sprite_general", 16}, {"draw_sprite_tiled", 4},
    {"draw_sprite_tiled_ext", 8}, {"draw_background", 3}, {"draw_background_ext", 8},
    {"draw_background_stretched", 5}, {"draw_background_stretched_ext", 7}, {"draw_background_part", 7},
    {"draw_background_part_ext", 11}, {"draw_background_general", 15}, {"draw_background_tiled", 3},
    {"draw_background_tiled_ext", 7}, {"shader_enable_corner_id", 1}, {"tile_get_x", 1}, {"tile_get_y", 1},
    {"tile_get_left", 1}, {"tile_get_top", 1}, {"tile_get_width", 1}, {"tile_get_height", 1},
    {"tile_get_depth", 1}, {"tile_get_visible", 1}, {"tile_get_xscale", 1}, {"tile_get_yscale", 1},
    {"tile_get_blend", 1}, {"tile_get_alpha", 1}, {"tile_get_background", 1}, {"tile_set_visible", 2},
    {"tile_set_background", 2}, {"tile_set_region", 5}, {"tile_set_position", 3}, {"tile_set_depth", 2},
    {"tile_set_scale", 3}, {"tile_set_blend", 2}, {"tile_set_alpha", 2}, {"tile_get_count", 0},
    {"tile_get_id", 1}, {"tile_get_ids", 0}, {"tile_get_ids_at_depth", 1}, {"tile_add", 8}, {"tile_exists", 1},
    {"tile_delete", 1}, {"tile_layer_hide", 1}, {"tile_layer_show", 1}, {"tile_layer_delete", 1},
    {"tile_layer_shift", 3}, {"tile_layer_find", 3}, {"tile_layer_delete_at", 3}, {"tile_layer_depth", 2},
    {"surface_create", 2}, {"surface_create_ext", 3}, {"surface_create_special", 3}, {"surface_resize", 3},
    {"surface_free", 1}, {"surface_exists", 1}, {"surface_get_width", 1}, {"surface_get_height", 1},
    {"surface_get_texture", 1}, {"surface_get_target", 0}, {"surface_set_target", 1},
    {"surface_get_target_ext", 1}, {"surface_set_target_ext", 2}, {"surface_reset_target", 0},
    {"surface_depth_disable", 1}, {"surface_get_depth_disable", 0}, {"draw_surface", 3}, {"draw_surface_ext", 8},
    {"draw_surface_stretched", 5}, {"draw_surface_stretched_ext", 7}, {"draw_surface_part", 7},
    {"draw_surface_part_ext", 11}, {"draw_surface_general", 15}, {"draw_surface_tiled", 3},
    {"draw_surface_tiled_ext", 7}, {"surface_save", 2}, {"surface_save_part", 6}, {"surface_getpixel", 3},
    {"surface_getpixel_ext", 3}, {"surface_copy", 4}, {"surface_copy_part", 8}, {"skeleton_animation_set", 1},
    {"skeleton_animation_get", 0}, {"skeleton_animation_mix", 3}, {"skeleton_animation_set_ext", 2},
    {"skeleton_animation_get_ext", 1}, {"skeleton_animation_get_duration", 1},
    {"skeleton_animation_get_frames", 1}, {"skeleton_animation_clear", 1}, {"skeleton_skin_set", 2},
    {"skeleton_skin_get", 2}, {"skeleton_attachment_set", 2}, {"skeleton_attachment_get", 2},
    {"skeleton_attachment_create", 8}, {"skeleton_attachment_create_colour", 10},
    {"skeleton_attachment_create_color", 10}, {"skeleton_collision_draw_set", 1}, {"skeleton_bone_data_get", 2},
    {"skeleton_bone_data_set", 2}, {"skeleton_bone_state_get", 2}, {"skeleton_bone_state_set", 2},
    {"draw_skeleton", 11}, {"draw_skeleton_time", 11}, {"draw_skeleton_instance", 11},
    {"draw_skeleton_collision", 9}, {"draw_enable_skeleton_blendmodes", 1},
    {"draw_get_enable_skeleton_blendmodes", 0}, {"skeleton_animation_list", 2}, {"skeleton_skin_list", 2},
    {"skeleton_bone_list", 2}, {"skeleton_slot_list", 2}, {"skeleton_slot_data", 2},
    {"skeleton_slot_data_instance", 1}, {"skeleton_slot_colour_set", 3}, {"skeleton_slot_color_set", 3},
    {"skeleton_slot_colour_get", 1}, {"skeleton_slot_color_get", 1}, {"skeleton_slot_alpha_get", 1},
    {"skeleton_animation_get_frame", 1}, {"skeleton_animation_set_frame", 2}, {"skeleton_get_minmax", 0},
    {"skeleton_get_num_bounds", 0}, {"skeleton_get_bounds", 1}, {"skeleton_find_slot", 3},
    {"draw_enable_swf_aa", 1}, {"draw_set_swf_aa_level", 1}, {"draw_get_swf_aa_level", 0},
};

// Registered first by InitGPUFunctions, and only while g_Version2 is false. A name that exists in
// this list alone, such as d3d_start or draw_enable_alphablend, is therefore not registered from
// here when g_Version2 is set.
const GraphicsBuiltinName kListB1[] = {
    {"d3d_start", 0}, {"d3d_end", 0}, {"d3d_set_perspective", 1}, {"d3d_set_hidden", 1}, {"d3d_set_depth", 1},
    {"d3d_set_shading", 1}, {"d3d_set_fog", 4}, {"d3d_set_culling", 1}, {"d3d_set_zwriteenable", 1},
    {"d3d_primitive_begin", 1}, {"d3d_primitive_begin_texture", 2}, {"d3d_primitive_end", 0}, {"d3d_vertex", 3},
    {"d3d_vertex_color", 5}, {"d3d_vertex_colour", 5}, {"d3d_vertex_texture", 5},
    {"d3d_vertex_texture_color", 7}, {"d3d_vertex_texture_colour", 7}, {"d3d_vertex_normal", 6},
    {"d3d_vertex_normal_color", 8}, {"d3d_vertex_normal_colour", 8}, {"d3d_vertex_normal_texture", 8},
    {"d3d_vertex_normal_texture_color", 10}, {"d3d_vertex_normal_texture_colour", 10}, {"d3d_draw_block", 9},
    {"d3d_draw_cylinder", 11}, {"d3d_draw_cone", 11}, {"d3d_draw_ellipsoid", 10}, {"d3d_draw_wall", 9},
    {"d3d_draw_floor", 9}, {"d3d_set_projection", 9}, {"d3d_set_projection_ext", 13},
    {"d3d_set_projection_ortho", 5}, {"d3d_set_projection_perspective", 5}, {"d3d_transform_set_identity", 0},
    {"d3d_transform_set_translation", 3}, {"d3d_transform_set_scaling", 3}, {"d3d_transform_set_rotation_x", 1},
    {"d3d_transform_set_rotation_y", 1}, {"d3d_transform_set_rotation_z", 1},
    {"d3d_transform_set_rotation_axis", 4}, {"d3d_transform_add_translation", 3},
    {"d3d_transform_add_scaling", 3}, {"d3d_transform_add_rotation_x", 1}, {"d3d_transform_add_rotation_y", 1},
    {"d3d_transform_add_rotation_z", 1}, {"d3d_transform_add_rotation_axis", 4},
    {"d3d_transform_stack_clear", 0}, {"d3d_transform_stack_empty", 0}, {"d3d_transform_stack_push", 0},
    {"d3d_transform_stack_pop", 0}, {"d3d_transform_stack_top", 0}, {"d3d_transform_stack_discard", 0},
    {"d3d_transform_vertex", 3}, {"d3d_model_create", 0}, {"d3d_model_destroy", 1}, {"d3d_model_clear", 1},
    {"d3d_model_load", 2}, {"d3d_model_save", 2}, {"d3d_model_load_buffer", 2}, {"d3d_model_save_buffer", 2},
    {"d3d_model_draw", 5}, {"d3d_model_primitive_begin", 2}, {"d3d_model_primitive_end", 1},
    {"d3d_model_vertex", 4}, {"d3d_model_vertex_color", 6}, {"d3d_model_vertex_colour", 6},
    {"d3d_model_vertex_texture", 6}, {"d3d_model_vertex_texture_color", 8},
    {"d3d_model_vertex_texture_colour", 8}, {"d3d_model_vertex_normal", 7}, {"d3d_model_vertex_normal_color", 9},
    {"d3d_model_vertex_normal_colour", 9}, {"d3d_model_vertex_normal_texture", 9},
    {"d3d_model_vertex_normal_texture_color", 11}, {"d3d_model_vertex_normal_texture_colour", 11},
    {"d3d_model_block", 9}, {"d3d_model_cylinder", 11}, {"d3d_model_cone", 11}, {"d3d_model_ellipsoid", 10},
    {"d3d_model_wall", 9}, {"d3d_model_floor", 9}, {"d3d_light_define_ambient", 1},
    {"d3d_light_define_direction", 5}, {"d3d_light_define_point", 6}, {"d3d_light_enable", 2},
    {"d3d_set_lighting", 1}, {"Wexo_EnableAlphaBlend", 1}, {"draw_enable_alphablend", 1},
};

// Shared by both kinds of game: it follows kListB1 when g_Version2 is false and comes ahead of
// kListB3 when it is true.
const GraphicsBuiltinName kListB2[] = {
    {"matrix_get", 1}, {"matrix_set", 2}, {"matrix_build_identity", 0}, {"matrix_build", 9},
    {"matrix_build_lookat", 9}, {"matrix_build_projection_ortho", 4}, {"matrix_build_projection_perspective", 4},
    {"matrix_build_projection_perspective_fov", 4}, {"matrix_multiply", 2}, {"matrix_transform_vertex", 4},
    {"frustum_build", 0}, {"frustum_test_sphere", 4}, {"draw_texture_flush", 0}, {"draw_flush", 0},
};

// Takes the place of kListB1 when g_Version2 is true. The light setters appear in both under
// different prefixes but with equal counts, for example 6 for d3d_light_define_point and for
// draw_light_define_point. Counts of -1 are passed to registration unchanged, so code that reads a
// list must expect negative values.
const GraphicsBuiltinName kListB3[] = {
    {"matrix_stack_push", 0}, {"matrix_stack_pop", 0}, {"matrix_stack_set", 1}, {"matrix_stack_clear", 0},
    {"matrix_stack_top", 0}, {"matrix_stack_is_empty", 0}, {"gpu_set_blendenable", 1},
    {"gpu_set_ztestenable", 1}, {"gpu_set_zfunc", 1}, {"gpu_set_zwriteenable", 1}, {"gpu_set_fog", -1},
    {"gpu_set_cullmode", 1}, {"gpu_set_blendmode", 1}, {"gpu_set_blendmode_ext", -1},
    {"gpu_set_blendmode_ext_sepalpha", -1}, {"gpu_set_colorwriteenable", -1}, {"gpu_set_colourwriteenable", -1},
    {"gpu_set_alphatestenable", 1}, {"gpu_set_alphatestref", 1}, {"gpu_set_alphatestfunc", 1},
    {"gpu_set_texfilter", 1}, {"gpu_set_texfilter_ext", 2}, {"gpu_set_texrepeat", 1},
    {"gpu_set_texrepeat_ext", 2}, {"gpu_set_tex_filter", 1}, {"gpu_set_tex_filter_ext", 2},
    {"gpu_set_tex_repeat", 1}, {"gpu_set_tex_repeat_ext", 2}, {"gpu_set_tex_mip_filter", 1},
    {"gpu_set_tex_mip_filter_ext", 2}, {"gpu_set_tex_mip_bias", 1}, {"gpu_set_tex_mip_bias_ext", 2},
    {"gpu_set_tex_min_mip", 1}, {"gpu_set_tex_min_mip_ext", 2}, {"gpu_set_tex_max_mip", 1},
    {"gpu_set_tex_max_mip_ext", 2}, {"gpu_set_tex_max_aniso", 1}, {"gpu_set_tex_max_aniso_ext", 2},
    {"gpu_set_tex_mip_enable", 1}, {"gpu_set_tex_mip_enable_ext", 2}, {"gpu_get_blendenable", 0},
    {"gpu_get_ztestenable", 0}, {"gpu_get_zfunc", 0}, {"gpu_get_zwriteenable", 0}, {"gpu_get_fog", 0},
    {"gpu_get_cullmode", 0}, {"gpu_get_blendmode", 0}, {"gpu_get_blendmode_ext", 0},
    {"gpu_get_blendmode_ext_sepalpha", 0}, {"gpu_get_blendmode_src", 0}, {"gpu_get_blendmode_dest", 0},
    {"gpu_get_blendmode_srcalpha", 0}, {"gpu_get_blendmode_destalpha", 0}, {"gpu_get_colorwriteenable", 0},
    {"gpu_get_colourwriteenable", 0}, {"gpu_get_alphatestenable", 0}, {"gpu_get_alphatestref", 0},
    {"gpu_get_alphatestfunc", 0}, {"gpu_get_texfilter", 0}, {"gpu_get_texfilter_ext", 1},
    {"gpu_get_texrepeat", 0}, {"gpu_get_texrepeat_ext", 1}, {"gpu_get_tex_filter", 0},
    {"gpu_get_tex_filter_ext", 1}, {"gpu_get_tex_repeat", 0}, {"gpu_get_tex_repeat_ext", 1},
    {"gpu_get_tex_mip_filter", 0}, {"gpu_get_tex_mip_filter_ext", 1}, {"gpu_get_tex_mip_bias", 0},
    {"gpu_get_tex_mip_bias_ext", 1}, {"gpu_get_tex_min_mip", 0}, {"gpu_get_tex_min_mip_ext", 1},
    {"gpu_get_tex_max_mip", 0}, {"gpu_get_tex_max_mip_ext", 1}, {"gpu_get_tex_max_aniso", 0},
    {"gpu_get_tex_max_aniso_ext", 1}, {"gpu_get_tex_mip_enable", 0}, {"gpu_get_tex_mip_enable_ext", 1},
    {"gpu_push_state", 0}, {"gpu_pop_state", 0}, {"gpu_get_state", 0}, {"gpu_set_state", 1},
    {"draw_light_define_ambient", 1}, {"draw_light_define_direction", 5}, {"draw_light_define_point", 6},
    {"draw_light_enable", 2}, {"draw_set_lighting", 1}, {"draw_light_get_ambient", 0}, {"draw_light_get", 1},
    {"draw_get_lighting", 0},
};

// Null until the first lookup, then the one map from name to function, kept from there on. Go
// through Provided() instead of reading this directly, since only that function fills it; Collect
// is the exception, as it runs while the map is being filled.
std::unordered_map<std::string, BuiltinFunction>* g_Provided = nullptr;

// Has the adder's signature so that it can be handed to the providers in place of real
// registration. It drops the argument count and the deprecated flag, as the lists supply the
// counts. The signature has no room for a context pointer, which is why the map it writes to is a
// global.
void Collect(const char* name, BuiltinFunction function, int, bool) {
    // A null name or function is skipped, so such an entry counts as not provided. emplace does
    // not overwrite: if two providers supply the same name, the one earlier in kProviders wins.
    if (name && function) g_Provided->emplace(name, function);
}

// Builds the map on the first call and returns the same one on later calls. Providers are not
// asked again, so whatever they would supply afterwards goes unnoticed.
const std::unordered_map<std::string, BuiltinFunction>& Provided() {
    if (!g_Provided) {
        // The pointer must be set before the loop, because Collect writes through it as soon as
        // the first provider runs.
        g_Provided = new std::unordered_map<std::string, BuiltinFunction>();
        for (GraphicsBuiltinProvider provider : kProviders) provider(Collect);
    }
    return *g_Provided;
}

// Walks the list, not the map, because an unordered_map has no dependable order and the
// registration order matters. Each name gets either its provided function or Function_AddStandIn,
// so it is registered in both cases and the entries after it keep their places. Both branches pass
// the count from the list.
void Register(const GraphicsBuiltinName* list, int count) {
    const auto& provided = Provided();
    for (int i = 0; i < count; ++i) {
        auto it = provided.find(list[i].name);
        if (it != provided.end()) Function_Add(list[i].name, it->second, list[i].argc);
        else Function_AddStandIn(list[i].name, list[i].argc);
    }
}

// Takes the array by reference so that the compiler supplies its length. Handing it a plain
// pointer, such as the list parameter of Register, does not compile, so a wrong length cannot slip
// in that way.
template <size_t N>
constexpr int CountOf(const GraphicsBuiltinName (&)[N]) { return (int)N; }
}  // namespace

// Gives read access to a list without registering anything. The table is static, so the caller
// must not free it, and count must point to a real int because it is written on every path.
const GraphicsBuiltinName* GraphicsBuiltins_List(GraphicsBuiltinList list, int* count) {
    switch (list) {
        case GRAPHICS_LIST_A: *count = CountOf(kListA); return kListA;
        case GRAPHICS_LIST_B1: *count = CountOf(kListB1); return kListB1;
        case GRAPHICS_LIST_B2: *count = CountOf(kListB2); return kListB2;
        case GRAPHICS_LIST_B3: *count = CountOf(kListB3); return kListB3;
    }
    *count = 0;
    // Reached when list is none of the four enumerators, for example after a cast from a number.
    // The count is 0 by then, so a loop over the result simply does not run.
    return nullptr;
}

// Tells whether a name has an implementation; null means that none was collected. It does not look
// at the lists, so a function can be found here although the running version does not register its
// name. The first call may be the one that runs all the providers.
BuiltinFunction GraphicsBuiltins_Provided(const char* name) {
    // A std::string must not be built from a null pointer, so a null name is replaced before the
    // lookup.
    auto it = Provided().find(name ? name : "");
    return it == Provided().end() ? nullptr : it->second;
}

// Resets the draw state and installs the surface services before any of the names goes in, so both
// are ready by the time a script can call a builtin. Calling it again would also reset the draw
// state again.
void InitGraphicsFunctions() {
    Draw_ResetState();
    SurfaceBuiltins_InstallServices();
    Register(kListA, CountOf(kListA));
}

// Chooses the lists by version: B1 then B2 when g_Version2 is false, B2 then B3 when it is true.
// The flag is read right here, so it must have its final value before this call; changing it later
// does not swap the names already registered.
void InitGPUFunctions() {
    if (!g_Version2) Register(kListB1, CountOf(kListB1));
    Register(kListB2, CountOf(kListB2));
    if (g_Version2) Register(kListB3, CountOf(kListB3));
}

// Makes result a new array of one row holding count reals. The variable arguments have no type
// checking: each must be a double, so write 1.0 and not 1, and there must be at least count of
// them. A call with count 3 and 0.5, 1.0, 2.0 gives the elements 0.5, 1.0, 2.0 at indices 0 to 2.
void Array_CreateReal(RValue& result, int count, ...) {
    RValue_SetNewArray(&result);
    // The row is filled in directly through the array that RValue_SetNewArray has just made.
    // F_WindowGetVisibleRects goes through RefArray_SetValue for each element instead; here the
    // length is known beforehand, so one allocation covers all the items.
    RefArray* a = result.arr;
    a->rows = (RefArrayRow*)MemoryManager_Alloc(sizeof(RefArrayRow), __FILE__, __LINE__, true);
    a->rowCount = 1;
    // A count of zero or less ends here with the single row in place and no item storage
    // requested. That also keeps a negative count away from the cast to size_t below, which would
    // turn it into an enormous size.
    if (count <= 0) return;
    a->rows[0].items = (RValue*)MemoryManager_Alloc(sizeof(RValue) * (size_t)count, __FILE__, __LINE__, true);
    a->rows[0].length = count;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) a->rows[0].items[i] = RValue_Real(va_arg(args, double));
    va_end(args);
}

void Array_CreateMixed(RValue& result, int count, ...) {
    RValue_SetNewArray(&result);
    RefArray* a = result.arr;
    a->rows = (RefArrayRow*)MemoryManager_Alloc(sizeof(RefArrayRow), __FILE__, __LINE__, true);
    a->rowCount = 1;
    if (count <= 0) return;
    a->rows[0].items = (RValue*)MemoryManager_Alloc(sizeof(RValue) * (size_t)count, __FILE__, __LINE__, true);
    a->rows[0].length = count;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) {
        // Both halves are read for every element, used or not, because skipping one would put all
        // later reads out of step. A string therefore still needs a double after it, and a number
        // needs a null pointer before it; a bare 0 is an int and does not match the type read
        // here.
        const char* text = va_arg(args, const char*);
        double number = va_arg(args, double);
        RValue& item = a->rows[0].items[i];
        // The element first becomes a real, which is its final form when text is null. Otherwise
        // the string replaces it and the number has no effect. An empty string is not a null
        // pointer, so it gives a string element.
        item = RValue_Real(number);
        if (text) RValue_InitString(&item, text);
    }
    va_end(args);
}
