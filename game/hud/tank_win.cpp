// The tank battle's victory celebration, drawn by the controller every frame while it runs: the
// view zooms onto the winning tank, the HUD panels step aside, the GUI darkens under a cheer line
// in the winner's colour and a row of five win markers, whose new one lights halfway with a sound.
// The countdown that ends the celebration lives here too, and so do a drawn battle's banner and
// its countdown.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kLineSize = 4, kLongLineSize = 3;
constexpr double kLongLine = 12;         // characters from which a cheer takes the smaller size
constexpr double kMinViewW = 1536, kMinViewH = 936;
constexpr double kZoomW = 64, kZoomH = 36;   // 16:9 per frame
constexpr int kMarkers = 5;
constexpr double kMarkerStep = 72, kMarkerLeft = 180, kMarkerRise = 100;
constexpr int kWonSprite = 446, kOpenSprite = 439;
constexpr int kLitSound = 359;
constexpr int kCheerGroups = 15, kPlayers = 4;

// The cheer lines by group and winner: the first four groups name the winner's colour. The key
// is the text, and so is the English default, but for the first group, whose defaults have no "!".
struct Cheer {
    const char* key;
    const char* fallback;
};
const Cheer kColourCheers[4][kPlayers] = {
    {{"blue is the bomb!", "blue is the bomb"},
     {"yellow is the bomb!", "yellow is the bomb"},
     {"red is the bomb!", "red is the bomb"},
     {"green is the bomb!", "green is the bomb"}},
    {{"blue kicks ass", "blue kicks ass"},
     {"yellow kicks ass", "yellow kicks ass"},
     {"red kicks ass", "red kicks ass"},
     {"green kicks ass", "green kicks ass"}},
    {{"blue scores", "blue scores"},
     {"yellow scores", "yellow scores"},
     {"red scores", "red scores"},
     {"green scores", "green scores"}},
    {{"blue shines", "blue shines"},
     {"yellow shines", "yellow shines"},
     {"red shines", "red shines"},
     {"green shines", "green shines"}},
};
const char* const kCommonCheers[kCheerGroups - 4] = {
    "muahahaha", "BAM!", "Amazing!", "**silence**", "simply the best", "next!",
    "booooooooom!", "easy", "what?!", "where am I?", "hihi",
};

// Only the line shown is looked up: the others could not be seen, and a language change shows at
// once all the same.
Value CheerLine(int group, int winner) {
    if (group < 4) {
        const Cheer& c = kColourCheers[group][winner];
        return s::loc("tankgame_new", c.key, c.fallback);
    }
    const char* line = kCommonCheers[group - 4];
    return s::loc("tankgame_new", line, line);
}

// A whole number in [0, count), else -1. The winner and the cheer come with the victory call; a
// value outside the table must not end the game.
int TableIndex(const Value& value, int count) {
    if (!is_real(value)) return -1;
    double d = value.Real();
    if (!(d >= 0 && d < count) || d != static_cast<int>(d)) return -1;
    return static_cast<int>(d);
}

// Every panel there is: a room without one (none was made for it) has nothing to show or hide,
// where a write through the object would stop the celebration with a runtime error.
void ShowPanels(bool shown) {
    TSL_WITH(o::obj_player_gui) { target::self[v::visible] = shown ? 1 : 0; }
}

}  // namespace

TSL_SCRIPT(scr_gui_tank_win) {
    if (self[v::victory_timer] > 0) {
        self[v::victory_timer] -= 1;
    } else {
        self[v::celebrating_victory] = 0;
        ShowPanels(true);
    }

    // The view shrinks towards 1536 x 936; the texts wait until the height has arrived.
    Value camera = global[g::view_camera][0];
    bool arrived = false;
    Value w = b::camera_get_view_width(camera), h = b::camera_get_view_height(camera);
    if (w > kMinViewW) w -= kZoomW;
    if (h > kMinViewH) h -= kZoomH;
    else arrived = true;
    b::camera_set_view_size(camera, w, h);

    // The view follows the winning tank and stays inside the room; a tank that is gone leaves it
    // on the room's centre.
    w = b::camera_get_view_width(camera);
    h = b::camera_get_view_height(camera);
    Value roomW = global[g::room_width], roomH = global[g::room_height];
    Value tx = roomW / 2, ty = roomH / 2;
    const int winner = TableIndex(self[v::current_victor], kPlayers);
    if (winner >= 0) {
        Value tank = global[g::player][winner];
        if (b::instance_exists(tank)) {
            tx = at(tank)[v::x];
            ty = at(tank)[v::y];
        }
    }
    b::camera_set_view_pos(camera, b::clamp(tx - w / 2, 0, roomW - w), b::clamp(ty - h / 2, 0, roomH - h));

    Value guiW = b::display_get_gui_width(), guiH = b::display_get_gui_height();
    Value gx = guiW / 2, gy = guiH - guiH / 3;
    if (arrived && winner >= 0) {
        ShowPanels(false);
        s::scr_rectangle(0, 0, guiW, guiH, 0.5, 0);
        Value colour = global[g::playercolour][winner];
        Value wins = global[g::victories][winner];
        Value lit = wins - 1;
        const int group = TableIndex(self[v::victory_txt], kCheerGroups);
        if (group >= 0) {
            Value line = CheerLine(group, winner);
            Value size = b::string_length(line) >= kLongLine ? kLongLineSize : kLineSize;
            s::draw_text_outline_ext_a(gx, gy, b::string_upper(line), size, colour, 1);
        }
        // The new win lights halfway through, and the sound marks that frame. With an odd room
        // speed the half is no whole step: the sound goes with the first step past it, the one
        // on which the marker lights.
        Value timer = self[v::victory_timer], half = global[g::room_speed] * 1.5;
        if (timer <= half && timer > half - 1 && !b::audio_is_playing(kLitSound))
            b::audio_play_sound(kLitSound, 1, 0);
        if (timer <= half) lit = wins;
        for (int i = 0; i < kMarkers; ++i)
            b::draw_sprite_ext(i < lit ? kWonSprite : kOpenSprite, self[v::image_index], gx - kMarkerLeft + kMarkerStep * i,
                               gy - kMarkerRise, 1, 1, 0, colour, 1);
    }
    if (!Value(self[v::celebrating_victory])) ShowPanels(true);
    return 0;
}

// A battle that ended without a winner: "A draw!" over the arena for as long as a victor's cheer
// stands, the panels with every player's victories left in view. When its time is up the banner
// has stood, and the referee goes on to the next arena.
TSL_SCRIPT(scr_gui_tank_draw) {
    if (self[v::draw_banner] != 1) return 0;
    if (self[v::draw_timer] > 0) {
        self[v::draw_timer] -= 1;
    } else {
        self[v::draw_banner] = 2;
        return 0;
    }
    Value guiW = b::display_get_gui_width(), guiH = b::display_get_gui_height();
    Value line = s::loc("objgamesum", "tankdraw", "A draw!");
    s::draw_text_outline_ext_a(guiW / 2, guiH - guiH / 3, line, kLineSize, global[g::colour][1], 1);
    return 0;
}
