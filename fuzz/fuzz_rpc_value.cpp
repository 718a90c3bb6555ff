// The remote-call value reader over outside bytes, as a call packet or a leaderboard entry brings
// them: the packed game is started once, then values are read one after another until the input
// ends or one is refused. Each value read is written again, read back and written a second time:
// the two writings must be the same bytes. What the reads made (maps, lists, buffers) goes again.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/buffer.h"
#include "data/buffer_table.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "rpc/rpc_values.h"
#include "script/builtins.h"

using namespace tsl;

namespace {

// Every refused value logs a line; thousands a second would drown the fuzzer's own output.
void Quiet(RValue&, CInstance*, CInstance*, int, RValue*) {}

int32_t g_mapBase = 0, g_listBase = 0, g_bufferBase = 0;

// Destroys every map, list and buffer made since the start: the game is not stepped, so all of
// them are the reads'.
void FreeMade() {
    Value top = b::ds_map_create();
    for (int32_t i = g_mapBase; i <= top.Int(); ++i)
        if (b::ds_exists(i, 1)) b::ds_map_destroy(i);
    top = b::ds_list_create();
    for (int32_t i = g_listBase; i <= top.Int(); ++i)
        if (b::ds_exists(i, 2)) b::ds_list_destroy(i);
    for (int32_t i = g_bufferBase; i < g_BufferSlotCount; ++i)
        if (Buffer_Get(i)) Buffer_Destroy(i);
}

std::string Bytes(const Value& buffer) {
    IBuffer* b = rpc::BufferAt(buffer);
    return std::string((const char*)b->m_pData, (size_t)b->m_Position);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(nullptr);
    Function_TakeOver("show_debug_message", Quiet);
    Frame frame("fuzz", nullptr, nullptr);
    Value map = b::ds_map_create(), list = b::ds_list_create();
    g_mapBase = map.Int();
    g_listBase = list.Int();
    b::ds_map_destroy(map);
    b::ds_list_destroy(list);
    g_bufferBase = g_BufferSlotCount;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    Frame frame("fuzz", nullptr, nullptr);
    Value input = b::buffer_create((double)size, 0, 1);
    if (size) memcpy(rpc::BufferAt(input)->m_pData, data, size);
    Value first = b::buffer_create(64, 1, 1), second = b::buffer_create(64, 1, 1);
    while (b::buffer_tell(input) < Value((double)size)) {
        bool refused = false;
        Value value = rpc::ReadValue(input, &refused);
        if (refused) break;
        b::buffer_seek(first, 0, 0);
        rpc::WriteValue(first, value);
        b::buffer_seek(first, 0, 0);
        Value again = rpc::ReadValue(first, &refused);
        if (refused) {
            fprintf(stderr, "a written value is refused when read back\n");
            abort();
        }
        b::buffer_seek(second, 0, 0);
        rpc::WriteValue(second, again);
        if (Bytes(first) != Bytes(second)) {
            fprintf(stderr, "the second round writes other bytes\n");
            abort();
        }
    }
    FreeMade();
    return 0;
}
