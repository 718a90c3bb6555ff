// The sound setup screen: three volume bars (master, effects, music) and a back button. It reads
// the volume file when it opens, carries the bars' levels into the volume settings every step so
// that a change is heard at once, and writes the file when it closes.
#include "game_code.h"
#include "settings/sound_control.h"

using namespace tsl;

namespace {

constexpr int kWhite = 16777215;

Value GuiWidth() { return b::display_get_gui_width(); }
Value GuiHeight() { return b::display_get_gui_height(); }

}  // namespace

TSL_EVENT(obj_sound_setup, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_sound_setup, Create, 0) {
    self[v::pad] = -1;
    b::audio_falloff_set_model(3);
    // The bars place their handles from the settings, so these are read before the bars are made.
    // A missing music setting opens full here, unlike the controller's 0.6.
    b::ini_open(settings::kVolumeFile);
    global[g::mastervol] = settings::ReadVolume("master", 1);
    global[g::maxmuvol] = settings::ReadVolume("music", 1);
    global[g::maxsfxvol] = settings::ReadVolume("sfx", 1);
    b::ini_close();
    self[v::back] = b::instance_create_layer(GuiWidth() / 2, GuiHeight() - 100, "instances", o::obj_back_input);
    at(self[v::back])[v::creator] = self[v::id];
    at(self[v::back])[v::pad] = self[v::pad];
    self[v::masterslider] =
        b::instance_create_layer(GuiWidth() / 2 - 160, GuiHeight() / 2 - 80, "instances", o::obj_volumebarmaster);
    self[v::sfxslider] = b::instance_create_layer(GuiWidth() / 2 - 160, GuiHeight() / 2, "instances", o::obj_volumebarsfx);
    self[v::muslider] =
        b::instance_create_layer(GuiWidth() / 2 - 160, GuiHeight() / 2 + 100, "instances", o::obj_volumebarmusic);
}

TSL_EVENT(obj_sound_setup, Step, 0) {
    at(self[v::back])[v::pad] = self[v::pad];
    global[g::mastervol] = at(self[v::masterslider])[v::percentage] / 100;
    global[g::maxsfxvol] = at(self[v::sfxslider])[v::percentage] / 100;
    global[g::sfxvol] = global[g::maxsfxvol] * global[g::mastervol];
    global[g::maxmuvol] = at(self[v::muslider])[v::percentage] / 100;
    global[g::muvol] = global[g::maxmuvol] * global[g::mastervol];
}

TSL_EVENT(obj_sound_setup, Draw, 64) {
    // Looked up every frame, so a language change shows in the next.
    Value title = s::loc("objsoundset", "t0", "Sound setup");
    Value master = s::loc("objsoundset", "t1", "Master volume");
    Value sfx = s::loc("objsoundset", "t2", "Sfx volume");
    Value music = s::loc("objsoundset", "t3", "Music volume");
    s::draw_text_outline_ext_a(GuiWidth() / 2, 250, title, 3, kWhite, 1);
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    b::draw_set_halign(0);
    // Each label stands 40 px above its bar.
    b::draw_text(GuiWidth() / 2 - 160, GuiHeight() / 2 - 120, master);
    b::draw_text(GuiWidth() / 2 - 160, GuiHeight() / 2 - 40, sfx);
    b::draw_text(GuiWidth() / 2 - 160, GuiHeight() / 2 + 60, music);
}

TSL_EVENT(obj_sound_setup, Destroy, 0) {
    for (VarId bar : {v::masterslider, v::muslider, v::sfxslider}) b::instance_destroy(self[bar]);
    settings::WriteVolumes();
}
