// The drawing, effect and particle actions: they draw into the current target through the sprite,
// background, text and shape routines, and drive one particle system of their own through 16
// numbered type slots and 16 emitter slots that outlive rooms.
#include <cmath>
#include <cstdio>
#include <string>

#include "assets/background.h"
#include "assets/particles.h"
#include "assets/sprite.h"
#include "assets/text_draw.h"
#include "input/highscore.h"
#include "core/room.h"
#include "core/runtime_error.h"
#include "core/text_utils.h"
#include "graphics/draw_state.h"
#include "library/action_builtins.h"
#include "script/builtin_table.h"
#include "script/builtin_variables.h"
#include "script/builtins.h"
#include "script/instance.h"

namespace {

// Valid slot numbers run from 0 to 15; SlotOk turns away the rest before they can index the
// tables.
constexpr int kSlots = 16;

// The ids the particle actions share, with -1 meaning "none" throughout. Only the system field
// gets that value on its own. The two arrays start as zeros in static storage, and 0 reads as a
// filled slot, so ActionParticles_Reset has to run before the first particle action.
struct ActionParticleSlots {
    int system = -1;
    int types[kSlots];
    int emitters[kSlots];
};
ActionParticleSlots g_slots;

// One global flag decides this for whichever action is running, so it must be set before the
// handler reads its positions.
bool Relative() { return g_GameValues.relative; }
// Adds the calling instance's position only when the relative flag is set and there is an
// instance; otherwise the argument is an absolute position. With self->x at 100, an argument of 10
// gives 110 in relative mode and 10 without it. Handlers that take two corners pass both through
// here, so the whole shape moves and keeps its size.
float RelX(BuiltinArgs& a, int n) { return Relative() && a.self ? a.Float(n) + a.self->x : a.Float(n); }
float RelY(BuiltinArgs& a, int n) { return Relative() && a.self ? a.Float(n) + a.self->y : a.Float(n); }

// ---- Drawing ----

void F_DrawSprite(BuiltinArgs& a) {
    CSprite* s = Sprite_Get(a.Int(0));
    if (!s) {
        RuntimeError_Report("Trying to draw a non-existing sprite.", false);
        return;
    }
    int frame = a.Int(3);
    // A negative frame means "the instance's current one", with the fraction of image_index cut
    // off: 2.7 draws frame 2. Without an instance it falls back to frame 0.
    if (frame < 0) frame = a.self ? (int)a.self->image_index : 0;
    s->Draw((float)frame, RelX(a, 1), RelY(a, 2), 1, 1, 0, 0xFFFFFF, 1);
}
void F_DrawBackground(BuiltinArgs& a) {
    CBackground* b = Background_Get(a.Int(0));
    if (!b) {
        RuntimeError_Report("Trying to draw a non-existing background.", false);
        return;
    }
    bool tiled = a.Int(3) > 0;
    // The room's size is handed over as the area to tile; with no current room it is 0 by 0.
    float w = Run_Room ? (float)Run_Room->width : 0, h = Run_Room ? (float)Run_Room->height : 0;
    b->DrawTiled(RelX(a, 1), RelY(a, 2), 1, 1, tiled, tiled, 0, 0, w, h, 0xFFFFFF, 1);
}
void F_DrawText(BuiltinArgs& a) { Text_Draw(RelX(a, 1), RelY(a, 2), Action_ValueText(a.Value(0), true).c_str(), -1, -1); }
void F_DrawTextTransformed(BuiltinArgs& a) {
    Text_DrawTransformed(RelX(a, 1), RelY(a, 2), Action_ValueText(a.Value(0), true).c_str(), -1, -1, a.Float(3), a.Float(4),
                         a.Float(5));
}
// Unlike F_DrawText, this leaves "#" as it is, so a variable's text is shown unchanged.
void F_DrawVariable(BuiltinArgs& a) { Text_Draw(RelX(a, 1), RelY(a, 2), Action_ValueText(a.Value(0), false).c_str(), -1, -1); }
// Shared by score and lives. Here the position comes first and the caption third, the reverse of
// the text actions. The number is appended straight after the caption with no separator, so
// "Score: " and 50 give "Score: 50".
void DrawCounter(BuiltinArgs& a, int value) {
    std::string caption = Action_ValueText(a.Value(2), true);
    caption += std::to_string(value);
    Text_Draw(RelX(a, 0), RelY(a, 1), caption.c_str(), -1, -1);
}
void F_DrawScore(BuiltinArgs& a) { DrawCounter(a, g_GameValues.score); }
void F_DrawLife(BuiltinArgs& a) { DrawCounter(a, g_GameValues.lives); }
void F_DrawLifeImages(BuiltinArgs& a) {
    CSprite* s = Sprite_Get(a.Int(2));
    // A missing sprite is skipped silently here, while F_DrawSprite reports it.
    if (!s) return;
    float x = RelX(a, 0), y = RelY(a, 1);
    // Copies sit side by side, one sprite width apart: 3 lives at x 10 with a 32-pixel sprite land
    // at 10, 42 and 74. Zero or negative lives draw nothing.
    for (int i = 0; i < g_GameValues.lives; ++i) s->Draw(0, x + (float)(i * s->width), y, 1, 1, 0, 0xFFFFFF, 1);
}

// The runtime's colour constants, red in the low byte.
constexpr uint32_t c_black = 0, c_gray = 8421504, c_silver = 12632256, c_white = 16777215, c_maroon = 128,
                   c_green = 32768, c_olive = 32896, c_navy = 8388608, c_purple = 8388736, c_teal = 8421376,
                   c_red = 255, c_lime = 65280, c_yellow = 65535, c_blue = 16711680, c_fuchsia = 16711935,
                   c_aqua = 16776960;
// The order is part of the actions' interface: BackColour and BarColours index it by option
// number, so moving an entry changes the colour existing calls get.
constexpr uint32_t kColourOrder[16] = {c_black, c_gray,  c_silver, c_white, c_maroon, c_green, c_olive,   c_navy,
                                       c_purple, c_teal, c_red,    c_lime,  c_yellow, c_blue,  c_fuchsia, c_aqua};

// Options are 1-based here: 1 is black, 11 is red and 16 is aqua. Option 0 also returns black, but
// F_DrawHealth then passes false for the background flag.
uint32_t BackColour(int option) { return option >= 1 && option <= 16 ? kColourOrder[option - 1] : c_black; }

// Fills the three bar colours. Options 0 and 1 are the two blends; from 2 on a single colour fills
// all three entries.
void BarColours(int option, uint32_t out[3]) {
    if (option == 0) {
        out[0] = c_red, out[1] = c_yellow, out[2] = c_lime;
    } else if (option == 1) {
        out[0] = c_black, out[1] = c_gray, out[2] = c_white;
    } else {
        // The two blends shift the table by 2, not by 1 as in BackColour: red is option 12 here
        // (index 10) but 11 there. Anything outside 2 to 17 becomes black.
        uint32_t c = option >= 2 && option <= 17 ? kColourOrder[option - 2] : c_black;
        out[0] = out[1] = out[2] = c;
    }
}

void F_DrawHealth(BuiltinArgs& a) {
    double health = g_GameValues.health;
    // Only the local copy is limited to 0 to 100; a health of 130 draws a full bar while the
    // game's own value stays 130.
    health = health < 0 ? 0 : health > 100 ? 100 : health;
    uint32_t bar[3];
    BarColours(a.Int(5), bar);
    Draw_Healthbar(RelX(a, 0), RelY(a, 1), RelX(a, 2), RelY(a, 3), (float)health, BackColour(a.Int(4)), bar[0], bar[1],
                   bar[2], 0, a.Int(4) != 0, true);
}
void F_DrawRectangle(BuiltinArgs& a) { Draw_Rectangle(RelX(a, 0), RelY(a, 1), RelX(a, 2), RelY(a, 3), a.Int(4) > 0); }
void F_DrawGradientHor(BuiltinArgs& a) {
    uint32_t c1 = (uint32_t)a.Int(4), c2 = (uint32_t)a.Int(5);
    // The colours go round the corners, so c1 in first and fourth place keeps the left side one
    // colour and c2 the right. F_DrawGradientVert pairs first with second instead, which makes the
    // change run top to bottom.
    Draw_RectangleColour(RelX(a, 0), RelY(a, 1), RelX(a, 2), RelY(a, 3), c1, c2, c2, c1, false);
}
void F_DrawGradientVert(BuiltinArgs& a) {
    uint32_t c1 = (uint32_t)a.Int(4), c2 = (uint32_t)a.Int(5);
    Draw_RectangleColour(RelX(a, 0), RelY(a, 1), RelX(a, 2), RelY(a, 3), c1, c1, c2, c2, false);
}
void F_DrawEllipse(BuiltinArgs& a) { Draw_Ellipse(RelX(a, 0), RelY(a, 1), RelX(a, 2), RelY(a, 3), a.Bool(4)); }
void F_DrawEllipseGradient(BuiltinArgs& a) {
    Draw_EllipseColour(RelX(a, 0), RelY(a, 1), RelX(a, 2), RelY(a, 3), (uint32_t)a.Int(4), (uint32_t)a.Int(5), false);
}
void F_DrawLine(BuiltinArgs& a) { Draw_Line(RelX(a, 0), RelY(a, 1), RelX(a, 2), RelY(a, 3)); }
void F_DrawArrow(BuiltinArgs& a) { Draw_Arrow(RelX(a, 0), RelY(a, 1), RelX(a, 2), RelY(a, 3), a.Float(4)); }
void F_Colour(BuiltinArgs& a) { Draw_SetColour((uint32_t)a.Int(0)); }
void F_Font(BuiltinArgs& a) {
    Text_SetFont(a.Int(0));
    Text_SetHAlign(a.Int(1));
}
void F_HighscoreShow(BuiltinArgs&) {
    // The table is a 200 by 200 box around the room's centre: a 640 by 480 room gives 220, 140 to
    // 420, 340. The call's arguments are not read.
    int w = Run_Room ? Run_Room->width : 0, h = Run_Room ? Run_Room->height : 0;
    HighScore_Draw(w / 2 - 100, h / 2 - 100, w / 2 + 100, h / 2 + 100);
}
void F_Effect(BuiltinArgs& a) {
    // The last argument is passed on negated, so a true flag reaches Effect_Create as false.
    Effect_Create(!a.Bool(5), a.Int(0), RelX(a, 1), RelY(a, 2), a.Int(3), (uint32_t)a.Int(4));
}

// ---- Particles ----

bool SlotOk(int slot) { return slot >= 0 && slot < kSlots; }

// Makes the system on demand, so type and emitter actions work without action_partsyst_create
// having run first.
void EnsureSystem() {
    if (g_slots.system == -1) g_slots.system = ParticleSystem_Create();
}

// The type of a slot, made on first use; null for a slot outside the table.
ParticleType* EnsureType(int slot) {
    // This comes before the slot check, so even a call with a bad slot number leaves a system
    // behind.
    EnsureSystem();
    if (!SlotOk(slot)) return nullptr;
    if (g_slots.types[slot] == -1) g_slots.types[slot] = ParticleType_Create();
    return ParticleType_Get(g_slots.types[slot]);
}

// Looks up without creating: an empty slot and a slot outside the table both give -1.
int TypeOfSlot(int slot) { return SlotOk(slot) ? g_slots.types[slot] : -1; }

// Reuses a system that already exists instead of making a second one. EnsureSystem must come first
// so that the clear and the depth get a real id. All slots end up empty: types are made again on
// next use, but emitters need action_partemit_create before they can burst or stream.
void F_PartsystCreate(BuiltinArgs& a) {
    EnsureSystem();
    ParticleSystem_Clear(g_slots.system);
    ParticleSystem_SetDepth(g_slots.system, a.Float(0));
    for (int i = 0; i < kSlots; ++i) g_slots.types[i] = g_slots.emitters[i] = -1;
}
// The type and emitter slots stay: types are global, and emitters are looked up in the next system.
void F_PartsystDestroy(BuiltinArgs&) {
    if (g_slots.system == -1) return;
    ParticleSystem_Destroy(g_slots.system);
    g_slots.system = -1;
}
void F_PartsystClear(BuiltinArgs&) {
    // With no system there is nothing to empty, so none is created just for this.
    if (g_slots.system != -1) Particles_Clear(g_slots.system);
}
void F_ParttypeCreate(BuiltinArgs& a) {
    ParticleType* t = EnsureType(a.Int(0));
    if (!t) return;
    // Only shape, sprite and size fields are written. On a slot already in use, colour, life,
    // speed and gravity keep their earlier settings.
    t->shape = a.Int(1);
    t->sprite = a.Int(2), t->animate = true, t->stretch = false, t->randomStart = false;
    t->sizeMin = a.Float(3), t->sizeMax = a.Float(4), t->sizeIncrement = a.Float(5), t->sizeWiggle = 0;
}
void F_ParttypeCreateOld(BuiltinArgs& a) {
    ParticleType* t = EnsureType(a.Int(0));
    if (!t) return;
    // This form has no sprite argument, so -1 removes one left by an earlier F_ParttypeCreate on
    // the same slot.
    t->shape = a.Int(1), t->sprite = -1;
    t->sizeMin = a.Float(2), t->sizeMax = a.Float(3), t->sizeIncrement = 0, t->sizeWiggle = 0;
    t->colourMode = 1, t->colour[0] = a.Int(4), t->colour[1] = a.Int(5);
}
void F_ParttypeColour(BuiltinArgs& a) {
    ParticleType* t = EnsureType(a.Int(0));
    if (!t) return;
    t->colourMode = a.Int(1) != 0 ? 1 : 5;
    t->colour[0] = a.Int(2), t->colour[1] = a.Int(3);
    float start = a.Float(4), end = a.Float(5);
    // The middle alpha is the average of both ends, giving an even fade: 1 to 0 passes through
    // 0.5.
    t->alpha1 = start, t->alpha2 = (start + end) / 2, t->alpha3 = end;
}
void F_ParttypeLife(BuiltinArgs& a) {
    if (ParticleType* t = EnsureType(a.Int(0))) t->lifeMin = a.Int(1), t->lifeMax = a.Int(2);
}
void F_ParttypeSpeed(BuiltinArgs& a) {
    ParticleType* t = EnsureType(a.Int(0));
    if (!t) return;
    // The last argument is a slowdown, so its sign is flipped: 0.1 becomes a speed increment of
    // -0.1.
    t->speedMin = a.Float(1), t->speedMax = a.Float(2), t->speedIncrement = -a.Float(5), t->speedWiggle = 0;
    t->directionMin = a.Float(3), t->directionMax = a.Float(4), t->directionIncrement = 0, t->directionWiggle = 0;
}
void F_ParttypeGravity(BuiltinArgs& a) {
    if (ParticleType* t = EnsureType(a.Int(0))) t->gravityAmount = a.Float(1), t->gravityDirection = a.Float(2);
}
void F_ParttypeSecondary(BuiltinArgs& a) {
    ParticleType* t = EnsureType(a.Int(0));
    if (!t) return;
    // The ids are copied now, not looked up later, so the secondary types must already have been
    // made. An empty slot stores -1, and filling that slot afterwards does not update this type. A
    // type may name its own slot, since EnsureType has just filled it.
    t->stepType = TypeOfSlot(a.Int(1)), t->stepNumber = a.Int(2);
    t->deathType = TypeOfSlot(a.Int(3)), t->deathNumber = a.Int(4);
}
void F_PartemitCreate(BuiltinArgs& a) {
    EnsureSystem();
    int slot = a.Int(0);
    if (!SlotOk(slot)) return;
    // A second call on a filled slot keeps the emitter and only sets its region again. The
    // region's coordinates are taken as given, without the relative offset.
    if (g_slots.emitters[slot] == -1) g_slots.emitters[slot] = ParticleEmitter_Create(g_slots.system);
    ParticleEmitter_Region(g_slots.system, g_slots.emitters[slot], a.Float(2), a.Float(3), a.Float(4), a.Float(5),
                           a.Int(1), 0);
}
void F_PartemitDestroy(BuiltinArgs& a) {
    EnsureSystem();
    int slot = a.Int(0);
    // Destroying an empty slot is a silent no-op, whereas Emit reports an error for one.
    if (!SlotOk(slot) || g_slots.emitters[slot] == -1) return;
    ParticleEmitter_Destroy(g_slots.system, g_slots.emitters[slot]);
    g_slots.emitters[slot] = -1;
}
// Common path for burst and stream, which differ only in the final call. The emitter must exist
// already, but the type is not checked: an empty type slot is passed on as -1.
void Emit(BuiltinArgs& a, bool stream) {
    EnsureSystem();
    int slot = a.Int(0);
    if (!SlotOk(slot) || g_slots.emitters[slot] == -1) {
        RuntimeError_Report("The particle emitter must first be created.", false);
        return;
    }
    int type = TypeOfSlot(a.Int(1));
    if (stream) ParticleEmitter_Stream(g_slots.system, g_slots.emitters[slot], type, a.Int(2));
    else ParticleEmitter_Burst(g_slots.system, g_slots.emitters[slot], type, a.Int(2));
}
void F_PartemitBurst(BuiltinArgs& a) { Emit(a, false); }
void F_PartemitStream(BuiltinArgs& a) { Emit(a, true); }

}  // namespace

// Only forgets the ids; it destroys neither the system nor its types and emitters.
void ActionParticles_Reset() {
    g_slots.system = -1;
    for (int i = 0; i < kSlots; ++i) g_slots.types[i] = g_slots.emitters[i] = -1;
}

// The id can change: after a destroy, the next action that needs a system makes a new one. Ask
// again rather than keep the result.
int ActionParticles_System() { return g_slots.system; }

void Action_RegisterDrawFunctions() {
    // Each row gives the script name, argument count, one letter per argument and the handler. The
    // letters follow the accessors the handlers use: i for Int, f for Float, b for Bool, v for
    // Value, so change both together. The "color" and "colour" spellings share one handler.
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("action_draw_sprite", 4, "iffi", F_DrawSprite),
        BUILTIN_ROW("action_draw_background", 4, "iffi", F_DrawBackground),
        BUILTIN_ROW("action_draw_text", 3, "vff", F_DrawText),
        BUILTIN_ROW("action_draw_text_transformed", 6, "vfffff", F_DrawTextTransformed),
        BUILTIN_ROW("action_draw_variable", 3, "vff", F_DrawVariable),
        BUILTIN_ROW("action_draw_score", 3, "ffv", F_DrawScore),
        BUILTIN_ROW("action_draw_life", 3, "ffv", F_DrawLife),
        BUILTIN_ROW("action_draw_life_images", 3, "ffi", F_DrawLifeImages),
        BUILTIN_ROW("action_draw_health", 6, "ffffii", F_DrawHealth),
        BUILTIN_ROW("action_draw_rectangle", 5, "ffffi", F_DrawRectangle),
        BUILTIN_ROW("action_draw_gradient_hor", 6, "ffffii", F_DrawGradientHor),
        BUILTIN_ROW("action_draw_gradient_vert", 6, "ffffii", F_DrawGradientVert),
        BUILTIN_ROW("action_draw_ellipse", 5, "ffffb", F_DrawEllipse),
        BUILTIN_ROW("action_draw_ellipse_gradient", 6, "ffffii", F_DrawEllipseGradient),
        BUILTIN_ROW("action_draw_line", 4, "ffff", F_DrawLine),
        BUILTIN_ROW("action_draw_arrow", 5, "fffff", F_DrawArrow),
        BUILTIN_ROW("action_color", 1, "i", F_Colour),
        BUILTIN_ROW("action_colour", 1, "i", F_Colour),
        BUILTIN_ROW("action_font", 2, "ii", F_Font),
        BUILTIN_ROW("action_highscore_show", 11, "", F_HighscoreShow),
        BUILTIN_ROW("action_effect", 6, "iffiib", F_Effect),
        BUILTIN_ROW("action_partsyst_create", 1, "f", F_PartsystCreate),
        BUILTIN_ROW("action_partsyst_destroy", 0, "", F_PartsystDestroy),
        BUILTIN_ROW("action_partsyst_clear", 0, "", F_PartsystClear),
        BUILTIN_ROW("action_parttype_create", 6, "iiifff", F_ParttypeCreate),
        BUILTIN_ROW("action_parttype_create_old", 6, "iiffii", F_ParttypeCreateOld),
        BUILTIN_ROW("action_parttype_color", 6, "iiiiff", F_ParttypeColour),
        BUILTIN_ROW("action_parttype_colour", 6, "iiiiff", F_ParttypeColour),
        BUILTIN_ROW("action_parttype_life", 3, "iii", F_ParttypeLife),
        BUILTIN_ROW("action_parttype_speed", 6, "ifffff", F_ParttypeSpeed),
        BUILTIN_ROW("action_parttype_gravity", 3, "iff", F_ParttypeGravity),
        BUILTIN_ROW("action_parttype_secondary", 5, "iiiii", F_ParttypeSecondary),
        BUILTIN_ROW("action_partemit_create", 6, "iiffff", F_PartemitCreate),
        BUILTIN_ROW("action_partemit_destroy", 1, "i", F_PartemitDestroy),
        BUILTIN_ROW("action_partemit_burst", 3, "iii", F_PartemitBurst),
        BUILTIN_ROW("action_partemit_stream", 3, "iii", F_PartemitStream),
    };
    Builtin_RegisterTable(kRows);
}
