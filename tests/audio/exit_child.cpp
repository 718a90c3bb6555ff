// Started by the exit test: begins a game with sounds playing (a looping wave through the mixer,
// a looping streamed Ogg through the player thread) and returns from main without ending it, as a
// process does that leaves on a fatal error or from a fuzz target. Exits 0 when every audio thread
// had stopped before the process's statics went; 3 when the mixer was still open then.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/audio_test_support.h"
#include "harness/game_harness.h"

namespace {

// Built before main, so destroyed after every exit hook the game registered while it ran: the
// device thread would otherwise still be mixing from the statics being destroyed around it.
struct AfterExitHooks {
    ~AfterExitHooks() {
        if (alcGetCurrentContext()) {
            fputs("the mixer was still open when the statics went\n", stderr);
            fflush(stderr);
            _exit(3);
        }
    }
} g_afterExitHooks;

std::vector<uint8_t> Fixture(const char* name) {
    std::ifstream in(std::string(OGG_FIXTURES) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // "null": no output opens, and the runtime's own null device keeps time on its thread.
    setenv("SDL_AUDIODRIVER", argc > 1 && !strcmp(argv[1], "null") ? "no_such_driver" : "dummy", 1);

    datafile::GameDesc game;
    game.optionFlags |= 0x4;   // new audio
    datafile::SoundDesc streamed;
    streamed.name = "snd_streamed";
    streamed.kind = 100;
    streamed.extension = ".ogg";
    streamed.fileName = "snd_streamed.ogg";
    streamed.stream = Fixture("mono_half.ogg");
    if (streamed.stream.empty()) return 2;
    game.sounds = {WaveSound("snd_loop", std::vector<int16_t>(4800, 300)), streamed};
    game.objects.resize(1);
    game.objects[0].name = "ctl";
    datafile::RoomDesc room;
    room.name = "r";
    room.instances = {datafile::InstanceDesc{}};
    game.rooms = {room};

    // Never destroyed: the game is still running when main returns.
    GameHarness* harness = new GameHarness(std::vector<CodeScriptEntry>{});
    if (!harness->Start(game)) {
        fprintf(stderr, "the game did not start: %s\n", harness->Error().c_str());
        return 2;
    }
    for (int sound = 0; sound < 2; ++sound)
        if (!(CallAudio("audio_play_sound", {Real(sound), Real(1), Real(1)}) > 0)) return 2;
    harness->Step(3);
    if (!alcGetCurrentContext()) return 2;
    return 0;
}
