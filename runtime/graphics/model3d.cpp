/*
 * Keeps models in a table indexed by id, each as a command list plus one recorded batch per
 * texture argument. Drawing finds the batch for its texture or replays the commands with Record
 * installed as the recorder, which sorts the vertices into three lists. A batch is patched when
 * the draw colour changes and rebuilt when its texture id leads to another device texture. Device
 * buffers are made from the lists as they are needed, then drawn under a temporary world matrix.
 * Saving and loading, to files or buffers, share the text form, and reading it clears the model
 * first.
 */
#include "graphics/model3d.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "data/buffer.h"
#include "data/save_area.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/draw_quads.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/matrix.h"
#include "graphics/prim3d.h"
#include "graphics/texture.h"

namespace {
// The vertices stay in memory after upload, so a recolour can edit them and build the device
// buffer again without a replay. The made flag tells whether buffer holds something to release.
struct VertexList {
    std::vector<Vertex3D> vertices;
    D3DVertexBuffer buffer{};
    bool made = false;
};

struct RecordedBatch {
    // Draw colour, lowest bit cleared, that the vertices were recorded with. Zero marks a batch in
    // which no command took the draw colour, so Model_Draw skips recolouring it.
    uint32_t colourKey = 0;
    intptr_t texture = -1;
    // Device texture found when the batch was recorded; a different one at draw time means the id
    // has been reused.
    DeviceTexture* device = nullptr;
    VertexList lists[3];   // triangles, lines, points
};

// Owns its batches through raw pointers, so FreeBatches must run before a model is deleted.
struct Model3D {
    std::vector<ModelCommand> commands;
    std::vector<RecordedBatch*> batches;
};

// The index is the model id. Destroyed models leave a null slot, which keeps the other ids valid.
std::vector<Model3D*> g_models;

// Returns null for negative, out-of-range and destroyed ids, so each caller has a single test to
// make.
Model3D* Get(int id) { return id >= 0 && (size_t)id < g_models.size() ? g_models[(size_t)id] : nullptr; }

// Gives up the device buffers but keeps the vertex lists; the next draw uploads them again.
void ReleaseBuffers(RecordedBatch* b) {
    for (VertexList& l : b->lists)
        if (l.made) {
            D3DVertexBuffer_Release(&l.buffer);
            l.made = false;
        }
}

void FreeBatches(Model3D* m) {
    for (RecordedBatch* b : m->batches) {
        ReleaseBuffers(b);
        delete b;
    }
    m->batches.clear();
}

void Append(VertexList& l, const Vertex3D& v) { l.vertices.push_back(v); }

// The graphics recorder: strips and fans become lists.
void Record(void* context, int type, int n, const Vertex3D* p) {
    // The context is the batch that Model_Draw passed to Prim3D_SetRecorder.
    auto* b = (RecordedBatch*)context;
    VertexList& triangles = b->lists[0];
    VertexList& lines = b->lists[1];
    VertexList& points = b->lists[2];
    switch (type) {
        case PRIMITIVE_LINELIST:
            for (int i = 0; i < n; ++i) Append(lines, p[i]);
            break;
        case PRIMITIVE_LINESTRIP:
            // Each inner point ends one line and starts the next: A, B, C becomes AB, BC. A single
            // point gives nothing.
            for (int i = 0; i + 1 < n; ++i) Append(lines, p[i]), Append(lines, p[i + 1]);
            break;
        case PRIMITIVE_TRIANGLELIST:
            for (int i = 0; i < n; ++i) Append(triangles, p[i]);
            break;
        case PRIMITIVE_TRIANGLESTRIP:
            for (int i = 0; i + 2 < n; ++i) {
                // Odd triangles are written backwards to keep the winding the same along the
                // strip: four vertices give (0, 1, 2) and (3, 2, 1). Without this, culling would
                // treat every other triangle as facing away.
                if (i % 2 == 0) Append(triangles, p[i]), Append(triangles, p[i + 1]), Append(triangles, p[i + 2]);
                else Append(triangles, p[i + 2]), Append(triangles, p[i + 1]), Append(triangles, p[i]);
            }
            break;
        case PRIMITIVE_TRIANGLEFAN:
            // All triangles share vertex 0: four vertices give (0, 1, 2) and (0, 2, 3).
            for (int i = 1; i + 1 < n; ++i) Append(triangles, p[0]), Append(triangles, p[i]), Append(triangles, p[i + 1]);
            break;
        default:
            // Any type not listed above ends up as points.
            for (int i = 0; i < n; ++i) Append(points, p[i]);
            break;
    }
}

// Replays the commands; true when one of them took the draw colour.
bool Replay(const Model3D* m, intptr_t texture) {
    bool drawColour = false;
    for (const ModelCommand& c : m->commands) {
        const ModelValue* v = c.v;
        switch (c.type) {
            // The primitive type is stored as a float in slot 0, so it is rounded back to an
            // integer.
            case MODEL_BEGIN: Prim3D_Begin((int)std::lround(v[0].f), texture); break;
            case MODEL_END: Prim3D_End(); break;
            case MODEL_VERTEX: Prim3D_Vertex(v[0].f, v[1].f, v[2].f); break;
            // Colours use the integer side of the union; reading them through f would give a
            // different number.
            case MODEL_VERTEX_COLOUR: Prim3D_VertexColour(v[0].f, v[1].f, v[2].f, (uint32_t)v[3].i, v[4].f); break;
            case MODEL_VERTEX_TEXTURE: Prim3D_VertexTexture(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f); break;
            case MODEL_VERTEX_TEXTURE_COLOUR:
                Prim3D_VertexTextureColour(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, (uint32_t)v[5].i, v[6].f);
                break;
            case MODEL_VERTEX_NORMAL: Prim3D_VertexNormal(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f); break;
            case MODEL_VERTEX_NORMAL_COLOUR:
                Prim3D_VertexNormalColour(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, (uint32_t)v[6].i, v[7].f);
                break;
            case MODEL_VERTEX_NORMAL_TEXTURE:
                Prim3D_VertexNormalTexture(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, v[6].f, v[7].f);
                break;
            case MODEL_VERTEX_NORMAL_TEXTURE_COLOUR:
                Prim3D_VertexNormalTextureColour(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, v[6].f, v[7].f,
                                                 (uint32_t)v[8].i, v[9].f);
                break;
            // The texture comes from the draw call, not from the command, so one command list can
            // be recorded once per texture.
            case MODEL_BLOCK: Shape3D_Block(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, texture, v[6].f, v[7].f); break;
            case MODEL_CYLINDER:
                Shape3D_Cylinder(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, texture, v[6].f, v[7].f, v[8].i != 0,
                                 v[9].i);
                break;
            case MODEL_CONE:
                Shape3D_Cone(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, texture, v[6].f, v[7].f, v[8].i != 0, v[9].i);
                break;
            case MODEL_ELLIPSOID:
                Shape3D_Ellipsoid(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, texture, v[6].f, v[7].f, v[8].i);
                break;
            case MODEL_WALL: Shape3D_Wall(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, texture, v[6].f, v[7].f); break;
            case MODEL_FLOOR: Shape3D_Floor(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, texture, v[6].f, v[7].f); break;
            default: break;
        }
        int t = c.type;
        // These commands carry no colour of their own. The range test covers the solid shapes and
        // depends on MODEL_BLOCK to MODEL_FLOOR staying consecutive (10 to 15).
        if (t == MODEL_VERTEX || t == MODEL_VERTEX_TEXTURE || t == MODEL_VERTEX_NORMAL || t == MODEL_VERTEX_NORMAL_TEXTURE ||
            (t >= MODEL_BLOCK && t <= MODEL_FLOOR))
            drawColour = true;
    }
    return drawColour;
}

// Resolves a texture argument: -1 is no texture, values above 16384 are page entry handles, and 0
// to 16384 are texture ids. Other negative values give null.
DeviceTexture* DeviceOf(intptr_t texture) {
    if (texture == -1) return nullptr;
    if (texture > 16384) {
        const TexturePageEntry* e = PageEntry_FromHandle(texture);
        return e ? GR_Texture_GetHandle(e->texture) : nullptr;
    }
    return texture >= 0 && texture <= INT_MAX ? GR_Texture_GetHandle((int)texture) : nullptr;
}

RecordedBatch* FindBatch(Model3D* m, intptr_t texture) {
    for (RecordedBatch* b : m->batches)
        if (b->texture == texture) return b;
    return nullptr;
}

}  // namespace

int Model_Create() {
    // Takes the lowest free slot before growing: after creating 0, 1, 2 and destroying 1, the next
    // model gets id 1 again.
    for (size_t i = 0; i < g_models.size(); ++i)
        if (!g_models[i]) {
            g_models[i] = new Model3D();
            return (int)i;
        }
    g_models.push_back(new Model3D());
    return (int)g_models.size() - 1;
}

void Model_Destroy(int id) {
    Model3D* m = Get(id);
    if (!m) return;
    FreeBatches(m);
    delete m;
    g_models[(size_t)id] = nullptr;
}

bool Model_Exists(int id) { return Get(id) != nullptr; }

void Model_Clear(int id) {
    Model3D* m = Get(id);
    if (!m) return;
    FreeBatches(m);
    m->commands.clear();
}

void Model_AddCommand(int id, int type, const double* values, int count) {
    Model3D* m = Get(id);
    if (!m) return;
    m->commands.push_back(ModelCommand_Make(type, values, count));
}

int Model_CommandCount(int id) {
    Model3D* m = Get(id);
    return m ? (int)m->commands.size() : 0;
}

// The pointer goes into the command vector, so it must not be kept across a call that adds or
// clears commands.
const ModelCommand* Model_GetCommand(int id, int index) {
    Model3D* m = Get(id);
    return m && index >= 0 && (size_t)index < m->commands.size() ? &m->commands[(size_t)index] : nullptr;
}

void Model_Draw(int id, float x, float y, float z, intptr_t texture) {
    Model3D* m = Get(id);
    if (!m) return;
    uint32_t key = Draw_GetColour() & ~1u;
    RecordedBatch* b = FindBatch(m, texture);
    // Only plain ids are compared; -1 and page handles skip this test.
    if (b && texture != -1 && texture <= 16384 && b->device != DeviceOf(texture)) {
        // The texture id names another picture now: record again.
        ReleaseBuffers(b);
        for (size_t i = 0; i < m->batches.size(); ++i)
            if (m->batches[i] == b) m->batches.erase(m->batches.begin() + (long)i);
        delete b;
        b = nullptr;
    }
    // Only vertices that hold the old key are changed, so other explicit colours survive.
    // Releasing the buffers forces the edited vertices to be uploaded below.
    if (b && b->colourKey != key && b->colourKey != 0) {
        for (VertexList& l : b->lists)
            for (Vertex3D& v : l.vertices)
                if (v.colour == b->colourKey) v.colour = key;
        ReleaseBuffers(b);
        b->colourKey = key;
    }
    if (!b) {
        b = new RecordedBatch();
        b->colourKey = key;
        b->texture = texture;
        b->device = DeviceOf(texture);
        m->batches.push_back(b);
        // The recorder is installed just for the replay and removed right after it, so later
        // primitives are not added to this batch.
        Prim3D_SetRecorder(Record, b);
        bool drawColour = Replay(m, texture);
        Prim3D_SetRecorder(nullptr, nullptr);
        if (!drawColour) b->colourKey = 0;
    }
    float saved[16], moved[16], translation[16];
    GR_GetMatrix(MATRIX_WORLD, saved);
    Matrix_SetIdentity(translation);
    translation[12] = x, translation[13] = y, translation[14] = z;
    // Translation on the left applies the offset before the current world matrix, so x, y, z are
    // in the caller's world-transformed space.
    Matrix_Multiply(moved, translation, saved);
    GR_SetMatrix(MATRIX_WORLD, moved);
    ViewBounds_Invalidate();
    // Repeat is forced on for the model and the caller's setting is put back after the loop.
    bool repeat = GR_GetTextureRepeat();
    GR_SetTextureRepeat(true);
    // The order must match the order of RecordedBatch::lists.
    const int kinds[3] = {PRIMITIVE_TRIANGLELIST, PRIMITIVE_LINELIST, PRIMITIVE_POINTLIST};
    for (int k = 0; k < 3; ++k) {
        VertexList& l = b->lists[k];
        if (l.vertices.empty()) continue;
        if (!l.made) {
            D3DVertexBuffer_Init(&l.buffer);
            D3DVertexBuffer_Create(&l.buffer, VERTEX_FORMAT_3D, (int)l.vertices.size(), 0);
            // If no buffer was created this list is skipped and made stays false, so the next draw
            // tries again.
            if (!l.buffer.buffer) continue;
            D3DVertexBuffer_Update(&l.buffer, l.vertices.data(), (uint32_t)(l.vertices.size() * sizeof(Vertex3D)));
            l.made = true;
        }
        GR_Batch_DrawBuffer(kinds[k], (int)l.vertices.size(), 0, VERTEX_FORMAT_3D, b->device, &l.buffer);
    }
    GR_SetTextureRepeat(repeat);
    // The view bounds are invalidated again because they depend on the world matrix just restored.
    GR_SetMatrix(MATRIX_WORLD, saved);
    ViewBounds_Invalidate();
}

bool Model_RecordedCounts(int id, intptr_t texture, int counts[3]) {
    Model3D* m = Get(id);
    RecordedBatch* b = m ? FindBatch(m, texture) : nullptr;
    if (!b) return false;
    for (int k = 0; k < 3; ++k) counts[k] = (int)b->lists[k].vertices.size();
    return true;
}

const Vertex3D* Model_RecordedTriangles(int id, intptr_t texture) {
    Model3D* m = Get(id);
    RecordedBatch* b = m ? FindBatch(m, texture) : nullptr;
    return b ? b->lists[0].vertices.data() : nullptr;
}

std::string Model_ToText(int id, bool fileForm) {
    Model3D* m = Get(id);
    // A named empty list lets the call bind a reference on both branches; an unknown id is written
    // as a model without commands.
    static const std::vector<ModelCommand> none;
    return ModelText_Write(m ? m->commands : none, fileForm);
}

void Model_FromText(int id, const char* data, size_t size) {
    Model3D* m = Get(id);
    if (!m) return;
    // Also drops the recorded batches, so the next draw shows the new commands.
    Model_Clear(id);
    ModelText_Parse(data, size, &m->commands);
}

bool Model_Save(int id, const char* name) {
    if (!Get(id) || !name) return false;
    char path[4096];
    LoadSave_SaveFileName(path, sizeof path, name);
    File_CreateParentDirectory(path);
    std::string text = Model_ToText(id, true);
    // Writes beside the target and renames at the end, so a failed write leaves an existing model
    // file as it was.
    std::string temp = std::string(path) + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // Closing can fail while flushing, so it counts towards success. It stands first in the
    // expression so that the file is closed even after a short write.
    ok = fclose(f) == 0 && ok;
    if (!ok || rename(temp.c_str(), path) != 0) {
        remove(temp.c_str());
        return false;
    }
    return true;
}

int Model_Load(int id, const char* name) {
    if (!Get(id) || !name) return 0;
    char path[4096];
    // A file in the save area wins over a bundled one of the same name. If neither exists, the
    // model is left unchanged.
    if (LoadSave_SaveFileExists(name)) LoadSave_SaveFileName(path, sizeof path, name);
    else if (LoadSave_BundleFileExists(name)) LoadSave_BundleFileName(path, sizeof path, name);
    else {
        Console_Debug("d3d_model_load - unable to find file %s\n", name);
        return 0;
    }
    std::vector<char> bytes;
    if (FILE* f = fopen(path, "rb")) {
        char chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        fclose(f);
    }
    Model_FromText(id, bytes.data(), bytes.size());
    return 1;
}

void Model_SaveBuffer(int id, IBuffer* buffer) {
    if (!Get(id) || !buffer) return;
    std::string text = Model_ToText(id, false);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The length includes the newline, so each string written to the buffer keeps its line
        // end.
        std::string line = text.substr(start, end - start + 1);
        buffer->WriteString(line.c_str());
        start = end + 1;
    }
    // Leaves the buffer at its start, ready to be read.
    buffer->Seek(BUFFER_SEEK_START, 0);
}

void Model_LoadBuffer(int id, IBuffer* buffer) {
    Console_Debug("Calling d3d_model_load_buffer");
    if (!Get(id) || !buffer) return;
    int32_t used = buffer->m_UsedSize;
    // Clamps the used size to 0 up to m_Size, so the parser is not given a length beyond the
    // buffer.
    if (used < 0) used = 0;
    if (used > buffer->m_Size) used = buffer->m_Size;
    Model_FromText(id, (const char*)buffer->m_pData, (size_t)used);
}

void Models_FreeAll() {
    for (size_t i = 0; i < g_models.size(); ++i) Model_Destroy((int)i);
    // Dropping the null slots as well makes ids start from 0 again.
    g_models.clear();
}
