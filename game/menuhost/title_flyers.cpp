// The vehicles crossing the title scene: the loop car, the UFO, the rocket and the plane on their
// routes, and the four fly cars that grow towards the viewer. Each follows its own copy of its
// path asset, in absolute coordinates.
#include "game_code.h"

using namespace tsl;

namespace {

Value OwnPath(Inst& self, double asset) {
    self[v::mypath] = b::path_add();
    b::path_assign(self[v::mypath], asset);
    return self[v::mypath];
}

// The copy goes with its vehicle, however it goes: the title room's end takes them all, and every
// visit to the title had left eight copies for good.
void ForgetOwnPath(Inst& self) {
    if (b::path_exists(self[v::mypath])) b::path_delete(self[v::mypath]);
}

Value Seconds(double from, double to) {
    return b::random_range(from * global[g::room_speed], to * global[g::room_speed]);
}

// The sound before a flight, at its gain at once; the flight follows a second later.
void Announce(Inst& self, double sound, double gain) {
    Value played = b::audio_play_sound(sound, 1, false);
    b::audio_sound_gain(played, gain, 0);
    self[v::alarm][1] = global[g::room_speed];
}

// Classic car, jeep and race car: hidden at the end of the route, growing from nothing to twice
// their size and speeding up along it.
void GrowingFlight(Inst& self) {
    Value position = self[v::path_position];
    self[v::visible] = position != 1;
    if (position != 1) {
        self[v::image_xscale] = 2 * position;
        self[v::path_speed] = 10 + 80 * self[v::image_xscale];
    }
    if (position == 0) self[v::image_xscale] = 0;
    self[v::image_yscale] = self[v::image_xscale];
}

}  // namespace

// ---- path flyers ----

TSL_EVENT(obj_menuloopcar, Create, 0) {
    // Backwards around the loop, without end.
    b::path_start(OwnPath(self, 11), -20, 2, true);
}

TSL_EVENT(obj_menuloopcar, Step, 0) { self[v::image_angle] = self[v::direction]; }

TSL_EVENT(obj_menuufo, Create, 0) {
    b::path_start(OwnPath(self, 12), 30, 0, true);
    self[v::alarm][0] = Seconds(5, 24);
}

TSL_EVENT(obj_menurocket, Create, 0) {
    b::path_start(OwnPath(self, 13), 30, 0, true);
    self[v::alarm][0] = Seconds(10, 30);
}

TSL_EVENT(obj_menuplane, Create, 0) {
    b::path_start(OwnPath(self, 14), 30, 0, true);
    self[v::alarm][0] = Seconds(5, 24);
}

namespace {

void FlyAgain(Inst& self) {
    b::path_start(self[v::mypath], 30, 0, true);
    self[v::alarm][0] = Seconds(5, 24);
}

}  // namespace

TSL_EVENT(obj_menuufo, Alarm, 0) { FlyAgain(self); }
TSL_EVENT(obj_menurocket, Alarm, 0) { FlyAgain(self); }
TSL_EVENT(obj_menuplane, Alarm, 0) { FlyAgain(self); }

// ---- fly cars ----

TSL_EVENT(obj_menuflycar_classic, Create, 0) {
    b::path_start(OwnPath(self, 15), 60, 0, true);
    self[v::alarm][0] = Seconds(5, 24);
    b::audio_play_sound(105, 1, false);
}

TSL_EVENT(obj_menuflycar_jeep, Create, 0) {
    OwnPath(self, 16);
    b::randomize();
    self[v::alarm][0] = Seconds(5, 24);
}

TSL_EVENT(obj_menuflycar_race, Create, 0) {
    OwnPath(self, 17);
    self[v::alarm][0] = b::irandom(6 * global[g::room_speed]);
}

TSL_EVENT(obj_menuflycar_van, Create, 0) {
    OwnPath(self, 18);
    b::randomize();
    self[v::alarm][1] = Seconds(15, 34);
    self[v::snd] = -4;
    self[v::gain] = 0.06;
}

TSL_EVENT(obj_menuflycar_classic, Alarm, 0) { Announce(self, 107, 0.1); }
TSL_EVENT(obj_menuflycar_jeep, Alarm, 0) { Announce(self, 106, 0.13); }
TSL_EVENT(obj_menuflycar_race, Alarm, 0) { Announce(self, 105, 0.1); }

TSL_EVENT(obj_menuflycar_classic, Alarm, 1) {
    b::path_start(self[v::mypath], 30, 0, true);
    self[v::alarm][0] = Seconds(5, 24);
}

TSL_EVENT(obj_menuflycar_jeep, Alarm, 1) {
    b::path_start(self[v::mypath], 30, 0, true);
    self[v::alarm][0] = Seconds(15, 24);
}

TSL_EVENT(obj_menuflycar_race, Alarm, 1) {
    b::randomize();
    self[v::alarm][0] = Seconds(8, 28);
    b::path_start(self[v::mypath], 30, 0, true);
}

TSL_EVENT(obj_menuflycar_van, Alarm, 1) {
    self[v::snd] = b::audio_play_sound(b::choose(205, 207, 208), 1, false);
    b::audio_sound_gain(self[v::snd], 0.06, 0);
    b::path_start(self[v::mypath], 40, 0, true);
    self[v::alarm][1] = Seconds(15, 34);
}

TSL_EVENT(obj_menuflycar_classic, Step, 0) { GrowingFlight(self); }
TSL_EVENT(obj_menuflycar_jeep, Step, 0) { GrowingFlight(self); }
TSL_EVENT(obj_menuflycar_race, Step, 0) { GrowingFlight(self); }

// The van crosses small, its sound fading out once it has passed 70% of its route.
TSL_EVENT(obj_menuflycar_van, Step, 0) {
    self[v::visible] = self[v::path_position] != 1;
    self[v::image_xscale] = 0.3;
    self[v::image_yscale] = self[v::image_xscale];
    if (self[v::path_position] > 0.7) self[v::gain] = 0;
    if (b::audio_is_playing(self[v::snd])) b::audio_sound_gain(self[v::snd], self[v::gain], 500);
}

TSL_EVENT(obj_menuloopcar, CleanUp, 0) { ForgetOwnPath(self); }
TSL_EVENT(obj_menuufo, CleanUp, 0) { ForgetOwnPath(self); }
TSL_EVENT(obj_menurocket, CleanUp, 0) { ForgetOwnPath(self); }
TSL_EVENT(obj_menuplane, CleanUp, 0) { ForgetOwnPath(self); }
TSL_EVENT(obj_menuflycar_classic, CleanUp, 0) { ForgetOwnPath(self); }
TSL_EVENT(obj_menuflycar_jeep, CleanUp, 0) { ForgetOwnPath(self); }
TSL_EVENT(obj_menuflycar_race, CleanUp, 0) { ForgetOwnPath(self); }
TSL_EVENT(obj_menuflycar_van, CleanUp, 0) { ForgetOwnPath(self); }
