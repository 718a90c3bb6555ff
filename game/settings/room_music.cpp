// The music of each room and phase, and the loudness of the effects: the sound controller's step
// cross-fades the match music's race and build layers, plays the menu, party and end tunes as
// single tracks, lowers the music near an elevator, and sets the effect groups from the effects
// volume; its room end stops the effect sounds.
#include "game_code.h"
#include "settings/sound_control.h"

using namespace tsl;

namespace {

constexpr int kRaceLayers[] = {364, 365};
constexpr int kBuildLayers[] = {366, 367};
constexpr int kEndTunes[] = {369, 368};
constexpr int kPartyTrack = 370;
constexpr int kMenuTrack = 371;
// Every effect group; group 6 (the menus) is also heard in the quit menu and in replays.
constexpr int kEffectGroups[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};
constexpr int kMenuGroup = 6;
// The title scene's classic fly car plays this sound as the title room is built, before any group
// that loads in the background can be ready, so it lies in the group that is always loaded; it
// follows the title group's loudness all the same.
constexpr int kTitleGroup = 12;
constexpr int kTitleFlyCarSound = 105;
// On a summary these two (round flow) keep the full effects volume, the others a sixth.
constexpr int kSummaryFullGroups[] = {4, 10};
// Leaving the empty play room keeps the effects playing.
constexpr int kKeepEffectsRoom = 7;
constexpr double kElevatorReach = 300;

// A value of the game controller, 0 when there is none.
Value Control(VarId var) { return b::instance_exists(o::obj_control) ? Value(o::obj_control[var]) : Value(0); }

bool SummaryShown() {
    return b::instance_exists(o::obj_game_summary) || b::instance_exists(o::obj_game_summary_sp) ||
           b::instance_exists(o::obj_game_summary_tankgame);
}

Value MusicGain() { return global[g::muvol] * 0.7; }

bool Silent(int track) { return b::audio_sound_get_gain(track) == 0; }

// Fades `layer` in over a second with the other kind's two layers out over half a second, and
// holds the snap to the volume back meanwhile.
void SwitchLayer(Inst& self, const Value& layer, const int (&others)[2]) {
    b::audio_sound_gain(layer, MusicGain(), 1000);
    self[v::fade] = 1;
    self[v::alarm][0] = global[g::room_speed];
    for (int track : others) b::audio_sound_gain(track, 0, 500);
}

void MatchLayers(Inst& self) {
    Value sg = self[v::sg];
    if (!b::audio_sync_group_is_playing(sg) && self[v::mutemaster] == -1) b::audio_start_sync_group(sg);
    else if (self[v::mutemaster] == 1) b::audio_stop_sync_group(sg);
    if (!b::audio_sync_group_is_playing(sg)) return;
    if (Control(v::race) == 1 || Control(v::levelintro) == 1) {
        if (Silent(kRaceLayers[0]) && Silent(kRaceLayers[1])) {
            b::randomize();
            self[v::rm] = b::choose(kRaceLayers[0], kRaceLayers[1]);
            SwitchLayer(self, self[v::rm], kBuildLayers);
        }
        if (self[v::fade] == 0) b::audio_sound_gain(self[v::rm], MusicGain(), 0);
    } else if (Control(v::build) == 1) {
        if (Silent(kBuildLayers[0]) && Silent(kBuildLayers[1])) {
            self[v::bm] = b::choose(kBuildLayers[0], kBuildLayers[1]);
            SwitchLayer(self, self[v::bm], kRaceLayers);
        }
        if (self[v::fade] == 0) b::audio_sound_gain(self[v::bm], MusicGain(), 0);
    }
}

void SingleTracks(Inst& self, bool menuRoom, bool partyRoom, bool summary) {
    if (self[v::mutemaster] != -1) {
        if (b::audio_is_playing(self[v::music])) b::audio_stop_sound(self[v::music]);
        return;
    }
    if (menuRoom) self[v::music] = s::play_music(kMenuTrack);
    else s::stop_music(kMenuTrack);
    if (partyRoom && !menuRoom) self[v::music] = s::play_music(kPartyTrack);
    else s::stop_music(kPartyTrack);
    if (summary) {
        self[v::music] = s::play_music(self[v::endtune]);
    } else {
        for (int tune : kEndTunes) s::stop_music(tune);
    }
}

bool FullOnSummary(int group) { return group == kSummaryFullGroups[0] || group == kSummaryFullGroups[1]; }

void GroupGain(int group, const Value& gain, int milliseconds) {
    b::audio_group_set_gain(group, gain, milliseconds);
    if (group == kTitleGroup) b::audio_sound_gain(kTitleFlyCarSound, gain, milliseconds);
}

void EffectGains(bool summary) {
    Value sfx = global[g::sfxvol];
    b::audio_group_set_gain(kMenuGroup, sfx, 1000);
    const bool playing = Control(v::quiting) == 0 && global[g::replay_playing] == 0 && !summary;
    for (int group : kEffectGroups) {
        if (group == kMenuGroup) continue;
        if (playing) GroupGain(group, sfx, 1000);
        else if (!summary) GroupGain(group, 0, 0);
        else GroupGain(group, FullOnSummary(group) ? sfx : sfx / 6, 0);
    }
}

}  // namespace

TSL_EVENT(obj_sound_control, Step, 0) {
    const bool summary = SummaryShown();
    Value room = global[g::room];
    const bool menuRoom = room == 1 || room == 6 || room == 41;
    self[v::muvol_fac] = s::scr_check_elevator_music_fac();
    const bool partyRoom = static_cast<bool>(s::check_partyroom());

    if (room == global[g::gameroom] && !summary) {
        MatchLayers(self);
    } else if (b::audio_sync_group_is_playing(self[v::sg])) {
        b::audio_stop_sync_group(self[v::sg]);
        self[v::endtune] = b::choose(kEndTunes[0], kEndTunes[1]);
    }

    global[g::muvol] = global[g::mastervol] * global[g::maxmuvol] * self[v::muvol_fac];
    global[g::sfxvol] = global[g::mastervol] * global[g::maxsfxvol];
    SingleTracks(self, menuRoom, partyRoom, summary);
    EffectGains(summary);

    if (self[v::alarm][2] == -1) self[v::alarm][2] = global[g::room_speed] * settings::kCleanUpSeconds;
    if (global[g::os_type] == 21) return;
    global[g::mastervol] = s::scr_volume_control(global[g::mastervol], 107, 109, 0, 17);
    global[g::maxsfxvol] = s::scr_volume_control(global[g::maxsfxvol], 107, 109, 1, 16);
    global[g::maxmuvol] = s::scr_volume_control(global[g::maxmuvol], 107, 109, 2, 18);
}

// The fade-in has run its course: the music follows the volume again.
TSL_EVENT(obj_sound_control, Alarm, 0) { self[v::fade] = 0; }

// Music tracks play on across the room change; the effects stop, but when the empty play room is
// left.
TSL_EVENT(obj_sound_control, Other, 5) {
    if (global[g::room] == kKeepEffectsRoom) return;
    for (int group : kEffectGroups) b::audio_group_stop_all(group);
}

// Starts the track silent and looping, fades it in over half a second at the next call, and from
// then on keeps it at the music volume.
TSL_SCRIPT(play_music) {
    Value track = args[0];
    if (b::audio_is_playing(track)) {
        if (b::audio_sound_get_gain(track) == 0) {
            b::audio_sound_gain(track, MusicGain(), 500);
            self[v::alarm][0] = global[g::room_speed];
        }
    } else {
        b::audio_play_sound(track, 10, true);
        b::audio_sound_gain(track, 0, 0);
        self[v::fade] = 1;
    }
    if (self[v::fade] == 0) b::audio_sound_gain(track, MusicGain(), 0);
    return track;
}

// Fades a playing track out over 300 ms and stops it once its gain reads 0.
TSL_SCRIPT(stop_music) {
    Value track = args[0];
    if (b::audio_is_playing(track)) {
        b::audio_sound_gain(track, 0, 300);
        if (b::audio_sound_get_gain(track) == 0) b::audio_stop_sound(track);
    }
    return 0;
}

// The music factor of the elevators: 1 less the sound gain of the elevator nearest to the chosen
// player, when that player is within reach of it. The player is chosen by comparing each player's
// distance with the previous player number's only, not with the smallest so far, so a nearer
// player may be passed over.
TSL_SCRIPT(scr_check_elevator_music_fac) {
    Value fac = 1;
    if (!b::instance_exists(o::obj_elevator) || !b::instance_exists(o::obj_player) || Control(v::build) == 1) return fac;
    Value best = 0;
    bool found = false;
    Value nearest = b::array_create(4, -4);
    Value dist = b::array_create(4, 1000);
    if (!static_cast<bool>(global[g::leveledit])) {
        for (Value p = 0; p < global[g::playercount]; ++p) {
            Value car = global[g::player][p];
            if (!b::instance_exists(car)) continue;
            Value x = at(car)[v::x], y = at(car)[v::y];
            nearest[p] = b::instance_nearest(x, y, o::obj_elevator);
            dist[p] = b::point_distance(x, y, at(nearest[p])[v::x], at(nearest[p])[v::y]);
            if (p > 0 && dist[p] < dist[p - 1]) best = p;
            found = true;
        }
    }
    if (found && b::instance_exists(global[g::player][best]) && dist[best] < kElevatorReach) {
        Value elevator = nearest[best];
        fac = b::instance_exists(elevator) ? 1 - at(elevator)[v::g] : Value(1);
    }
    return fac;
}
