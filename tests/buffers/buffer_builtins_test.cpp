// The buffer builtins as game code calls them: argument checks, reports and neutral results.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builtin_call.h"
#include "harness/console_capture.h"
#include "data/buffer.h"
#include "data/buffer_async.h"
#include "data/buffer_graphics.h"
#include "data/buffer_table.h"
#include "save_area_fixture.h"

namespace {

// Fixture for the builtins called through the script interface. Buffers, async requests and the
// graphics hooks are shared state outside the fixture, so a test that skipped this TearDown would
// leave its indexes and hooks to the next one.
class BufferBuiltins : public SaveAreaTest {
protected:
    // The base class is torn down last, after the buffers, the async state and the hooks that a
    // test set have been cleared.
    void TearDown() override {
        Buffer_DestroyAll();
        BufferAsync_Reset();
        Buffer_GraphicsServices = {};
        SaveAreaTest::TearDown();
    }
    // Gives the index of the new buffer as a script sees it, or -1 when the arguments are refused.
    static double Create(int size, int type, int alignment) {
        return CallReal("buffer_create", {Real(size), Real(type), Real(alignment)});
    }
    // A result that is not a string becomes "", so a wrong kind fails the comparison instead of
    // building a std::string from null.
    static std::string Text(const Held& r) {
        const char* t = r.v.Kind() == VALUE_STRING ? RValue_GetText(&r.v) : nullptr;
        return t ? t : "";
    }
};

TEST_F(BufferBuiltins, CreateRefusesBadArguments) {
    struct Case { int size, type, alignment; const char* message; };
    // Each row breaks one argument and leaves the other two valid, so the message can come from
    // one check alone. For the alignment, 0 and 1025 lie outside the accepted range; for the type,
    // -1 and 5 do.
    const Case cases[] = {
        {-1, BUFFER_FIXED, 1, "buffer_create: Illegal size -1"},
        {8, BUFFER_FIXED, 0, "buffer_create: Illegal alignment size 0"},
        {8, BUFFER_FIXED, 1025, "buffer_create: Illegal alignment size 1025"},
        {8, 5, 1, "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer"},
        {8, -1, 1, "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer"},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so First() cannot return the message of an earlier one.
        RaisedErrors errors;
        EXPECT_EQ(Create(c.size, c.type, c.alignment), -1) << c.message;
        EXPECT_EQ(errors.First(), c.message);
    }
    // A refused call must not leave a slot taken in the table.
    EXPECT_EQ(Buffer_Count(), 0);
}

TEST_F(BufferBuiltins, BadIndexesReportAndGiveNeutralResults) {
    // An empty message means that the call must raise nothing. The neutral result differs by
    // builtin: -1, 0, false or undefined.
    struct Case { const char* builtin; std::vector<V> args; V result; const char* message; };
    // No buffer exists while these rows run, so index 0 is as bad as 99. That is why the two short
    // calls on index 0 tell something: they raise no "Illegal Buffer Index 0", so the argument
    // count is checked before the index.
    const std::vector<Case> cases = {
        {"buffer_write", {Real(99), Real(BUFFER_U8), Real(1)}, Real(-1), "Illegal Buffer Index 99"},
        {"buffer_read", {Real(99), Real(BUFFER_U8)}, Real(0), "Illegal Buffer Index 99"},
        {"buffer_seek", {Real(99), Real(0), Real(0)}, Real(-1), "Illegal Buffer Index 99"},
        {"buffer_get_size", {Real(-1)}, Real(-1), "Illegal Buffer Index -1"},
        {"buffer_tell", {Real(99)}, Real(-1), "Illegal Buffer Index 99"},
        {"buffer_peek", {Real(99), Real(0), Real(BUFFER_U8)}, Undef(), "Illegal Buffer Index 99"},
        {"buffer_delete", {Real(99)}, Undef(), ""},
        // A call with fewer arguments than the builtin reads does nothing.
        {"buffer_write", {Real(0)}, Undef(), ""},
        {"buffer_peek", {Real(0), Real(0)}, Undef(), ""},
        {"buffer_exists", {Undef()}, Bool(0), ""},
        {"buffer_exists", {Real(99)}, Bool(0), ""},
        {"buffer_get_type", {Str("x")}, Real(-1), ""},
        {"buffer_get_alignment", {Real(99)}, Real(-1), ""},
        {"buffer_compress", {Real(99), Real(0), Real(-1)}, Real(-1), ""},
        {"buffer_decompress", {Real(99)}, Real(-1), ""},
        {"buffer_copy", {Real(98), Real(0), Real(1), Real(99), Real(0)}, Undef(), "Illegal Source Buffer Index 98"},
    };
    for (const Case& c : cases) {
        RaisedErrors errors;
        Held r;
        // The arguments go to CallBuiltin as a braced list, so the vector is spelled out by
        // length. The default branch reads args[4]: a row must have one, two, three or five
        // arguments, and a row with four needs a case of its own.
        switch (c.args.size()) {
        case 1: CallBuiltin(r, c.builtin, {c.args[0]}); break;
        case 2: CallBuiltin(r, c.builtin, {c.args[0], c.args[1]}); break;
        case 3: CallBuiltin(r, c.builtin, {c.args[0], c.args[1], c.args[2]}); break;
        default: CallBuiltin(r, c.builtin, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]}); break;
        }
        EXPECT_TRUE(Matches(r.v, c.result)) << c.builtin << ": got " << Describe(r.v);
        EXPECT_EQ(errors.First(), c.message) << c.builtin;
    }
    // With a real source the later checks of buffer_copy are reached: first a destination that
    // does not exist, then a destination equal to the source. Both calls share one RaisedErrors,
    // so All() also proves that each raised exactly one error.
    double b = Create(4, BUFFER_FIXED, 1);
    RaisedErrors errors;
    CallReal("buffer_copy", {Real(b), Real(0), Real(1), Real(99), Real(0)});
    CallReal("buffer_copy", {Real(b), Real(0), Real(1), Real(b), Real(0)});
    EXPECT_EQ(errors.All(), (std::vector<std::string>{"Illegal Destination Buffer Index 99",
                                                      "Source and Destination buffers can't be the same"}));
}

TEST_F(BufferBuiltins, ValuesTravelThroughWriteSeekReadPeekAndPoke) {
    // The alignment of 4 shapes the positions below. The U8 takes byte 0 and leaves the position
    // at 1; the U32 is moved up to 4 and ends at 8, which is what buffer_tell gives.
    double b = Create(16, BUFFER_FIXED, 4);
    EXPECT_EQ(CallReal("buffer_get_type", {Real(b)}), BUFFER_FIXED);
    // A numeric string is accepted as an index. "0" names this buffer because the first one
    // created in an empty table gets slot 0.
    EXPECT_EQ(CallReal("buffer_get_alignment", {Str("0")}), 4);
    EXPECT_EQ(CallReal("buffer_write", {Real(b), Real(BUFFER_U8), Real(7)}), 0);
    EXPECT_EQ(CallReal("buffer_write", {Real(b), Real(BUFFER_U32), Real(4294967295.0)}), 0);
    EXPECT_EQ(CallReal("buffer_tell", {Real(b)}), 8);
    EXPECT_EQ(CallReal("buffer_write", {Real(b), Real(99), Real(1)}), -1);
    // The seek itself does not align and gives 1. The read that follows rounds 1 up to 4, where
    // the U32 was written; without that it would mix in bytes from before the value.
    EXPECT_EQ(CallReal("buffer_seek", {Real(b), Real(BUFFER_SEEK_START), Real(1)}), 1);
    Held r;
    CallBuiltin(r, "buffer_read", {Real(b), Real(BUFFER_U32)});
    // 4294967295 does not fit a signed 32-bit integer, so a U32 read comes back as a 64-bit one.
    EXPECT_TRUE(Matches(r.v, I64(4294967295ll))) << Describe(r.v);

    // Poke and peek use the offset as given. Rounded up to the alignment, 13 would become 16, past
    // the end of the buffer, yet the 'o' is found at 13.
    CallBuiltin(r, "buffer_poke", {Real(b), Real(13), Real(BUFFER_STRING), Str("ok")});
    CallBuiltin(r, "buffer_peek", {Real(b), Real(13), Real(BUFFER_U8)});
    EXPECT_TRUE(Matches(r.v, I32('o')));
    CallBuiltin(r, "buffer_peek", {Real(b), Real(13), Real(BUFFER_STRING)});
    // Peeking a string gives the number 0, not the text that was poked there.
    EXPECT_TRUE(Matches(r.v, Real(0)));
    // A U16 at 15 needs bytes 15 and 16, and the buffer ends after byte 15, so the result is
    // undefined.
    CallBuiltin(r, "buffer_peek", {Real(b), Real(15), Real(BUFFER_U16)});
    EXPECT_TRUE(Matches(r.v, Undef()));
    EXPECT_EQ(CallReal("buffer_sizeof", {Real(BUFFER_F64)}), 8);
    // A string has no fixed length, so its size is given as 0.
    EXPECT_EQ(CallReal("buffer_sizeof", {Real(BUFFER_STRING)}), 0);

    CallBuiltin(r, "buffer_get_address", {Real(b)});
    ASSERT_EQ(r.v.Kind(), VALUE_PTR);
    // The address is that of the buffer's own storage, not of a copy.
    EXPECT_EQ(r.v.ptr, Buffer_Get((int32_t)b)->m_pData);

    CallBuiltin(r, "buffer_exists", {Real(b)});
    EXPECT_TRUE(Matches(r.v, Bool(1)));
    CallBuiltin(r, "buffer_delete", {Real(b)});
    CallBuiltin(r, "buffer_exists", {Real(b)});
    EXPECT_TRUE(Matches(r.v, Bool(0)));
}

TEST_F(BufferBuiltins, ReadingPastTheEndReportsAndGivesZero) {
    double b = Create(2, BUFFER_FIXED, 1);
    RaisedErrors errors;
    Held r;
    // Four bytes are asked of a buffer of two. Unlike a peek past the end, which gives undefined,
    // a read gives 0 and raises an error.
    CallBuiltin(r, "buffer_read", {Real(b), Real(BUFFER_U32)});
    EXPECT_TRUE(Matches(r.v, Real(0)));
    EXPECT_EQ(errors.First(), "Attempting to read from outside the buffer, returning 0");
}

TEST_F(BufferBuiltins, FreedSlotsAreReusedLowestFirst) {
    double a = Create(1, BUFFER_FIXED, 1);
    double b = Create(1, BUFFER_FIXED, 1);
    double c = Create(1, BUFFER_FIXED, 1);
    EXPECT_EQ(b, a + 1);
    CallReal("buffer_delete", {Real(a)});
    CallReal("buffer_delete", {Real(b)});
    EXPECT_EQ(Create(1, BUFFER_GROW, 1), a);
    // Two slots were free and one was filled again, so the count is c and the new buffer; the slot
    // of b is still empty.
    EXPECT_EQ(Buffer_Count(), 2);
    (void)c;
    // Past the first 32 slots the table grows and earlier buffers stay where they were.
    for (int i = 0; i < 40; ++i) Create(1, BUFFER_FIXED, 1);
    // The 2 live buffers and 40 new ones.
    EXPECT_EQ(Buffer_Count(), 42);
    EXPECT_EQ(Buffer_Get((int32_t)c)->m_Size, 1);
}

TEST_F(BufferBuiltins, CompressionAndBase64MakeNewBuffers) {
    double b = Create(0, BUFFER_GROW, 1);
    CallReal("buffer_write", {Real(b), Real(BUFFER_TEXT), Str("hello hello hello hello")});
    // A size of -1 takes all that was written, here 23 bytes, as the round trip below shows.
    double z = CallReal("buffer_compress", {Real(b), Real(0), Real(-1)});
    ASSERT_GE(z, 0);
    // The new buffer is exactly as long as the zlib stream, with its 2-byte header.
    IBuffer* packed = Buffer_Get((int32_t)z);
    EXPECT_EQ(packed->m_Type, BUFFER_FIXED);
    // 0x78 is the usual first byte of a zlib stream: deflate with a 32 KB window.
    EXPECT_EQ(packed->m_pData[0], 0x78);
    double u = CallReal("buffer_decompress", {Real(z)});
    ASSERT_GE(u, 0);
    EXPECT_EQ(std::string((const char*)Buffer_Get((int32_t)u)->m_pData, 23), "hello hello hello hello");
    // Plain text is refused. The first two bytes of a zlib stream, read as one big-endian number,
    // must be a multiple of 31, and "he" is 0x6865, which leaves 3.
    EXPECT_EQ(CallReal("buffer_decompress", {Real(b)}), -1);
    // Nothing was written to this buffer, so with a size of -1 the call gives -1 although the
    // buffer is 8 bytes long.
    EXPECT_EQ(CallReal("buffer_compress", {Real(Create(8, BUFFER_FIXED, 1)), Real(0), Real(-1)}), -1);

    Held text;
    CallBuiltin(text, "buffer_base64_encode", {Real(b), Real(0), Real(5)});
    EXPECT_EQ(Text(text), "aGVsbG8=");
    double d = CallReal("buffer_base64_decode", {Str("aGVsbG8=")});
    ASSERT_GE(d, 0);
    EXPECT_EQ(Buffer_Get((int32_t)d)->m_Type, BUFFER_GROW);
    EXPECT_EQ(std::string((const char*)Buffer_Get((int32_t)d)->m_pData, 5), "hello");
    EXPECT_EQ(CallReal("buffer_base64_decode", {Str("*")}), -1);
    // The _ext form decodes into an existing buffer. "SA==" is the single byte 'H', which replaces
    // the 'o' at offset 4 and leaves the rest.
    CallBuiltin(text, "buffer_base64_decode_ext", {Real(d), Str("SA=="), Real(4)});
    EXPECT_EQ(std::string((const char*)Buffer_Get((int32_t)d)->m_pData, 5), "hellH");

    Held digest;
    CallBuiltin(digest, "buffer_sha1", {Real(d), Real(0), Real(5)});
    // SHA-1 gives 20 bytes, written as 40 hex digits.
    EXPECT_EQ(Text(digest).size(), 40u);
    // A size of 0 means no bytes, not the whole buffer: the expected text is the MD5 of empty
    // input, whatever d holds.
    CallBuiltin(digest, "buffer_md5", {Real(d), Real(0), Real(0)});
    EXPECT_EQ(Text(digest), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(BufferBuiltins, SaveAndLoadGoThroughTheSaveArea) {
    double b = Create(8, BUFFER_FIXED, 1);
    CallReal("buffer_write", {Real(b), Real(BUFFER_STRING), Str("abc")});
    // The backslash in the name becomes a folder separator, so the file is found on disk as
    // slot/one.sav.
    EXPECT_EQ(CallReal("buffer_save", {Real(b), Str("slot\\one.sav")}), 0);
    // The file holds the 4 bytes written, the terminating zero included, not the 8 bytes of the
    // buffer.
    EXPECT_EQ(ReadDisk(save_ + "/slot/one.sav"), std::string("abc\0", 4));
    double loaded = CallReal("buffer_load", {Str("slot/one.sav")});
    ASSERT_GE(loaded, 0);
    IBuffer* l = Buffer_Get((int32_t)loaded);
    EXPECT_EQ(l->m_Type, BUFFER_GROW);
    // The loaded buffer is as long as the file, and its position is at the start, ready to read.
    EXPECT_EQ(l->m_Size, 4);
    EXPECT_EQ(l->m_Position, 0);
    EXPECT_EQ(CallReal("buffer_load", {Str("nothing.sav")}), -1);
    // The last three arguments are the offset in the file, the length and the offset in the
    // buffer: 2 bytes from offset 1 of "abc" are "bc", placed at 5.
    CallReal("buffer_load_partial", {Real(b), Str("slot/one.sav"), Real(1), Real(2), Real(5)});
    EXPECT_EQ(std::string((const char*)Buffer_Get((int32_t)b)->m_pData + 5, 2), "bc");
}

// buffer_load_ext puts the whole file at the offset and gives the bytes it placed: a grow buffer
// grows to hold them and keeps what lies past them, a fixed one takes what fits before its end, a
// wrap one turns at its end; a file that cannot be read gives -1, says so and changes nothing.
TEST_F(BufferBuiltins, LoadExtPlacesTheFileAndGivesTheBytesPlaced) {
    double source = Create(10, BUFFER_FIXED, 1);
    CallReal("buffer_write", {Real(source), Real(BUFFER_TEXT), Str("0123456789")});
    ASSERT_EQ(CallReal("buffer_save", {Real(source), Str("slot/ten.sav")}), 0);
    struct Case { int size, type, offset; double placed; const char* after; int grownSize; };
    // In the wrap row, 0 to 2 fill bytes 5 to 7, 3 to 7 fill bytes 0 to 4, and 8 and 9 then
    // overwrite the 0 and 1 at bytes 5 and 6. The result counts all 10 bytes placed, though the
    // buffer holds 8.
    const Case cases[] = {
        {4, BUFFER_GROW, 2, 10, "..0123456789", 12},
        {16, BUFFER_GROW, 2, 10, "..0123456789....", 16},
        {8, BUFFER_FIXED, 3, 5, "...01234", 8},
        {8, BUFFER_FIXED, 8, 0, "........", 8},
        {8, BUFFER_WRAP, 5, 10, "34567892", 8},
    };
    for (const Case& c : cases) {
        double b = Create(c.size, c.type, 1);
        // The dots mark the bytes that the load must leave alone, before the offset as well as
        // after the data.
        CallReal("buffer_fill", {Real(b), Real(0), Real(BUFFER_U8), Real('.'), Real(c.size)});
        EXPECT_EQ(CallReal("buffer_load_ext", {Real(b), Str("slot/ten.sav"), Real(c.offset)}), c.placed) << c.after;
        IBuffer* l = Buffer_Get((int32_t)b);
        EXPECT_EQ(l->m_Size, c.grownSize) << c.after;
        EXPECT_EQ(std::string((const char*)l->m_pData, (size_t)l->m_Size), c.after);
    }
    double b = Create(4, BUFFER_GROW, 1);
    CallReal("buffer_fill", {Real(b), Real(0), Real(BUFFER_U8), Real('.'), Real(4)});
    // This failure is printed to the console, so the call has to run inside the capture. The -1
    // sets it apart from 0, which the fixed buffer with offset 8 gives for a file that was read
    // but had no room.
    std::string said = harness::CaptureConsole([&] {
        EXPECT_EQ(CallReal("buffer_load_ext", {Real(b), Str("slot/none.sav"), Real(0)}), -1);
    });
    EXPECT_NE(said.find("Failed to open file: slot/none.sav for buffer_load_ext()"), std::string::npos) << said;
    EXPECT_EQ(std::string((const char*)Buffer_Get((int32_t)b)->m_pData, 4), "....");
}

TEST_F(BufferBuiltins, SurfacesAndVertexBuffersComeFromGraphics) {
    // The arrays are static so that the hooks below can use them without capturing anything.
    static const uint8_t vertices[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    static uint8_t written[8];
    // Stands in for a graphics system with one surface, number 5, of 2 by 1 pixels. At 4 bytes a
    // pixel that makes the 8 bytes which the next two hooks copy.
    Buffer_GraphicsServices.surfaceSize = [](int32_t s, int32_t* w, int32_t* h) {
        *w = 2;
        *h = 1;
        return s == 5;
    };
    Buffer_GraphicsServices.readSurface = [](int32_t, uint8_t* p) {
        for (int i = 0; i < 8; ++i) p[i] = (uint8_t)(i + 1);
        return true;
    };
    Buffer_GraphicsServices.writeSurface = [](int32_t, const uint8_t* p) {
        memcpy(written, p, 8);
        return true;
    };
    // Vertex buffers 1 and 2 exist and share 3 vertices of 4 bytes; 2 is reported as frozen.
    Buffer_GraphicsServices.vertexBuffer = [](int32_t vb, const uint8_t** d, int32_t* count, int32_t* size, bool* frozen,
                                              bool* valid) {
        *d = vertices;
        *count = 3;
        *size = 4;
        *frozen = vb == 2;
        *valid = true;
        return vb == 1 || vb == 2;
    };
    double b = Create(0, BUFFER_GROW, 1);
    CallReal("buffer_get_surface", {Real(b), Real(5), Real(0), Real(0), Real(0)});
    // The empty grow buffer has grown to take the 8 bytes, and the position stands after them.
    EXPECT_EQ(CallReal("buffer_tell", {Real(b)}), 8);
    // The bytes are taken from the start of the buffer, although the position is now 8.
    CallReal("buffer_set_surface", {Real(b), Real(5), Real(0), Real(0), Real(0)});
    EXPECT_EQ(std::vector<uint8_t>(written, written + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    {
        RaisedErrors errors;
        // The hook fills in a size for surface 6 too, so it is the false it returns that must stop
        // the call.
        CallReal("buffer_get_surface", {Real(b), Real(6), Real(0), Real(0), Real(0)});
        EXPECT_EQ(errors.First(), "surface does not exist 6");
    }

    double whole = CallReal("buffer_create_from_vertex_buffer", {Real(1), Real(BUFFER_FIXED), Real(1)});
    ASSERT_GE(whole, 0);
    EXPECT_EQ(Buffer_Get((int32_t)whole)->m_Size, 12);
    // Vertex 2 starts at byte 8. Five vertices are asked for and one is left, which is not
    // refused.
    double part = CallReal("buffer_create_from_vertex_buffer_ext", {Real(1), Real(BUFFER_FIXED), Real(1), Real(2), Real(5)});
    ASSERT_GE(part, 0);
    EXPECT_EQ(std::vector<uint8_t>(Buffer_Get((int32_t)part)->m_pData, Buffer_Get((int32_t)part)->m_pData + 4),
              (std::vector<uint8_t>{9, 10, 11, 12}));
    struct Case { const char* name; std::vector<double> args; };
    // The arguments are vertex buffer, type, alignment, first vertex and vertex count. In the last
    // row the start 3 equals the number of vertices, so it is the first value out of range.
    const Case refused[] = {
        {"missing", {7, BUFFER_FIXED, 1, 0, 1}},
        {"frozen", {2, BUFFER_FIXED, 1, 0, 1}},
        {"alignment", {1, BUFFER_FIXED, 2000, 0, 1}},
        {"no vertices", {1, BUFFER_FIXED, 1, 0, 0}},
        {"start out of range", {1, BUFFER_FIXED, 1, 3, 1}},
    };
    for (const Case& c : refused) {
        const auto& a = c.args;
        EXPECT_EQ(CallReal("buffer_create_from_vertex_buffer_ext", {Real(a[0]), Real(a[1]), Real(a[2]), Real(a[3]), Real(a[4])}), -1)
            << c.name;
    }
    // Vertices 1 and 2 are bytes 4 to 11 of the source, but the fixed destination has room for
    // two, so it gets the values 5 and 6.
    double dest = Create(2, BUFFER_FIXED, 1);
    CallReal("buffer_copy_from_vertex_buffer", {Real(1), Real(1), Real(2), Real(dest), Real(0)});
    EXPECT_EQ(std::vector<uint8_t>(Buffer_Get((int32_t)dest)->m_pData, Buffer_Get((int32_t)dest)->m_pData + 2),
              (std::vector<uint8_t>{5, 6}));
}

TEST(SecureMapKey, MatchesOnlyTheWholeKey) {
    const std::string key(80, 'k');
    std::string lastDiffers = key;
    // The last character of the key is changed, so a comparison that stopped early would wrongly
    // accept it.
    lastDiffers[79] = 'x';
    struct Case { const char* name; std::string text; bool matches; };
    // The text must begin with the whole key and may go on after it. The 40-character row is a
    // true prefix of the key, so its end must count as a difference.
    const Case cases[] = {
        {"the key and then the map", key + "e30=", true},
        {"the key alone", key, true},
        {"one character differs in the last half", lastDiffers + "e30=", false},
        {"a file shorter than the key", key.substr(0, 40), false},
        {"an empty file", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SecureMap_KeyMatches(c.text.c_str(), key.c_str()), c.matches) << c.name;
    // A null text counts as no match.
    EXPECT_FALSE(SecureMap_KeyMatches(nullptr, key.c_str()));
}

}  // namespace
