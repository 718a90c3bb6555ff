// What the campaign draws over a level while it is played: the level label, the build choice and
// build start screens, the start prompt of the player at the start line, and the race and build
// clocks. It keeps nothing between frames and reads no input: the prompts stand for actions the
// ready check and the build helicopter poll.
#include "controls/prompts.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
constexpr int kOverworldRoom = 41;
constexpr int kTickSound = 139;
constexpr double kLastSeconds = 5;
// Japanese puts the verb after the button, so the start prompt is the button alone.
const char* const kJapanese = "localization/Japanese.ini";

Value Colour(int entry) { return global[g::colour][entry]; }

// The countdown tick starts again as soon as the last one has ended.
void Tick() {
    if (!b::audio_is_playing(kTickSound)) b::audio_play_sound(kTickSound, 1, false);
}

// ":0" before a number under 10, else ":".
Value Separator(const Value& next) { return next < 10 ? Value(":0") : Value(":"); }

// The minutes always get their leading "0", also from 10 minutes on.
Value Clock(Inst& self) {
    Value secs = self[v::secs], msecs = self[v::msecs];
    return Value("0") + b::string(self[v::mins]) + Separator(secs) + b::string(secs) + Separator(msecs) +
           b::string(msecs);
}

// One text and its key glyph, centred together on xc: the text's centre, then the glyph 12 pixels
// past the text's right edge. The glyph stands from there, a pad's as well as a key cap: a pad's
// drawn about that point covered the end of the text.
Value LineCentre(const Value& xc, const Value& glyphWidth) { return xc - (12 + glyphWidth) / 2; }

// The start prompt of player `who` at the start line; the rows lie in the same place for every
// player, only the name and the start key's glyph are the player's.
void StartPrompt(Inst& self, const Value& who, const Value& xc, const Value& h) {
    Value yr = h * 0.58, ky = yr - 30;
    self[v::alpha] = 1;
    bool tryAgain = static_cast<bool>(self[v::tryagain]);
    if (global[g::current_gameround] == 0)
        s::draw_text_boxed_large_ext(xc, h * 0.13, 0, s::loc("scrguispcamp", "2", "first look"), Colour(3), 0, 0);
    if (global[g::sp_lives] == 1)
        s::draw_text_outline_ext_a(xc, h * 0.28, s::loc("scrguispcamp", "3", "warning! this is your last car"), 3,
                                   Colour(2), 1);
    if (tryAgain) {
        Value own = global[g::playercolour][0];
        s::draw_text_outline_ext_a(xc, h * 0.185, s::loc("scrguispcamp", "5", "Let's try again."), 3, own, 1);
        if (global[g::sp_lives] > 1)
            s::draw_text_outline_ext_a(xc, h * 0.28,
                                       s::loc("scrguispcamp", "6", "Follow the little blue arrow above you."), 2, own, 1);
    }
    Value ready = b::string(global[g::playername][who]) + " " + s::loc("scrguispcamp", "4", "ready?");
    s::draw_text_boxed_large_ext(xc, yr - 48, 0, ready, kWhite, 0, 0);

    Value press = "";
    if (!(global[g::locfile] == kJapanese)) press = s::loc("controldrawgui", "press", "press") + " ";
    Value startPad = global[g::gp_key_start1], startKey = global[g::kb_key_start1];
    Value k1 = LineCentre(xc, s::key_width(startPad, startKey, 0, 3));
    Value t1 = s::draw_text_outline_ext_a(k1, ky + 50, press, 3, kWhite, 1);
    prompts::DrawFrom(k1 + t1 / 2 + 12, ky + 84, startPad, startKey, who, 2);
    if (tryAgain) return;

    Value lookPad = global[g::gp_axis_uihor], lookKey = global[g::kb_key_uiright];
    Value k2 = LineCentre(xc, s::key_width(lookPad, lookKey, 0, 2));
    Value t2 = s::draw_text_outline_ext_a(k2, ky + 150, s::loc("controldrawgui", "lookwith", "look around with"), 2,
                                          kWhite, 1);
    prompts::DrawFrom(k2 + t2 / 2 + 12, ky + 150, lookPad, lookKey, who, 2);
    Value zoomPad = global[g::gp_key_zoom], zoomKey = global[g::kb_key_zoom];
    Value k3 = LineCentre(xc, s::key_width(zoomPad, zoomKey, 0, 2));
    Value t3 = s::draw_text_outline_ext_a(k3, ky + 220, s::loc("controldrawgui", "zoomwith", "zoom camera"), 2,
                                          kWhite, 1);
    prompts::DrawFrom(k3 + t3 / 2 + 12, ky + 220, zoomPad, zoomKey, who, 2);
}

void RaceHud(Inst& self, const Value& w) {
    b::draw_set_font(global[g::fntl][global[g::fntid]]);
    b::draw_set_colour(Colour(3));
    s::draw_text_outline_ext(w - 300, 30, Clock(self), 3, Colour(1));
    Value left = self[v::turntime];
    if (left > kLastSeconds) {
        s::draw_text_outline_ext_a(w - 300, 90, b::string(left), 3, Colour(3), 0);
    } else if (left > 0) {
        s::draw_text_outline_ext_a(w - 300, 90, b::string(left), 4, Colour(2), 0);
        Tick();
    }
}

// The countdown at the top right and, above the last five seconds, the prompt of the
// helicopter's done action with the glyphs of the devices in use.
void BuildHud(Inst& self, const Value& w, const Value& xc) {
    Value left = self[v::turntime];
    if (left > kLastSeconds) {
        s::draw_text_outline_ext_a(w - 200, 30, b::string(left), 3, Colour(3), 0);
        Value pad = global[g::gp_key_copterdone], key = global[g::kb_key_copterdone];
        Value kx = LineCentre(xc, s::key_width(pad, key, -1, 2));
        Value devices = global[g::inputdevice];
        // Low enough for a pad's glyph, which hangs from its centre, to stand inside the window.
        const bool padGlyph = devices == 0 || devices == 2;
        Value y = padGlyph ? b::max(30, prompts::PadGlyphReachAbove(devices == 0 ? 3 : 2) + 8) : Value(30);
        Value tw = s::draw_text_outline_ext_a(kx, y, s::loc("scrcopterdrawinfo", "done", "done building? hold") + " ",
                                              2, global[g::shopcol], 1);
        Value gx = kx + tw / 2 + 12;
        if (devices == 0) prompts::DrawFrom(gx, y, pad, key, -1, 3);
        else if (devices == 1) prompts::DrawFrom(gx, y, pad, key, -2, 3);
        else if (devices == 2) {
            prompts::DrawFrom(gx, y, pad, key, -1, 2);
            // The keyboard's cap 36 pixels right of and 20 below the pad glyph's centre.
            Value padCentre = gx + b::sprite_get_width(global[g::gpbtn][global[g::fntid]]) / 2;
            prompts::DrawFrom(padCentre + 36, y + 20, pad, key, -2, 2);
        }
    } else if (left > 0) {
        s::draw_text_outline_ext_a(w - 200, 30, b::string(left), 4, Colour(2), 0);
        Tick();
    }
}

}  // namespace

// Run by the game controller's interface drawing in the level's room while the campaign plays.
TSL_SCRIPT(scr_gui_sp_campaign) {
    if (b::instance_exists(o::obj_game_summary_sp) || global[g::room] == kOverworldRoom) return 0;
    Value w = b::display_get_gui_width(), h = b::display_get_gui_height();
    Value xc = w / 2;
    if (global[g::room] == global[g::gameroom]) {
        b::draw_set_colour(kWhite);
        b::draw_set_font(global[g::fnts][global[g::fntid]]);
        Value label = s::loc("scrguispcamp", "1", "level: ") + b::string(global[g::current_splevel] + 1);
        s::draw_text_outline_ext_a(50, 50, label, 1, Colour(1), 0);
    }
    if (self[v::buildchoice] > 0) s::scr_draw_build_choice_sp();
    if (self[v::buildstart] == 1 && self[v::race] == 0) s::scr_draw_build_start_sp();
    b::draw_set_alpha(1);

    for (Value i = 0; i < global[g::playercount]; ++i)
        if (global[g::racestart][i] == 1) StartPrompt(self, i, xc, h);

    bool running = global[g::pause] == 0;
    if (self[v::race] == 1 && running) RaceHud(self, w);
    if (self[v::build] == 1 && running && self[v::buildstart] == 0 && self[v::firstbuildstart] == 0)
        BuildHud(self, w, xc);
    return 0;
}
