// A frame of a party race on the packed game: four players of an "alltogether" match in the first
// course (room 9), player 0 on the keyboard holding D and players 1 to 3 on gamepads with their
// sticks to the right, over a course with 40 parts put down through the part-creation body
// (platforms, ramps both ways, curved ramps and ice platforms above the cars' floor). The set-up
// runs untimed: Seed(1), a returning player's save area (English chosen at an earlier start), the
// recording graphics device, the match started by its own controller (the level intro skipped
// with the jump key while it is still up, the race start and its count-down), the cars set apart
// on the floor and 60 frames driven. One iteration is one whole frame; every 60 frames the cars
// are put back at their places, untimed, so that nobody reaches the finish. Its second case starts
// from a first start instead, whose language has no built-in fonts (the language page's preview
// set); its third from a returning player who chose Russian, whose fonts are added at run time
// and have no bold twins either. BM_MatchWood/n times the same frame with two jumping sharks above the course and n wooden
// props beside it stepping their fire script.
// BM_MatchLiquids: the same race under a basin of static platforms above where the cars drive,
// holding five waters, an oil and ten raindrops (498 liquid particles), poured once the course is
// built and left 300 frames to settle, in which the intro runs out by itself and the race starts.
// BM_MatchLargeTraps/n: the same race with n large traps above the course, out of the cars' reach:
// UFOs, ape traps and ice platforms growing icicles, a third each. BM_MatchGoo/n: the same race
// with n goo cannons on their mounts high above the course, firing straight up, out of the cars'
// reach, while the goo limit lets them: its blobs alive all the while.
// BM_MatchTraps/n: the same race with n party traps above the course, out of the cars' reach, a
// tenth of each of the ten: pools, caltrops, landmines, electric fences, collapsing blocks, spike
// platforms, speed cameras, boxing gloves, grinders and glitch blocks. BM_MatchProps/n: the same
// race with n props at rest on shelves by the lane, a fifth each of snowmen, logs, footballs, oil
// barrels and barbecues (with their three coals each). BM_MatchPushers/n: the same race with n
// force fields and fans high above the course, half each, each with a football in its reach.
// BM_MatchFullCourse: the same race over 150 parts of every moving, joint, prop and active kind
// beside the liquids' basin, the other benchmarks' parts placed by their own code.
// BM_LanMatchFrame: the same race between two game processes over loopback, four players in all,
// two on each: the host's and the joiner's frames, over a course of moving, joint and prop parts
// whose every sync path runs (the cars, the props near them, the parts' walks), each process timing
// its own frames. Its counters put_backs and held_back (joiner_put_backs and joiner_held_back for
// the joiner): the cars each peer put back at their places, and the put-backs it held back because
// another car stood on or drove through the place.
// BM_MatchWindowFrame: the same race come from the party set-up room, drawn in a real window on the
// OpenGL device, with the process's CPU time and the driver's pixel-shader invocations a frame
// (bench/window_race.sh runs it under Xvfb with Mesa's software driver, two builds side by side).
// Counters: cpu_ms, the benchmark thread's CPU time per frame but the recording device's rasteriser's
// (which stands in for the graphics card); raster_ms, the rasteriser's; wall_ms, the frame in wall time.
// BM_SoundControlFrame times the sound controller's step and draw-GUI events alone in the same
// race (sound_control_bench.h).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/match/party_race.h"
#include "game_bench.h"
#include "sound_control_bench.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "core/run.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/image_codecs.h"
#include "harness/gl_probe.h"
#include "graphics/null/recording_device.h"
#include "game_code.h"
#include "harness/call_builtin.h"
#include "harness/game_harness.h"
#include "harness/first_course.h"
#include "harness/peer_session.h"
#include "script/code.h"
#include "script/instance.h"

using namespace tsl;

namespace {

constexpr int kCourseRoom = 9;
constexpr int kPartySetupRoom = 3;
constexpr int kParts = 40;
constexpr int kWarmUp = 60;
constexpr int kPutBack = 60;
constexpr int kKeyD = 68;
constexpr int kKeySpace = 32;
constexpr int kStickRight = 32767;
// Where the cars stand when put back: on the course floor (its top at y 1632), apart, clear of the block at the room's
// left end (x 0 to 287; a car reaches 48 px either side of its middle), a little before the first
// checkpoint. (The race's own start offsets stack four cars on one another.)
constexpr double kStartX[4] = {360, 660, 960, 1260};
constexpr double kRestY = 1604;

// The parts of the course, in turn; all of them stand still.
constexpr Bench_PartKind kKinds[] = {
    {0, 3, false},   // 6x1 platform
    {1, 1, false},   // 3x2 ramp
    {1, 1, true},    // 3x2 ramp, the other way
    {1, 3, false},   // 6x2 ramp
    {1, 3, true},    // 6x2 ramp, the other way
    {1, 8, false},   // the pie slice, a curved ramp
    {1, 8, true},    // the pie slice, the other way
    {0, 7, false},   // ice platform
};
constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];

int PlacedParts() {
    int made = 0;
    for (ObjectId o : {o::obj_static_parent, o::obj_dynamic_parent}) made += b::instance_number(o).Int();
    return made;
}

// Every car back at its place on the floor, standing still, its race not yet finished.
void PutBack() {
    for (int slot = 0; slot < 4; ++slot) {
        Value car = global[g::player][slot];
        if (b::instance_exists(car)) Bench_PutCarBack(car, kStartX[slot], kRestY);
    }
}

// The liquids' basin: a floor of four 6x1 platforms at y 1300 from x 576 to 1728, walled at both
// ends by two platforms on end, and the liquids poured into it.
constexpr int kSettle = 300;
constexpr int kLiquidParticles = 5 * 88 + 18 + 10 * 4;

bool LiquidBasin(GameHarness& game, benchmark::State& state) {
    {
        Frame frame("bench", nullptr, nullptr);
        for (int k = 0; k < 4; ++k) b::instance_create_layer(720 + 288 * k, 1300, "instances", o::obj_platform_6x1);
        for (double x : {552.0, 1752.0})
            for (double y : {1180.0, 892.0}) {
                Value wall = b::instance_create_layer(x, y, "instances", o::obj_platform_6x1);
                at(wall)[v::phy_rotation] = 90;
            }
        for (int k = 0; k < 5; ++k) b::instance_create_layer(700 + 200 * k, 1200, "instances", o::obj_particle_water);
        b::instance_create_layer(1150, 1150, "instances", o::obj_particle_oil);
        for (int k = 0; k < 10; ++k) b::instance_create_layer(650 + 100 * k, 1000, "instances", o::obj_particle_rain);
    }
    game.Step(kSettle);
    Frame frame("bench", nullptr, nullptr);
    if (Value(harness::CallBuiltin("physics_particle_count")).Int() != kLiquidParticles) {
        state.SkipWithError("the basin did not keep its liquid");
        return false;
    }
    return true;
}

// The match frame of BM_MatchFrame; `scene` adds to the course once its parts are down, `settle`
// then runs frames of its own before the race (false: the benchmark has failed), `after` runs in
// every timed frame after its step and `done` once the frames are timed. The cars go back to
// their places every `putBack` frames. `time` times the frames in place of Bench_TimeFrames and,
// as it does, fails the benchmark (false) when the game raised a report or ran short. A first
// start (no language chosen yet) keeps the language page's preview fonts, which have no bold
// twins, into the match: every outlined text is then a ring of a hundred copies, as it is for a
// returning player of a `language` (number `languageId`) outside the game's own font set. With
// `window` the game draws in a real window on the OpenGL device instead of the recording device.
using FrameTimer = std::function<bool(GameHarness&, const std::function<void(int)>&)>;
void MatchFrames(benchmark::State& state, const std::function<void()>& scene, const std::function<void()>& after,
                 const std::function<void()>& done, int putBack = kPutBack,
                 const std::function<bool(GameHarness&)>& settle = nullptr, const FrameTimer& time = nullptr,
                 bool firstStart = false, bool window = false, const char* language = "English",
                 int languageId = 0) {
    std::unique_ptr<ReturningPlayer> player;
    if (!firstStart) player = std::make_unique<ReturningPlayer>(language, languageId);
    GameHarness game;
    game.UseWindow(window);
    game.Seed(1);
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    game.StepToRoom(1, 30);
    int pads[3];
    for (int& pad : pads) pad = game.AttachController();
    game.Step(2);
    // A window's match comes from the party set-up room, as a player's does: its view control
    // leaves the application surface and the GUI at the size the course is then drawn at.
    if (window) {
        {
            Frame frame("bench", nullptr, nullptr);
            global[g::room] = kPartySetupRoom;
        }
        if (!game.StepToRoom(kPartySetupRoom, 10)) {
            state.SkipWithError("the game does not reach the party set-up room");
            return;
        }
        game.Step(5);
    }
    match_test::EnterFirstCourse(pads);
    if (!game.StepToRoom(kCourseRoom, 10)) {
        state.SkipWithError("the game does not reach the first course");
        return;
    }
    // The mod-service controller lives on into the match: its step is in every timed frame.
    {
        Frame frame("bench", nullptr, nullptr);
        if (!b::instance_exists(o::obj_modio)) {
            state.SkipWithError("the mod-service controller did not come into the match");
            return;
        }
        // So does the network controller, whose Begin Step runs the callback registry's queue.
        if (!b::instance_exists(o::obj_net_control) || !is_real(global[g::g_callbacky_soon_list].Peek())) {
            state.SkipWithError("the callback registry's update is not in the match's frames");
            return;
        }
        if (!firstStart && strcmp(language, "English") != 0 && global[g::fnt][0] == 0) {
            state.SkipWithError("the returning player's language did not bring its fonts");
            return;
        }
    }
    {
        Frame frame("bench", nullptr, nullptr);
        Value hud = build_test::ShopHud(0, 69);
        Value was = global[g::gui][0].Peek();
        global[g::gui][0] = hud;
        // Two rows of parts high above where the cars start, every other ten turned about.
        for (int i = 0; i < kParts; ++i) {
            int column = i % 20, row = i / 20;
            Bench_PlaceOne(hud, kKinds[i % kKindCount], 96 + column * 192, 500 + row * 240, (i / 10) % 2 ? 0 : 180);
        }
        b::instance_destroy(hud);
        global[g::gui][0] = was;
        if (PlacedParts() < kParts) {
            state.SkipWithError("the creation body did not make every part");
            return;
        }
        // The course's gulf asks for a build round's bridge: without it the cars that drive off
        // their starts fall out of the race.
        harness::BridgeTheFirstCoursesGulf();
        if (scene) scene();
    }
    if (settle && !settle(game)) return;
    // Pressed after the intro, the jump key would make player 0's car jump in the race.
    bool intro = false;
    {
        Frame frame("bench", nullptr, nullptr);
        intro = o::obj_control[v::levelintro] == 1;
    }
    if (intro) game.KeyTap(kKeySpace);
    // The race starts and counts down; the start is released when every racer waits no more.
    for (int frame = 0; frame < 600 && !match_test::Racing(); ++frame) game.Step(1);
    if (!match_test::Racing()) {
        state.SkipWithError("the race does not get past its count-down");
        return;
    }
    {
        Frame frame("bench", nullptr, nullptr);
        PutBack();
    }
    game.KeyDown(kKeyD);
    for (int pad : pads) game.PadAxis(pad, 0, kStickRight);
    game.Step(kWarmUp);
    // A frame of cars that do not drive measures nothing: every car must have left its start.
    {
        Frame frame("bench", nullptr, nullptr);
        for (int slot = 0; slot < 4; ++slot) {
            Value car = global[g::player][slot];
            if (!b::instance_exists(car) || !(Value(at(car)[v::x]).Real() - kStartX[slot] > 100)) {
                state.SkipWithError("a car did not drive in the warm-up");
                return;
            }
        }
    }
    // The frame draws on the recording device, which copies what it is given; its records are
    // cleared between frames, untimed.
    RecordingDevice* device = RecordingDevice_Get();
    if (device) device->SetRecording(true);
    const std::function<void(int)> between = [&](int frames) {
        if (frames % putBack == 0) {
            Frame frame("bench", nullptr, nullptr);
            PutBack();
        }
        if (device) device->ClearRecords();
    };
    const bool ran = time ? time(game, between) : Bench_TimeFrames(state, game, between, after);
    if (!ran) {
        game.KeyUp(kKeyD);
        game.Finish();
        return;
    }
    // A race that ended measured its summary screen instead: a car reached the finish each time.
    {
        Frame frame("bench", nullptr, nullptr);
        if (b::instance_exists(o::obj_game_summary)) state.SkipWithError("the race ended in the timed frames");
        else if (done) done();
    }
    game.KeyUp(kKeyD);
    game.Finish();
}

void BM_MatchFrame(benchmark::State& state, bool firstStart, const char* language, int languageId) {
    MatchFrames(state, nullptr, [] {}, nullptr, kPutBack, nullptr, nullptr, firstStart, false, language, languageId);
}
BENCHMARK_CAPTURE(BM_MatchFrame, returning_player, false, "English", 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Bench_Iterations(600));
BENCHMARK_CAPTURE(BM_MatchFrame, first_start, true, "English", 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Bench_Iterations(600));
BENCHMARK_CAPTURE(BM_MatchFrame, returning_russian, false, "Russian", 11)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Bench_Iterations(600));

// The match frame in a real window on the OpenGL device: the window's whole cost, the graphics
// driver's included. Run under an X server with Mesa's software driver (SDL_VIDEODRIVER=x11,
// LP_NUM_THREADS=2; the smoke run takes SDL's offscreen driver), it counts what the driver's
// rasteriser threads do for a frame beside what the game's thread does: cpu_ms is the game's
// thread (with the driver's work on it: vertices and binning), process_ms every thread of the
// process (the rasteriser threads with it), wall_ms the frame, and ps_invocations the frame's
// pixel-shader invocations by the driver's pipeline statistics (0 when it keeps none). With
// SCRIVLET_BENCH_PICTURES=<folder> the window's picture of every 50th timed frame (every n-th with
// SCRIVLET_BENCH_PICTURES_EVERY=n) is written there as frame_<n>.png (untimed), so that two
// builds' pictures of the same seeded frames can be compared pixel for pixel.
bool WindowExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (const char* e = (const char*)glGetStringi(GL_EXTENSIONS, (GLuint)i); e && !strcmp(e, name)) return true;
    return false;
}

bool WriteWindowPicture(const std::string& folder, int frame) {
    DeviceTexture* screen = GR_D3D_ScreenTexture();
    if (!screen) return false;
    int w = screen->width, h = screen->height;
    uint32_t* pixels = GR_ReadScreenPixels(0, 0, &w, &h);
    if (!pixels) return false;
    uint8_t* png = nullptr;
    size_t size = 0;
    bool ok = Image_EncodePNG(pixels, w, h, &png, &size);
    free(pixels);
    if (!ok) return false;
    const std::string path = folder + "/frame_" + std::to_string(frame) + ".png";
    FILE* f = fopen(path.c_str(), "wb");
    ok = f && fwrite(png, 1, size, f) == size;
    if (f) ok = fclose(f) == 0 && ok;
    free(png);
    return ok;
}

double ProcessNanoseconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

bool TimeWindowFrames(benchmark::State& state, GameHarness& game, const std::function<void(int)>& between) {
    const char* folder = getenv("SCRIVLET_BENCH_PICTURES");
    const char* every = getenv("SCRIVLET_BENCH_PICTURES_EVERY");
    const int interval = every && atoi(every) > 0 ? atoi(every) : 50;
    const bool statistics = WindowExtension("GL_ARB_pipeline_statistics_query");
    GLuint query = 0;
    if (statistics) glGenQueries(1, &query);
    Bench_MakeTexturesResident();
    double cpu = 0, process = 0, wall = 0, invocations = 0;
    int frames = 0;
    int64_t ran = 0;
    bool written = true;
    for (auto _ : state) {
        state.PauseTiming();
        between(frames);
        state.ResumeTiming();
        const double c0 = ThreadNanoseconds(), p0 = ProcessNanoseconds(), w0 = WallNanoseconds();
        if (statistics) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query);
        ran += game.Step(1);
        if (statistics) glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        cpu += ThreadNanoseconds() - c0;
        process += ProcessNanoseconds() - p0;
        wall += WallNanoseconds() - w0;
        state.PauseTiming();
        if (statistics) {
            GLuint64 n = 0;
            glGetQueryObjectui64v(query, GL_QUERY_RESULT, &n);
            invocations += (double)n;
        }
        if (folder && frames % interval == 0) written = WriteWindowPicture(folder, frames) && written;
        state.ResumeTiming();
        ++frames;
    }
    if (query) glDeleteQueries(1, &query);
    if (!Bench_GameRan(state, game, ran)) return false;
    if (!written) {
        state.SkipWithError("a picture of the window could not be written");
        return false;
    }
    const double n = (double)state.iterations();
    state.counters["cpu_ms"] = n > 0 ? cpu / n / 1e6 : 0;
    state.counters["process_ms"] = n > 0 ? process / n / 1e6 : 0;
    state.counters["wall_ms"] = n > 0 ? wall / n / 1e6 : 0;
    state.counters["ps_invocations"] = n > 0 ? invocations / n : 0;
    return true;
}

void BM_MatchWindowFrame(benchmark::State& state) {
    // SDL's offscreen windows (the smoke run's) never take the keyboard focus, and SDL drops a
    // pad's changes while no window of the program has it: the sticks would never reach the game.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
    if (!GlContextAvailable()) {
        state.SkipWithError("no OpenGL 3.3 core context can be made here");
        return;
    }
    MatchFrames(state, nullptr, [] {}, nullptr, kPutBack, nullptr,
                [&](GameHarness& game, const std::function<void(int)>& between) {
                    return TimeWindowFrames(state, game, between);
                },
                false, true);
}
BENCHMARK(BM_MatchWindowFrame)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(300));

void BM_SoundControlFrame(benchmark::State& state) {
    MatchFrames(state, nullptr, [] {}, nullptr, kPutBack, nullptr,
                [&](GameHarness& game, const std::function<void(int)>& between) {
                    return Bench_TimeSoundControl(state, game, between);
                });
}
BENCHMARK(BM_SoundControlFrame)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600));

void BM_MatchLiquids(benchmark::State& state) {
    MatchFrames(state, nullptr, [] {}, nullptr, kPutBack, [&](GameHarness& game) { return LiquidBasin(game, state); });
}
BENCHMARK(BM_MatchLiquids)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600));

// The match frame with level objects above and beside the course: two sharks, each under a
// platform of its own to bite, and `range(0)` wooden props in two rows high over the course, a
// quarter of them burning: upright logs and trees, which step themselves (the logs held where they
// are put, their bodies at rest, the trees welded to their anchors, all with hit points
// enough to burn through the timing). The props stand apart, so the cold ones stay cold and test
// for fire in every frame.
void BM_MatchWood(benchmark::State& state) {
    const int count = (int)state.range(0);
    std::vector<Value> platforms, wood;
    auto scene = [&] {
        for (double x : {600.0, 2400.0}) {
            b::instance_create_layer(x, 0, "instances", o::obj_destruct_shark);
            platforms.push_back(b::instance_create_layer(x + 240, -300, "instances", o::obj_platform_6x1));
        }
        for (int i = 0; i < count; ++i) {
            const bool tree = i % 2 == 1;
            // Upright logs (300 tall) in rows of their own, so that neither row reaches the other,
            // over the course's hall and gate: the props wedged against the hall's walls and roof
            // were pushed into their burning neighbours.
            const double y = tree ? (i < 20 ? 700 : 450) : (i < 20 ? 800 : 400);
            Value id = b::instance_create_layer(96 + (i % 20) * 180, y, "instances", tree ? o::obj_tree : o::obj_log_vert);
            at(id)[v::hp] = 100000;
            at(id)[v::fire] = i % 4 == 0 ? 1 : 0;
            if (!tree) at(id)[v::phy_active] = 0;
            wood.push_back(id);
        }
    };
    // The scene measured what it says only if the props kept their fires to themselves and the
    // sharks jumped and bit.
    auto done = [&] {
        int burning = 0;
        for (const Value& id : wood) burning += b::instance_exists(id) && Value(at(id)[v::fire]) == 1;
        bool bitten = true;
        for (const Value& id : platforms) bitten = bitten && !b::instance_exists(id);
        if (burning != (count + 3) / 4 || !bitten)
            state.SkipWithError("a cold prop caught fire or a shark's platform was not bitten");
        else if (b::instance_exists(o::obj_game_summary))
            state.SkipWithError("the match ended under the timing");
    };
    // The cars go back twice as often: in 120 frames a car now and then reached the finish line
    // here, and the match ended under the timing.
    MatchFrames(state, scene, [] {}, done, kPutBack / 2);
}
// The sharks first bite about 110 frames into the timing: the smoke run times enough frames for
// the check that they did.
BENCHMARK(BM_MatchWood)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600, 150));

// The match frame with large traps high above the course, out of the cars' reach: `range(0)`
// traps in thirds, UFOs hovering in three rows, ape traps in four rows below them with their teeth
// and backgrounds, and ice platforms in four rows below those growing icicles, over a shelf of
// platforms that catches what falls. The traps belong to player 1, the racing one.
void BM_MatchLargeTraps(benchmark::State& state) {
    const int count = (int)state.range(0);
    const int each = count / 3;
    std::vector<Value> ufos, apes, platforms;
    auto scene = [&] {
        auto place = [](ObjectId object, double x, double y) {
            Value id = b::instance_create_layer(x, y, "instances", object);
            at(id)[v::builder] = 1;
            return id;
        };
        for (int i = 0; i < each; ++i) ufos.push_back(place(o::obj_ufo, 110 + 220 * (i % 17), -2200 - 700 * (i / 17)));
        for (int i = 0; i < each; ++i) apes.push_back(place(o::obj_ape, 140 + 270 * (i % 14), -900 - 200 * (i / 14)));
        for (int i = 0; i < each; ++i)
            platforms.push_back(place(o::obj_platform_ice, 150 + 295 * (i % 13), 50 - 200 * (i / 13)));
        for (int k = 0; k < 14; ++k) b::instance_create_layer(144 + 288 * k, 250, "instances", o::obj_platform_6x1);
    };
    // The scene measured what it says only if every trap still stood and worked: the UFOs
    // hovering, the apes with their teeth, icicles hanging under the platforms, and nobody taken.
    auto done = [&] {
        int hovered = 0, teeth = 0;
        for (const Value& u : ufos)
            hovered += b::instance_exists(u) && b::instance_exists(at(u)[v::anchor]) && Value(at(u)[v::go]) == 1;
        for (const Value& a : apes) teeth += b::instance_exists(a) && b::instance_exists(at(a)[v::teethtop]);
        int standing = 0;
        for (const Value& p : platforms) standing += b::instance_exists(p) ? 1 : 0;
        int taken = 0;
        for (const Value& u : ufos) taken += b::instance_exists(u) && Value(at(u)[v::play]) != -4;
        if (hovered != each || teeth != each || standing != each || b::instance_number(o::obj_icicle) < each || taken)
            state.SkipWithError("a large trap stopped, lost its parts or took a car");
        else if (b::instance_exists(o::obj_game_summary))
            state.SkipWithError("the match ended under the timing");
    };
    MatchFrames(state, scene, [] {}, done, kPutBack / 2);
}
BENCHMARK(BM_MatchLargeTraps)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600));

// The match frame with `range(0)` goo cannons on their mounts in six rows high above the course,
// each turned straight up, belonging to player 1: every cannon steps its aim, its gain and the goo
// limit each frame, the limit's ten or eleven blobs rise and fall above them, and each one that
// goes is followed at once by a held shot. A frame without the limit's blobs fails the benchmark.
void BM_MatchGoo(benchmark::State& state) {
    const int count = (int)state.range(0);
    std::vector<Value> mounts;
    auto scene = [&] {
        for (int i = 0; i < count; ++i) {
            Value mount = b::instance_create_layer(80 + 150 * (i % 25), -400 - 200 * (i / 25), "instances",
                                                   o::obj_goocanon_mount);
            at(mount)[v::builder] = 1;
            mounts.push_back(mount);
        }
    };
    double firstShot = 0;
    int fewest = 1000, most = 0;
    auto countBlobs = [&] {
        const int blobs = b::instance_number(o::obj_goo).Int() + b::instance_number(o::obj_goo_l).Int();
        fewest = std::min(fewest, blobs);
        most = std::max(most, blobs);
    };
    // The blobs are counted untimed, after each frame: before the next one, and after the last.
    auto time = [&](GameHarness& game, const std::function<void(int)>& between) {
        return Bench_TimeFrames(state, game, [&](int frames) {
            {
                Frame frame("bench", nullptr, nullptr);
                if (frames == 0) firstShot = Value(global[g::g_goo_id]).Real();
                else countBlobs();
            }
            between(frames);
        });
    };
    // The cannons measured what they say only if every pair stood, aimed, and kept the limit's
    // blobs in the air, a blob that went making way for the next shot.
    auto done = [&] {
        countBlobs();
        int aimed = 0;
        for (const Value& m : mounts) {
            Value cannon = b::instance_exists(m) ? Value(at(m)[v::canon]) : Value(-4);
            aimed += b::instance_exists(cannon) && Value(at(cannon)[v::go]) == 1;
        }
        const double shots = Value(global[g::g_goo_id]).Real() - firstShot;
        state.counters["blobs_min"] = fewest;
        state.counters["shots"] = shots;
        if (aimed != count) state.SkipWithError("a goo cannon is missing or never took its aim");
        else if (fewest < 10 || most > 11) state.SkipWithError("the blobs alive were not the limit's");
        else if (shots < 20) state.SkipWithError("the cannons stopped firing");
    };
    MatchFrames(state, scene, [] {}, done, kPutBack, nullptr, time);
}
// A blob goes about every eleven frames: the smoke run times enough frames for the check of twenty
// shots.
BENCHMARK(BM_MatchGoo)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600, 300));

// The match frame with `range(0)` party traps above the course, out of the cars' reach, a tenth of
// each kind, all of player 1's (the racing player, so that in the joint race none rests), on
// shelves of platforms stacked above the room: the pools stand on the lowest, walled at both ends,
// so that their poured water (held at the world's cap) stays on it; the caltrops and mines lie on
// the next; the fences stand on the one above, each with a collapsing block held at its left; the
// spike platforms, cameras (each firing at the next), gloves, grinders (shuttling up and down)
// and glitch blocks hang in rows above them. A trap that stopped or lost its parts, or a mine
// set off, fails the benchmark.
void BM_MatchTraps(benchmark::State& state) {
    const int each = (int)state.range(0) / 10;
    std::vector<Value> traps[10];
    enum { kPool, kCaltrop, kMine, kFence, kBlock, kSpikes, kCamera, kGlove, kGrinder, kGlitch };
    auto place = [](ObjectId object, double x, double y, double rot = 0) {
        Value id = b::instance_create_layer(x, y, "instances", object);
        auto p = at(id);
        if (!is_undefined(Value(p[v::phy_active]))) p[v::phy_rotation] = -rot;
        p[v::builder] = 1;
        p[v::rot] = rot;
        return id;
    };
    // A shelf of 6x1 platforms whose top is at `top`, from x 0 to 3744, walled at both ends.
    auto shelf = [](double top, bool walls) {
        for (int k = 0; k < 13; ++k) b::instance_create_layer(144 + 288 * k, top + 24, "instances", o::obj_platform_6x1);
        if (!walls) return;
        for (double x : {24.0, 3720.0}) {
            Value wall = b::instance_create_layer(x, top - 144, "instances", o::obj_platform_6x1);
            at(wall)[v::phy_rotation] = 90;
        }
    };
    auto scene = [&] {
        constexpr double kPools = 226, kPoolsHigh = -274, kLoose = -774, kFences = -1274;
        shelf(kPools, true);
        shelf(kPoolsHigh, true);
        shelf(kLoose, false);
        shelf(kFences, false);
        for (int i = 0; i < each; ++i) {
            const bool low = i < (each + 1) / 2;
            const int k = low ? i : i - (each + 1) / 2;
            traps[kPool].push_back(place(o::obj_pool, 288 + 460 * k, (low ? kPools : kPoolsHigh) - 72));
            traps[kCaltrop].push_back(place(o::obj_crow_foot, 48 + 240 * i, kLoose - 30));
            traps[kMine].push_back(place(o::obj_landmine, 168 + 240 * i, kLoose - 30));
            const double fx = 160 + 240 * i;
            traps[kFence].push_back(place(o::obj_electric_fence, fx, kFences - 48));
            traps[kBlock].push_back(b::instance_create_layer(fx - 96, kFences - 48, "instances", o::obj_trust1x1));
            traps[kSpikes].push_back(place(o::obj_platform_spike_3x1, 128 + 240 * i, -1700));
            traps[kCamera].push_back(place(o::obj_speedcam, 128 + 240 * i, -2000));
            traps[kGlove].push_back(place(o::obj_boxglove, 128 + 240 * i, -2300));
            traps[kGrinder].push_back(place(o::obj_grinder, 240 + 460 * k, low ? -2700 : -3100, 0));
            traps[kGlitch].push_back(place(o::obj_glitch, 480 * k, low ? -3800 : -3450));
        }
    };
    // The traps measured what they say only if every one still stood and worked: each pool with its
    // fish and the liquid near the cap (the poured water fills the world's 500 particles; each
    // pour's circle groups go after eight seconds, its loose particles stay), the loose traps lying unharmed, the fences and blocks, ten
    // spikes a platform, the cameras firing, each glove on its slider and back, the grinders on the
    // move and the glitch blocks.
    auto done = [&] {
        auto all = [&](int kind, const std::function<bool(const Value&)>& ok) {
            for (const Value& id : traps[kind])
                if (!b::instance_exists(id) || !ok(id)) return false;
            return (int)traps[kind].size() == each;
        };
        auto any = [](const Value&) { return true; };
        const struct {
            int kind;
            const char* failure;
            std::function<bool(const Value&)> ok;
        } checks[] = {
            {kPool, "a pool lost its fish", [](const Value& p) { return b::instance_exists(at(p)[v::fish]).Real() > 0.5; }},
            {kCaltrop, "a caltrop went", any},
            {kMine, "a mine went off", [](const Value& m) { return Value(at(m)[v::on]) == 0; }},
            {kFence, "a fence went", any},
            {kBlock, "a collapsing block fell", any},
            {kSpikes, "a spike platform went", any},
            {kCamera, "a camera went", any},
            {kGlove, "a glove punched or lost its slider",
             [](const Value& g) { return Value(at(g)[v::joint]) != -1 && Value(at(g)[v::out]) == -1; }},
            {kGrinder, "a grinder stood still", [](const Value& g) { return Value(at(g)[v::go]) == 1; }},
            {kGlitch, "a glitch block went", any},
        };
        for (const auto& c : checks) {
            if (all(c.kind, c.ok)) continue;
            state.SkipWithError(c.failure);
            return;
        }
        if (b::instance_number(o::obj_spike).Int() != 10 * each)
            state.SkipWithError("a spike platform lost spikes");
        else if (Value(harness::CallBuiltin("physics_particle_count")).Int() < 400)
            state.SkipWithError("the pools' water fell short of the world's cap");
        else if (b::instance_exists(o::obj_game_summary))
            state.SkipWithError("the match ended under the timing");
    };
    MatchFrames(state, scene, [] {}, done, kPutBack / 2);
}
BENCHMARK(BM_MatchTraps)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600));

// Runs `place` with a HUD of player 0's as the shop leaves it in player 0's panel slot, for the
// part-creation body; the slot's own panel is put back after.
void WithShopHud(const std::function<void(const Value&)>& place) {
    Value hud = build_test::ShopHud(0, 69);
    Value was = global[g::gui][0].Peek();
    global[g::gui][0] = hud;
    place(hud);
    b::instance_destroy(hud);
    global[g::gui][0] = was;
}

// The moving parts of BM_MatchMovingParts, `each` of a kind (an even number: the flying rows hold
// half each), moved by (dx, dy) from where that benchmark has them: a row of elevators whose cars
// come down to just above the cars' roofs, six rows of aeroplanes, thunder clouds and rain clouds
// flying and drifting between them and the course's parts, and a row of rockets above the
// course's parts, rising and falling.
void PlaceMovingParts(const Value& hud, int each, double dx, double dy) {
    for (int i = 0; i < each; ++i) {
        Bench_PlaceOne(hud, {6, 0, false}, dx + 64 + 128 * i, dy + 1326, 0);   // the elevator's shaft
        Bench_PlaceOne(hud, {2, 0, false}, dx + 64 + 128 * i, dy + 106, 90);   // the aeroplane on end
    }
    // Rows 70 apart, each kind in two rows of half its parts, the second row set off by half a
    // place; the aeroplanes start both ways.
    const Bench_PartKind rows[] = {{2, 0, false}, {2, 7, false}, {2, 6, false}};
    for (int r = 0; r < 6; ++r)
        for (int j = 0; j < each / 2; ++j)
            Bench_PlaceOne(hud, rows[r / 2], dx + 120 + 250 * j + (r % 2) * 125, dy + 656 + 70 * r, j % 2 ? 180 : 0);
}

// Whether every moving part PlaceMovingParts put down is there and on the move; the benchmark
// fails otherwise.
bool MovingPartsAtWork(benchmark::State& state, int each) {
    struct Kind {
        ObjectId object;
        VarId going;
    };
    for (Kind k : {Kind{o::obj_elevator, v::go}, Kind{o::obj_rocket, v::go}, Kind{o::obj_plane, v::go}}) {
        int going = 0;
        TSL_WITH(k.object) { going += Value(target::self[k.going]) == 1; }
        if (going != each) {
            state.SkipWithError("a part is missing or never started");
            return false;
        }
    }
    for (ObjectId cloud : {o::obj_thundercloud, o::obj_raincloud})
        if (b::instance_number(cloud).Int() != each) {
            state.SkipWithError("a cloud is missing");
            return false;
        }
    return true;
}

// The match frame with `range(0)` moving parts over the cars' lane, a fifth of each kind, put down
// through the part-creation body (PlaceMovingParts). Every part is active: the elevators and
// rockets travel, the aeroplanes fly, the clouds drift.
void BM_MatchMovingParts(benchmark::State& state) {
    const int each = (int)state.range(0) / 5;
    auto scene = [&] { WithShopHud([&](const Value& hud) { PlaceMovingParts(hud, each, 0, 0); }); };
    // The parts measured what they say only if every one is there and on the move.
    MatchFrames(state, scene, [] {}, [&] { MovingPartsAtWork(state, each); });
}
BENCHMARK(BM_MatchMovingParts)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600));

// The parts of BM_MatchJointParts on joints and pads, `each` of a kind, moved by (dx, dy) from
// where that benchmark has them, every other one mirrored: rotating crosses turning without pause
// and rotating platforms turning a quarter every three seconds high above the room, bouncy castles
// on their springs below them, two rows of flippers just above the course's parts, and magnetic
// ceilings between those parts and the cars, looking for a car in their boxes in every step. The
// rows stand far enough apart that nothing they sweep meets its neighbours.
void PlaceJointParts(const Value& hud, int each, double dx, double dy) {
    struct Rows {
        Bench_PartKind kind;
        double y0, dy;   // rows of ten, 370 apart
    };
    const Rows rows[] = {
        {{2, 10, false}, -2300, -400},   // crosses, 336 across
        {{2, 8, false}, -1000, -400},    // rotating platforms, 288 long
        {{2, 1, false}, -150, -300},     // bouncy castles
        {{2, 2, false}, 1100, 150},      // magnetic ceilings, their boxes 96 deep
    };
    for (const Rows& r : rows)
        for (int i = 0; i < each; ++i) {
            Bench_PartKind k = r.kind;
            k.mirrored = i % 2 == 1;
            Bench_PlaceOne(hud, k, dx + 192 + 370 * (i % 10), dy + r.y0 + r.dy * (i / 10), 0);
        }
    for (int i = 0; i < each; ++i)
        Bench_PlaceOne(hud, {2, 3, i % 2 == 1}, dx + 128 + 250 * (i % 15), dy + 300 + 80 * (i / 15), 0);
}

// Whether every part PlaceJointParts put down is there and at work: the platforms have turned and
// the crosses turn on their pivots, the castles hang on their springs, the ceilings have their
// magnets and look for cars, the flippers wait armed. The benchmark fails otherwise.
bool JointPartsAtWork(benchmark::State& state, int each) {
    auto count = [](ObjectId object) { return b::instance_number(object).Int(); };
    if (count(o::obj_rotator) != each || count(o::obj_cross) != each || count(o::obj_spring_platform) != each ||
        count(o::obj_platform_6x1_suck) != each || count(o::obj_flip) != each || count(o::obj_sucker) != each) {
        state.SkipWithError("a part is missing");
        return false;
    }
    int working = 0;
    TSL_WITH(o::obj_rotator) { working += Value(target::self[v::rot]) >= 90; }
    TSL_WITH(o::obj_cross) {
        working += b::instance_exists(target::self[v::anchor]) && Value(target::self[v::phy_angular_velocity]) != 0;
    }
    TSL_WITH(o::obj_spring_platform) {
        working += b::instance_exists(target::self[v::anchor]) && Value(target::self[v::y]) - target::self[v::ystart] < 2;
    }
    TSL_WITH(o::obj_platform_6x1_suck) { working += Value(target::self[v::active]) == 1; }
    TSL_WITH(o::obj_flip) { working += Value(target::self[v::canflip]) == 1; }
    if (working != 5 * each) {
        state.SkipWithError("a part stopped, fell or was set off");
        return false;
    }
    return true;
}

// The match frame with `range(0)` parts on joints and pads above the course, a fifth of each kind,
// put down through the part-creation body (PlaceJointParts).
void BM_MatchJointParts(benchmark::State& state) {
    const int each = (int)state.range(0) / 5;
    auto scene = [&] { WithShopHud([&](const Value& hud) { PlaceJointParts(hud, each, 0, 0); }); };
    MatchFrames(state, scene, [] {}, [&] { JointPartsAtWork(state, each); });
}
// The rotating platforms make their first quarter turn a few dozen frames into the timing: the
// smoke run times a hundred frames for the check that they did.
BENCHMARK(BM_MatchJointParts)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600, 100));

// The props of BM_MatchProps, `each` of a kind, at rest above the cars' lane, put down through the
// part-creation body on shelves of platforms, none starting left of `left`, each shelf walled at
// both ends so that nothing rolls off into the lane: snowmen with their heads and logs in piles of
// three on two shelves above the course's parts, and right of the hall, under the parts' rows,
// footballs, oil barrels and barbecues with their coals, the barrels and barbecues each on two
// shelves. The shelves keep clear of the course: a prop pressed into a part of it (a football
// between a shelf and the start's funnel in the hall, coals under the hood's steps) meets it in
// Box2D's time-of-impact solver at every step, up to its limit of sub-steps, and the benchmark
// would time that wedge instead of props at rest.
void PlaceProps(const Value& hud, int each, double left) {
    struct Shelf {
        double top, x0, x1;
        int part, count;
        double rest;          // the prop's origin above the shelf's top
    };
    // Right of the hall (x 672), left of the finish hall's walls (x 3168 and 3792, from y 1152
    // down) and, at the gate's height, right of the hood (x 1776).
    const double wide0 = std::max(336.0, left), narrow0 = std::max(912.0, left), pastHall0 = std::max(696.0, left),
                 pastHood0 = std::max(1824.0, left);
    constexpr double kWide1 = 3504, kRoomWide1 = 3744, kWall1 = 3120;
    const int half = each / 2;
    const Shelf shelves[] = {
        {188, wide0, kWide1, 6, each, 48},                 // snowmen, 152 tall with the head
        {380, wide0, kWide1, 3, each, 23},                 // logs 300 long, piles of three 144 tall
        {936, pastHall0, kRoomWide1, 4, each, 48},         // footballs, under the parts' rows
        {1074, narrow0, kWide1, 1, each - half, 40},       // barrels
        {1218, narrow0, kWall1, 1, half, 40},
        {1356, narrow0, kWall1, 0, each - half, 40},       // barbecues
        {1486, pastHood0, kWall1, 0, half, 40},
    };
    for (const Shelf& sh : shelves) {
        for (double x = sh.x0 + 144; x < sh.x1; x += 288)
            b::instance_create_layer(x, sh.top + 24, "instances", o::obj_platform_6x1);
        for (double x : {sh.x0 - 24, sh.x1 + 24}) {
            Value wall = b::instance_create_layer(x, sh.top - 48, "instances", o::obj_platform_2x1);
            at(wall)[v::phy_rotation] = 90;
        }
        const bool logs = sh.part == 3;
        const int places = logs ? (sh.count + 2) / 3 : sh.count;
        const double pitch = (sh.x1 - sh.x0) / places;
        for (int i = 0; i < sh.count; ++i) {
            const double x = sh.x0 + pitch * ((logs ? i / 3 : i) + 0.5);
            const double y = sh.top - sh.rest - (logs ? 48 * (i % 3) : 0);
            Bench_PlaceOne(hud, {4, sh.part, false}, x, y, 0);
        }
    }
}

// Whether every prop PlaceProps put down is there, whole and armed (`footballs` counts the room's
// footballs, the props' and any others); the benchmark fails otherwise.
bool PropsWhole(benchmark::State& state, int each, int footballs) {
    auto count = [](ObjectId object) { return b::instance_number(object).Int(); };
    if (count(o::obj_snowman) != each || count(o::obj_snowman_head) != each || count(o::obj_log) != each ||
        count(o::obj_football) != footballs || count(o::obj_oilbarrel) != each || count(o::obj_bbq) != each ||
        count(o::obj_coal) != 3 * each) {
        state.SkipWithError("a prop is missing, or one burst, broke or cracked");
        return false;
    }
    int whole = 0, armed = 0;
    TSL_WITH(o::obj_snowman) { whole += Value(target::self[v::hp]) == 30; }
    TSL_WITH(o::obj_snowman_head) { whole += Value(target::self[v::hp]) == 30; }
    TSL_WITH(o::obj_log) { whole += Value(target::self[v::hp]) == 100; }
    TSL_WITH(o::obj_oilbarrel) { armed += Value(target::self[v::canboom]) == 1; }
    if (whole != 3 * each) state.SkipWithError("a snowman or a log was knocked");
    else if (armed != each) state.SkipWithError("a barrel was never armed");
    return whole == 3 * each && armed == each;
}

// Times the match's frames once `place` has put its parts down in the running race (before it,
// the cars come down at the start through the shelves' height) and they have been left five
// seconds to settle, the cars going back to their places as in the timed frames.
bool TimeAfterSettling(benchmark::State& state, GameHarness& game, const std::function<void(int)>& between,
                       const std::function<void()>& place) {
    {
        Frame frame("bench", nullptr, nullptr);
        place();
    }
    for (int k = 0; k < 150; ++k) {
        between(k);
        game.Step(1);
    }
    return Bench_TimeFrames(state, game, between);
}

// The match frame with `range(0)` props at rest by the cars' lane, a fifth of each kind
// (PlaceProps). They are put down once the race runs and settle for five seconds before the
// timing; every prop steps, listens and tests its contacts in every frame. A runtime report, a
// frame not run, a prop gone or one that burst, broke, cracked or lost its coals fails the
// benchmark.
void BM_MatchProps(benchmark::State& state) {
    const int each = (int)state.range(0) / 5;
    auto time = [&](GameHarness& game, const std::function<void(int)>& between) {
        return TimeAfterSettling(state, game, between, [&] {
            WithShopHud([&](const Value& hud) { PlaceProps(hud, each, 0); });
        });
    };
    // The props measured what they say only if every one is there, whole and at rest.
    MatchFrames(state, nullptr, [] {}, [&] { PropsWhole(state, each, each); }, kPutBack, nullptr, time);
}
BENCHMARK(BM_MatchProps)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600));

// Force fields and fans blowing up, `each` of a kind, high above the course from x `x0` on, each
// with a football in its reach, held where it is put (its body inactive) so that it stays there.
struct Pushers {
    std::vector<Value> fields, fans, balls;
};
void PlacePushers(Pushers& p, int each, double x0) {
    auto ball = [&](double x, double y) {
        Value id = b::instance_create_layer(x, y, "instances", o::obj_football);
        at(id)[v::phy_active] = 0;
        p.balls.push_back(id);
    };
    for (int i = 0; i < each; ++i) {
        const double x = x0 + 250 * (i % 15), y = -400 - 300 * (i / 15);
        p.fields.push_back(b::instance_create_layer(x, y, "instances", o::obj_forcefield));
        ball(x, y);
    }
    for (int i = 0; i < each; ++i) {
        const double x = x0 + 250 * (i % 15), y = -2200 - 700 * (i / 15);
        Value fan = b::instance_create_layer(x, y, "instances", o::obj_fan);
        at(fan)[v::phy_rotation] = 0;
        p.fans.push_back(fan);
        ball(x, y - 300);
    }
}

// Whether every pusher and its ball is there, each fan's stream ending at its ball; the benchmark
// fails otherwise.
bool PushersInReach(benchmark::State& state, const Pushers& p) {
    int standing = 0, held = 0;
    for (const Value& f : p.fields) standing += b::instance_exists(f) ? 1 : 0;
    for (const Value& f : p.fans) standing += b::instance_exists(f) && Value(at(f)[v::dist]) == 300 ? 1 : 0;
    for (const Value& id : p.balls) held += b::instance_exists(id) ? 1 : 0;
    if (standing == (int)(p.fields.size() + p.fans.size()) && held == (int)p.balls.size()) return true;
    state.SkipWithError("a pusher or its ball is gone or out of reach");
    return false;
}

// The match frame with `range(0)` pushers high above the course, half force fields and half fans
// (PlacePushers): every field tests its fifteen kinds and pushes its ball, every fan makes its five
// stream queries and pushes its ball, in every frame. A runtime report, a frame not run, or a
// pusher or ball gone or out of reach fails the benchmark.
void BM_MatchPushers(benchmark::State& state) {
    const int each = (int)state.range(0) / 2;
    Pushers pushers;
    auto done = [&] {
        if (!PushersInReach(state, pushers)) return;
        if (b::instance_exists(o::obj_game_summary)) state.SkipWithError("the match ended under the timing");
    };
    MatchFrames(state, [&] { PlacePushers(pushers, each, 100); }, [] {}, done, kPutBack / 2);
}
BENCHMARK(BM_MatchPushers)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600));


// The match frame over a full course: 150 parts of every moving, prop and active kind beside the
// liquids' basin of BM_MatchLiquids (498 particles, settled before the race). Out of the cars'
// reach, high above the course: the moving parts of BM_MatchMovingParts (eight of a kind, the
// elevators hung in the sky), the joint parts of BM_MatchJointParts above them (seven of a kind),
// the pushers of BM_MatchPushers (eight of a kind) right of them, between the pushers' two rows
// eight sledge hammers swinging in two rows, every other one mirrored, and above the fans eight
// trees welded upright. By the lane: the props of BM_MatchProps (seven of a kind) on their shelves
// right of the basin, put down once the race runs, and eight fake platforms over the lane, which
// the cars drive through. (A concrete monkey leaves when a race starts: it has no race frame.) The
// barrels' own oil meets the world's cap of 500 particles over the basin's 498: they hold next to
// none. A runtime report, a frame not run, or a part gone, stopped or out of reach fails the
// benchmark.
constexpr int kFullMoving = 8, kFullJoint = 7, kFullProps = 7, kFullActive = 8;

void BM_MatchFullCourse(benchmark::State& state) {
    Pushers pushers;
    std::vector<Value> hammers, trees, fakes;
    auto scene = [&] {
        WithShopHud([&](const Value& hud) {
            PlaceMovingParts(hud, kFullMoving, 0, -1856);
            PlaceJointParts(hud, kFullJoint, 0, -5000);
            for (int i = 0; i < kFullActive; ++i) {
                Bench_PlaceOne(hud, {2, 12, i % 2 == 1}, 1800 + 450 * (i % 4), i < 4 ? -1100 : -1600, 0);
                hammers.push_back(at(hud)[v::placepart]);
                Bench_PlaceOne(hud, {2, 4, false}, 1800 + 200 * i, -2800, 0);
                trees.push_back(at(hud)[v::placepart]);
            }
        });
        PlacePushers(pushers, kFullActive, 1700);
        for (int i = 0; i < kFullActive; ++i)
            fakes.push_back(b::instance_create_layer(300 + 450 * i, 1700, "instances",
                                                     i % 2 ? o::obj_fake_platform_6x6 : o::obj_fake_platform_3x3));
    };
    auto time = [&](GameHarness& game, const std::function<void(int)>& between) {
        return TimeAfterSettling(state, game, between, [&] {
            WithShopHud([&](const Value& hud) { PlaceProps(hud, kFullProps, 1900); });
        });
    };
    // Every group at work as its own benchmark checks it; the hammers swinging on their pivots, the
    // trees welded at their starts, the fake platforms and the basin's liquid all still there.
    auto done = [&] {
        if (!MovingPartsAtWork(state, kFullMoving) || !JointPartsAtWork(state, kFullJoint) ||
            !PropsWhole(state, kFullProps, kFullProps + 2 * kFullActive) || !PushersInReach(state, pushers))
            return;
        int swinging = 0, welded = 0, fake = 0;
        for (const Value& h : hammers) {
            if (!b::instance_exists(h) || !b::instance_exists(at(h)[v::anchor])) continue;
            const double speed = Value(b::physics_joint_get_value(at(h)[v::joint], k::phy_joint_motor_speed)).Real();
            swinging += std::abs(speed) == 5 && Value(at(h)[v::phy_angular_velocity]) != 0;
        }
        for (const Value& t : trees) {
            if (!b::instance_exists(t)) continue;
            Value weld = at(t)[v::weld];
            welded += weld.IsReal() && weld.Real() >= 1 && Value(at(t)[v::y]) - at(t)[v::ystart] < 2;
        }
        for (const Value& f : fakes) fake += b::instance_exists(f) ? 1 : 0;
        if (swinging != kFullActive) state.SkipWithError("a hammer is gone or stopped swinging");
        else if (welded != kFullActive) state.SkipWithError("a tree is gone, loose or moved");
        else if (fake != kFullActive) state.SkipWithError("a fake platform is gone");
        else if (Value(harness::CallBuiltin("physics_particle_count")).Int() < kLiquidParticles)
            state.SkipWithError("the basin lost liquid");
        else if (b::instance_exists(o::obj_game_summary))
            state.SkipWithError("the match ended under the timing");
    };
    MatchFrames(state, scene, [] {}, done, kPutBack / 2, [&](GameHarness& game) { return LiquidBasin(game, state); },
                time);
}
// The rotating platforms make their first quarter turn a few dozen frames into the timing: the
// smoke run times a hundred frames for the check that they did.
BENCHMARK(BM_MatchFullCourse)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600, 100));

// ---- The LAN match ----
// The joiner is this program again, started by the host's run of BM_LanMatchFrame with the host's
// port and the write end of a pipe in its environment; it runs only BM_LanMatchFrame, plays the
// joiner's half and writes its figure to the pipe: "ok <cpu_ms> <frames>" or "error <reason>".
constexpr const char* kLanPortEnv = "SCRIVLET_LAN_BENCH_PORT";
constexpr const char* kLanPipeEnv = "SCRIVLET_LAN_BENCH_PIPE";
constexpr int kLanMoving = 8, kLanJoint = 7, kLanProps = 7;
constexpr double kLanJoinerUid = 2;

// Whether the other peer has sent `text` through the report call.
bool LanHeard(const std::string& text) {
    for (size_t k = 0; k < harness::PeerReports().size(); ++k)
        if (harness::PeerReportText(k) == text) return true;
    return false;
}

// How many frames one peer's game may run ahead of the other's. The session ends a link that was
// silent for 15 seconds of the game's clock, which the harness moves a frame a step: a peer whose
// frames ran on while a loaded machine gave the other none would drop it (and the joiner's race
// with it) though both still run. Two seconds of the game ahead, it waits for the other instead.
constexpr uint64_t kLanLead = 60;

// Waits while this peer's game is more than kLanLead frames ahead of the other's, until the other
// catches up, ends, or stops making progress (the wait that steps this frame then sees the other
// still and gives up).
void LanKeepPace() {
    harness::PeerClock* clock = harness::PeerClock::Current();
    if (!clock) return;
    harness::PeerSleepUntil([clock] { return clock->TheyEnded() || clock->Mine() <= clock->Theirs() + kLanLead; },
                            harness::kPeerStillSeconds);
}

// One frame of the LAN race, at the pace the other peer keeps.
void LanStep(GameHarness& game) {
    LanKeepPace();
    game.Step(1);
}

// Steps `game` one frame at a time until `done` holds, with the pause that gives the other process
// its turn (harness::PeerFramesUntil) and never more than kLanLead frames ahead of it; false when
// it never does, or when the host gave up (its "done" before its time) while the joiner waits.
bool g_lanJoiner = false;
bool LanFramesUntil(GameHarness& game, const std::function<bool()>& done) {
    bool gaveUp = false;
    const bool held = harness::PeerFramesUntil([&] { LanStep(game); }, [&] {
        Frame frame("bench", nullptr, nullptr);
        gaveUp = g_lanJoiner && LanHeard("done");
        return gaveUp || done();
    });
    return held && !gaveUp;
}

// The race both peers set up the same: four players of an all-together race in the first course,
// slots 0 and 1 the host's, 2 and 3 the joiner's, each peer's first on its keyboard and its second
// on its pad; then into the course.
void LanRace(double hostUid, int pad) {
    const double keys = match_test::kKeyboardPad;
    match_test::EnterFirstCourse({keys, (double)pad, keys, (double)pad},
                                 {hostUid, hostUid, kLanJoinerUid, kLanJoinerUid});
}

// The course both peers build alike once in the course: BM_MatchFrame's parts, and above them the
// moving and joint parts of BM_MatchFullCourse.
void LanCourse() {
    Frame frame("bench", nullptr, nullptr);
    WithShopHud([](const Value& hud) {
        for (int i = 0; i < kParts; ++i)
            Bench_PlaceOne(hud, kKinds[i % kKindCount], 96 + (i % 20) * 192, 500 + (i / 20) * 240,
                           (i / 10) % 2 ? 0 : 180);
        PlaceMovingParts(hud, kLanMoving, 0, -1856);
        PlaceJointParts(hud, kLanJoint, 0, -5000);
    });
    // The course's gulf asks for a build round's bridge before the cars drive off the start.
    harness::BridgeTheFirstCoursesGulf();
}

// The slots this peer plays.
int LanFirstSlot(bool host) { return host ? 0 : 2; }

// Whether no other car stands on or drives through the place of the car in `slot`.
bool LanPlaceClear(int slot) {
    for (int other = 0; other < 4; ++other) {
        Value car = global[g::player][other];
        if (other == slot || !b::instance_exists(car)) continue;
        if (std::abs(Value(at(car)[v::x]).Real() - kStartX[slot]) < 240 &&
            std::abs(Value(at(car)[v::y]).Real() - kRestY) < 160)
            return false;
    }
    return true;
}

// This peer's put-backs: the cars put back, and those held back because another car stood on or
// drove through the place (reported as counters, the host's and the joiner's).
int g_lanPutBacks = 0, g_lanHeldBack = 0;

// Which of this peer's cars a put-back takes: all of them; only a car that has come within about a
// thousand pixels of the finish line (at 3168); or only one that has not driven off its place.
enum class LanWhich { All, NearTheFinish, NotAway };

// This peer's cars back at their places. Each peer puts its own cars back in its own frames, while
// the other's cars drive on through the places: a car put back onto another would be flung out of
// the race, off the course or onto its roof. It waits for its place to clear, until the next
// put-back.
void LanPutBack(bool host, LanWhich which = LanWhich::All) {
    Frame frame("bench", nullptr, nullptr);
    for (int slot = LanFirstSlot(host); slot < LanFirstSlot(host) + 2; ++slot) {
        Value car = global[g::player][slot];
        if (!b::instance_exists(car)) continue;
        const double x = Value(at(car)[v::x]).Real();
        if (which == LanWhich::NearTheFinish && x < 2200) continue;
        if (which == LanWhich::NotAway && x - kStartX[slot] > 100) continue;
        if (LanPlaceClear(slot)) {
            Bench_PutCarBack(car, kStartX[slot], kRestY);
            ++g_lanPutBacks;
        } else {
            ++g_lanHeldBack;
        }
    }
}

// Whether the race runs on this peer with all four cars in it, none waiting at the start.
bool LanRacing() {
    if (!b::instance_exists(o::obj_control) || !(o::obj_control[v::race] == 1) || !(global[g::pause] == 0)) return false;
    for (int slot = 0; slot < 4; ++slot)
        if (!b::instance_exists(global[g::player][slot]) || global[g::racestart][slot] != 0) return false;
    return true;
}

// How many of the cars from slot `first` on stand more than 100 px right of their places: this
// peer's drive them, the other peer's come with its sync.
int LanCarsAway(int first = 0, int count = 4) {
    int away = 0;
    for (int slot = first; slot < first + count; ++slot) {
        Value car = global[g::player][slot];
        away += b::instance_exists(car) && Value(at(car)[v::x]).Real() - kStartX[slot] > 100;
    }
    return away;
}

// One peer's half, from the session up to the timed frames and their figure: both peers enter the
// course, build it, race, put the props down on their shelves and time their frames, the joiner
// once the host says "go". `hostUid` is the host's uid as this peer knows it. The timed frames'
// own checks are the host's; a failure is the reason, "" when the frames were timed.
std::string LanPlay(benchmark::State& state, GameHarness& game, bool host, double hostUid, int pad,
                    double* cpuMs) {
    g_lanPutBacks = g_lanHeldBack = 0;
    if (!host && !LanFramesUntil(game, [] { return LanHeard("level"); })) return "the host never set the level";
    LanRace(hostUid, pad);
    if (!game.StepToRoom(kCourseRoom, 10)) return "the game does not reach the first course";
    LanCourse();
    // The joiner builds its course first: the host's start of the race must find it in the course.
    if (host) {
        if (!LanFramesUntil(game, [] { return LanHeard("built"); })) return "the joiner never built its course";
        bool intro = false;
        {
            Frame frame("bench", nullptr, nullptr);
            intro = o::obj_control[v::levelintro] == 1;
        }
        if (intro) game.KeyTap(kKeySpace);
    } else {
        harness::PeerSendReport(game, "built");
    }
    if (!LanFramesUntil(game, LanRacing)) return "the race does not get past its count-down";
    {
        Frame frame("bench", nullptr, nullptr);
        WithShopHud([](const Value& hud) { PlaceProps(hud, kLanProps, 1900); });
    }
    LanPutBack(host);
    game.KeyDown(kKeyD);
    game.PadAxis(pad, 0, kStickRight);
    // The props settle and the cars drive off, both peers' cars in view on both.
    for (int k = 0; k < 150; ++k) {
        if (k % kPutBack == 0) LanPutBack(host);
        LanStep(game);
        usleep(2000);
    }
    // The host waits for all four cars, the joiner's as its sync brings them, before it says "go";
    // the joiner waits for its own two only: once the host times its frames it puts its cars back
    // now and then, and a joiner that came late to this check could wait for them in vain.
    // The peers come to this wait in their own time, and one may wait long for the other's cars:
    // meanwhile (and while the joiner waits for "go") a car of its own that nears the finish goes
    // back to its place, or it would cross the line and leave the race. A car of its own that was
    // put back onto another car all the same (this peer sees the other's cars a few frames late)
    // and has not driven off its place since is put back again now and then, so that a car flung
    // onto its roof or against another does not leave the wait to its luck.
    int waited = 0;
    const bool away = LanFramesUntil(game, [host, &waited] {
        LanPutBack(host, LanWhich::NearTheFinish);
        if (++waited % (4 * kPutBack) == 0) LanPutBack(host, LanWhich::NotAway);
        return host ? LanCarsAway() == 4 : LanCarsAway(LanFirstSlot(false), 2) == 2;
    });
    if (!away) {
        // Where each car stands says which one did not drive, and whether it lies on its roof.
        Frame frame("bench", nullptr, nullptr);
        std::string where = "a car did not drive in the warm-up:";
        for (int slot = 0; slot < 4; ++slot) {
            Value car = global[g::player][slot];
            char line[96];
            if (b::instance_exists(car))
                snprintf(line, sizeof line, " car %d at (%.0f, %.0f) turned %.0f,", slot, Value(at(car)[v::x]).Real(),
                         Value(at(car)[v::y]).Real(), Value(at(car)[v::phy_rotation]).Real());
            else
                snprintf(line, sizeof line, " no car %d,", slot);
            where += line;
        }
        where.pop_back();
        return where;
    }
    RecordingDevice* device = RecordingDevice_Get();
    if (device) device->SetRecording(true);
    Bench_MakeTexturesResident();
    if (host) harness::PeerSendReport(game, "go");
    else if (!LanFramesUntil(game, [] {
                 LanPutBack(false, LanWhich::NearTheFinish);
                 return LanHeard("go");
             }))
        return "the host never started the timing";
    double cpu = 0;
    int frames = 0;
    int64_t ran = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (frames % (kPutBack / 2) == 0) LanPutBack(host);
        if (device) device->ClearRecords();
        usleep(1000);
        LanKeepPace();
        state.ResumeTiming();
        // The recording device's rasteriser stands in for the graphics card: not the game's time.
        const int64_t r0 = device ? device->rasterNanoseconds : 0;
        const double c0 = ThreadNanoseconds();
        ran += game.Step(1);
        cpu += ThreadNanoseconds() - c0;
        if (device) cpu -= (double)(device->rasterNanoseconds - r0);
        ++frames;
    }
    if (!Bench_GameRan(state, game, ran)) return "the game raised a report or stopped";
    *cpuMs = frames > 0 ? cpu / frames / 1e6 : 0;
    Frame frame("bench", nullptr, nullptr);
    if (b::instance_exists(o::obj_game_summary)) return "the race ended in the timed frames";
    return "";
}

// The joiner's half: joins the host at the port given, plays and writes its figure to the pipe.
void LanJoiner(benchmark::State& state, int port, int pipe) {
    g_lanJoiner = true;
    auto player = std::make_unique<ReturningPlayer>();
    GameHarness game;
    harness::AddPeerScripts(game);
    game.Seed(2);
    std::string failure;
    double cpuMs = 0;
    if (!game.Start()) {
        failure = game.Error();
    } else {
        game.StepToRoom(1, 30);
        const int pad = game.AttachController();
        game.Step(2);
        {
            Frame frame("bench", nullptr, nullptr);
            harness::UsePeerTransport(game, "TCP");
            s::rpc_net_join("127.0.0.1", port);
        }
        if (!LanFramesUntil(game, [] { return harness::PeerSeen("join 0"); })) failure = "never joined the host";
        else failure = LanPlay(state, game, false, Value(global[g::g_rpc_net_server_uid].Peek()).Real(), pad, &cpuMs);
    }
    const std::string line = failure.empty() ? "ok " + std::to_string(cpuMs) + " " + std::to_string(state.iterations()) +
                                                   " " + std::to_string(g_lanPutBacks) + " " +
                                                   std::to_string(g_lanHeldBack)
                                             : "error " + failure;
    if (write(pipe, (line + "\n").c_str(), line.size() + 1) < 0) perror("bench_match joiner");
    close(pipe);
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    // The host answers once it has read the figure; the session then ends here.
    g_lanJoiner = false;
    LanFramesUntil(game, [] { return LanHeard("done"); });
    {
        Frame frame("bench", nullptr, nullptr);
        s::rpc_net_reset();
    }
    game.Step(2);
    game.KeyUp(kKeyD);
    game.Finish();
}

// The joiner's process: this program, running BM_LanMatchFrame alone with the port and the pipe
// in its environment, its output out of the way.
pid_t StartLanJoiner(int port, int pipe) {
    // The program's own path, read before the fork: a tool the program runs under (a profiler)
    // gives its program's path here and follows an exec of it.
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return -1;
    self[length] = 0;
    // Both processes' frame counts: each peer's waits end when the other stops making progress,
    // not after a count of its own frames that a starved peer's start-up alone can outlast.
    const int clock = harness::PeerClock::MakeForJoiner();
    const pid_t pid = fork();
    if (pid != 0) {
        if (pid > 0 && harness::PeerClock::Current()) harness::PeerClock::Current()->WatchProcess(pid);
        return pid;
    }
    setenv(kLanPortEnv, std::to_string(port).c_str(), 1);
    setenv(kLanPipeEnv, std::to_string(pipe).c_str(), 1);
    if (clock >= 0) setenv(harness::kPeerClockEnv, std::to_string(clock).c_str(), 1);
    else unsetenv(harness::kPeerClockEnv);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
        dup2(quiet, 1);
        dup2(quiet, 2);
    }
    execl(self, "bench_match", "--benchmark_filter=^BM_LanMatchFrame/", (char*)nullptr);
    _exit(127);
}

// Reads the joiner's line from the pipe, stepping the host's frames (its answers to the joiner's
// last ones) while it waits; "" when none came.
std::string LanJoinerLine(GameHarness& game, int pipe) {
    std::string line;
    harness::PeerFramesUntil([&] { LanStep(game); }, [&] {
        pollfd p{pipe, POLLIN, 0};
        while (poll(&p, 1, 0) > 0) {
            char c;
            if (read(pipe, &c, 1) != 1) return true;
            if (c == '\n') return true;
            line += c;
        }
        return false;
    });
    return line;
}

void LanHost(benchmark::State& state) {
    auto player = std::make_unique<ReturningPlayer>();
    GameHarness game;
    harness::AddPeerScripts(game);
    game.Seed(1);
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    game.StepToRoom(1, 30);
    const int pad = game.AttachController();
    game.Step(2);
    {
        Frame frame("bench", nullptr, nullptr);
        harness::UsePeerTransport(game, "TCP");
        s::rpc_net_host(0);
    }
    std::string failure;
    int port = -1;
    if (!LanFramesUntil(game, [] { return harness::PeerSeen("host 0"); }) || (port = harness::SessionPort()) <= 0)
        failure = "the host's session did not open";
    int pipes[2] = {-1, -1};
    pid_t joiner = -1;
    if (failure.empty()) {
        if (pipe(pipes) != 0) failure = "no pipe for the joiner's figure";
        else joiner = StartLanJoiner(port, pipes[1]);
        if (pipes[1] >= 0) close(pipes[1]);
        if (failure.empty() && joiner < 0) failure = "the joiner's process did not start";
    }
    if (failure.empty() && !LanFramesUntil(game, [] { return harness::PeerSeen("arrival 2"); }))
        failure = "the joiner never arrived";
    double hostMs = 0;
    if (failure.empty()) {
        harness::PeerSendReport(game, "level");
        failure = LanPlay(state, game, true, Value(global[g::g_rpc_net_local_uid].Peek()).Real(), pad, &hostMs);
    }
    // A host that gave up says so at once: the joiner stops waiting and writes its own reason.
    if (!failure.empty()) harness::PeerSendReport(game, "done");
    std::string line = pipes[0] >= 0 ? LanJoinerLine(game, pipes[0]) : "";
    if (pipes[0] >= 0) close(pipes[0]);
    if (failure.empty()) harness::PeerSendReport(game, "done");
    if (joiner > 0) {
        LanFramesUntil(game, [] { return harness::PeerSeen("departure 2"); });
        int status = 0;
        if (waitpid(joiner, &status, WNOHANG) == 0) {
            for (int k = 0; k < 500 && waitpid(joiner, &status, WNOHANG) == 0; ++k) usleep(10000);
            if (kill(joiner, 0) == 0) {
                kill(joiner, SIGKILL);
                waitpid(joiner, &status, 0);
            }
        }
    }
    harness::PeerClock::End();
    {
        Frame frame("bench", nullptr, nullptr);
        s::rpc_net_reset();
    }
    game.KeyUp(kKeyD);
    game.Finish();
    double joinerMs = 0;
    long joinerFrames = 0, joinerPutBacks = 0, joinerHeldBack = 0;
    char reason[200] = "";
    if (failure.empty()) {
        if (sscanf(line.c_str(), "ok %lf %ld %ld %ld", &joinerMs, &joinerFrames, &joinerPutBacks, &joinerHeldBack) >= 2) {
            if (joinerFrames < (long)state.iterations()) failure = "the joiner timed fewer frames";
        } else {
            sscanf(line.c_str(), "error %199[^\n]", reason);
            failure = std::string("the joiner: ") + (reason[0] ? reason : "no figure came");
        }
    } else if (!line.empty() && line.rfind("ok ", 0) != 0) {
        // A host that failed first names what the joiner saw meanwhile: it may say why.
        failure += "; the joiner: " + (line.rfind("error ", 0) == 0 ? line.substr(6) : line);
    }
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    state.counters["cpu_ms"] = hostMs;
    state.counters["joiner_cpu_ms"] = joinerMs;
    state.counters["put_backs"] = g_lanPutBacks;
    state.counters["held_back"] = g_lanHeldBack;
    state.counters["joiner_put_backs"] = (double)joinerPutBacks;
    state.counters["joiner_held_back"] = (double)joinerHeldBack;
}

// The host's and the joiner's frames of a four-player race over loopback, each timed in its own
// process: cpu_ms is the host's, joiner_cpu_ms the joiner's. A runtime report, a frame not run, a
// race that ended or a joiner that failed fails the benchmark.
void BM_LanMatchFrame(benchmark::State& state) {
    const char* port = getenv(kLanPortEnv);
    const char* pipe = getenv(kLanPipeEnv);
    if (port && pipe) LanJoiner(state, atoi(port), atoi(pipe));
    else LanHost(state);
}
BENCHMARK(BM_LanMatchFrame)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600, 30));

}  // namespace
