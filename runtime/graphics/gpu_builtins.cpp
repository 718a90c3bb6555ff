// The gpu_* builtins over the GPU state cache, the flush builtins and the alpha-blend switch.
// Changes go into the cache only and reach the device at the next batch flush.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "core/console.h"
#include "core/runtime_error.h"
#include "data/data.h"
#include "data/ds_map.h"
#include "graphics/batch.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_builtins_args.h"
#include "graphics/graphics_builtins_lists.h"
#include "graphics/texture.h"
#include "net/debug_messages.h"

namespace {
// Tells how a state's raw 32 bits turn into a script number and back. The cache calls used here
// take uint32_t, so a float state travels as its bit pattern.
enum ValueKind { KIND_INT, KIND_BOOL, KIND_FLOAT };

void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }
// The callers do not count on this to end the call: they set their result beforehand and write no
// state after reporting.
void Report(const char* text) { RuntimeError_Report(text, false); }

// Copies the bits with memcpy, because reading a uint32_t through a float pointer would break the
// aliasing rules. 0x3F800000 becomes 1.0.
float BitsFloat(uint32_t u) {
    float f;
    memcpy(&f, &u, 4);
    return f;
}
uint32_t FloatBits(float f) {
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}

// KIND_INT reads the bits as unsigned, so a state stored from -1 comes back as 4294967295.
// KIND_BOOL folds any nonzero value to 1.
double AsNumber(uint32_t raw, ValueKind kind) {
    switch (kind) {
        case KIND_BOOL: return raw ? 1.0 : 0.0;
        case KIND_FLOAT: return (double)BitsFloat(raw);
        default: return (double)raw;
    }
}

// ---- Render states, one by one ----

struct RenderGetter {
    const char* name;
    int state;
    ValueKind kind;
    const char* message;
};

// A row's position is the template argument of its builtin, and the table size drives the
// registration, so a new row needs no other code. The KIND_BOOL rows hide the raw value: after
// gpu_set_blendenable(5) the cache holds 5, but gpu_get_blendenable gives 1.
const RenderGetter kRenderGetters[] = {
    {"gpu_get_blendenable", RS_ALPHABLENDENABLE, KIND_BOOL, "gpu_get_blendenable() - shouldn't take any arguments"},
    {"gpu_get_ztestenable", RS_ZENABLE, KIND_BOOL, "gpu_get_ztestenable() - shouldn't take any arguments"},
    {"gpu_get_zfunc", RS_ZFUNC, KIND_INT, "gpu_get_zfunc() - shouldn't take any arguments"},
    {"gpu_get_zwriteenable", RS_ZWRITEENABLE, KIND_BOOL, "gpu_get_zwriteenable() - shouldn't take any arguments"},
    {"gpu_get_cullmode", RS_CULLMODE, KIND_INT, "gpu_get_cullmode() - shouldn't take any arguments"},
    {"gpu_get_alphatestenable", RS_ALPHATESTENABLE, KIND_BOOL,
     "gpu_get_alphatestenable() - shouldn't take any arguments"},
    {"gpu_get_alphatestref", RS_ALPHAREF, KIND_INT, "gpu_get_alphatestref() - shouldn't take any arguments"},
    {"gpu_get_alphatestfunc", RS_ALPHAFUNC, KIND_INT, "gpu_get_alphatestfunc() - shouldn't take any arguments"},
    {"gpu_get_blendmode_src", RS_SRCBLEND, KIND_INT, "gpu_get_blendmode_src() - shouldn't take any arguments"},
    {"gpu_get_blendmode_dest", RS_DESTBLEND, KIND_INT, "gpu_get_blendmode_dest() - shouldn't take any arguments"},
    {"gpu_get_blendmode_srcalpha", RS_SRCBLENDALPHA, KIND_INT,
     "gpu_get_blendmode_srcalpha() - shouldn't take any arguments"},
    {"gpu_get_blendmode_destalpha", RS_DESTBLENDALPHA, KIND_INT,
     "gpu_get_blendmode_destalpha() - shouldn't take any arguments"},
};

struct RenderSetter {
    const char* name;
    int state;
    ValueKind kind;   // KIND_INT stores the integer as given, KIND_BOOL stores 1 or 0
    const char* message;
};

// The blend factors have getter rows above but no rows here, because they are written as a group
// by SetBlendFactors.
const RenderSetter kRenderSetters[] = {
    {"gpu_set_blendenable", RS_ALPHABLENDENABLE, KIND_INT,
     "gpu_set_blendenable() - wrong number of parameters (takes a single true\\false parameter)"},
    {"gpu_set_ztestenable", RS_ZENABLE, KIND_INT,
     "gpu_set_ztestenable() - wrong number of parameters (takes a single true\\false parameter)"},
    {"gpu_set_zfunc", RS_ZFUNC, KIND_INT, "gpu_set_zfunc() - should be passed a single parameter"},
    {"gpu_set_zwriteenable", RS_ZWRITEENABLE, KIND_BOOL,
     "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\\false parameter)"},
    {"gpu_set_cullmode", RS_CULLMODE, KIND_INT, "gpu_set_cullmode() - should be passed a single parameter"},
    {"gpu_set_alphatestenable", RS_ALPHATESTENABLE, KIND_BOOL,
     "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\\false parameter)"},
    {"gpu_set_alphatestref", RS_ALPHAREF, KIND_INT,
     "gpu_set_alphatestref() - wrong number of parameters (takes a single alpha value (0-255) parameter)"},
    {"gpu_set_alphatestfunc", RS_ALPHAFUNC, KIND_INT, "gpu_set_alphatestfunc() - should be passed a single parameter"},
};

// The result is 0 before the count is checked, so a call with arguments reports the error and
// still returns a number.
void RenderGet(const RenderGetter& g, RValue& result, int argc) {
    SetReal(result, 0);
    if (argc != 0) {
        Report(g.message);
        return;
    }
    SetReal(result, AsNumber(GPUState_GetRenderState(g.state), g.kind));
}

// The result is -1 on success as well as on failure, so a script cannot tell the two apart by it.
// With a wrong count the state keeps its old value.
void RenderSet(const RenderSetter& s, RValue& result, int argc, RValue* args) {
    SetReal(result, -1);
    if (argc != 1) {
        Report(s.message);
        return;
    }
    uint32_t value = s.kind == KIND_BOOL ? (Arg_GetBool(args, 0) ? 1u : 0u) : (uint32_t)Arg_GetInt32(args, 0);
    GPUState_SetRenderState(s.state, value);
}

// The row is compiled in as a template argument, which gives each table row a function of its own
// to register.
template <size_t I>
GRAPHICS_BUILTIN(F_RenderGet) {
    RenderGet(kRenderGetters[I], result, argc);
}

template <size_t I>
GRAPHICS_BUILTIN(F_RenderSet) {
    RenderSet(kRenderSetters[I], result, argc, args);
}

// The fold over the comma operator makes one add call per row, in table order.
template <size_t... I>
void AddRenderBuiltins(GraphicsBuiltinAdder add, std::index_sequence<I...>) {
    (add(kRenderGetters[I].name, F_RenderGet<I>, 0, false), ...);
}

template <size_t... I>
void AddRenderSetters(GraphicsBuiltinAdder add, std::index_sequence<I...>) {
    (add(kRenderSetters[I].name, F_RenderSet<I>, 1, false), ...);
}

// ---- Sampler states ----

struct SamplerBuiltin {
    // The second spelling is null in rows that have just one, and AddSampler skips it.
    const char* names[2];   // the global form's spellings
    const char* extNames[2];
    // An unused second entry is -1. The first entry also identifies the row: SamplerValue,
    // SamplerResult and SamplerSet compare it with SS_MAGFILTER, SS_ADDRESSU or SS_MAXANISO, so
    // the order of a pair matters.
    int states[2];          // one or two states written; the getter reads the first
    ValueKind kind;
    // Returned when the argument count or the stage is wrong. It is 0 for the two yes/no rows and
    // -1 for the others.
    int getterDefault;
    const char* setMessage;
    const char* setExtMessage;
    const char* getMessage;
    const char* getExtMessage;
};

const SamplerBuiltin kSamplers[] = {
    {{"texfilter", "tex_filter"}, {"texfilter_ext", "tex_filter_ext"}, {SS_MAGFILTER, SS_MINFILTER}, KIND_BOOL, 0,
     "gpu_set_texfilter() - should be passed a single parameter",
     "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)",
     "gpu_get_texfilter() - shouldn't take any arguments",
     "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"},
    {{"texrepeat", "tex_repeat"}, {"texrepeat_ext", "tex_repeat_ext"}, {SS_ADDRESSU, SS_ADDRESSV}, KIND_BOOL, 0,
     "gpu_set_texrepeat() - should be passed a single parameter",
     "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)",
     "gpu_get_texrepeat() - shouldn't take any arguments",
     "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"},
    {{"tex_mip_filter", nullptr}, {"tex_mip_filter_ext", nullptr}, {SS_MIPFILTER, -1}, KIND_INT, -1,
     "gpu_set_texmipfilter() - should be passed a single parameter",
     "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)",
     "gpu_get_texmipfilter() - shouldn't take any arguments",
     "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index"},
    {{"tex_min_mip", nullptr}, {"tex_min_mip_ext", nullptr}, {SS_MINMIP, -1}, KIND_FLOAT, -1,
     "gpu_set_texminmip() - should be passed a single parameter",
     "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)",
     "gpu_get_texminmip() - shouldn't take any parameters",
     "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index"},
    {{"tex_max_mip", nullptr}, {"tex_max_mip_ext", nullptr}, {SS_MAXMIP, -1}, KIND_FLOAT, -1,
     "gpu_set_texmaxmip() - should be passed a single parameter",
     "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)",
     "gpu_get_texmaxmip() - shouldn't take any parameters", "gpu_get_texmaxmip_ext() - should take stage index"},
    {{"tex_mip_bias", nullptr}, {"tex_mip_bias_ext", nullptr}, {SS_MIPBIAS, -1}, KIND_FLOAT, -1,
     "gpu_set_texmipbias() - should be passed a single parameter",
     "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)",
     "gpu_get_texmipbias() - shouldn't take any parameters",
     "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index"},
    {{"tex_max_aniso", nullptr}, {"tex_max_aniso_ext", nullptr}, {SS_MAXANISO, -1}, KIND_INT, -1,
     "gpu_set_texmaxaniso() - should be passed a single parameter",
     "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)",
     "gpu_get_texmaxaniso() - shouldn't take any parameters", "gpu_get_texmaxaniso_ext() - should take stage index"},
    {{"tex_mip_enable", nullptr}, {"tex_mip_enable_ext", nullptr}, {SS_MIPENABLE, -1}, KIND_INT, -1,
     "gpu_set_texmipenable() - should be passed a single parameter",
     "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)",
     "gpu_get_texmipenable() - shouldn't take any parameters", "gpu_get_texmipenable_ext() - should take stage index"},
};

// The filter and repeat rows are recognised by their first state before kind is looked at. Repeat
// is stored inverted: true becomes address mode 0 and false becomes 1. Float rows store bits, so a
// bias of 0.5 is kept as 0x3F000000.
uint32_t SamplerValue(const SamplerBuiltin& s, const RValue* args, int n) {
    if (s.states[0] == SS_MAGFILTER) return Arg_GetBool(args, n) ? 1u : 0u;
    if (s.states[0] == SS_ADDRESSU) return Arg_GetBool(args, n) ? 0u : 1u;
    if (s.kind == KIND_FLOAT) return FloatBits(Arg_GetFloat(args, n));
    return (uint32_t)Arg_GetInt32(args, n);
}

// Undoes SamplerValue from the first state alone. If gpu_set_state gave magfilter and minfilter
// different values, the answer follows magfilter. A filter value other than 1, or an address mode
// other than 0, reads as 0.
double SamplerResult(const SamplerBuiltin& s, int stage) {
    uint32_t raw = GPUState_GetSamplerState(stage, s.states[0]);
    if (s.states[0] == SS_MAGFILTER) return raw == 1 ? 1.0 : 0.0;
    if (s.states[0] == SS_ADDRESSU) return raw == 0 ? 1.0 : 0.0;
    return AsNumber(raw, s.kind);
}

// Writes the same value to both states of a pair, so filtering agrees for magnifying and
// minifying, and repeat for both axes.
void WriteSampler(const SamplerBuiltin& s, int stage, uint32_t value) {
    for (int state : s.states)
        if (state >= 0) GPUState_SetSamplerState(stage, state, value);
}

// Serves both forms. The global form takes only the value and writes it to all stages, while the
// ext form takes the stage first and the value second.
void SamplerSet(const SamplerBuiltin* s, bool ext, RValue& result, int argc, RValue* args) {
    SetReal(result, -1);
    if (argc != (ext ? 2 : 1)) {
        Report(ext ? s->setExtMessage : s->setMessage);
        return;
    }
    int valueArg = ext ? 1 : 0;
    // Only the anisotropy row has a range check. A value such as 0 or 17 leaves a debug line and
    // keeps the old state, without a runtime error.
    if (s->states[0] == SS_MAXANISO) {
        int32_t v = Arg_GetInt32(args, valueArg);
        if (v < 1 || v > 16) {
            Console_Debug("gpu_set_tex_max_aniso() - value must be between 1 and 16");
            return;
        }
    }
    uint32_t value = SamplerValue(*s, args, valueArg);
    if (!ext) {
        for (int stage = 0; stage < GPU_SAMPLER_STAGES; ++stage) WriteSampler(*s, stage, value);
        return;
    }
    // The cast to unsigned lets one comparison reject both ends: -1 becomes 4294967295 and fails
    // like 8 does. A bad stage is ignored without a message.
    uint32_t stage = (uint32_t)Arg_GetInt32(args, 0);
    if (stage <= 7) WriteSampler(*s, (int)stage, value);
}

// The global form reads stage 0 only, so a value set through the ext form on stage 3 does not show
// in it. A stage outside 0 to 7 returns getterDefault.
void SamplerGet(const SamplerBuiltin* s, bool ext, RValue& result, int argc, RValue* args) {
    SetReal(result, s->getterDefault);
    if (argc != (ext ? 1 : 0)) {
        Report(ext ? s->getExtMessage : s->getMessage);
        return;
    }
    uint32_t stage = ext ? (uint32_t)Arg_GetInt32(args, 0) : 0u;
    if (stage > 7) return;
    SetReal(result, SamplerResult(*s, (int)stage));
}

// Ext picks the argument layout at compile time, so the two forms of a row are separate functions.
template <size_t I, bool Ext>
GRAPHICS_BUILTIN(F_SamplerSet) {
    SamplerSet(&kSamplers[I], Ext, result, argc, args);
}

template <size_t I, bool Ext>
GRAPHICS_BUILTIN(F_SamplerGet) {
    SamplerGet(&kSamplers[I], Ext, result, argc, args);
}

// Both spellings of a row share its functions.
template <size_t I>
void AddSampler(GraphicsBuiltinAdder add) {
    const SamplerBuiltin& s = kSamplers[I];
    // The buffer is overwritten for the next name and is gone after the return, so add must not
    // keep the pointer. The longest names, such as gpu_set_tex_mip_filter_ext, take 26 characters.
    char name[64];
    for (int i = 0; i < 2; ++i) {
        // A row with two spellings registers eight names: set and get, global and ext, for each
        // spelling. A row with one spelling registers four.
        if (s.names[i]) {
            snprintf(name, sizeof name, "gpu_set_%s", s.names[i]);
            add(name, F_SamplerSet<I, false>, 1, false);
            snprintf(name, sizeof name, "gpu_get_%s", s.names[i]);
            add(name, F_SamplerGet<I, false>, 0, false);
        }
        if (s.extNames[i]) {
            snprintf(name, sizeof name, "gpu_set_%s", s.extNames[i]);
            add(name, F_SamplerSet<I, true>, 2, false);
            snprintf(name, sizeof name, "gpu_get_%s", s.extNames[i]);
            add(name, F_SamplerGet<I, true>, 1, false);
        }
    }
}

template <size_t... I>
void AddSamplers(GraphicsBuiltinAdder add, std::index_sequence<I...>) {
    (AddSampler<I>(add), ...);
}

// ---- Blend, colour-write and fog ----

// A call with count ints, or with one array whose first row has enough items: the values in out.
// -1: the count is wrong; 0: the array is wrong; 1: read.
int ReadInts(int argc, RValue* args, int count, bool atLeast, int32_t* out) {
    // out is filled only when 1 is returned, so callers must check the result before using the
    // values.
    if (argc == count) {
        for (int i = 0; i < count; ++i) out[i] = Arg_GetInt32(args, i);
        return 1;
    }
    // The callers ask for 2 or 4 values, so a single argument can only be meant as the array.
    if (argc != 1) return -1;
    const RValue& a = args[0];
    // The kind, the pointer and the row count are checked in this order, because rows[0] may be
    // read only when all three hold.
    if (a.Kind() != VALUE_ARRAY || !a.arr || a.arr->rowCount < 1) return 0;
    const RefArrayRow& row = a.arr->rows[0];
    // With atLeast, extra items are ignored: [5, 6, 9] gives 5 and 6 to gpu_set_blendmode_ext.
    // Without it the length must match exactly.
    if (atLeast ? row.length < count : row.length != count) return 0;
    for (int i = 0; i < count; ++i) out[i] = Arg_GetInt32(row.items, i);
    return 1;
}

// Writes all five blend states together, so nothing of an earlier mode stays behind. Callers
// without separate alpha factors pass the colour pair twice, which F_GetBlendMode relies on.
void SetBlendFactors(int32_t src, int32_t dest, int32_t srcAlpha, int32_t destAlpha, uint32_t separate) {
    GPUState_SetRenderState(RS_SRCBLEND, (uint32_t)src);
    GPUState_SetRenderState(RS_DESTBLEND, (uint32_t)dest);
    GPUState_SetRenderState(RS_SRCBLENDALPHA, (uint32_t)srcAlpha);
    GPUState_SetRenderState(RS_DESTBLENDALPHA, (uint32_t)destAlpha);
    GPUState_SetRenderState(RS_SEPARATEALPHABLENDENABLE, separate);
}

GRAPHICS_BUILTIN(F_SetBlendMode) {
    SetReal(result, -1);
    if (argc != 1) {
        Report("gpu_set_blendmode() - should be passed a single parameter");
        return;
    }
    // These are the factors for mode 0 and also for any mode the switch does not know. Mode 1
    // changes them to 5 and 2, mode 2 to 5 and 4, and mode 3 to 1 and 4. F_GetBlendMode holds the
    // same pairs, so a change here must be made there too.
    int32_t src = 5, dest = 6;
    switch (Arg_GetInt32(args, 0)) {
        case 1: dest = 2; break;
        case 2: dest = 4; break;
        case 3: src = 1; dest = 4; break;
        default: break;
    }
    SetBlendFactors(src, dest, src, dest, 0);
}

GRAPHICS_BUILTIN(F_GetBlendMode) {
    SetReal(result, -1);
    if (argc != 0) {
        Report("gpu_get_blendmode() - shouldn't take any arguments");
        return;
    }
    uint32_t src = GPUState_GetRenderState(RS_SRCBLEND), dest = GPUState_GetRenderState(RS_DESTBLEND);
    // Differing alpha factors match no simple mode, so the result stays -1. The separate-alpha
    // flag itself is not looked at: after gpu_set_blendmode_ext_sepalpha(5, 6, 5, 6) the answer is
    // 0.
    if (src != GPUState_GetRenderState(RS_SRCBLENDALPHA) || dest != GPUState_GetRenderState(RS_DESTBLENDALPHA)) return;
    if (src == 5 && dest == 6) SetReal(result, 0);
    else if (src == 5 && dest == 2) SetReal(result, 1);
    else if (src == 5 && dest == 4) SetReal(result, 2);
    else if (src == 1 && dest == 4) SetReal(result, 3);
}

GRAPHICS_BUILTIN(F_SetBlendModeExt) {
    SetReal(result, -1);
    int32_t v[2];
    // Takes two numbers or one array of at least two, so the array returned by
    // gpu_get_blendmode_ext can be passed straight back.
    int read = ReadInts(argc, args, 2, true, v);
    if (read < 0) Report("gpu_set_blendmode_ext() - should be passed two parameters");
    else if (read == 0) Report("gpu_set_blendmode_ext() - invalid array (must be 2 values)");
    else SetBlendFactors(v[0], v[1], v[0], v[1], 0);
}

GRAPHICS_BUILTIN(F_GetBlendModeExt) {
    SetReal(result, -1);
    if (argc != 0) {
        Report("gpu_get_blendmode_ext() - shouldn't take any arguments");
        return;
    }
    // Only the colour pair is returned. Separate alpha factors need
    // gpu_get_blendmode_ext_sepalpha.
    Array_CreateReal(result, 2, (double)GPUState_GetRenderState(RS_SRCBLEND),
                     (double)GPUState_GetRenderState(RS_DESTBLEND));
}

GRAPHICS_BUILTIN(F_SetBlendModeExtSepAlpha) {
    SetReal(result, -1);
    int32_t v[4];
    // Here an array must hold exactly four items. The separate flag is set to 1 even when the
    // alpha pair equals the colour pair.
    int read = ReadInts(argc, args, 4, false, v);
    if (read < 0) Report("gpu_set_blendmode_ext_sepalpha() - should be passed four parameters");
    else if (read == 0) Report("gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)");
    else SetBlendFactors(v[0], v[1], v[2], v[3], 1);
}

GRAPHICS_BUILTIN(F_GetBlendModeExtSepAlpha) {
    SetReal(result, -1);
    if (argc != 0) {
        Report("gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments");
        return;
    }
    Array_CreateReal(result, 4, (double)GPUState_GetRenderState(RS_SRCBLEND),
                     (double)GPUState_GetRenderState(RS_DESTBLEND), (double)GPUState_GetRenderState(RS_SRCBLENDALPHA),
                     (double)GPUState_GetRenderState(RS_DESTBLENDALPHA));
}

GRAPHICS_BUILTIN(F_SetColourWriteEnable) {
    SetReal(result, -1);
    int32_t v[4];
    int read = ReadInts(argc, args, 4, false, v);
    if (read < 0) {
        Report("gpu_set_colourwriteenable() - should be passed four parameters");
        return;
    }
    if (read == 0) {
        Report("gpu_set_colourwriteenable() - invalid array (must be 4 values)");
        return;
    }
    // Packs four flags into bits 0 to 3 in argument order. Any nonzero value counts as set, so (1,
    // 1, 1, 0) and (255, 255, 255, 0) both give 7.
    uint32_t mask = (v[0] ? 1u : 0u) | (v[1] ? 2u : 0u) | (v[2] ? 4u : 0u) | (v[3] ? 8u : 0u);
    GPUState_SetRenderState(RS_COLORWRITEENABLE, mask);
}

GRAPHICS_BUILTIN(F_GetColourWriteEnable) {
    SetReal(result, 0);
    if (argc != 0) {
        Report("gpu_get_colorwriteenable_r() - shouldn't take any arguments");
        return;
    }
    // Unpacks the mask in the order the setter takes: 7 gives [1, 1, 1, 0], which can be passed
    // back as one array.
    uint32_t m = GPUState_GetRenderState(RS_COLORWRITEENABLE);
    Array_CreateReal(result, 4, (double)(m & 1), (double)((m >> 1) & 1), (double)((m >> 2) & 1), (double)((m >> 3) & 1));
}

// Reads its arguments itself instead of through ReadInts, because start and end are floats and
// would lose their fractions there. The array form must have exactly four items.
GRAPHICS_BUILTIN(F_SetFog) {
    SetReal(result, -1);
    int32_t enable, colour;
    float start, end;
    if (argc == 4) {
        enable = Arg_GetInt32(args, 0);
        colour = Arg_GetInt32(args, 1);
        start = Arg_GetFloat(args, 2);
        end = Arg_GetFloat(args, 3);
    } else if (argc == 1) {
        const RValue& a = args[0];
        if (a.Kind() != VALUE_ARRAY || !a.arr || a.arr->rowCount < 1 || a.arr->rows[0].length != 4) {
            Report("gpu_set_fog() - invalid array (must be 4 values)");
            return;
        }
        const RValue* items = a.arr->rows[0].items;
        enable = Arg_GetInt32(items, 0);
        colour = Arg_GetInt32(items, 1);
        start = Arg_GetFloat(items, 2);
        end = Arg_GetFloat(items, 3);
    } else {
        Report("gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))");
        return;
    }
    GPUState_SetRenderState(RS_FOGENABLE, (uint32_t)enable);
    // Switching fog off leaves colour, start and end in the cache, so gpu_get_fog still returns
    // the last ones.
    if (enable == 0) return;
    // The cache holds the colour after it is combined with alpha 255, and gpu_get_fog returns that
    // combined value.
    GPUState_SetRenderState(RS_FOGCOLOR, Colour_CombineAlpha((uint32_t)colour, 255));
    GPUState_SetRenderStateFloat(RS_FOGSTART, start);
    GPUState_SetRenderStateFloat(RS_FOGEND, end);
}

// Does not check the argument count. Any nonzero enable value is returned as 1.
GRAPHICS_BUILTIN(F_GetFog) {
    Array_CreateReal(result, 4, GPUState_GetRenderState(RS_FOGENABLE) ? 1.0 : 0.0,
                     (double)GPUState_GetRenderState(RS_FOGCOLOR), (double)GPUState_GetRenderStateFloat(RS_FOGSTART),
                     (double)GPUState_GetRenderStateFloat(RS_FOGEND));
}

// Neither this nor F_PopState writes a result or checks the argument count.
GRAPHICS_BUILTIN(F_PushState) { GPUState_Push(); }
GRAPHICS_BUILTIN(F_PopState) { GPUState_Pop(); }

// ---- The whole state as a map ----

struct MapKey {
    // In kRenderKeys this is the whole key. In kSamplerKeys it is a prefix that the stage number
    // follows, as in "addressu3".
    const char* key;
    int state;
    ValueKind kind;
};

// The enable states are KIND_INT here, unlike in the getter table, so the map carries the stored
// integer and not a 1 or 0. F_GetState and F_SetState both use this table, so a renamed key stops
// older script-made maps from matching.
const MapKey kRenderKeys[] = {
    {"blendenable", RS_ALPHABLENDENABLE, KIND_INT},
    {"ztestenable", RS_ZENABLE, KIND_INT},
    {"zfunc", RS_ZFUNC, KIND_INT},
    {"zwriteenable", RS_ZWRITEENABLE, KIND_INT},
    {"fogenable", RS_FOGENABLE, KIND_INT},
    {"fogcolor", RS_FOGCOLOR, KIND_INT},
    {"fogstart", RS_FOGSTART, KIND_FLOAT},
    {"fogend", RS_FOGEND, KIND_FLOAT},
    {"cullmode", RS_CULLMODE, KIND_INT},
    {"srcblend", RS_SRCBLEND, KIND_INT},
    {"destblend", RS_DESTBLEND, KIND_INT},
    {"srcblendalpha", RS_SRCBLENDALPHA, KIND_INT},
    {"destblendalpha", RS_DESTBLENDALPHA, KIND_INT},
    {"sepalphaenable", RS_SEPARATEALPHABLENDENABLE, KIND_INT},
    {"colorwriteenable", RS_COLORWRITEENABLE, KIND_INT},
    {"alphatestenable", RS_ALPHATESTENABLE, KIND_INT},
    {"alphatestref", RS_ALPHAREF, KIND_INT},
    {"alphatestfunc", RS_ALPHAFUNC, KIND_INT},
};

// No key is the start of another, so the prefix search in F_SetState finds the same row whatever
// the order. SS_MINMIP goes under "mipmip" for both reading and writing.
const MapKey kSamplerKeys[] = {
    {"magfilter", SS_MAGFILTER, KIND_INT}, {"minfilter", SS_MINFILTER, KIND_INT},
    {"mipfilter", SS_MIPFILTER, KIND_INT}, {"addressu", SS_ADDRESSU, KIND_INT},
    {"addressv", SS_ADDRESSV, KIND_INT},   {"mipmip", SS_MINMIP, KIND_FLOAT},
    {"maxmip", SS_MAXMIP, KIND_FLOAT},     {"mipbias", SS_MIPBIAS, KIND_FLOAT},
    {"maxaniso", SS_MAXANISO, KIND_INT},   {"mipenable", SS_MIPENABLE, KIND_INT},
};

GRAPHICS_BUILTIN(F_GetState) {
    SetReal(result, -1);
    // The lock is held from the creation of the map until it is filled, so the index and the
    // pointer belong to the same map throughout.
    DsLockGuard lock;
    int32_t index = DsMap_CreateFromArgs(0);
    CDS_Map* map = DsMap_Get(index);
    // Without a map the result stays -1. Otherwise the script receives the index of a new map on
    // each call, and nothing here destroys it.
    if (!map) return;
    for (const MapKey& k : kRenderKeys) map->AddPair(k.key, AsNumber(GPUState_GetRenderState(k.state), k.kind), nullptr);
    char key[32];
    for (const MapKey& k : kSamplerKeys)
        for (int stage = 0; stage < GPU_SAMPLER_STAGES; ++stage) {
            // Joins prefix and stage, so magfilter at stage 0 becomes "magfilter0". The longest
            // prefix has 9 characters, which leaves ample room in the buffer.
            snprintf(key, sizeof key, "%s%d", k.key, stage);
            map->AddPair(key, AsNumber(GPUState_GetSamplerState(stage, k.state), k.kind), nullptr);
        }
    SetReal(result, index);
}

// The counterpart of AsNumber. The single value is passed as an argument list of length one, hence
// index 0.
uint32_t EntryValue(RValue* value, ValueKind kind) {
    return kind == KIND_FLOAT ? FloatBits(Arg_GetFloat(value, 0)) : (uint32_t)Arg_GetInt32(value, 0);
}

// Applies only the entries it finds: a state without a key in the map keeps its value, and unknown
// keys are passed over silently. A partial map is therefore a valid way to change a few states.
GRAPHICS_BUILTIN(F_SetState) {
    SetReal(result, -1);
    if (argc != 1) {
        Report("gpu_set_state() - wrong number of arguments - should take ds_map");
        return;
    }
    // Held for the whole walk, since the loop follows node pointers inside the map.
    DsLockGuard lock;
    CDS_Map* map = DsMap_Get(Arg_GetInt32(args, 0));
    if (!map) {
        Report("gpu_set_state() - ds_map index is invalid");
        return;
    }
    for (DsMapNode* node = map->FindFirst(); node; node = map->Next(node)) {
        if (node->key.Kind() != VALUE_STRING) continue;
        const char* key = RValue_GetText(&node->key);
        if (!key) continue;
        bool done = false;
        // Render keys must match in full, and they are tried before the sampler prefixes.
        for (const MapKey& k : kRenderKeys)
            if (strcmp(key, k.key) == 0) {
                GPUState_SetRenderState(k.state, EntryValue(&node->value, k.kind));
                done = true;
                break;
            }
        if (done) continue;
        for (const MapKey& k : kSamplerKeys) {
            size_t length = strlen(k.key);
            if (strncmp(key, k.key, length) != 0) continue;
            // The stage as the C library reads a decimal: spaces and a sign first, no digits give 0.
            long stage = strtol(key + length, nullptr, 10);
            // "addressu3" sets stage 3, a bare "addressu" sets stage 0 and "addressu9" is ignored.
            // Text after the digits does not count, so two keys can name the same stage, and the
            // one visited later wins.
            if (stage >= 0 && stage <= 7) GPUState_SetSamplerState((int)stage, k.state, EntryValue(&node->value, k.kind));
            break;
        }
    }
}

// ---- Flushing and the alpha-blend switch ----

GRAPHICS_BUILTIN(F_DrawFlush) {
    SetReal(result, 0);
    GR_Batch_Flush();
}

GRAPHICS_BUILTIN(F_DrawTextureFlush) {
    SetReal(result, 0);
    // The batch is flushed first, because queued draws may still use the textures that the next
    // call works on.
    GR_Batch_Flush();
    GR_Texture_FlushAll(false);
    Debug_AddMessage(DEBUG_MESSAGE_GRAPHICS, "Flushed all textures");
}

// Stores the integer as given, in the same state as gpu_set_blendenable, but without checking the
// argument count or writing a result.
GRAPHICS_BUILTIN(F_DrawEnableAlphaBlend) {
    GPUState_SetRenderState(RS_ALPHABLENDENABLE, (uint32_t)GraphicsArgs{argc, args}.Int(0));
}
}  // namespace

// The third argument of add matches the count the function expects, and is -1 for those that take
// either separate values or one array. Those check the count themselves. Alternative spellings,
// such as colour and color, register the same function, so they cannot drift apart.
void GPUBuiltins_Provide(GraphicsBuiltinAdder add) {
    AddRenderBuiltins(add, std::make_index_sequence<std::size(kRenderGetters)>());
    AddRenderSetters(add, std::make_index_sequence<std::size(kRenderSetters)>());
    AddSamplers(add, std::make_index_sequence<std::size(kSamplers)>());
    add("gpu_set_blendmode", F_SetBlendMode, 1, false);
    add("gpu_get_blendmode", F_GetBlendMode, 0, false);
    add("gpu_set_blendmode_ext", F_SetBlendModeExt, -1, false);
    add("gpu_get_blendmode_ext", F_GetBlendModeExt, 0, false);
    add("gpu_set_blendmode_ext_sepalpha", F_SetBlendModeExtSepAlpha, -1, false);
    add("gpu_get_blendmode_ext_sepalpha", F_GetBlendModeExtSepAlpha, 0, false);
    add("gpu_set_colourwriteenable", F_SetColourWriteEnable, -1, false);
    add("gpu_set_colorwriteenable", F_SetColourWriteEnable, -1, false);
    add("gpu_get_colourwriteenable", F_GetColourWriteEnable, 0, false);
    add("gpu_get_colorwriteenable", F_GetColourWriteEnable, 0, false);
    add("gpu_set_fog", F_SetFog, -1, false);
    add("gpu_get_fog", F_GetFog, 0, false);
    add("gpu_push_state", F_PushState, 0, false);
    add("gpu_pop_state", F_PopState, 0, false);
    add("gpu_get_state", F_GetState, 0, false);
    add("gpu_set_state", F_SetState, 1, false);
    add("draw_flush", F_DrawFlush, 0, false);
    add("draw_texture_flush", F_DrawTextureFlush, 0, false);
    add("draw_enable_alphablend", F_DrawEnableAlphaBlend, 1, false);
    add("Wexo_EnableAlphaBlend", F_DrawEnableAlphaBlend, 1, false);
}
