// The prompt strip above a player's HUD panel: the glyph of the key the player has to use, on the
// player's own device, and a short action word, for the part in hand, the inventory or the shop.
#include "build/placer_tables.h"
#include "controls/prompts.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kConsole = 21;
constexpr double kWhite = 16777215;
constexpr double kIconStep = 68;
constexpr double kNoteRise = 108;   // the crate's note, a line over the strip

// A strip drawn from left to right at one height; each element starts where the last one ended.
class Strip {
public:
    Strip(const Value& x, const Value& y) : cx_(x + 12), y_(y - 22) {}

    // Every prompt stands from where the strip has come to, a pad's glyph as well as a key cap.
    void Glyph(const Value& pad, const Value& key) { cx_ += prompts::DrawFrom(cx_, y_, pad, key, self[v::playernr], 2); }
    void Text(const Value& text) { cx_ += s::draw_text_outline_ext_a(cx_, y_, text, 2, kWhite, -1); }
    void Gap(double n) { cx_ += n; }
    // The icon's left edge stands where the strip has come to (it hangs from its centre, which put
    // half of it over the glyph before it); what follows starts 68 pixels on.
    void Icon(int frame) {
        Value icon = global[g::spcico][global[g::fntid]];
        b::draw_sprite_ext(icon, frame, cx_ + b::sprite_get_xoffset(icon), y_, 1, 1, 0, kWhite, 1);
        cx_ += kIconStep;
    }
    // The console's select prompt: a dash between the two buttons, the strip moving on by the
    // width of " + " rather than of the dash.
    void Dash() {
        s::draw_text_outline_ext_a(cx_, y_, "-", 2, kWhite, -1);
        cx_ += b::string_width(" + ");
    }

private:
    Value cx_, y_;
};

void ConfirmAndSelect(Strip& strip, const Value& word, const Value& select) {
    strip.Glyph(global[g::gp_key_confirm], global[g::kb_key_confirm]);
    strip.Text(word);
    strip.Gap(12);
    strip.Glyph(global[g::gp_axis_uihor], global[g::kb_key_uiright]);
    strip.Text(select);
}

// The help kind of the part in hand, or -1 when the catalogue gives none for it.
int HelpKind(const Value& cat, const Value& part) {
    const RValue* e = build::TableEntry(global[g::parthelptxt].Peek(), cat, part);
    if (!e) return -1;
    Value kind(*e);
    if (!build::WholeBelow(kind, 9)) return -1;
    return kind.Int();
}

void PartStrip(Strip& strip, int kind) {
    strip.Glyph(global[g::gp_key_place], global[g::kb_key_place]);
    switch (kind) {
        case 0:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7: strip.Text(self[v::helptxt][kind]); return;
        case 1:
        case 2:
        case 8: strip.Text(self[v::helptxt][0]); break;
        default: return;
    }
    strip.Gap(12);
    if (kind == 1 || kind == 2) {
        strip.Glyph(global[g::gp_key_rotate], global[g::kb_key_rotate]);
        strip.Icon(1);
        if (kind == 1) return;
    }
    strip.Glyph(global[g::gp_key_flip], global[g::kb_key_flip]);
    strip.Icon(0);
}

}  // namespace

// The part's words are kept in helptxt whether or not a strip is drawn; the others are looked up
// only for the strip that shows them, since the panels draw this every frame.
TSL_SCRIPT(scr_gui_inv_helptext) {
    self[v::helptxt][0] = s::loc("invhelptxt", "0", "place");
    self[v::helptxt][1] = self[v::helptxt][0];
    self[v::helptxt][2] = self[v::helptxt][0];
    self[v::helptxt][3] = s::loc("invhelptxt", "3", "deploy");
    self[v::helptxt][4] = s::loc("invhelptxt", "4", "drop");
    self[v::helptxt][5] = s::loc("invhelptxt", "5", "pick up");
    self[v::helptxt][6] = s::loc("invhelptxt", "6", "use");
    self[v::helptxt][7] = s::loc("invhelptxt", "7", "to saw (hold)");
    if (!Value(global[g::draw_info])) return 0;
    Value cat = self[v::cat], part = self[v::part];
    bool shop = (bool)self[v::shop];

    if (self[v::partchosen] == 0 || cat == 99) {
        if (!shop) {
            Strip strip(self[v::x], self[v::y]);
            strip.Glyph(global[g::gp_key_confirm], global[g::kb_key_confirm]);
            strip.Text(s::loc("invhelptxt", "1a", "choose"));
            strip.Gap(12);
            if (global[g::os_type] == kConsole) {
                strip.Glyph(global[g::gp_key_select_prev], global[g::kb_key_uiright]);
                strip.Dash();
                strip.Glyph(global[g::gp_key_select_next], global[g::kb_key_uiright]);
            } else {
                strip.Glyph(global[g::gp_axis_uihor], global[g::kb_key_uiright]);
            }
            strip.Text(s::loc("invhelptxt", "1b", "select"));
            return 0;
        }
        // The two modes exclude each other; each is tested on its own and starts the strip anew.
        if (self[v::buying]) {
            Strip strip(self[v::x], self[v::y]);
            ConfirmAndSelect(strip, s::loc("invhelptxt", "2a", "buy"), s::loc("invhelptxt", "1b", "select"));
        }
        if (self[v::selling]) {
            Strip strip(self[v::x], self[v::y]);
            ConfirmAndSelect(strip, s::loc("invhelptxt", "2b", "sell"), s::loc("invhelptxt", "1b", "select"));
        }
        return 0;
    }
    if (shop) return 0;
    int kind = HelpKind(cat, part);
    if (kind < 0) return 0;
    Strip strip(self[v::x], self[v::y]);
    // A part a caught crate put in the hand, which no press of the player's took, is told on a line
    // of its own over the strip: before it, the strip ran on over the next panel's.
    if (self[v::cratepart] == 1)
        s::draw_text_outline_ext_a(self[v::x] + 12, self[v::y] - 22 - kNoteRise, s::loc("invhelptxt", "crate", "from a crate:"),
                                   2, kWhite, -1);
    PartStrip(strip, kind);
    return 0;
}
