// The buffer builtins: each unpacks its arguments, finds the buffer and calls the operation.
#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "core/memory.h"
#include "core/runtime_error.h"
#include "data/buffer.h"
#include "data/buffer_async.h"
#include "data/buffer_graphics.h"
#include "data/buffer_table.h"
#include "script/builtins.h"
#include "script/code.h"

// Script calls reach the handlers below through the names registered in InitBufferFunctions. A
// handler turns its arguments into integers, looks the buffer up by index, leaves the work to an
// IBuffer method or a Buffer_ function, and puts any outcome in result. A bad index ends in a
// raised error, a non-fatal report or a quiet answer, depending on the lookup the handler uses.
// The surface and vertex handlers go through the function pointers held here. These start null and
// are tested before each call, so those builtins do no work until the table is filled in.
BufferGraphicsServices Buffer_GraphicsServices = {};

namespace {

// Builtins are called with the count they were compiled with; a short call reads nothing past it.
#define NEED_ARGS(n) \
    if (argc < (n)) return

void SetReal(RValue& result, double d) { RValue_SetReal(&result, d); }

// Arguments arrive as reals nearly always; the general reader takes every other kind.
inline int32_t IntArg(const RValue* args, int n) {
    // The kind test must come first, because args[n].real holds a number only for some kinds.
    // Callers check argc beforehand, as n is not checked here.
    return args[n].Kind() == VALUE_REAL ? Real_ToInt32(args[n].real) : Arg_GetInt32(args, n);
}

// The buffer of argument n; a bad index raises "Illegal Buffer Index %d" and gives null.
IBuffer* BufferArg(const RValue* args, int n) {
    // The index is kept in a local so that the error can name the number the script passed.
    // Callers must still test for null, since control can come back here after the error is
    // raised.
    int32_t index = IntArg(args, n);
    IBuffer* b = Buffer_Get(index);
    if (!b) Runtime_RaiseError("Illegal Buffer Index %d", index);
    return b;
}

// The index a test builtin looks at: only numbers, texts and booleans name a buffer, and no
// argument makes a report.
bool QuietIndex(const RValue& v, int32_t* index) {
    switch (v.Kind()) {
    // Booleans share the real field with numbers, so one conversion serves both.
    case VALUE_REAL: case VALUE_BOOL: *index = Real_ToInt32(v.real); return true;
    case VALUE_INT32: *index = v.v32; return true;
    case VALUE_INT64: *index = (int32_t)v.v64; return true;
    case VALUE_STRING: {
        double d;
        // A text that does not parse as a number names no buffer. It returns false here and leaves
        // *index unset, so callers may read the index only after a true result.
        if (!String_ToReal(RValue_GetText(&v), &d)) return false;
        *index = Real_ToInt32(d);
        return true;
    }
    default: return false;
    }
}

IBuffer* QuietBuffer(const RValue& v) {
    int32_t index;
    // The conditional keeps index from being read when QuietIndex refused the value. Null
    // therefore means either an argument that cannot name a buffer or an index with no buffer
    // behind it.
    return QuietIndex(v, &index) ? Buffer_Get(index) : nullptr;
}

// The format must hold exactly one %s, which takes the builtin's name. snprintf cuts a longer
// message to 255 characters and its terminator. Unlike Runtime_RaiseError, this passes false to
// the reporter, and the callers then return normally.
void ReportNonFatal(const char* format, const char* name) {
    char message[256];
    snprintf(message, sizeof message, format, name);
    RuntimeError_Report(message, false);
}

void F_BufferCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(3);
    int32_t size = IntArg(args, 0);
    int32_t type = IntArg(args, 1);
    int32_t alignment = IntArg(args, 2);
    // Size 0 is accepted; only negative sizes are refused. Both refusals set -1 after raising the
    // error, so a script that carries on gets an index it can test.
    if (size < 0) {
        Runtime_RaiseError("buffer_create: Illegal size %d", size);
        return SetReal(result, -1);
    }
    // Both ends are allowed, so 1 and 1024 pass while 0 and 1025 are refused. CreateFromVertices
    // applies the same range and must stay in step with this one.
    if (alignment < 1 || alignment > 1024) {
        Runtime_RaiseError("buffer_create: Illegal alignment size %d", alignment);
        return SetReal(result, -1);
    }
    SetReal(result, Buffer_Create(size, type, alignment));
}

void F_BufferDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(1);
    int32_t index = IntArg(args, 0);
    IBuffer* b = Buffer_Get(index);
    // Deleting an index that has no buffer does nothing and makes no report, which is why this
    // uses Buffer_Get and not BufferArg.
    if (!b) return;
    // A positive user count means something else still relies on this buffer, so it must not be
    // destroyed yet. The script has to try again once the count is back to zero.
    if (b->m_UserCount > 0) {
        Runtime_RaiseError("Cannot delete buffer, it's in use by %d others", b->m_UserCount);
        return;
    }
    Buffer_Destroy(index);
}

void F_BufferWrite(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(3);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return SetReal(result, -1);
    // The value is passed on as an RValue and not converted here, because how it must be read
    // depends on the type in argument 1.
    SetReal(result, b->Write(IntArg(args, 1), &args[2]));
}

void F_BufferRead(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(2);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return SetReal(result, 0);
    int type = IntArg(args, 1);
    // The old value is cleared before Read fills result in. A nonzero return from Read means
    // failure, and result is then set to 0 so that a script that carries on has a number to use.
    RValue_Clear(&result);
    if (b->Read(type, &result) != 0) {
        Runtime_RaiseError("Attempting to read from outside the buffer, returning 0");
        SetReal(result, 0);
    }
}

void F_BufferPoke(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(4);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    b->Poke(IntArg(args, 1), IntArg(args, 2), &args[3]);
}

void F_BufferPeek(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(3);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    b->Peek(IntArg(args, 1), IntArg(args, 2), &result);
}

void F_BufferSeek(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(3);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return SetReal(result, -1);
    SetReal(result, b->Seek(IntArg(args, 1), IntArg(args, 2)));
}

void F_BufferSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(2);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    b->Save(Arg_GetString(args, 1), 0, -1);
    SetReal(result, 0);
}

void F_BufferSaveExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(4);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    const char* name = Arg_GetString(args, 1);
    b->Save(name, IntArg(args, 2), IntArg(args, 3));
}

void F_BufferLoad(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(1);
    const char* name = Arg_GetString(args, 0);
    // The new buffer stays out of the table until the load succeeds, so a failed load uses up no
    // index. Until Buffer_Adopt takes it, this function owns it and must delete it on failure.
    IBuffer* b = new Buffer_Standard();
    if (!b->Load(name, 0, -1, 0)) {
        delete b;
        Console_Debug("ERROR!!! :: Failed to open file: %s for buffer_load()\n", name);
        return SetReal(result, -1);
    }
    SetReal(result, Buffer_Adopt(b));
}

void F_BufferLoadExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(3);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    const char* name = Arg_GetString(args, 1);
    // The bytes placed, so that a caller filling a buffer it keeps knows where the file ends.
    int32_t loaded = 0;
    // The return value separates the two outcomes: -1 is a failed load, while 0 or more is the
    // number of bytes placed. A load that places nothing is therefore still a success.
    if (!b->Load(name, 0, -1, IntArg(args, 2), &loaded)) {
        Console_Debug("ERROR!!! :: Failed to open file: %s for buffer_load_ext()\n", name ? name : "");
        return SetReal(result, -1);
    }
    SetReal(result, loaded);
}

void F_BufferLoadPartial(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(5);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    const char* name = Arg_GetString(args, 1);
    b->Load(name, IntArg(args, 2), IntArg(args, 3), IntArg(args, 4));
}

void F_BufferCopy(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(5);
    int32_t sourceIndex = IntArg(args, 0);
    int32_t destIndex = IntArg(args, 3);
    // Both lookups are written out instead of using BufferArg, so that the message can say which
    // of the two indices was bad. The source is checked first and is the one reported when both
    // are wrong.
    IBuffer* source = Buffer_Get(sourceIndex);
    if (!source) return Runtime_RaiseError("Illegal Source Buffer Index %d", sourceIndex);
    IBuffer* dest = Buffer_Get(destIndex);
    if (!dest) return Runtime_RaiseError("Illegal Destination Buffer Index %d", destIndex);
    // The comparison is on the buffers found, not on the argument values, so two arguments of
    // different kinds that convert to the same index are still refused.
    if (source == dest) return Runtime_RaiseError("Source and Destination buffers can't be the same");
    source->Copy(IntArg(args, 1), IntArg(args, 2), dest, IntArg(args, 4));
}

void F_BufferExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(1);
    // RValue_Clear comes first because the plain assignment below overwrites result without
    // releasing what it held.
    RValue_Clear(&result);
    result = RValue_Bool(QuietBuffer(args[0]) != nullptr);
}

void F_BufferGetType(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(1);
    IBuffer* b = QuietBuffer(args[0]);
    // A missing buffer gives -1 with no report, through QuietBuffer. F_BufferGetSize and
    // F_BufferTell also answer -1, but they raise an error first.
    SetReal(result, b ? b->m_Type : -1);
}

void F_BufferGetAlignment(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(1);
    IBuffer* b = QuietBuffer(args[0]);
    SetReal(result, b ? b->m_Alignment : -1);
}

void F_BufferFill(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(5);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    int32_t offset = IntArg(args, 1);
    int32_t type = IntArg(args, 2);
    // The count to fill comes from argument 4, after the value in argument 3. The value goes
    // through as an RValue so that Fill can convert it according to type.
    b->Fill(offset, IntArg(args, 4), type, &args[3], -1, true);
}

void F_BufferGetSize(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(1);
    IBuffer* b = BufferArg(args, 0);
    SetReal(result, b ? b->m_Size : -1);
}

void F_BufferTell(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(1);
    IBuffer* b = BufferArg(args, 0);
    SetReal(result, b ? b->m_Position : -1);
}

void F_BufferResize(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(2);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    b->Resize(IntArg(args, 1));
}

void F_BufferMD5(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(3);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    // The digest leaves result untouched when the buffer has no bytes, so the script then sees
    // whatever result held before the call.
    b->MD5(&result, IntArg(args, 1), IntArg(args, 2));
}

void F_BufferSHA1(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(3);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    b->SHA1(&result, IntArg(args, 1), IntArg(args, 2));
}

void F_BufferBase64Encode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(3);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    b->Base64Encode(&result, IntArg(args, 1), IntArg(args, 2));
}

void F_BufferBase64Decode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(1);
    const char* text = Arg_GetString(args, 0);
    // This follows the same ownership steps as F_BufferLoad: the buffer is deleted here if the
    // text gives no bytes, and otherwise belongs to the table after Buffer_Adopt.
    IBuffer* b = new Buffer_Standard();
    if (!b->Base64Decode(text, 0, -1)) {
        delete b;
        return SetReal(result, -1);
    }
    SetReal(result, Buffer_Adopt(b));
}

void F_BufferBase64DecodeExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(3);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    const char* text = Arg_GetString(args, 1);
    b->Base64Decode(text, IntArg(args, 2), -1);
}

void F_BufferSizeof(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(1);
    SetReal(result, Buffer_SizeOfType(IntArg(args, 0)));
}

void F_BufferGetAddress(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(1);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    RValue_Clear(&result);
    // This is the buffer's own memory and not a copy. The pointer is usable only while the buffer
    // keeps this block, and it carries no size with it.
    result = RValue_Ptr(b->m_pData);
}

// The surface's size, or false with "surface does not exist %d".
bool SurfaceArg(int32_t surface, int32_t* width, int32_t* height) {
    const BufferGraphicsServices& g = Buffer_GraphicsServices;
    // With no surfaceSize service set, every surface counts as missing. Negative sizes are refused
    // too, so callers can multiply width and height without meeting a negative factor.
    if (!g.surfaceSize || !g.surfaceSize(surface, width, height) || *width < 0 || *height < 0) {
        Runtime_RaiseError("surface does not exist %d", surface);
        return false;
    }
    return true;
}

void F_BufferGetSurface(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(5);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    int32_t surface = IntArg(args, 1);
    int32_t width, height;
    if (!SurfaceArg(surface, &width, &height) || !Buffer_GraphicsServices.readSurface) return;
    // The arithmetic is 64-bit because four bytes a pixel soon pass 32 bits: 32768 by 16384 pixels
    // is 2147483648 bytes, one more than an int32_t can hold. A 64 by 32 surface has rows of 256
    // bytes and a total of 8192.
    int64_t rowBytes = (int64_t)width * 4;
    int64_t total = rowBytes * height;
    if (total <= 0 || total > BUFFER_MAX_SIZE) return;
    uint8_t* pixels = (uint8_t*)MemoryManager_Alloc((size_t)total, __FILE__, __LINE__, false);
    // The whole surface is read into a temporary block first, so a failed read leaves the buffer
    // unchanged. The block is freed on both paths.
    if (Buffer_GraphicsServices.readSurface(surface, pixels)) {
        for (int32_t y = 0; y < height; ++y) b->WriteArray(BUFFER_U8, pixels + y * rowBytes, (int32_t)rowBytes);
    }
    MemoryManager_Free(pixels);
}

void F_BufferSetSurface(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(5);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    int32_t surface = IntArg(args, 1);
    int32_t offset = IntArg(args, 3);
    int32_t width, height;
    if (!SurfaceArg(surface, &width, &height) || !Buffer_GraphicsServices.writeSurface) return;
    int64_t total = (int64_t)width * height * 4;
    // The whole image must fit between offset and the end of the buffer, or nothing is sent. A 64
    // by 64 surface needs 16384 bytes, so with offset 100 the buffer must be at least 16484 bytes
    // long. The test uses the full size, not the used size.
    if (offset < 0 || (int64_t)offset + total > b->m_Size) return;
    Buffer_GraphicsServices.writeSurface(surface, b->m_pData + offset);
}

// The vertex buffer's bytes after the checks every vertex builtin makes; false after a report.
struct VertexSource {
    const uint8_t* data;
    int32_t count;
    int32_t size;
};

// The checks run from missing to frozen, empty and bad format, and the first that fails is the one
// reported. copying changes only the wording. After true, data is not null and both count and size
// are at least 1, which the callers' arithmetic depends on.
bool VertexArg(const char* builtin, int32_t vb, bool copying, VertexSource* out) {
    bool frozen = false, formatValid = true;
    const BufferGraphicsServices& g = Buffer_GraphicsServices;
    if (!g.vertexBuffer || !g.vertexBuffer(vb, &out->data, &out->count, &out->size, &frozen, &formatValid)) {
        ReportNonFatal(copying ? "%s: Illegal Vertex Buffer Index" : "%s: Specified vertex buffer doesn't exist.", builtin);
        return false;
    }
    if (frozen) {
        ReportNonFatal(copying ? "%s: Can't copy from frozen vertex buffer." : "%s: Can't create buffer from frozen vertex buffer.", builtin);
        return false;
    }
    if (out->count <= 0 || !out->data) {
        ReportNonFatal(copying ? "%s: Can't copy from empty vertex buffer." : "%s: Can't create buffer from empty vertex buffer.", builtin);
        return false;
    }
    if (!formatValid || out->size <= 0) {
        ReportNonFatal("%s: vertex format is invalid.", builtin);
        return false;
    }
    return true;
}

// Clips a run of vertices to the buffer; false after a report.
bool VertexRange(const char* builtin, const VertexSource& v, int32_t first, int32_t* count) {
    if (*count <= 0) {
        ReportNonFatal("%s: Specified number of verts invalid.", builtin);
        return false;
    }
    if (first < 0 || first >= v.count) {
        ReportNonFatal("%s: Specified start vertex out of range.", builtin);
        return false;
    }
    // The limit is found by subtraction because first + count could overflow. With 100 vertices,
    // first 90 and count 20, the run is cut to 10. As first is already below v.count, at least one
    // vertex is left.
    if (*count > v.count - first) *count = v.count - first;
    return true;
}

void CreateFromVertices(RValue& result, const char* builtin, int32_t vb, int32_t type, int32_t alignment,
                        bool ranged, int32_t first, int32_t count) {
    // Setting -1 first means each early return below already has its failure value. The success
    // index replaces it only at the very end, once the bytes are in place.
    SetReal(result, -1);
    VertexSource v;
    if (!VertexArg(builtin, vb, false, &v)) return;
    if (alignment < 1 || alignment > 1024) return ReportNonFatal("%s: Illegal alignment size", builtin);
    // Without a range the whole vertex buffer is taken, and the first and count passed in are
    // ignored.
    if (!ranged) {
        first = 0;
        count = v.count;
    } else if (!VertexRange(builtin, v, first, &count)) {
        return;
    }
    int64_t bytes = (int64_t)count * v.size;
    // The size is checked before it is narrowed to 32 bits. A run that is too large takes index
    // -1, so it ends in the same report as a failed creation.
    int32_t index = bytes <= BUFFER_MAX_SIZE ? Buffer_Create((int32_t)bytes, type, alignment) : -1;
    IBuffer* b = Buffer_Get(index);
    if (!b) return ReportNonFatal("%s: Error occurred created buffer", "buffer_create_from_vertex_buffer");
    memcpy(b->m_pData, v.data + (int64_t)first * v.size, (size_t)bytes);
    // memcpy goes round the buffer's own write methods, so the used size has to be set by hand.
    // Decompress, for one, reads no further than m_UsedSize.
    b->m_UsedSize = (int32_t)bytes;
    SetReal(result, index);
}

void F_BufferCreateFromVertexBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(3);
    CreateFromVertices(result, "buffer_create_from_vertex_buffer", IntArg(args, 0), IntArg(args, 1),
                       IntArg(args, 2), false, 0, 0);
}

void F_BufferCreateFromVertexBufferExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(5);
    CreateFromVertices(result, "buffer_create_from_vertex_buffer_ext", IntArg(args, 0), IntArg(args, 1),
                       IntArg(args, 2), true, IntArg(args, 3), IntArg(args, 4));
}

void F_BufferCopyFromVertexBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(5);
    const char* builtin = "buffer_copy_from_vertex_buffer";
    VertexSource v;
    if (!VertexArg(builtin, IntArg(args, 0), true, &v)) return;
    int32_t first = IntArg(args, 1);
    int32_t count = IntArg(args, 2);
    if (!VertexRange(builtin, v, first, &count)) return;
    IBuffer* dest = Buffer_Get(IntArg(args, 3));
    // The vertex checks have already run, so this report appears only when the source and range
    // are good. It is non-fatal, unlike the error F_BufferCopy raises for a bad destination.
    if (!dest) return ReportNonFatal("%s: Illegal Destination Buffer Index", builtin);
    int64_t bytes = (int64_t)count * v.size;
    if (bytes > BUFFER_MAX_SIZE) return;
    // The two flags follow from the destination: the first is true for a grow buffer or one of
    // size 0, the second for a wrap buffer. A fixed buffer that already has a size gets false for
    // both.
    Buffer_CopyMemoryToBuffer(dest, v.data + (int64_t)first * v.size, (int32_t)bytes, 0, (int32_t)bytes,
                              IntArg(args, 4), dest->m_Type == BUFFER_GROW || dest->m_Size == 0,
                              dest->m_Type == BUFFER_WRAP, false);
}

void F_BufferCompress(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(3);
    SetReal(result, -1);
    IBuffer* b = Buffer_Get(IntArg(args, 0));
    if (!b) return RuntimeError_Report("Error in buffer_compress(): Illegal Buffer Index", false);
    int32_t size = 0;
    uint8_t* block = b->Compress(IntArg(args, 1), IntArg(args, 2), &size);
    // The block is not freed here because it is handed over to Buffer_CreateFromMemory. A null
    // block means nothing was compressed, and result keeps the -1 set above.
    if (block) SetReal(result, Buffer_CreateFromMemory(block, size, true));
}

void F_BufferDecompress(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NEED_ARGS(1);
    SetReal(result, -1);
    IBuffer* b = Buffer_Get(IntArg(args, 0));
    if (!b) return RuntimeError_Report("Error in buffer_compress(): Illegal Buffer Index", false);
    int32_t size = 0;
    uint8_t* block = b->Decompress(&size);
    // The source buffer is left as it was; the output goes into a new buffer with its own index.
    // On failure Decompress has already freed its block, so there is nothing to release here.
    if (block) SetReal(result, Buffer_CreateFromMemory(block, size, true));
}

}  // namespace

void InitBufferFunctions() {
    // For the handlers defined above, the last number equals the count in their NEED_ARGS. Change
    // both together, since a call with fewer arguments returns early and leaves result unset.
    Function_Add("buffer_create", F_BufferCreate, 3);
    Function_Add("buffer_delete", F_BufferDelete, 1);
    Function_Add("buffer_write", F_BufferWrite, 3);
    Function_Add("buffer_read", F_BufferRead, 2);
    Function_Add("buffer_poke", F_BufferPoke, 4);
    Function_Add("buffer_peek", F_BufferPeek, 3);
    Function_Add("buffer_seek", F_BufferSeek, 3);
    Function_Add("buffer_save", F_BufferSave, 2);
    Function_Add("buffer_save_ext", F_BufferSaveExt, 4);
    Function_Add("buffer_load", F_BufferLoad, 1);
    Function_Add("buffer_load_ext", F_BufferLoadExt, 3);
    Function_Add("buffer_load_partial", F_BufferLoadPartial, 5);
    Function_Add("buffer_save_async", F_BufferSaveAsync, 4);
    Function_Add("buffer_load_async", F_BufferLoadAsync, 4);
    Function_Add("buffer_async_group_begin", F_BufferAsyncGroupBegin, 1);
    Function_Add("buffer_async_group_end", F_BufferAsyncGroupEnd, 0);
    Function_Add("buffer_async_group_option", F_BufferAsyncGroupOption, 2);
    Function_Add("buffer_copy", F_BufferCopy, 5);
    Function_Add("buffer_exists", F_BufferExists, 1);
    Function_Add("buffer_get_type", F_BufferGetType, 1);
    Function_Add("buffer_get_alignment", F_BufferGetAlignment, 1);
    Function_Add("buffer_fill", F_BufferFill, 5);
    Function_Add("buffer_get_size", F_BufferGetSize, 1);
    Function_Add("buffer_tell", F_BufferTell, 1);
    Function_Add("buffer_resize", F_BufferResize, 2);
    Function_Add("buffer_md5", F_BufferMD5, 3);
    Function_Add("buffer_sha1", F_BufferSHA1, 3);
    Function_Add("buffer_base64_encode", F_BufferBase64Encode, 3);
    Function_Add("buffer_base64_decode", F_BufferBase64Decode, 1);
    Function_Add("buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3);
    Function_Add("buffer_sizeof", F_BufferSizeof, 1);
    Function_Add("buffer_get_address", F_BufferGetAddress, 1);
    Function_Add("buffer_get_surface", F_BufferGetSurface, 5);
    Function_Add("buffer_set_surface", F_BufferSetSurface, 5);
    Function_Add("buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3);
    Function_Add("buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5);
    Function_Add("buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5);
    Function_Add("buffer_compress", F_BufferCompress, 3);
    Function_Add("buffer_decompress", F_BufferDecompress, 1);
}
