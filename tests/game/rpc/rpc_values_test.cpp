// The remote-call library's values on the packed game: every byte row of the encoding written and
// read back, the refusals of the checked cursor, the typed markers and their pools, the support
// routines and the execution lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/buffer.h"
#include "objectmodel/object_model.h"
#include "rpc_fixture.h"

namespace rpc_test {
namespace {

using namespace tsl;

// Adds nothing to RpcFixture beyond a suite name. The expected bytes in these tests share one
// layout: a tag byte whose low nibble is the type code, then the payload, with multi-byte numbers
// low byte first.
class RpcValues : public RpcFixture {};

// A value and how it goes out: plain, or through a marker.
struct Row {
    const char* what;
    // A function and not a ready value, so a marker is made just before its row is written and not
    // while the table is built.
    Value (*make)();
    const char* hex;
    // The kind that comes back can differ from the kind that went in: a bool returns as a real,
    // and s4, s12, s20 and u32 return as int64.
    uint32_t readKind;
    Value (*back)();
};

Value Real(double d) { return Value(d); }
// A plain C++ integer in a Value goes out as a real (7 is written as 0B and eight bytes), so the
// int32 and int64 rows need these two helpers.
Value I32(int32_t n) { return Value::Adopt(RValue_Int32(n)); }
Value I64(int64_t n) { return Value::Adopt(RValue_Int64(n)); }

TEST_F(RpcValues, ScalarRowsWriteTheirBytesAndReadBackWithTheirKinds) {
    Frame frame("test", nullptr, nullptr);
    // The small signed types store value plus bias, with the top bits in the tag's high nibble. s4
    // adds 8: -3 gives 5, tag 52. s12 adds 2048: -300 gives 1748 = 6D4, so tag 64 and byte D4. s20
    // adds 524288: 100000 gives 624288 = 986A0, so tag 96, then A0 86. s4 and s12 clamp
    // out-of-range input (20 becomes 7), while u8 and u16 wrap (300 becomes 44). A fraction can
    // round differently by type: -0.5 becomes -1 as s4 but 0 as s12.
    const Row rows[] = {
        {"nil", [] { return Value(); }, "00", VALUE_UNDEFINED, [] { return Value(); }},
        {"bool true", [] { return s::rpc_bool(true); }, "11", VALUE_REAL, [] { return Value(1); }},
        {"bool false", [] { return s::rpc_bool(false); }, "01", VALUE_REAL, [] { return Value(0); }},
        {"s4 -3", [] { return s::rpc_s4(-3); }, "52", VALUE_INT64, [] { return I64(-3); }},
        {"s4 7", [] { return s::rpc_s4(7); }, "F2", VALUE_INT64, [] { return I64(7); }},
        {"s4 20", [] { return s::rpc_s4(20); }, "F2", VALUE_INT64, [] { return I64(7); }},
        {"s4 -8", [] { return s::rpc_s4(-8); }, "02", VALUE_INT64, [] { return I64(-8); }},
        {"s4 -20", [] { return s::rpc_s4(-20); }, "02", VALUE_INT64, [] { return I64(-8); }},
        {"s4 0", [] { return s::rpc_s4(0); }, "82", VALUE_INT64, [] { return I64(0); }},
        {"s4 -0.5", [] { return s::rpc_s4(-0.5); }, "72", VALUE_INT64, [] { return I64(-1); }},
        {"s12 -300", [] { return s::rpc_s12(-300); }, "64 D4", VALUE_INT64, [] { return I64(-300); }},
        {"s12 1000", [] { return s::rpc_s12(1000); }, "B4 E8", VALUE_INT64, [] { return I64(1000); }},
        {"s12 -1", [] { return s::rpc_s12(-1); }, "74 FF", VALUE_INT64, [] { return I64(-1); }},
        {"s12 5000", [] { return s::rpc_s12(5000); }, "F4 FF", VALUE_INT64, [] { return I64(2047); }},
        {"s12 -5000", [] { return s::rpc_s12(-5000); }, "04 00", VALUE_INT64, [] { return I64(-2048); }},
        {"s12 -0.5", [] { return s::rpc_s12(-0.5); }, "84 00", VALUE_INT64, [] { return I64(0); }},
        {"s20 100000", [] { return s::rpc_s20(100000); }, "96 A0 86", VALUE_INT64, [] { return I64(100000); }},
        {"s20 -1", [] { return s::rpc_s20(-1); }, "76 FF FF", VALUE_INT64, [] { return I64(-1); }},
        {"s20 -524288", [] { return s::rpc_s20(-524288); }, "06 00 00", VALUE_INT64, [] { return I64(-524288); }},
        {"u8 300", [] { return s::rpc_u8(300); }, "03 2C", VALUE_INT32, [] { return I32(44); }},
        {"u16 258", [] { return s::rpc_u16(258); }, "05 02 01", VALUE_INT32, [] { return I32(258); }},
        {"u16 -1", [] { return s::rpc_u16(-1); }, "05 FF FF", VALUE_INT32, [] { return I32(65535); }},
        {"u32 -1", [] { return s::rpc_u32(-1); }, "07 FF FF FF FF", VALUE_INT64, [] { return I64(4294967295LL); }},
        {"s32 -2", [] { return s::rpc_s32(-2); }, "08 FE FF FF FF", VALUE_INT32, [] { return I32(-2); }},
        {"s64 -2", [] { return s::rpc_s64(-2); }, "09 FE FF FF FF FF FF FF FF", VALUE_INT64, [] { return I64(-2); }},
        {"f32 1.5", [] { return s::rpc_f32(1.5); }, "0A 00 00 C0 3F", VALUE_REAL, [] { return Value(1.5); }},
        {"f64 1.5", [] { return s::rpc_f64(1.5); }, "0B 00 00 00 00 00 00 F8 3F", VALUE_REAL, [] { return Value(1.5); }},
        {"string abc", [] { return s::rpc_string("abc"); }, "0C 61 62 63 00", VALUE_STRING, [] { return Value("abc"); }},
        {"string 12", [] { return s::rpc_string(12); }, "0C 31 32 00", VALUE_STRING, [] { return Value("12"); }},
        // The plain values choose their own type and never narrow.
        {"real 0.25", [] { return Real(0.25); }, "0B 00 00 00 00 00 00 D0 3F", VALUE_REAL, [] { return Value(0.25); }},
        {"real 3", [] { return Real(3); }, "0B 00 00 00 00 00 00 08 40", VALUE_REAL, [] { return Value(3); }},
        {"int32 1000000", [] { return I32(1000000); }, "08 40 42 0F 00", VALUE_INT32, [] { return I32(1000000); }},
        {"int32 -70000", [] { return I32(-70000); }, "08 90 EE FE FF", VALUE_INT32, [] { return I32(-70000); }},
        {"int64 -1", [] { return I64(-1); }, "09 FF FF FF FF FF FF FF FF", VALUE_INT64, [] { return I64(-1); }},
        {"true", [] { return Value(true); }, "11", VALUE_REAL, [] { return Value(1); }},
        {"false", [] { return Value(false); }, "01", VALUE_REAL, [] { return Value(0); }},
        {"abc", [] { return Value("abc"); }, "0C 61 62 63 00", VALUE_STRING, [] { return Value("abc"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Value buffer = NewBuffer();
        s::rpc_impl_write(buffer, row.make());
        EXPECT_EQ(Hex(buffer), row.hex);
        // Writing left the position after the value, so the read has to start from byte 0 again.
        b::buffer_seek(buffer, 0, 0);
        Value back = s::rpc_impl_read(buffer);
        // The kind is checked apart from the value, so the right number in the wrong kind still
        // fails the row.
        EXPECT_EQ(back.Kind(), row.readKind);
        EXPECT_EQ(back, row.back());
        // The read must use up exactly the row's bytes. One byte more or less would make the next
        // value in a packet start at the wrong place.
        EXPECT_EQ(b::buffer_tell(buffer), Value(Bytes(row.hex).size()));
        b::buffer_delete(buffer);
    }
}

// Reads hand-made tags, including one the writer rows do not produce: 21 is type code 1 with a
// high nibble of 2, and it still reads as 1. For code 2 the nibble minus 8 is the number, so 02
// gives 0 - 8 = -8 and F2 gives 15 - 8 = 7.
TEST_F(RpcValues, TagsReadByTheirHighNibble) {
    Frame frame("test", nullptr, nullptr);
    struct Case {
        const char* hex;
        Value want;
    } cases[] = {{"21", Value(1)}, {"02", I64(-8)}, {"F2", I64(7)}};
    for (const Case& c : cases) {
        Value buffer = BufferOf(c.hex);
        EXPECT_EQ(s::rpc_impl_read(buffer), c.want) << c.hex;
        b::buffer_delete(buffer);
    }
}

// Each container starts with 0E, a kind byte (0 array, 1 array2d, 2 map, 3 list, 4 bytes) and a
// four-byte count. Elements follow as complete values with their own tags, except for bytes, which
// follow raw.
TEST_F(RpcValues, ContainersWriteTheirRowsAndReadBackEqual) {
    Frame frame("test", nullptr, nullptr);
    const std::string one = "0B 00 00 00 00 00 00 F0 3F", two = "0B 00 00 00 00 00 00 00 40";
    {
        Value buffer = NewBuffer();
        s::rpc_impl_write(buffer, Value::Array(1, 2));
        EXPECT_EQ(Hex(buffer), "0E 00 02 00 00 00 " + one + " " + two);
        b::buffer_seek(buffer, 0, 0);
        Value a = s::rpc_impl_read(buffer);
        ASSERT_EQ(a.Length(), 2);
        EXPECT_EQ(Value(a[0]), Value(1));
        EXPECT_EQ(Value(a[1]), Value(2));
    }
    {
        Value buffer = NewBuffer();
        s::rpc_impl_write(buffer, Value::Array());
        // An empty array is still written as a header with count 0, so it stays distinct from nil,
        // which is the single byte 00.
        EXPECT_EQ(Hex(buffer), "0E 00 00 00 00 00");
    }
    {
        Value buffer = NewBuffer();
        Value grid;
        // Two-dimensional cells live at row * 32000 + column, so 32000 and 32001 are columns 0 and
        // 1 of row 1.
        grid[0] = 1;
        grid[1] = 2;
        grid[32000] = 3;
        grid[32001] = 4;
        s::rpc_impl_write(buffer, grid);
        // After the row count, each row carries its own length before its elements, which lets
        // rows differ in length.
        EXPECT_EQ(Hex(buffer), "0E 01 02 00 00 00 02 00 00 00 " + one + " " + two +
                                   " 02 00 00 00 0B 00 00 00 00 00 00 08 40 0B 00 00 00 00 00 00 10 40");
        b::buffer_seek(buffer, 0, 0);
        Value back = s::rpc_impl_read(buffer);
        EXPECT_EQ(Value(back[32001]), Value(4));
        EXPECT_EQ(b::array_length_2d(back, 1), Value(2));
    }
    {
        Value buffer = NewBuffer();
        Value map = b::ds_map_create();
        b::ds_map_set(map, "a", 1);
        // The map must go through a marker: a data structure is known by a number, and a plain
        // number would be written as that number and not as the map's contents.
        s::rpc_impl_write(buffer, s::rpc_map(map));
        EXPECT_EQ(Hex(buffer), "0E 02 01 00 00 00 0C 61 00 " + one);
        b::buffer_seek(buffer, 0, 0);
        Value back = s::rpc_impl_read(buffer);
        // Reading builds a new map, so the handle differs while the contents agree.
        EXPECT_NE(back, map);
        EXPECT_EQ(b::ds_map_find_value(back, "a"), Value(1));
    }
    {
        Value buffer = NewBuffer();
        Value list = b::ds_list_create();
        b::ds_list_add(list, 5);
        s::rpc_impl_write(buffer, s::rpc_list(list));
        EXPECT_EQ(Hex(buffer), "0E 03 01 00 00 00 0B 00 00 00 00 00 00 14 40");
        b::buffer_seek(buffer, 0, 0);
        Value back = s::rpc_impl_read(buffer);
        EXPECT_EQ(b::ds_list_size(back), Value(1));
        EXPECT_EQ(b::ds_list_find_value(back, 0), Value(5));
    }
    {
        Value source = BufferOf("01 02 03");
        Value buffer = NewBuffer();
        s::rpc_impl_write(buffer, s::rpc_bytes(source, 0, 3));
        // A second value is written straight after the raw bytes, to show that the count alone
        // marks where they end.
        s::rpc_impl_write(buffer, 7);
        EXPECT_EQ(Hex(buffer), "0E 04 03 00 00 00 01 02 03 0B 00 00 00 00 00 00 1C 40");
        b::buffer_seek(buffer, 0, 0);
        Value bytes = s::rpc_impl_read(buffer);
        EXPECT_EQ(b::buffer_get_size(bytes), Value(3));
        // The new buffer is handed over at position 0, ready to be read from its start.
        EXPECT_EQ(b::buffer_tell(bytes), Value(0));
        EXPECT_EQ(Hex(bytes, 3), "01 02 03");
        EXPECT_EQ(s::rpc_impl_read(buffer), Value(7)) << "the next value follows the bytes";
        // The bytes marker has its own queue, apart from g_rpc_impl_wrap_pool. One such marker was
        // made and written, so one entry is held.
        EXPECT_EQ(b::ds_queue_size(global[g::g_rpc_impl_wrap_buffer_pool]), Value(1));
    }
}

TEST_F(RpcValues, ReadingOddContainerPayloads) {
    Frame frame("test", nullptr, nullptr);
    // A repeated map key keeps the later value.
    Value map = s::rpc_impl_read(BufferOf("0E 02 02 00 00 00 0C 61 00 03 01 0C 61 00 03 02"));
    // The header promises two entries, but both keys are "a" (0C 61 00). The second value, 03 02,
    // replaces the first, 03 01, and the map ends with one entry.
    EXPECT_EQ(b::ds_map_size(map), Value(1));
    EXPECT_EQ(b::ds_map_find_value(map, "a"), I32(2));
    // An array2d whose last row is empty reads back with one undefined there; earlier empty rows
    // stay empty.
    Value grid = s::rpc_impl_read(BufferOf("0E 01 03 00 00 00 00 00 00 00 01 00 00 00 03 09 00 00 00 00"));
    // The payload has three rows of lengths 0, 1 and 0, and its one element, 03 09, sits in row 1
    // at index 32000. Row 2 starts at index 64000.
    EXPECT_EQ(b::array_height_2d(grid), Value(3));
    EXPECT_EQ(b::array_length_2d(grid, 0), Value(0));
    EXPECT_EQ(Value(grid[32000]), I32(9));
    // Row 2 was sent with length 0 but has length 1 here, so this one shape does not survive the
    // trip unchanged.
    EXPECT_EQ(b::array_length_2d(grid, 2), Value(1));
    EXPECT_TRUE(is_undefined(Value(grid[64000])));
    // An array in an array arrives nested; a struct writes nil and one report.
    Value buffer = NewBuffer();
    s::rpc_impl_write(buffer, Value::Array(Value::Array(1)));
    b::buffer_seek(buffer, 0, 0);
    Value nested = s::rpc_impl_read(buffer);
    EXPECT_EQ(Value(Value(nested[0])[0]), Value(1));
}

TEST_F(RpcValues, AStructWritesNilWithOneReport) {
    Frame frame("test", nullptr, nullptr);
    Value buffer = NewBuffer();
    Value object;
    JS_SetObject(&object.v, JS_NewObject());
    // The expected line is announced before the write that reports it, and is built from the
    // object's own text.
    game.ExpectError("Can't write " + std::string(Value(b::string(object)).Text()) + " (object)");
    s::rpc_impl_write(buffer, object);
    // The nil keeps a value in the object's place, so whatever is written after it would still be
    // read in its proper position.
    EXPECT_EQ(Hex(buffer), "00");
}

// Every refusal reads undefined with one line, makes nothing, and leaves the next read refused.
TEST_F(RpcValues, TheCheckedCursorRefusesBadValues) {
    Frame frame("test", nullptr, nullptr);
    std::string deep;
    // Each header is 6 bytes and holds one element, the next header. With 65 of them, the one that
    // goes too deep starts at byte 64 * 6 = 384, the offset in the expected line.
    for (int i = 0; i < 65; ++i) deep += "0E 00 01 00 00 00 ";
    deep += "00";
    std::string deepOk;
    for (int i = 0; i < 64; ++i) deepOk += "0E 00 01 00 00 00 ";
    deepOk += "00";
    // The length 01 7D 00 00 is 7D01 = 32001, one more than the 32000 indices a row has, so its
    // last cell would fall on row 1, column 0.
    std::string longRow = "0E 01 01 00 00 00 01 7D 00 00";   // 32001 elements
    // All 32001 one-byte nils are really supplied, so the row is refused for its length and not
    // for bytes that are missing.
    for (int i = 0; i < 32001; ++i) longRow += " 00";
    struct Case {
        std::string hex;
        std::string line;
    } cases[] = {
        {"0D", "[RPC:Error] bad value at byte 0: type code 13"},
        {"0F", "[RPC:Error] bad value at byte 0: type code 15"},
        {"0E 05", "[RPC:Error] bad value at byte 1: ext kind 5"},
        {"0C 61 62", "[RPC:Error] bad value at byte 0: string without its zero byte"},
        {"0E 00 FF FF FF 7F", "[RPC:Error] bad value at byte 2: count 2147483647 with 0 bytes left"},
        {"0E 04 FF FF FF FF 01 02 03", "[RPC:Error] bad value at byte 2: negative count -1"},
        {"0E 04 E8 03 00 00 01 02 03", "[RPC:Error] bad value at byte 2: count 1000 with 3 bytes left"},
        {deep, "[RPC:Error] bad value at byte 384: nesting deeper than 64"},
        {longRow, "[RPC:Error] bad value at byte 6: array2d row of 32001 elements"},
        {"0B 00 00", "[RPC:Error] bad value at byte 0: value cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Taken before the input buffer is made and compared after it is deleted, so a map, list
        // or buffer left behind by a half-finished read shows up as a difference.
        Value before = Counts();
        Value buffer = BufferOf(c.hex);
        Lines().clear();
        EXPECT_TRUE(is_undefined(s::rpc_impl_read(buffer)));
        ASSERT_EQ(Lines().size(), 1u);
        EXPECT_EQ(Lines()[0], c.line);
        // A refusal moves the position to the end of the buffer. That makes the following read
        // fail as well, instead of taking the middle of a broken value for a new tag.
        EXPECT_EQ(b::buffer_tell(buffer), b::buffer_get_size(buffer));
        EXPECT_TRUE(is_undefined(s::rpc_impl_read(buffer)));
        EXPECT_EQ(Lines().size(), 2u) << "the next read is refused too";
        b::buffer_delete(buffer);
        EXPECT_EQ(Counts(), before) << "no map, list or buffer made";
    }
    Value buffer = BufferOf(deepOk);
    Lines().clear();
    Value ok = s::rpc_impl_read(buffer);
    EXPECT_TRUE(is_array(ok)) << "64 levels are read";
    EXPECT_TRUE(Lines().empty());
}

// Uses an array that contains itself, which would never end without the depth limit. The writer
// has to stop where the reader does, or it would send values that the other side refuses.
TEST_F(RpcValues, TheWriterStopsAtTheSameDepth) {
    Frame frame("test", nullptr, nullptr);
    Value self_ = Value::Array(1);
    Shared(self_)[0] = self_;
    Value buffer = NewBuffer();
    game.ExpectError("Can't write a value nested deeper than 64 containers");
    s::rpc_impl_write(buffer, self_);
    // Takes the array out of itself again; the bytes are already written, and nothing below needs
    // the cycle.
    Shared(self_)[0] = 0;
    // The 64 containers give 64 headers of 6 bytes, and the refused 65th is replaced by one nil
    // byte: 64 * 6 + 1 = 385.
    EXPECT_EQ(b::buffer_tell(buffer), Value(64 * 6 + 1));
    b::buffer_seek(buffer, 0, 0);
    Lines().clear();
    EXPECT_TRUE(is_array(s::rpc_impl_read(buffer)));
    EXPECT_TRUE(Lines().empty()) << "what the writer writes, the reader takes";
}

TEST_F(RpcValues, MarkersComeFromTheirPool) {
    Frame frame("test", nullptr, nullptr);
    Value pool = global[g::g_rpc_impl_wrap_pool];
    // The counts and the reuse below hold only if the pool starts empty.
    ASSERT_EQ(b::ds_queue_size(pool), Value(0));
    Value w = s::rpc_u16(300);
    // A wrapper has four slots: the shared marker that identifies it, the type code, the container
    // kind (-1 here, where there is none) and the value.
    ASSERT_EQ(w.Length(), 4);
    EXPECT_TRUE(Same(Value(w[0]), Value(global[g::g_rpc_impl_marker])));
    EXPECT_EQ(Value(w[1]), Value(5));
    EXPECT_EQ(Value(w[2]), Value(-1));
    EXPECT_EQ(Value(w[3]), Value(300));
    Value buffer = NewBuffer();
    s::rpc_impl_write(buffer, w);
    EXPECT_EQ(Hex(buffer), "05 2C 01");
    // Writing a marker hands its wrapper back to the pool. Code that keeps a marker after the
    // write may therefore see it change into another one, as w does two lines below.
    EXPECT_EQ(b::ds_queue_size(pool), Value(1));
    Value map = b::ds_map_create();
    Value again = s::rpc_map(map);
    EXPECT_TRUE(Same(again, w)) << "the next marker reuses the wrapper";
    // The pool is empty at this point, since `again` took its one wrapper, so this marker gets a
    // wrapper of its own. It is never written and so does not return to the pool.
    Value reused = s::rpc_u16(3.7);
    s::rpc_impl_write(buffer, again);
    Value u = s::rpc_u16(1);
    // This is the wrapper that carried the map, handed back by the write above. rpc_u16 sets the
    // code and the value but leaves the map's kind 2 in slot 2, so that slot means nothing for a
    // scalar.
    EXPECT_EQ(Value(u[2]), Value(2)) << "a reused wrapper keeps its kind";
    EXPECT_EQ(Value(u[3]), Value(1));
    EXPECT_EQ(Value(s::rpc_s32(1)[1]), Value(8));
    EXPECT_EQ(Value(s::rpc_u32(1)[1]), Value(7));
    // Two markers in one call are two wrappers.
    Value a = s::rpc_u16(1), c = s::rpc_u16(2);
    // Neither marker has been written, so neither wrapper could have been handed out twice.
    EXPECT_FALSE(Same(a, c));
    (void)reused;
}

TEST_F(RpcValues, TextOfValues) {
    Frame frame("test", nullptr, nullptr);
    // Numbers are rounded to 16 decimals and lose their trailing zeros. 1.1 is stored as about
    // 1.10000000000000009, so its 16th decimal is 1 and shows, while the error in 0.1 is too small
    // to show. 2.5e-17 rounds to 0, and -1e-17 rounds to 0 but keeps its sign.
    struct Case {
        Value value;
        const char* text;
    } cases[] = {
        {Value(0), "0"},
        {Value(1.5), "1.5"},
        {Value(-2), "-2"},
        {Value(100), "100"},
        {Value(0.1), "0.1"},
        {Value(0.25), "0.25"},
        {Value(1.1), "1.1000000000000001"},
        {Value(1.0 / 3), "0.3333333333333333"},
        {Value(1e-16), "0.0000000000000001"},
        {Value(2.5e-17), "0"},
        {Value(1e20), "100000000000000000000"},
        {Value(123456789.125), "123456789.125"},
        {Value(-0.0), "-0"},
        {Value(-1e-17), "-0"},
        {Value(), "null"},
        {Value("abc"), "abc"},
        {I32(7), "7"},
    };
    for (const Case& c : cases) EXPECT_EQ(s::rpc_std_Std_string(c.value), Value(c.text)) << c.text;
    EXPECT_EQ(s::rpc_std_type_has(Value::Array(Value::Array(1, Value::Array(), 3))), Value(0));
    EXPECT_EQ(s::rpc_std_type_tools_enum_constructor(1.5), Value("1.5"));
}

TEST_F(RpcValues, AppendingByteRanges) {
    Frame frame("test", nullptr, nullptr);
    Value source = b::buffer_create(8000, 0, 1);
    // Each of the first 200 bytes holds its own offset, so a byte found in a destination tells
    // which source byte it came from.
    for (int i = 0; i < 200; ++i) b::buffer_poke(source, i, 1, i);
    // A grow destination doubles until the range fits.
    Value grow = b::buffer_create(16, 1, 1);
    b::buffer_seek(grow, 0, 10);
    // The range ends at 10 + 100 = 110, so the size goes 16, 32, 64, 128. Byte 109 is then source
    // byte 99.
    EXPECT_EQ(s::rpc_std_tsl_io__Buffer_BufferImpl_writeBufferExt(grow, source, 0, 100), Value(1));
    EXPECT_EQ(b::buffer_get_size(grow), Value(128));
    EXPECT_EQ(b::buffer_tell(grow), Value(110));
    EXPECT_EQ(b::buffer_peek(grow, 109, 1), Value(99));
    Value big = b::buffer_create(1024, 1, 1);
    b::buffer_seek(big, 0, 1000);
    s::rpc_std_tsl_io__Buffer_BufferImpl_writeBufferExt(big, source, 0, 4000);
    // The end needed is 1000 + 4000 = 5000, and doubling 1024 passes 2048 and 4096 before 8192
    // holds it.
    EXPECT_EQ(b::buffer_get_size(big), Value(8192));
    // A full fixed buffer takes 0 bytes at its end, and refuses more whole.
    Value fixed = b::buffer_create(4, 0, 1);
    b::buffer_seek(fixed, 0, 4);
    EXPECT_EQ(s::rpc_std_tsl_io__Buffer_BufferImpl_writeBufferExt(fixed, source, 0, 0), Value(1));
    b::buffer_seek(fixed, 0, 2);
    // Three bytes from position 2 would end at 5 in a buffer of 4. Nothing is copied, not even the
    // two bytes that fit: the position stays at 2, and byte 2 is still 0 where source byte 5 would
    // have left a 5.
    EXPECT_EQ(s::rpc_std_tsl_io__Buffer_BufferImpl_writeBufferExt(fixed, source, 5, 3), Value(0));
    EXPECT_EQ(b::buffer_tell(fixed), Value(2));
    EXPECT_EQ(b::buffer_peek(fixed, 2, 1), Value(0));
    // A grow destination of size 0 grows to the end needed; a negative length copies nothing.
    Value empty = b::buffer_create(0, 1, 1);
    // Doubling a size of 0 stays at 0, so this case takes the end itself, 0 + 5 = 5, as the new
    // size.
    EXPECT_EQ(s::rpc_std_tsl_io__Buffer_BufferImpl_writeBufferExt(empty, source, 0, 5), Value(1));
    EXPECT_EQ(b::buffer_get_size(empty), Value(5));
    EXPECT_EQ(s::rpc_std_tsl_io__Buffer_BufferImpl_writeBufferExt(empty, source, 0, -3), Value(0));
    EXPECT_EQ(b::buffer_tell(empty), Value(5));
}

// Member n of the table calls a script with n arguments taken from the list, for n from 0 to 32,
// which makes 33 members. The member's number sets the argument count, not the list's size.
TEST_F(RpcValues, ExecutionListsPassTheListInOrder) {
    Frame frame("test", nullptr, nullptr);
    Value list = b::ds_list_create();
    Value members = global[g::g_rpc_script_execute_list_data];
    ASSERT_EQ(members.Length(), 33);
    Value probe = game.ScriptIndex("test_probe");
    Calls().clear();
    CallScriptIndex(Value(members[0]), probe, list);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].args.size(), 0u);
    // Element i is i * 10, so the last of the 32 arguments must be 310, and a shifted or reversed
    // list would fail.
    for (int i = 0; i < 32; ++i) b::ds_list_add(list, i * 10);
    Calls().clear();
    CallScriptIndex(Value(members[32]), probe, list);
    ASSERT_EQ(Calls().size(), 1u);
    ASSERT_EQ(Calls()[0].args.size(), 32u);
    EXPECT_EQ(Calls()[0].args[31], Value(310));
    // Member 3 with one element passes two undefined values after it.
    b::ds_list_clear(list);
    b::ds_list_add(list, "x");
    Calls().clear();
    // The script index carries a fraction on purpose: probe + 0.9 still reaches test_probe, so the
    // fraction is dropped and not rounded up to the next script.
    Value result = CallScriptIndex(Value(members[3]), probe + Value(0.9), list);
    ASSERT_EQ(Calls()[0].args.size(), 3u);
    EXPECT_EQ(Calls()[0].args[0], Value("x"));
    EXPECT_TRUE(is_undefined(Calls()[0].args[2]));
    EXPECT_EQ(result, Value("probed")) << "the member gives the script's result";
    // With 100000 as the script index, the member gives 0 instead of a script's result.
    EXPECT_EQ(CallScriptIndex(Value(members[0]), 100000, list), Value(0));
}

}  // namespace
}  // namespace rpc_test
