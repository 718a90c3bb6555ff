// The mod service's replies, which come from outside: the packed game is started once and taken to
// the title menu, where its mod-service controller lives; each input is a reply, its first two
// bytes the HTTP status (big-endian) and the rest the body, handed to modio_async_http as the
// final report of a pending entry filed without sending, as the runtime reports it (transfer status
// 0 when a body came, -1 when none did). The entry's callback reads the reply map's keys. A
// runtime error stops the run, and so does an entry left pending or a map, list or buffer left
// alive.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/async.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "modio/modio_reply.h"
#include "script/builtins.h"

using namespace tsl;

namespace {

constexpr double kRequest = 1e9;

// A body that is no JSON prints the checked reader's error; thousands a second would drown the
// fuzzer's own output.
void Quiet(RValue&, CInstance*, CInstance*, int, RValue*) {}

// The indexes the next map, list and buffer would get.
struct Next {
    double map, list, buffer;
    bool operator!=(const Next& o) const { return map != o.map || list != o.list || buffer != o.buffer; }
};

Next NextIndexes() {
    Value map = b::ds_map_create(), list = b::ds_list_create(), buffer = b::buffer_create(1, k::buffer_fixed, 1);
    b::ds_map_destroy(map);
    b::ds_list_destroy(list);
    b::buffer_delete(buffer);
    return {map.Real(), list.Real(), buffer.Real()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(nullptr);
    Function_TakeOver("show_debug_message", Quiet);
    Frame frame("fuzz", nullptr, nullptr);
    for (int i = 0; i < 30 && global[g::room] != 1; ++i) FuzzGame_Step(1);
    if (global[g::room] != 1 || !b::instance_exists(o::obj_modio)) {
        fprintf(stderr, "the game did not reach the title menu with its mod-service controller\n");
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 16) return 0;
    Frame frame("fuzz", nullptr, nullptr);
    const double status = data[0] * 256 + data[1];
    // Script texts end at their first zero byte, as the runtime's reply text does.
    const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
    Value text = body.c_str();
    modio::FileEntry(kRequest, si::modio_dictionary_impl__keys, Value());
    Value event = b::ds_map_create();
    b::ds_map_set(event, "id", kRequest);
    b::ds_map_set(event, "url", "https://api.mods.invalid/v1/games/1/mods");
    b::ds_map_set(event, "result", text);
    b::ds_map_set(event, "http_status", status);
    b::ds_map_set(event, "status", b::string_length(text) > 0 ? 0 : -1);
    const Next before = NextIndexes();
    const int32_t saved = g_AsyncLoad;
    g_AsyncLoad = event.Int();
    Value handled;
    TSL_WITH(o::obj_modio) { handled = s::modio_async_http(); }
    g_AsyncLoad = saved;
    if (handled != Value(1) || b::ds_map_exists(global[g::g_modio_req_tsl_http_map], kRequest)) {
        fprintf(stderr, "the final report was not taken as its request's reply\n");
        abort();
    }
    if (NextIndexes() != before) {
        fprintf(stderr, "the reply left a map, list or buffer alive\n");
        abort();
    }
    b::ds_map_destroy(event);
    return 0;
}
