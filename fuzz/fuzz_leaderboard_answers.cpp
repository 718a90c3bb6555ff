// Steam's leaderboard download answers, whose entry lists and details come from outside: the
// packed game is started once, then each input goes to scr_highscores_async with the id of the
// request started last, first as the answer's "entries" text, then as the details of one entry
// (the text as it stands, and the input's bytes in Base64, so that the value reader sees them
// too); the drawing scripts then draw the rows each answer left. A runtime error stops the run,
// and so does a map, list or buffer the answer left alive.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_game_support.h"
#include "game_code.h"
#include "graphics/batch.h"
#include "graphics/null/recording_device.h"
#include "script/builtins.h"

using namespace tsl;

namespace {

constexpr double kRequest = 12;

// Every bad text prints its error; thousands a second would drown the fuzzer's own output.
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

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

std::string Base64(const uint8_t* data, size_t size) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < size; i += 3) {
        uint32_t word = (uint32_t)data[i] << 16;
        if (i + 1 < size) word |= (uint32_t)data[i + 1] << 8;
        if (i + 2 < size) word |= data[i + 2];
        out += kDigits[(word >> 18) & 63];
        out += kDigits[(word >> 12) & 63];
        out += i + 1 < size ? kDigits[(word >> 6) & 63] : '=';
        out += i + 2 < size ? kDigits[word & 63] : '=';
    }
    return out;
}

void Answer(const std::string& entries) {
    Value map = b::ds_map_create();
    b::ds_map_set(map, "event_type", "leaderboard_download");
    b::ds_map_set(map, "id", kRequest);
    b::ds_map_set(map, "entries", entries.c_str());
    const Next before = NextIndexes();
    s::scr_highscores_async(map);
    if (NextIndexes() != before) {
        fprintf(stderr, "the answer left a map, list or buffer alive\n");
        abort();
    }
    b::ds_map_destroy(map);
    s::scr_highscores_draw(160, 300);
    s::scr_draw_leaderboard(960, 400);
    s::scr_draw_leaderboard_sum(100, 200);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(nullptr);
    Function_TakeOver("show_debug_message", Quiet);
    Frame frame("fuzz", nullptr, nullptr);
    // The drawing needs the interface fonts and colours that the first rooms set up.
    for (int i = 0; i < 30 && global[g::room] != 1; ++i) FuzzGame_Step(1);
    if (global[g::room] != 1) {
        fprintf(stderr, "the game did not reach the title menu\n");
        abort();
    }
    global[g::highscores_update_req] = kRequest;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    Frame frame("fuzz", nullptr, nullptr);
    // Script texts end at their first zero byte, as a text from the Steam layer does.
    const std::string text(reinterpret_cast<const char*>(data), size);
    Answer(text.c_str());
    Answer("{\"entries\": [{\"name\": \"ann\", \"rank\": 1, \"score\": 83450, \"data\": " + JsonString(text.c_str()) +
           "}, {\"name\": \"bob\", \"rank\": 2, \"score\": 90000, \"data\": \"" + Base64(data, size) + "\"}]}");
    // The drawing happens outside the game's frames: each input ends one, as the game's frame
    // does, so that the device reuses its vertex buffers and forgets the draws it recorded.
    GR_Batch_Flush();
    GR_Batch_BeginFrame();
    if (RecordingDevice* device = RecordingDevice_Get()) device->ClearRecords();
    return 0;
}
