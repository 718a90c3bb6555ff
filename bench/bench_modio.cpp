// The mod-service client on the packed game, against a fake service on loopback.
// BM_AddModRequest: `modio_add_mod` as the level upload calls it ("logo" a picture in the save
// area, "name", "summary", an empty "tags"), with a 4 MiB logo, timed from the call to its return:
// the picture loaded, copied into the multipart body and the request handed to the runtime. The
// upload builds its next request inside a reply's frame, so the call has to leave most of a
// 33-ms frame to the rest of it.
// Counter cpu_ms: the benchmark thread's CPU time per request, a plain number; the game's start,
// the map and the wait for each reply stay outside the timing, and so do two warm-up requests.
// BM_BrowseFrame: one whole frame of the title room showing the level list, 12 tiles under the
// counter with the selected one's panel (its thumbnail loaded, the info block and the
// description), drawn into the recording device, a returning player's save area. Counter cpu_ms:
// the benchmark thread's CPU time per frame; the list's request and the thumbnail's download,
// and 30 frames of warm-up, stay outside the timing. Counter locales_made: the locale objects the
// timed frames' date texts made, none (the panel's date takes the one made once). A game that
// raised a runtime report fails either benchmark (Bench_GameRan).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench_clock.h"
#include "bench_run.h"
#include "data/save_area.h"
#include "game/modio/fake_mod_service.h"
#include "game_bench.h"
#include "game_code.h"
#include "graphics/image_codecs.h"
#include "graphics/null/recording_device.h"
#include "harness/game_harness.h"
#include "harness/returning_player.h"
#include "library/date_functions.h"

using namespace tsl;

namespace {

constexpr size_t kLogoBytes = 4 << 20;
constexpr int kWarmUp = 2;
const char kLogo[] = "modio/temp/level.png";

int g_replies = 0;

TSL_SCRIPT(bench_modio_reply) {
    if (global[g::g_modio_status] == Value(200)) ++g_replies;
    return 0;
}

// Steps frames until `count` replies came, for at most 30 seconds.
bool WaitForReplies(GameHarness& game, int count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (g_replies < count && std::chrono::steady_clock::now() < limit) game.Step(1);
    return g_replies >= count;
}

Value UploadMap() {
    Value map = b::ds_map_create();
    b::ds_map_set(map, "logo", kLogo);
    b::ds_map_set(map, "name", "Loop");
    b::ds_map_set(map, "summary", "Fast & short");
    b::ds_map_set(map, "tags", b::ds_list_create());
    return map;
}

void DestroyUploadMap(const Value& map) {
    b::ds_list_destroy(b::ds_map_find_value(map, "tags"));
    b::ds_map_destroy(map);
}

void BM_AddModRequest(benchmark::State& state) {
    FakeModService service;
    service.Json("POST", "/games/7/mods", 200, "{\"id\": 1}");
    GameHarness game;
    game.AddScript("bench_modio_reply", &tsl_Script_bench_modio_reply);
    if (!game.StartWithOptionsIni(service.OptionsIni()) || !game.StepToRoom(1, 30)) {
        state.SkipWithError(game.Error().empty() ? "the game does not reach the title menu" : game.Error().c_str());
        return;
    }
    std::string logo(kLogoBytes, '\0');
    for (size_t i = 0; i < logo.size(); ++i) logo[i] = (char)(i * 2654435761u >> 24);
    if (!LoadSave_WriteFile(kLogo, logo.data(), (int64_t)logo.size())) {
        state.SkipWithError("the logo cannot be written");
        return;
    }
    const int callback = game.ScriptIndex("bench_modio_reply");
    g_replies = 0;
    auto send = [&] {
        Frame frame("bench", nullptr, nullptr);
        Value map = UploadMap();
        const double start = ThreadNanoseconds();
        s::modio_add_mod(map, callback);
        const double spent = ThreadNanoseconds() - start;
        DestroyUploadMap(map);
        return spent;
    };
    {
        Frame frame("bench", nullptr, nullptr);
        s::modio_init(0, 7, "0123456789abcdef0123456789abcdef");
        s::modio_set_user_token("bench-token");
    }
    for (int i = 0; i < kWarmUp; ++i) send();
    if (!WaitForReplies(game, kWarmUp)) {
        state.SkipWithError("the service did not answer the warm-up uploads");
        return;
    }
    // The body the service read holds the whole logo.
    auto seen = service.Requests();
    if (seen.empty() || seen.back().body.size() <= kLogoBytes || seen.back().body.find(logo) == std::string::npos) {
        state.SkipWithError("the upload did not carry the logo");
        return;
    }

    double cpu = 0;
    int requests = 0;
    for (auto _ : state) {
        cpu += send();
        ++requests;
        state.PauseTiming();
        const bool answered = WaitForReplies(game, kWarmUp + requests);
        state.ResumeTiming();
        if (!answered) {
            state.SkipWithError("the service did not answer an upload");
            break;
        }
    }
    if (Bench_GameRan(state, game)) state.counters["cpu_ms"] = requests > 0 ? cpu / requests / 1e6 : 0;
    game.Finish();
}
BENCHMARK(BM_AddModRequest)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(30));

// The list reply: 12 levels with tags, sizes, authors and summaries; the first one's thumbnail
// lies on the service.
std::string BrowseReply(const FakeModService& service) {
    std::string data;
    for (int i = 0; i < 12; ++i) {
        const std::string id = std::to_string(100 + i);
        data += std::string(i ? "," : "") + "{\"id\":" + id + ",\"name\":\"level number " + id +
                "\",\"summary\":\"A course of ramps and drops over paper hills, with a loop near the end and a "
                "long jump to the flag.\",\"stats\":{\"mod_id\":" + id +
                "},\"submitted_by\":{\"username\":\"builder" + id +
                "\"},\"tags\":[{\"name\":\"Uncompressed\"},{\"name\":\"Fast\"},{\"name\":\"Long\"}],"
                "\"modfile\":{\"filesize\":" + std::to_string(20480 + i) +
                ",\"date_added\":1700000000,\"filehash\":{\"md5\":\"aa11\"}},\"logo\":{\"thumb_640x360\":\"" +
                service.Url("/thumbs/" + id + ".png") + "\"}}";
    }
    return "{\"data\":[" + data + "],\"result_offset\":0,\"result_count\":12,\"result_total\":40}";
}

std::string Thumbnail() {
    std::vector<uint32_t> pixels(640 * 360);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
    uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!Image_EncodePNG(pixels.data(), 640, 360, &bytes, &size)) return "";
    std::string out(reinterpret_cast<char*>(bytes), size);
    free(bytes);
    return out;
}

void BM_BrowseFrame(benchmark::State& state) {
    ReturningPlayer player;
    FakeModService service;
    service.Json("GET", "/games/1/mods", 200, BrowseReply(service));
    service.Reply("GET", "/thumbs/100.png", HttpReplyBytes(200, Thumbnail(), {{"Content-Type", "image/png"}}));
    GameHarness game;
    game.Seed(3);
    if (!game.StartWithOptionsIni(service.OptionsIni()) || !game.StepToRoom(1, 30)) {
        state.SkipWithError(game.Error().empty() ? "the game does not reach the title menu" : game.Error().c_str());
        return;
    }
    game.Step(5);
    {
        Frame frame("bench", nullptr, nullptr);
        TSL_WITH(b::instance_find(o::obj_menu, 0)) { s::scr_modio_get_all_mods(Value::Array(), 0, "-popularitytoday"); }
    }
    auto browsing = [&] {
        Frame frame("bench", nullptr, nullptr);
        Value record = o::obj_menu[v::mr_current];
        return is_array(record) && Value(record[7]) == Value(si::mdef_modio_browse) && o::obj_menu[v::ml_count] == 12;
    };
    auto thumbnail = [&] {
        Frame frame("bench", nullptr, nullptr);
        Value thumb = s::qs_map_find_value(global[g::modio_thumbs_map], 100);
        return is_real(thumb) && thumb >= 0 && static_cast<bool>(b::sprite_exists(thumb));
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(browsing() && thumbnail()) && std::chrono::steady_clock::now() < limit) game.Step(1);
    if (!browsing() || !thumbnail()) {
        state.SkipWithError("the list page with the first level's thumbnail did not come");
        return;
    }
    {
        // The keys lead and the first tile, whose thumbnail came, is the selected one: its panel
        // is drawn every frame.
        Frame frame("bench", nullptr, nullptr);
        if (global[g::mouseactive] == Value(1) || !(Value(o::obj_menu[v::mr_current][5]) == Value(2))) {
            state.SkipWithError("the first tile is not the active one");
            return;
        }
    }
    RecordingDevice* device = RecordingDevice_Get();
    if (device) device->SetRecording(true);
    for (int i = 0; i < 30; ++i) {
        game.Step(1);
        if (device) device->ClearRecords();
    }
    // The seeded clock moves one frame a step: the frames the game ran, read from its time.
    const double startMs = game.Global(g::current_time).Real();
    const double frameMs = 1000.0 / game.Global(g::room_speed).Real();
    const int localesBefore = Date_LocalesMade();
    const bool ran = Bench_TimeFrames(state, game, [&](int) {
        if (device) device->ClearRecords();
    });
    const int localesMade = Date_LocalesMade() - localesBefore;
    state.counters["locales_made"] = localesMade;
    if (!ran) {
    } else if (!browsing()) state.SkipWithError("the list page did not stay");
    else if (localesMade != 0) state.SkipWithError("a date text made a locale in a timed frame");
    else if ((game.Global(g::current_time).Real() - startMs) / frameMs + 0.5 < (double)state.iterations())
        state.SkipWithError("the game ran fewer frames than it timed");
    game.Finish();
}
BENCHMARK(BM_BrowseFrame)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(3000));

}  // namespace
