// The shader table, its device programs and uniforms. The blobs are outside input: every count,
// offset and name is checked against the game data before it is followed.
#include "graphics/shader.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/game_data.h"
#include "core/runtime_error.h"
#include "graphics/batch.h"
#include "graphics/device.h"
#include "graphics/gpu_state.h"
#include "graphics/lights.h"
#include "graphics/vertex_format.h"

namespace {
constexpr uint32_t kMaxTableEntries = 4096;
constexpr uint32_t kMaxAttributes = 64;

// ---- Blobs ----

struct BlobBuffer { std::string name; uint32_t slot, word2, word3, size; };
struct BlobUniform { std::string name; uint32_t buffer, offset, size, kind, columns, rows, elements; };
struct BlobSampler { std::string name; uint32_t slot, word; };
struct BlobInput { std::string semantic; uint32_t index; };

// Everything here is a copy, so a parsed blob holds no pointers into the game data. Each vector
// keeps the order of the blob's table, which matters because uniforms refer to buffers by
// position.
struct ParsedBlob {
    uint32_t word0 = 0;
    std::vector<BlobBuffer> buffers;
    std::vector<BlobUniform> uniforms;
    std::vector<BlobSampler> samplers;
    std::vector<BlobInput> inputs;
    std::string code;
};

// A cursor over one blob that never reads past the end of the game data.
struct BlobReader {
    const uint8_t* base;
    uint64_t available;
    // Offsets are 64-bit, so a sum of 32-bit words from the blob cannot wrap round and pass the
    // bounds test. memcpy is used because nothing guarantees that a word in the blob is aligned.
    bool U32(uint64_t at, uint32_t* v) const {
        if (at + 4 > available) return false;
        memcpy(v, base + at, 4);
        return true;
    }
    // Offset 0 means no name and yields an empty string with success. Any other offset must lie
    // inside the data and reach a NUL before its end, otherwise the parse fails.
    bool Name(uint32_t at, std::string* out) const {
        if (at == 0) {
            out->clear();
            return true;
        }
        if (at >= available) return false;
        const void* end = memchr(base + at, 0, (size_t)(available - at));
        if (!end) return false;
        out->assign((const char*)base + at, (const char*)end);
        return true;
    }
    // Tests a whole table at once: at most 4096 entries, with the end computed in 64 bits. For
    // example, offset 100 with 3 entries of 20 bytes needs 160 bytes available.
    bool Table(uint32_t offset, uint32_t count, uint32_t entrySize) const {
        return count <= kMaxTableEntries && (uint64_t)offset + (uint64_t)count * entrySize <= available;
    }
};

// Reads a header of 13 words (52 bytes). Counts sit in words 1, 2, 3 and 5 and the code size in
// word 6; the matching offsets are words 7, 8, 9, 11 and 12, all relative to the start of the
// blob. On false, out may be partly filled and must be discarded.
bool ShaderBlob_Parse(const uint8_t* blob, uint64_t available, ParsedBlob* out) {
    BlobReader r{blob, available};
    uint32_t h[13];
    for (int i = 0; i < 13; ++i)
        if (!r.U32((uint64_t)i * 4, &h[i])) return false;
    out->word0 = h[0];
    uint32_t nBuffers = h[1], nUniforms = h[2], nSamplers = h[3], nInputs = h[5], codeSize = h[6];
    // These checks cover every table in full, which is why the loops below can ignore the result
    // of U32. Changing an entry size here means changing the stride in its loop as well.
    if (!r.Table(h[7], nBuffers, 20) || !r.Table(h[8], nUniforms, 32) || !r.Table(h[9], nSamplers, 12) ||
        !r.Table(h[11], nInputs, 20) || (uint64_t)h[12] + codeSize > available)
        return false;
    for (uint32_t i = 0; i < nBuffers; ++i) {
        uint32_t w[5] = {};
        for (int k = 0; k < 5; ++k) r.U32((uint64_t)h[7] + i * 20 + k * 4, &w[k]);
        BlobBuffer b{"", w[1], w[2], w[3], w[4]};
        if (!r.Name(w[0], &b.name)) return false;
        out->buffers.push_back(b);
    }
    for (uint32_t i = 0; i < nUniforms; ++i) {
        uint32_t w[8] = {};
        for (int k = 0; k < 8; ++k) r.U32((uint64_t)h[8] + i * 32 + k * 4, &w[k]);
        BlobUniform u{"", w[1], w[2], w[3], w[4], w[5], w[6], w[7]};
        if (!r.Name(w[0], &u.name)) return false;
        out->uniforms.push_back(u);
    }
    for (uint32_t i = 0; i < nSamplers; ++i) {
        uint32_t w[3] = {};
        for (int k = 0; k < 3; ++k) r.U32((uint64_t)h[9] + i * 12 + k * 4, &w[k]);
        BlobSampler s{"", w[1], w[2]};
        if (!r.Name(w[0], &s.name)) return false;
        out->samplers.push_back(s);
    }
    // An input entry takes 20 bytes but only its first two words are read, so the stride stays 20
    // and not 8.
    for (uint32_t i = 0; i < nInputs; ++i) {
        uint32_t w[2] = {};
        for (int k = 0; k < 2; ++k) r.U32((uint64_t)h[11] + i * 20 + k * 4, &w[k]);
        BlobInput in{"", w[1]};
        if (!r.Name(w[0], &in.semantic)) return false;
        out->inputs.push_back(in);
    }
    // The copy is limited by codeSize. A std::string supplies its own terminator, so code without
    // a NUL keeps all of its bytes and strlen still stops in bounds.
    out->code.assign((const char*)blob + h[12], codeSize);
    // The code is program text: it ends at its first NUL.
    out->code.resize(strlen(out->code.c_str()));
    return true;
}

// ---- Native shaders ----

struct ShaderConstantBuffer {
    uint32_t slot, size;
    int stage;
    // CPU copy of the buffer, zero-filled at creation. Uniform writes land here and reach the
    // device in Shader_PrepareDraw when dirty is set. It outlives the device objects, so values
    // survive a release and recreate.
    std::vector<uint8_t> shadow;
    uint32_t device = 0;
    bool dirty = true;
    std::string name;
};
struct ShaderSampler { std::string name; uint32_t slot; int stage; };
struct ShaderUniform {
    std::string name;
    // buffer indexes NativeShader::buffers, where the vertex stage's buffers come before the pixel
    // stage's; it is not the stage-local number found in the blob. offset and size are bytes
    // within that buffer.
    uint32_t buffer, offset, size, kind, columns, rows, elements;
};
struct ShaderAttribute { int usage; uint32_t index; };

struct NativeShader {
    uint32_t program = 0;
    ParsedBlob vertex, pixel;
    std::vector<ShaderConstantBuffer> buffers;
    std::vector<ShaderSampler> samplers;
    std::vector<ShaderUniform> uniforms;
    std::vector<ShaderAttribute> attributes;
    // Position i is the attribute location given to the program, and BuiltinElements uses the
    // position in attributes as the location too, so both lists must run in the same order.
    std::vector<std::string> attributeNames;
    std::vector<std::pair<int, uint32_t>> layouts;   // format code, device layout (0: none)
    // Index in layouts of the last format used, so repeated draws with one format skip the search.
    // It must be reset whenever layouts is cleared.
    int lastHit = -1;
};

// The position in this array is the usage code. BuiltinElements writes these codes as plain
// numbers (1 POSITION, 2 COLOR, 3 NORMAL, 4 TEXCOORD), so the order cannot change on its own.
const char* const kUsageNames[] = {"INVALID", "POSITION", "COLOR", "NORMAL", "TEXCOORD", "BLENDWEIGHT",
                                   "BLENDINDICES", "PSIZE", "TANGENT", "BINORMAL", "TESSFACTOR", "POSITIONT", "FOG"};

// Matches without regard to case. An unknown or empty semantic becomes 4, TEXCOORD, so it is fed
// from the texture coordinates of a built-in format instead of being rejected.
int UsageOf(const std::string& semantic) {
    for (int code = 1; code <= 12; ++code)
        if (!strcasecmp(semantic.c_str(), kUsageNames[code])) return code;
    return 4;
}
}  // namespace

// One record of the table. The blob pointers point into the game data and are not owned. native is
// an index into g_natives, or -1 when nothing was built; the handles stay at -1 for built-in
// uniforms the shader lacks, and writes through them are refused.
struct Shader {
    int id = -1;
    std::string name;
    int type = 1;
    const uint8_t* vertexBlob = nullptr;
    const uint8_t* pixelBlob = nullptr;
    bool hasError = false;
    std::string error;
    int errorStage = 0;
    std::vector<std::string> attributeNames;
    int native = -1;
    int baseSampler = -1;
    int handles[6] = {-1, -1, -1, -1, -1, -1};
};

namespace {
// The order must match kBuiltinUniforms, because Shader_Compile fills handles[k] from the name at
// position k.
enum { H_MATRICES, H_LIGHT_DIRECTION, H_LIGHT_POSRANGE, H_LIGHT_COLOUR, H_AMBIENT, H_LIGHTING };
const char* const kBuiltinUniforms[6] = {"tz_Matrices", "tz_Lights_Direction", "tz_Lights_PosRange",
                                         "tz_Lights_Colour", "tz_AmbientColour", "tz_LightingEnabled"};

// Both vectors own their elements until Shader_FreeAll. Shader ids and native indexes are
// positions in them, so an entry cannot be removed alone without shifting the rest.
std::vector<Shader*> g_shaders;
std::vector<NativeShader*> g_natives;
Shader* g_pending = nullptr;
Shader* g_current = nullptr;
// True while g_pending differs from g_current. Selecting a shader only changes g_pending; the
// switch happens in Shader_ApplyPending.
bool g_dirty = false;
int g_baseSlot = 0;

NativeShader* NativeOf(const Shader* s) {
    return s && s->native >= 0 && (size_t)s->native < g_natives.size() ? g_natives[(size_t)s->native] : nullptr;
}

// Samplers, uniforms and attributes from the parsed blobs, vertex first.
void BuildTables(NativeShader* n) {
    n->samplers.clear();
    n->uniforms.clear();
    n->attributes.clear();
    size_t vertexBuffers = n->vertex.buffers.size();
    for (int stage = 0; stage < 2; ++stage) {
        const ParsedBlob& b = stage ? n->pixel : n->vertex;
        for (const BlobSampler& s : b.samplers) n->samplers.push_back({s.name, s.slot, stage});
    }
    for (int stage = 0; stage < 2; ++stage) {
        const ParsedBlob& b = stage ? n->pixel : n->vertex;
        for (const BlobUniform& u : b.uniforms) {
            // The blob numbers buffers per stage. With 2 vertex buffers, buffer 1 of the pixel
            // stage becomes index 3. This relies on n->buffers having been filled vertex first.
            uint32_t index = (uint32_t)(stage ? vertexBuffers + u.buffer : u.buffer);
            // Skipped uniforms take no place in the list, so a uniform handle is a position in
            // n->uniforms and may differ from the position in the blob.
            if (u.buffer >= b.buffers.size() || index >= n->buffers.size()) continue;
            const ShaderConstantBuffer& cb = n->buffers[index];
            // A uniform reaching past its buffer is kept inside it.
            if (u.offset > cb.size) continue;
            ShaderUniform out{u.name, index, u.offset, u.size, u.kind, u.columns, u.rows, u.elements};
            // In a 64-byte buffer, a uniform at offset 48 with size 32 is cut to 16. WriteUniform
            // trusts this size as its limit, so the clipping is what keeps writes inside the
            // shadow.
            if (out.size > cb.size - u.offset) out.size = cb.size - u.offset;
            n->uniforms.push_back(out);
        }
    }
    for (const BlobInput& in : n->vertex.inputs) n->attributes.push_back({UsageOf(in.semantic), in.index});
}

// Makes the device objects; 0 when done, -1 or -2 when the vertex or pixel stage failed.
int CreateDeviceObjects(NativeShader* n, const char* name) {
    GraphicsDevice* device = GR_Device();
    // Having no device counts as success: the program stays 0, Shader_PrepareDraw refuses to draw,
    // and NativeShader_RecreateAll can build the objects later.
    if (!device) return 0;
    std::vector<ProgramBinding> blocks, samplers, attributes;
    for (const ShaderConstantBuffer& cb : n->buffers)
        blocks.push_back({cb.name.c_str(), (cb.stage ? PROGRAM_BINDING_PIXEL : PROGRAM_BINDING_VERTEX) + cb.slot});
    for (const ShaderSampler& s : n->samplers) samplers.push_back({s.name.c_str(), s.slot});
    for (size_t i = 0; i < n->attributeNames.size(); ++i)
        attributes.push_back({n->attributeNames[i].c_str(), (uint32_t)i});
    // The description carries raw pointers into the vectors and strings above, so they must stay
    // alive and unchanged until CreateProgram returns.
    ProgramDesc desc{n->vertex.code.c_str(), n->pixel.code.c_str(), blocks.data(), (int)blocks.size(),
                     samplers.data(), (int)samplers.size(), attributes.data(), (int)attributes.size()};
    int failed = -1;
    char log[2048];
    n->program = device->CreateProgram(desc, &failed, log, sizeof log);
    if (!n->program) {
        Console_Debug("Shader %s: %s compilation failed:\n%s\n", name, failed == 0 ? "vertex" : failed == 1 ? "pixel" : "link",
                      log);
        // A failure in linking also returns -2, so it is recorded as a pixel stage error.
        return failed == 0 ? -1 : -2;
    }
    for (ShaderConstantBuffer& cb : n->buffers) {
        cb.device = device->CreateConstantBuffer(cb.size);
        // The new buffer has not received the shadow yet, so the flag forces an upload at the next
        // draw. After a recreate this brings back the values set earlier.
        cb.dirty = true;
    }
    return 0;
}

// Can be called again without harm, since every handle is zeroed. Without a device the handles are
// just forgotten. The shadows and tables are kept so that the objects can be rebuilt.
void ReleaseDeviceObjects(NativeShader* n) {
    GraphicsDevice* device = GR_Device();
    if (device) {
        if (n->program) device->DestroyProgram(n->program);
        for (ShaderConstantBuffer& cb : n->buffers)
            if (cb.device) device->DestroyConstantBuffer(cb.device);
        for (auto& l : n->layouts)
            if (l.second) device->DestroyInputLayout(l.second);
    }
    n->program = 0;
    for (ShaderConstantBuffer& cb : n->buffers) cb.device = 0;
    n->layouts.clear();
    n->lastHit = -1;
}

// The native index, -1 (vertex stage refused), -2 (pixel stage refused) or -3 (damaged blobs).
int NativeShader_Create(const Shader* s) {
    auto* n = new NativeShader();
    uint64_t end = g_GameDataSize;
    // Bytes from the blob to the end of the game data. The subtraction cannot go below zero
    // because At only hands out pointers inside the data.
    auto available = [end](const uint8_t* blob) { return end - (uint64_t)(blob - g_GameData); };
    if (!ShaderBlob_Parse(s->vertexBlob, available(s->vertexBlob), &n->vertex) ||
        !ShaderBlob_Parse(s->pixelBlob, available(s->pixelBlob), &n->pixel)) {
        delete n;
        return -3;
    }
    for (int stage = 0; stage < 2; ++stage) {
        const ParsedBlob& b = stage ? n->pixel : n->vertex;
        for (const BlobBuffer& buf : b.buffers) {
            // Tested before the shadow is allocated, so a damaged size word cannot demand more
            // than 65536 bytes per buffer.
            if (buf.slot >= PROGRAM_BINDING_SLOTS || buf.size > (1u << 16)) {
                delete n;
                return -3;
            }
            ShaderConstantBuffer cb;
            cb.slot = buf.slot;
            cb.size = buf.size;
            cb.stage = stage;
            cb.shadow.assign(buf.size, 0);
            cb.name = buf.name;
            n->buffers.push_back(std::move(cb));
        }
    }
    n->attributeNames = s->attributeNames;
    BuildTables(n);
    for (const ShaderSampler& smp : n->samplers)
        if (smp.slot >= 8) {
            delete n;
            return -3;
        }
    int made = CreateDeviceObjects(n, s->name.c_str());
    if (made < 0) {
        ReleaseDeviceObjects(n);
        delete n;
        return made;
    }
    // Only a complete object joins the list, so each failure path above can delete n without
    // leaving an index that refers to it.
    g_natives.push_back(n);
    return (int)g_natives.size() - 1;
}

// Three cases: two blobs are built into a native shader; a single blob is taken as error text;
// none at all is an invalid shader. The record must already be in g_shaders, because the lookups
// below go through its id.
void Shader_Compile(Shader* s) {
    s->native = -1;
    if (s->vertexBlob && s->pixelBlob) {
        int n = NativeShader_Create(s);
        if (n == -1 || n == -2) {
            s->hasError = true;
            s->error = n == -1 ? "Vertex shader not compatible with this device"
                               : "Pixel shader not compatible with this device";
            s->errorStage = n == -1 ? 0 : 1;
            return;
        }
        if (n < 0) {
            Console_Debug("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                          s->name.c_str());
            s->hasError = true;
            s->error = "Invalid shader";
            return;
        }
        // Has to be set before the lookups, which find the tables through s->native and would
        // otherwise return -1.
        s->native = n;
        s->baseSampler = Shader_GetSamplerIndex(s->id, "tz_BaseTexture");
        for (int k = 0; k < 6; ++k) s->handles[k] = Shader_GetUniform(s->id, kBuiltinUniforms[k]);
        return;
    }
    // Exactly one pointer is set here, and it leads to a message instead of a program. The message
    // ends at its NUL, or at the end of the game data if there is none, and the stage follows from
    // which pointer was set.
    const uint8_t* text = s->vertexBlob ? s->vertexBlob : s->pixelBlob;
    if (text) {
        uint64_t left = g_GameDataSize - (uint64_t)(text - g_GameData);
        const void* end = memchr(text, 0, (size_t)left);
        s->hasError = true;
        s->error.assign((const char*)text, end ? (const char*)end : (const char*)text + left);
        s->errorStage = s->vertexBlob ? 0 : 1;
        return;
    }
    Console_Debug("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n", s->name.c_str());
    s->hasError = true;
    s->error = "Invalid shader";
}

// A pointer into the game data at an absolute offset, or null when the offset is 0 or outside.
const uint8_t* At(uint32_t offset) {
    return offset != 0 && offset < g_GameDataSize ? g_GameData + offset : nullptr;
}

bool ReadU32(uint64_t at, uint32_t* v) {
    if (at + 4 > g_GameDataSize) return false;
    memcpy(v, g_GameData + at, 4);
    return true;
}

bool TextAt(uint32_t offset, std::string* out) {
    const uint8_t* p = At(offset);
    if (!p) return false;
    const void* end = memchr(p, 0, g_GameDataSize - offset);
    if (!end) return false;
    out->assign((const char*)p, (const char*)end);
    return true;
}

// One entry of the chunk; false when it does not fit the file (the record then says so).
bool ReadEntry(uint32_t offset, Shader* s) {
    uint32_t nameOffset, typeWord, vertex, pixel, count;
    if (!ReadU32(offset, &nameOffset) || !ReadU32((uint64_t)offset + 4, &typeWord) ||
        !ReadU32((uint64_t)offset + 32, &vertex) || !ReadU32((uint64_t)offset + 36, &pixel) ||
        !ReadU32((uint64_t)offset + 40, &count))
        return false;
    if (nameOffset && !TextAt(nameOffset, &s->name)) return false;
    // The top bit is dropped, so 0x80000001 gives type 1. WriteUniform uses the type to decide
    // whether matrices are transposed.
    s->type = (int)(typeWord & 0x7fffffffu);
    // An offset of 0 is allowed and leaves the pointer null, while a nonzero offset outside the
    // data fails the entry.
    if ((vertex && !At(vertex)) || (pixel && !At(pixel))) return false;
    s->vertexBlob = At(vertex);
    s->pixelBlob = At(pixel);
    if (count > kMaxAttributes || (uint64_t)offset + 44 + 4ull * count > g_GameDataSize) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        ReadU32((uint64_t)offset + 44 + 4ull * i, &at);
        std::string name;
        if (at && !TextAt(at, &name)) return false;
        s->attributeNames.push_back(name);
    }
    return true;
}

// Handles are checked against the current shader, not the pending one. A handle has meaning only
// for the shader it was looked up on, and -1 always fails.
inline bool ValidHandle(int handle, NativeShader** out) {
    NativeShader* n = NativeOf(g_current);
    if (handle < 0 || !n || (size_t)handle >= n->uniforms.size()) return false;
    *out = n;
    return true;
}

// Copies one uniform's data into its constant-buffer shadow by the register rules.
void WriteUniform(NativeShader* n, int handle, const void* data, uint32_t bytes) {
    ShaderUniform& u = n->uniforms[(size_t)handle];
    ShaderConstantBuffer& cb = n->buffers[u.buffer];
    uint8_t* dst = cb.shadow.data() + u.offset;
    const uint8_t* src = (const uint8_t*)data;
    if (u.columns != 4 && u.elements != 0 && u.rows == 1) {
        // Each element of an array of narrow elements starts its own 16-byte register.
        uint32_t e = u.columns * 4;
        // Number of whole elements supplied. With 3 columns e is 12, so 48 bytes give k = 4. Zero
        // columns give k = 0 without dividing, and end in the message below.
        uint32_t k = e ? bytes / e : 0;
        if (k < 1) {
            Console_Main("Trying to set too little data for shader uniform %s...\n", u.name.c_str());
            return;
        }
        // The last element needs only its own bytes, not a full register: four elements of 12
        // bytes need 4 * 16 - 16 + 12 = 60.
        if ((uint64_t)k * 16 - 16 + e > u.size) {
            Console_Main("Trying to set too much data for shader uniform %s...\n", u.name.c_str());
            return;
        }
        // For 12-byte elements the source offsets 0, 12, 24 go to 0, 16, 32, leaving the 4 bytes
        // between them untouched.
        for (uint32_t i = 0; i < k; ++i) memcpy(dst + i * 16, src + i * e, e);
        // Bytes of an incomplete last element go to the start of the next register, cut to the
        // room left. For example, 16 bytes with e = 12 copy one element, then 4 bytes at offset
        // 16.
        uint32_t rest = bytes - k * e;
        if (rest > 0 && (uint64_t)k * 16 < u.size) {
            uint32_t room = u.size - k * 16;
            memcpy(dst + k * 16, src + k * e, rest < room ? rest : room);
        }
    } else if (g_current->type == 1 && u.columns == 4 && u.rows == 4 && u.kind == 5) {
        // Only whole matrices are written. Five matrices sent to a 256-byte uniform are cut to
        // four. Each is transposed on the way, so source element 4 lands in element 1.
        uint32_t count = bytes / 64;
        if ((uint64_t)count * 64 > u.size) count = u.size / 64;
        for (uint32_t m = 0; m < count; ++m) {
            const float* from = (const float*)(src + m * 64);
            float to[16];
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) to[r * 4 + c] = from[c * 4 + r];
            memcpy(dst + m * 64, to, 64);
        }
    } else {
        // Other shapes are copied byte for byte, and data beyond the uniform's size is dropped
        // without a message.
        uint32_t n = bytes < u.size ? bytes : u.size;
        if (n) memcpy(dst, src, n);
    }
    cb.dirty = true;
}

// Queued vertices are drawn with the old values, and a pending shader takes the write.
void FlushBeforeWrite() {
    GR_Batch_Flush();
    if (g_dirty) Shader_ApplyPending();
}
}  // namespace

// ---- Table ----

bool Shader_LoadChunk(const uint8_t* body, uint32_t length) {
    Shader_FreeAll();
    uint32_t count = 0;
    if (length < 4) return true;
    memcpy(&count, body, 4);
    // Limits the count to the offsets that fit after the count word: a chunk of 12 bytes holds at
    // most 2.
    uint64_t fit = (length - 4) / 4;
    if (count > fit) count = (uint32_t)fit;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset;
        memcpy(&offset, body + 4 + i * 4, 4);
        // An empty slot takes no id, so offsets A, 0, B produce ids 0 and 1.
        if (offset == 0) continue;
        auto* s = new Shader();
        s->id = (int)g_shaders.size();
        g_shaders.push_back(s);
        // A damaged entry stays in the table as an error record, so the ids after it do not shift.
        // Its blob pointers and names are cleared because ReadEntry may have filled some before
        // failing.
        if (!ReadEntry(offset, s)) {
            Console_Debug("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                          s->name.c_str());
            s->vertexBlob = s->pixelBlob = nullptr;
            s->attributeNames.clear();
            s->hasError = true;
            s->error = "Invalid shader";
            continue;
        }
        Shader_Compile(s);
    }
    return true;
}

void Shader_FreeAll() {
    for (NativeShader* n : g_natives) {
        ReleaseDeviceObjects(n);
        delete n;
    }
    g_natives.clear();
    for (Shader* s : g_shaders) delete s;
    g_shaders.clear();
    // The records were just deleted, so the selection must be cleared with them or later calls
    // would follow dangling pointers.
    g_pending = g_current = nullptr;
    g_dirty = false;
    g_baseSlot = 0;
}

int Shader_Count() { return (int)g_shaders.size(); }
bool Shader_Exists(int id) { return id >= 0 && (size_t)id < g_shaders.size() && g_shaders[(size_t)id]; }
const char* Shader_GetName(int id) { return Shader_Exists(id) ? g_shaders[(size_t)id]->name.c_str() : nullptr; }

int Shader_Find(const char* name) {
    if (!name) return -1;
    for (Shader* s : g_shaders)
        if (s->name == name) return s->id;
    return -1;
}

const char* Shader_GetError(int id, int* stage) {
    if (!Shader_Exists(id) || !g_shaders[(size_t)id]->hasError) return nullptr;
    if (stage) *stage = g_shaders[(size_t)id]->errorStage;
    return g_shaders[(size_t)id]->error.c_str();
}

// ---- Selection ----

static void SetPendingRecord(Shader* s) {
    if (s == g_pending) return;
    g_pending = s;
    g_dirty = g_pending != g_current;
}

// Defers the switch, and an unknown id quietly selects no shader. Shader_Set instead reports an
// unknown id, keeps the selection, and applies a change at once.
void Shader_SetPending(int id) { SetPendingRecord(Shader_Exists(id) ? g_shaders[(size_t)id] : nullptr); }

void Shader_Set(int id) {
    if (id != -1 && !Shader_Exists(id)) {
        RuntimeError_Report("Illegal shader handle", false);
        return;
    }
    SetPendingRecord(id == -1 ? nullptr : g_shaders[(size_t)id]);
    if (g_dirty) Shader_ApplyPending();
}

// The flush comes first so that queued vertices are drawn with the shader they were collected
// under. g_current must change before the uniform writes, since those check handles against it. A
// shader with an error has handles of -1, so its writes have no effect.
void Shader_ApplyPending() {
    GR_Batch_Flush();
    g_current = g_pending;
    g_dirty = false;
    if (g_current && g_current->hasError) {
        RuntimeError_SetShaderContext(g_current->name.c_str(), g_current->errorStage);
        RuntimeError_Report(g_current->error.c_str(), false);
    }
    if (!g_current) {
        g_baseSlot = 0;
        return;
    }
    Shader* s = g_current;
    float matrices[5][16];
    for (int slot = 0; slot < 5; ++slot) GR_GetMatrix(slot, matrices[slot]);
    Shader_SetUniformMatrices(s->handles[H_MATRICES], 5, &matrices[0][0]);
    g_baseSlot = s->baseSampler < 0 ? 0 : s->baseSampler;
    float direction[32], posRange[32], colour[32], ambient[4];
    Lights_ShaderArrays(direction, posRange, colour, ambient);
    Shader_SetUniformFloats(s->handles[H_AMBIENT], 4, ambient);
    Shader_SetUniformFloats(s->handles[H_LIGHT_DIRECTION], 32, direction);
    Shader_SetUniformFloats(s->handles[H_LIGHT_COLOUR], 32, colour);
    Shader_SetUniformFloats(s->handles[H_LIGHT_POSRANGE], 32, posRange);
    const int32_t lighting = Light_GetLighting() ? 1 : 0;
    Shader_SetUniformInts(s->handles[H_LIGHTING], 1, &lighting);
}

bool Shader_IsDirty() { return g_dirty; }
int Shader_PendingId() { return g_pending ? g_pending->id : -1; }
int Shader_CurrentId() { return g_current ? g_current->id : -1; }
int Shader_BaseSamplerSlot() { return g_current ? g_baseSlot : 0; }

// ---- Lookups ----

int Shader_GetUniform(int id, const char* name) {
    // Accepts the name as given or with an underscore in front, and returns the first match.
    // Vertex uniforms come first in the table, so a name used by both stages resolves to the
    // vertex one.
    NativeShader* n = Shader_Exists(id) ? NativeOf(g_shaders[(size_t)id]) : nullptr;
    if (!n || !name) return -1;
    std::string prefixed = std::string("_") + name;
    for (size_t i = 0; i < n->uniforms.size(); ++i)
        if (n->uniforms[i].name == name || n->uniforms[i].name == prefixed) return (int)i;
    return -1;
}

// Returns the device slot, not a position in the sampler table. Either the plain name or the one
// prefixed with sampler__ matches.
int Shader_GetSamplerIndex(int id, const char* name) {
    NativeShader* n = Shader_Exists(id) ? NativeOf(g_shaders[(size_t)id]) : nullptr;
    if (!n || !name) return -1;
    std::string prefixed = std::string("sampler__") + name;
    for (const ShaderSampler& s : n->samplers)
        if (s.name == name || s.name == prefixed) return (int)s.slot;
    return -1;
}

// ---- Uniform writes ----

bool Shader_SetUniformF(int handle, int count, const double* values) {
    float f[4] = {};
    if (count > 4) count = 4;
    for (int i = 0; i < count; ++i) f[i] = (float)values[i];
    return Shader_SetUniformFloats(handle, count, f);
}

bool Shader_SetUniformI(int handle, int count, const double* values) {
    int32_t v[4] = {};
    if (count > 4) count = 4;
    for (int i = 0; i < count; ++i) {
        double d = values[i];
        // Casting a double outside the int32_t range is undefined, so such values become 0, as
        // does NaN, which fails both comparisons. Fractions are cut toward zero: 2.9 gives 2.
        v[i] = d > -2147483648.0 && d < 2147483648.0 ? (int32_t)d : 0;
    }
    return Shader_SetUniformInts(handle, count, v);
}

bool Shader_SetUniformFloats(int handle, int count, const float* values) {
    NativeShader* n;
    if (!ValidHandle(handle, &n) || count < 0) return false;
    WriteUniform(n, handle, values, (uint32_t)count * 4);
    return true;
}

bool Shader_SetUniformInts(int handle, int count, const int32_t* values) {
    NativeShader* n;
    if (!ValidHandle(handle, &n) || count < 0) return false;
    WriteUniform(n, handle, values, (uint32_t)count * 4);
    return true;
}

bool Shader_SetUniformMatrices(int handle, int count, const float* values) {
    NativeShader* n;
    if (!ValidHandle(handle, &n) || count < 0) return false;
    WriteUniform(n, handle, values, (uint32_t)count * 64);
    return true;
}

// Reads any shader's uniform, not just the current one's. The pointer refers to the shadow itself,
// which is zero until written and stays in place until Shader_FreeAll.
const uint8_t* Shader_UniformShadow(int id, int handle, uint32_t* size) {
    NativeShader* n = Shader_Exists(id) ? NativeOf(g_shaders[(size_t)id]) : nullptr;
    if (!n || handle < 0 || (size_t)handle >= n->uniforms.size()) return nullptr;
    const ShaderUniform& u = n->uniforms[(size_t)handle];
    if (size) *size = u.size;
    return n->buffers[u.buffer].shadow.data() + u.offset;
}

void Shader_OnMatricesChanged() {
    // Leaves before fetching the matrices when no shader is current or it does not declare the
    // uniform.
    if (!g_current || g_current->handles[H_MATRICES] < 0) return;
    float matrices[5][16];
    for (int slot = 0; slot < 5; ++slot) GR_GetMatrix(slot, matrices[slot]);
    Shader_SetUniformMatrices(g_current->handles[H_MATRICES], 5, &matrices[0][0]);
}

// ---- Drawing ----

namespace {
// The elements of a built-in vertex format for the program's attributes; false for a format
// that has no layout here.
bool BuiltinElements(int format, const NativeShader* n, std::vector<InputElementDesc>* out) {
    struct Place { int usage, components, type; uint32_t offset; };
    std::vector<Place> places;
    switch (format) {
        // Each place is usage, component count, component type and byte offset. The offsets mirror
        // the vertex layout: here 12 bytes of position, then 4 of colour.
        case VERTEX_FORMAT_COLOUR: places = {{1, 3, INPUT_FLOAT, 0}, {2, 4, INPUT_UBYTE_NORM, 12}}; break;
        case VERTEX_FORMAT_TEXTURED:
            places = {{4, 2, INPUT_FLOAT, 0}, {2, 4, INPUT_UBYTE_NORM, 8}, {1, 3, INPUT_FLOAT, 12}};
            break;
        case VERTEX_FORMAT_3D:
            places = {{1, 3, INPUT_FLOAT, 0}, {3, 3, INPUT_FLOAT, 12}, {2, 4, INPUT_UBYTE_NORM, 24}, {4, 2, INPUT_FLOAT, 28}};
            break;
        default: {
            // The limit of 16 attributes protects the fixed arrays below.
            if (!(format & VERTEX_FORMAT_USER_BIT) || n->attributes.size() > 16) return false;
            int usages[16];
            uint32_t indexes[16];
            for (size_t i = 0; i < n->attributes.size(); ++i) {
                usages[i] = n->attributes[i].usage;
                indexes[i] = n->attributes[i].index;
            }
            InputElementDesc elements[16];
            int count = 0;
            if (!VertexFormat_InputElements(format, usages, indexes, (int)n->attributes.size(), elements, &count))
                return false;
            out->assign(elements, elements + count);
            return true;
        }
    }
    // Matching looks at usage only, not the semantic index, so two TEXCOORD attributes read the
    // same bytes. An attribute the format cannot supply gets no element.
    for (size_t i = 0; i < n->attributes.size(); ++i)
        for (const Place& p : places)
            if (p.usage == n->attributes[i].usage) {
                out->push_back({(uint32_t)i, p.components, p.type, p.offset});
                break;
            }
    return true;
}

uint32_t InputLayout_Get(NativeShader* n, int format) {
    if (n->lastHit >= 0 && (size_t)n->lastHit < n->layouts.size() && n->layouts[(size_t)n->lastHit].first == format)
        return n->layouts[(size_t)n->lastHit].second;
    for (size_t i = 0; i < n->layouts.size(); ++i)
        if (n->layouts[i].first == format) {
            n->lastHit = (int)i;
            return n->layouts[i].second;
        }
    std::vector<InputElementDesc> elements;
    uint32_t layout = 0;
    GraphicsDevice* device = GR_Device();
    if (BuiltinElements(format, n, &elements) && !elements.empty() && device) {
        layout = device->CreateInputLayout(elements.data(), (int)elements.size());
        if (!layout)
            Console_Debug("Could not generate input layout (is there a mismatch between your shader and vertex format?)\n");
    }
    // A layout of 0 is cached as well, so a format that failed is not tried, or logged, again on
    // each draw.
    n->layouts.push_back({format, layout});
    n->lastHit = (int)n->layouts.size() - 1;
    return layout;
}
}  // namespace

// Returns false when there is no current shader or its program was not built. A true result can
// still come with a layout of 0, so the caller has to look at both.
bool Shader_PrepareDraw(int format, uint32_t* program, uint32_t* layout) {
    NativeShader* n = NativeOf(g_current);
    if (!n || !n->program) return false;
    *program = n->program;
    *layout = InputLayout_Get(n, format);
    GraphicsDevice* device = GR_Device();
    if (device) {
        for (ShaderConstantBuffer& cb : n->buffers) {
            if (cb.dirty && cb.device) {
                device->UpdateConstantBuffer(cb.device, cb.shadow.data(), cb.size);
                cb.dirty = false;
            }
            // Bound on each call even when nothing changed, because slots are shared and another
            // shader's draw may have put its own buffers there.
            device->BindConstantBuffer((cb.stage ? PROGRAM_BINDING_PIXEL : PROGRAM_BINDING_VERTEX) + cb.slot, cb.device);
        }
    }
    return true;
}

void NativeShader_ReleaseAll() {
    for (NativeShader* n : g_natives) ReleaseDeviceObjects(n);
}

// Rebuilds from the parsed blobs kept in each native. The name is looked up only for the log. If a
// build fails, the program stays 0 and draws with that shader are refused.
void NativeShader_RecreateAll() {
    for (size_t i = 0; i < g_natives.size(); ++i) {
        const char* name = "";
        for (Shader* s : g_shaders)
            if (s->native == (int)i) name = s->name.c_str();
        if (CreateDeviceObjects(g_natives[i], name) < 0) ReleaseDeviceObjects(g_natives[i]);
    }
}

// ---- Direct calls ----

void Direct_shader_reset() {
    GR_Batch_Flush();
    SetPendingRecord(nullptr);
    Shader_ApplyPending();
}

void Direct_shader_set_uniform_f(int argc, const double* args) {
    FlushBeforeWrite();
    if (argc < 1) return;
    // The first argument is the handle and the rest are values, of which at most four are used:
    // argc 6 sends args[1] to args[4].
    Shader_SetUniformF((int)args[0], argc - 1 > 4 ? 4 : argc - 1, args + 1);
}
