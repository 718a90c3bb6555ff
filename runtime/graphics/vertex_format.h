// Vertex formats the game describes (ids with bit 24 set) and vertex buffers filled with vertices
// of such a format, drawn whole through the batcher or frozen into a device buffer.
#pragma once
#include <cstdint>

struct D3DVertexBuffer;
struct InputElementDesc;

struct VertexFormatElement {
    uint32_t offset;
    int32_t type;    // 1..4 floats, 5 colour, 6 four unsigned bytes
    int32_t usage;   // VertexUsage code
    uint32_t bit;
    uint32_t semanticIndex;
};

struct VertexFormat {
    int32_t id;
    int32_t count;
    VertexFormatElement* elements;
    uint32_t completeMask;
    uint32_t stride;
    uint32_t usageMask;
};

// Bytes and 4-byte components of an element type; 0 for an unknown type.
uint32_t VertexElement_Size(int type);
const VertexFormat* VertexFormat_Find(int id);
// The stride of a built-in kind or a format; 0 when neither.
uint32_t VertexFormat_Stride(int code);
// Attributes for a program's inputs (usage code and semantic index per location): one element for
// each input the format has; false for an unknown format.
bool VertexFormat_InputElements(int code, const int* usages, const uint32_t* indexes, int inputs,
                                InputElementDesc* out, int* count);
void VertexFormat_FreeAll();
// The map of ended formats (the builtins make and delete them).
void VertexFormat_Insert(VertexFormat* format);
bool VertexFormat_Remove(int id);

struct VertexBuffer {
    uint8_t* data;
    uint32_t capacity;
    uint32_t used;
    int32_t elementsWritten;
    int32_t elementsPerVertex;
    uint32_t writtenMask;
    int32_t vertexCount;
    bool frozen;
    int32_t buildingFormat;
    int32_t contentFormat;
    const VertexFormat* building;
    D3DVertexBuffer* device;
};

VertexBuffer* VertexBuffer_Get(int index);
int VertexBuffer_Create(uint32_t size);
void VertexBuffer_Delete(int index);
void VertexBuffer_FreeAll();
void VertexBuffer_ReleaseDeviceBuffers();
void VertexBuffer_SelectWriters(bool validating);
bool VertexBuffer_Freeze(VertexBuffer* vb);
// Reverses the bytes of every 4-byte component of n vertices from start (size: the data's bytes;
// with wrap the positions go round it).
void VertexFormat_ByteSwap(uint8_t* data, const VertexFormat* format, int n, int start, int size, bool wrap);

// A new game: no format under construction, ids counted from 0x1000000 again, buffers and formats
// gone, the validating writers in force.
void VertexFormats_Reset();
void InitVertexFormatFunctions();
void InitVertexBufferFunctions();
