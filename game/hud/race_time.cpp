// The race clock in the top right: the running race time as minutes, seconds and hundredths, and
// under it the seconds left of the race turn, red and ticking in the last ten; in a tank battle
// the battle's seconds left in the same place, and under them the round's number in the match
// against the most it can have.
#include "game_code.h"
#include "hud_common.h"
#include "tank/battle_clock.h"

using namespace tsl;

namespace {

constexpr int kTickSound = 139;
constexpr double kRedFrom = 10;   // seconds left
constexpr double kSecondsY = 90, kRoundY = 150;
constexpr double kSecondsSize = 3, kLastSecondsSize = 4, kRoundSize = 2;

// Where the round's line stands: at its height, or lower so that it starts under the seconds as
// tall as they are drawn with their outlines (the last ten's big digits reached over it), in the
// alignment in effect.
Value RoundY(const Value& left, const Value& round) {
    if (left <= 0) return kRoundY;
    Value font = b::draw_get_font();
    Value va = b::draw_get_valign();
    Value rim = s::draw_set_fnt_size(left > kRedFrom ? kSecondsSize : kLastSecondsSize, global[g::fntid]);
    Value seconds = b::string_height(b::string(left)) + (is_real(rim) ? rim : Value(0));
    rim = s::draw_set_fnt_size(kRoundSize, global[g::fntid]);
    Value line = b::string_height(round);
    Value lineRim = is_real(rim) ? rim : Value(0);
    b::draw_set_font(font);
    Value secondsBottom = kSecondsY + seconds * (1 - va / 2);
    return b::max(kRoundY, secondsBottom + 4 + lineRim + line * va / 2);
}

// Minutes always carry a leading zero, seconds and hundredths only below ten.
Value Clock(const Value& mins, const Value& secs, const Value& msecs) {
    return Value("0") + b::string(mins) + (secs < 10 ? ":0" : ":") + b::string(secs) + (msecs < 10 ? ":0" : ":") +
           b::string(msecs);
}

}  // namespace

TSL_SCRIPT(scr_gui_race_time) {
    // The race clock's and the seconds' font, from the round's first frames on, before the race.
    hud::ClockGlyphsReady(g::fntl, "0123456789:");
    if (self[v::race] != 1 || b::instance_exists(o::obj_game_summary)) return 0;
    Value w = b::display_get_gui_width();
    Value left = self[v::turntime];
    // A tank battle has no race time; its clock shows while it runs, so the players see when the
    // health left will decide the round, and how many battles the match has still.
    const bool tankgame = static_cast<bool>(global[g::tankgame]);
    if (tankgame && !tank::BattleClockRuns()) return 0;
    if (tankgame) {
        Value battle = s::loc("controldrawgui", "round", "round") + " " + b::string(global[g::tankbattles]) + "/" +
                       b::string(tank::kMostBattles);
        s::draw_text_outline_ext_a(w - 300, RoundY(left, battle), battle, kRoundSize, global[g::colour][3], 0);
    }
    if (!tankgame) {
        b::draw_set_font(global[g::fntl][global[g::fntid]]);
        b::draw_set_colour(global[g::colour][3]);
        s::draw_text_outline_ext(w - 300, 30, Clock(self[v::mins], self[v::secs], self[v::msecs]), 3,
                                 global[g::colour][1]);
    }

    if (left > kRedFrom) {
        s::draw_text_outline_ext_a(w - 300, kSecondsY, b::string(left), kSecondsSize, global[g::colour][3], 0);
    } else if (left > 0) {
        s::draw_text_outline_ext_a(w - 300, kSecondsY, b::string(left), kLastSecondsSize, global[g::colour][2], 0);
        if (!b::audio_is_playing(kTickSound) && global[g::pause] == 0) b::audio_play_sound(kTickSound, 1, false);
    }
    return 0;
}
