// The shader builtins: selection, uniform and sampler lookups, uniform writes, and the texture
// stage and texel-size builtins that go with them.
#include <climits>
#include <cstdio>
#include <vector>

#include "core/runtime_error.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/draw_quads.h"
#include "graphics/shader.h"
#include "graphics/texture.h"
#include "script/builtin_table.h"
#include "script/code.h"

namespace {
// The gate in front of the lookups and the compiled test: an id outside the table is reported here
// and false returned, so the caller leaves the result it set beforehand.
bool KnownShader(int id) {
    if (Shader_Exists(id)) return true;
    RuntimeError_Report("Illegal shader handle", false);
    return false;
}

// The numbers of an array's first row; false (reported) for a value that is not an array or an
// array with nothing in its first row.
bool ArrayValues(const RValue& v, std::vector<double>* out) {
    // The kind is tested before arr is touched, and a null arr is refused along with values of
    // other kinds.
    if (v.Kind() != VALUE_ARRAY || !v.arr) {
        RuntimeError_Report("Illegal argument type", false);
        return false;
    }
    if (v.arr->rowCount < 1 || v.arr->rows[0].length < 1) {
        RuntimeError_Report("Illegal array count", false);
        return false;
    }
    // Only row 0 is read; further rows of a two-dimensional array are ignored. Values are
    // appended, so the caller passes an empty vector.
    const RefArrayRow& row = v.arr->rows[0];
    for (int i = 0; i < row.length; ++i) out->push_back(RValue_ToReal(&row.items[i]));
    return true;
}

// Every uniform builtin runs this first. Draws queued earlier belong to the old shader and uniform
// values, so they go out before anything changes. Then the pending shader is made current, because
// the writes go to the current shader and a handle the script looked up belongs to the one it last
// selected.
void BeforeWrite() {
    GR_Batch_Flush();
    if (Shader_IsDirty()) Shader_ApplyPending();
}

// A texture value: a texture id, -1 for none, or a page-entry handle. -2 when it names nothing.
int TextureOf(intptr_t value) {
    if (value == -1) return -1;
    if (value >= 0 && value <= INT_MAX && GR_Texture_Exists((int)value)) return (int)value;
    // Numbers up to the table count, negative ones included, are too small to be handles and never
    // reach the handle lookup. With a count of 20, a freed id 5 ends here as -2.
    if (value <= TextureTable_Count()) return -2;
    const TexturePageEntry* e = PageEntry_FromHandle(value);
    return e && GR_Texture_Exists(e->texture) ? e->texture : -2;
}

void F_ShaderSet(BuiltinArgs& a) { Shader_Set(a.Int(0)); }

void F_ShaderGetName(BuiltinArgs& a) {
    int id = a.Int(0);
    // An id outside the table raises an error naming the index, where the lookups below only
    // report one.
    if (id < 0 || id >= Shader_Count()) {
        Runtime_RaiseError("Illegal shader index %d", id);
        return;
    }
    const char* name = Shader_GetName(id);
    a.SetString(name ? name : "");
}

void F_ShaderReset(BuiltinArgs&) { Direct_shader_reset(); }
// The pending id, not the current one: the two can differ until Shader_ApplyPending has run.
void F_ShaderCurrent(BuiltinArgs& a) { a.SetReal(Shader_PendingId()); }

void F_ShaderGetUniform(BuiltinArgs& a) {
    // The -1 set first stands when the id is refused, so a script sees the same answer for an
    // unknown shader and an absent name.
    a.SetReal(-1);
    if (KnownShader(a.Int(0))) a.SetReal(Shader_GetUniform(a.Int(0), a.Str(1)));
}

void F_ShaderGetSamplerIndex(BuiltinArgs& a) {
    a.SetReal(-1);
    if (KnownShader(a.Int(0))) a.SetReal(Shader_GetSamplerIndex(a.Int(0), a.Str(1)));
}

// How many values follow the handle, held to 0..4 to fit the callers' arrays: argc 3 gives 2, argc
// 1 gives 0 and argc 7 gives 4.
int ValueCount(const BuiltinArgs& a) {
    int n = a.argc - 1;
    return n < 0 ? 0 : n > 4 ? 4 : n;
}

void F_SetUniformI(BuiltinArgs& a) {
    BeforeWrite();
    // All four slots are filled whatever argc is; the count passed along says how many of them
    // matter.
    double v[4] = {a.Real(1), a.Real(2), a.Real(3), a.Real(4)};
    Shader_SetUniformI(a.Int(0), ValueCount(a), v);
}

void F_SetUniformF(BuiltinArgs& a) {
    BeforeWrite();
    // The direct body takes the handle as its first number and counts it in argc, hence the + 1: a
    // handle with two values passes a count of 3.
    double v[5] = {(double)a.Int(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4)};
    Direct_shader_set_uniform_f(ValueCount(a) + 1, v);
}

void F_SetUniformIArray(BuiltinArgs& a) {
    BeforeWrite();
    std::vector<double> values;
    if (!ArrayValues(a.Value(1), &values)) return;
    std::vector<int32_t> ints;
    // Converting a double that does not fit an int32_t is undefined, so the range is tested first.
    // 3.9 becomes 3 and 3e9 becomes 0; NaN fails both comparisons and becomes 0 too.
    for (double d : values) ints.push_back(d > -2147483648.0 && d < 2147483648.0 ? (int32_t)d : 0);
    Shader_SetUniformInts(a.Int(0), (int)ints.size(), ints.data());
}

void F_SetUniformFArray(BuiltinArgs& a) {
    BeforeWrite();
    std::vector<double> values;
    // A refused array leaves the uniform as it was, though the batch has already been flushed.
    if (!ArrayValues(a.Value(1), &values)) return;
    std::vector<float> floats(values.begin(), values.end());
    Shader_SetUniformFloats(a.Int(0), (int)floats.size(), floats.data());
}

void F_SetUniformMatrix(BuiltinArgs& a) {
    BeforeWrite();
    // Writes the world matrix as it is at this call; a later change to it does not reach the
    // uniform.
    float world[16];
    GR_GetMatrix(MATRIX_WORLD, world);
    Shader_SetUniformMatrices(a.Int(0), 1, world);
}

void F_SetUniformMatrixArray(BuiltinArgs& a) {
    BeforeWrite();
    std::vector<double> values;
    if (!ArrayValues(a.Value(1), &values)) return;
    if (values.size() < 16) {
        RuntimeError_Report("Illegal array count", false);
        return;
    }
    // Only whole matrices are written: 40 values make 2 matrices from the first 32, and the last 8
    // are dropped.
    size_t count = values.size() / 16;
    std::vector<float> floats(values.begin(), values.begin() + (long)(count * 16));
    Shader_SetUniformMatrices(a.Int(0), (int)count, floats.data());
}

void F_ShaderIsCompiled(BuiltinArgs& a) {
    a.SetReal(0);
    // A shader counts as compiled when it has no error text; a refused id keeps the 0.
    if (KnownShader(a.Int(0))) a.SetReal(Shader_GetError(a.Int(0), nullptr) ? 0 : 1);
}

void F_ShadersAreSupported(BuiltinArgs& a) { a.SetReal(1); }

void F_TextureSetStage(BuiltinArgs& a) {
    int slot = a.Int(0);
    int texture = TextureOf((intptr_t)a.Ptr(1));
    // A value that names no texture leaves the slot as it was, while -1 goes on and clears it with
    // a null handle.
    if (texture == -2 || slot < 0 || slot >= 8) return;
    // Queued draws still expect the texture the slot holds now, so they are drawn before it is
    // replaced.
    GR_Batch_Flush();
    GR_SetTexture(slot, texture < 0 ? nullptr : GR_Texture_GetHandle(texture));
}

// The size of one texel in texture coordinates: a side of 256 gives 0.00390625. With no texture or
// no positive side the answer is 1.0, which also avoids a division by zero.
void TexelSize(BuiltinArgs& a, bool width) {
    int texture = TextureOf((intptr_t)a.Ptr(0));
    DeviceTexture* t = texture >= 0 ? GR_Texture_GetHandle(texture) : nullptr;
    int side = t ? (width ? t->width : t->height) : 0;
    a.SetReal(side > 0 ? 1.0 / side : 1.0);
}
void F_TexelWidth(BuiltinArgs& a) { TexelSize(a, true); }
void F_TexelHeight(BuiltinArgs& a) { TexelSize(a, false); }

// The two rows with a count of -1 are the ones whose bodies go by argc through ValueCount.
const BuiltinRow kRows[] = {
    BUILTIN_ROW("shader_set", 1, "i", F_ShaderSet),
    BUILTIN_ROW("shader_get_name", 1, "i", F_ShaderGetName),
    BUILTIN_ROW("shader_reset", 1, "", F_ShaderReset),
    BUILTIN_ROW("shader_current", 0, "", F_ShaderCurrent),
    BUILTIN_ROW("shader_get_uniform", 2, "is", F_ShaderGetUniform),
    BUILTIN_ROW("shader_get_sampler_index", 2, "is", F_ShaderGetSamplerIndex),
    BUILTIN_ROW("shader_set_uniform_i", -1, "i|rrrr", F_SetUniformI),
    BUILTIN_ROW("shader_set_uniform_i_array", 2, "iv", F_SetUniformIArray),
    BUILTIN_ROW("shader_set_uniform_f", -1, "i|rrrr", F_SetUniformF),
    BUILTIN_ROW("shader_set_uniform_f_array", 2, "iv", F_SetUniformFArray),
    BUILTIN_ROW("shader_set_uniform_matrix", 1, "i", F_SetUniformMatrix),
    BUILTIN_ROW("shader_set_uniform_matrix_array", 2, "iv", F_SetUniformMatrixArray),
    BUILTIN_ROW("shader_is_compiled", 1, "i", F_ShaderIsCompiled),
    BUILTIN_ROW("shaders_are_supported", 0, "", F_ShadersAreSupported),
    BUILTIN_ROW("texture_set_stage", 2, "ip", F_TextureSetStage),
    BUILTIN_ROW("texture_get_texel_width", 1, "p", F_TexelWidth),
    BUILTIN_ROW("texture_get_texel_height", 1, "p", F_TexelHeight),
};
}  // namespace

void InitShaderFunctions() { Builtin_RegisterTable(kRows); }
