// The two settings files as the game reads them: the packed game is started once and brought to
// the title room with its menu host and scenery gone; then each input is written as "settings/general/vol.ini"
// and as "graphics_settings.ini", the display options are read and applied, a new sound controller
// and a sound setup screen are made on them, and the game runs 8 steps. Whatever the files hold,
// no runtime error and no report may come, the volume settings read must be numbers, and every
// gain the mixer holds for the music and the effect groups must stay finite.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/audio_internal.h"
#include "data/save_area.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "script/builtins.h"
#include "script/error_hook.h"

using namespace tsl;

namespace {

constexpr int kTitleRoom = 1;
constexpr int kSteps = 8;
// The music tracks, and a sound of each effect group.
constexpr int kSounds[] = {364, 365, 366, 367, 368, 369, 370, 371, 3, 12, 2, 139, 108, 134, 1, 147, 50, 60, 105};

bool Allowed(const char*) { return false; }

void OnReport(const char* message, const char*, bool) {
    fprintf(stderr, "settings files: a report came: %s\n", message);
    abort();
}

void Require(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "settings files: %s\n", what);
    abort();
}

bool InRoom(int room) {
    Frame frame("fuzz", nullptr, nullptr);
    return Value(global[g::room]) == room;
}

void Quiet(RValue&, CInstance*, CInstance*, int, RValue*) {}

bool Finite(const Value& v) { return v.IsReal() && std::isfinite(v.Real()); }

// The controller of the last input goes with its sync group and its emitter list, as the game's
// one controller would at the game's end; its destroy event writes the volume file, which the
// next input replaces.
void RemoveController() {
    TSL_WITH(o::obj_sound_control) {
        OggPlayer_DestroySyncGroup(Value(target::self[v::sg]).Int());
        s::qs_list_destroy(target::self[v::destroy_emitterlist]);
        b::instance_destroy();
    }
}

void CheckGains() {
    for (int sound : kSounds) {
        AudioSound* s = Audio_GetSound(sound);
        Require(s != nullptr, "a sound of the game is missing");
        Require(std::isfinite(s->gain) && std::isfinite(s->fadeTargetGain), "a sound's gain is not finite");
    }
    for (AudioVoice* voice : g_Audio.voices)
        if (voice && voice->active) Require(std::isfinite(voice->gain), "a voice's gain is not finite");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(Allowed);
    for (int step = 0; step < 30 && !InRoom(kTitleRoom); ++step) FuzzGame_Step(1);
    Require(InRoom(kTitleRoom), "the title menu did not come");
    FuzzGame_Step(1);
    {
        Frame frame("fuzz", nullptr, nullptr);
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        // The title's scenery (the flying cars, the burning car with its flames, the logo and the
        // background pieces) reads no setting: drawn and stepped it was most of an input's time.
        for (ObjectId scenery : {o::obj_menuloopcar, o::obj_menuufo, o::obj_menuflycar_classic, o::obj_menuflycar_jeep,
                                 o::obj_menuflycar_race, o::obj_menuflycar_van, o::obj_menurocket, o::obj_menuplane,
                                 o::obj_logo, o::obj_scribble, o::obj_bg_element, o::obj_menuburncar})
            TSL_WITH(scenery) { b::instance_destroy(); }
        b::part_particles_clear(global[g::ps]);
        // The first start's language page leaves its preview font in the font tables; the
        // language's own set comes back, as a returning player has it.
        s::loc_check_font();
        global[g::fntid] = 0;
    }
    FuzzGame_Step(1);
    Function_TakeOver("show_debug_message", Quiet);
    RuntimeError_ReportHook = OnReport;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    {
        Frame frame("fuzz", nullptr, nullptr);
        // The screen goes as its back button takes it, and the button with it.
        TSL_WITH(o::obj_sound_setup) { b::instance_destroy(); }
        TSL_WITH(o::obj_back_input) { b::instance_destroy(); }
        RemoveController();
        for (const char* file : {"settings/general/vol.ini", "graphics_settings.ini"})
            Require(LoadSave_WriteFile(file, data, (int64_t)size), "the input could not be written");
        s::scr_init_graphics_options();
        b::instance_create_depth(0, 0, 0, o::obj_sound_control);
        for (GlobalId setting : {g::mastervol, g::maxmuvol, g::maxsfxvol})
            Require(Finite(global[setting]), "a volume setting read is no finite number");
        b::instance_create_layer(0, 0, "instances", o::obj_sound_setup);
    }
    // The controller's gains follow the volumes from its first step, and the bars take theirs
    // at once; sixty steps (a second of fade-in waited for, which reads no setting) were most of
    // an input's time.
    FuzzGame_Step(kSteps);
    Frame frame("fuzz", nullptr, nullptr);
    Require(b::instance_number(o::obj_sound_setup) == 1 && b::instance_number(o::obj_sound_control) == 1,
            "the screen or the controller is gone");
    CheckGains();
    return 0;
}
