// The particle builtins ("part_" names) and the effect builtins: each reads its arguments and calls
// one operation of the particle engine.
#include "assets/layers.h"
#include "assets/layers_builtin_args.h"
#include "assets/particles.h"
#include "core/room.h"
#include "script/builtin_table.h"

namespace {
// The id comes from argument 0. A negative, unused or destroyed id gives null, so each setter
// below tests the pointer and leaves everything unchanged for such an id, without a report.
ParticleType* T(BuiltinArgs& a) { return ParticleType_Get(a.Int(0)); }

// ---- Types ----
void F_TypeCreate(BuiltinArgs& a) { a.SetReal(ParticleType_Create()); }
// Particles of this type outlive it: with the type gone they only age and are dropped at the end
// of their life. The id becomes free, and when a later create takes it, those still alive follow
// the new type.
void F_TypeDestroy(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) ParticleType_Reset(t);
    ParticleType_Destroy(a.Int(0));
}
void F_TypeExists(BuiltinArgs& a) { a.SetBool(ParticleType_Exists(a.Int(0))); }
void F_TypeClear(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) ParticleType_Reset(t);
}
// The commas keep both assignments under the one if. Setting sprite to -1 drops an earlier sprite,
// while F_TypeSprite leaves the shape number as it was.
void F_TypeShape(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->shape = a.Int(1), t->sprite = -1;
}
void F_TypeSprite(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->sprite = a.Int(1), t->animate = a.Bool(2), t->stretch = a.Bool(3), t->randomStart = a.Bool(4);
}
// Minimum and maximum bound the size drawn at creation; a maximum not above the minimum gives the
// minimum and draws no random number. The increment is added on each step, and the size stops at
// 0.
void F_TypeSize(BuiltinArgs& a) {
    if (ParticleType* t = T(a))
        t->sizeMin = a.Float(1), t->sizeMax = a.Float(2), t->sizeIncrement = a.Float(3), t->sizeWiggle = a.Float(4);
}
void F_TypeScale(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->xscale = a.Float(1), t->yscale = a.Float(2);
}
// Life is drawn once per particle, so a change here reaches only particles made later. A particle
// dies when its age reaches its life: a life of 1 ends on the first update.
void F_TypeLife(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->lifeMin = a.Int(1), t->lifeMax = a.Int(2);
}
// A number of 0 spawns nothing, and a negative one spawns a single particle by chance: -4 gives
// one on about a quarter of the steps. A step type equal to the type's own id is reported as an
// error instead of spawning.
void F_TypeStep(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->stepNumber = a.Int(1), t->stepType = a.Int(2);
}
void F_TypeDeath(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->deathNumber = a.Int(1), t->deathType = a.Int(2);
}
// The wiggle is not added to the stored speed; it swings the distance moved over a cycle of 20
// steps. Speed 4 with wiggle 1 moves between 3 and 5 per step.
void F_TypeSpeed(BuiltinArgs& a) {
    if (ParticleType* t = T(a))
        t->speedMin = a.Float(1), t->speedMax = a.Float(2), t->speedIncrement = a.Float(3), t->speedWiggle = a.Float(4);
}
// Angles are in degrees with 90 pointing up the screen. A nonzero increment or wiggle takes the
// type off the straight path, where the sine and cosine are cached per particle.
void F_TypeDirection(BuiltinArgs& a) {
    if (ParticleType* t = T(a))
        t->directionMin = a.Float(1), t->directionMax = a.Float(2), t->directionIncrement = a.Float(3),
        t->directionWiggle = a.Float(4);
}
void F_TypeOrientation(BuiltinArgs& a) {
    if (ParticleType* t = T(a))
        t->orientationMin = a.Float(1), t->orientationMax = a.Float(2), t->orientationIncrement = a.Float(3),
        t->orientationWiggle = a.Float(4), t->orientationRelative = a.Bool(5);
}
// A nonzero amount is added to the velocity as a vector on each step, and speed and direction are
// then worked out again from the sum. Direction 270 pulls down the screen.
void F_TypeGravity(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->gravityAmount = a.Float(1), t->gravityDirection = a.Float(2);
}
// Mode 0 colours a particle at creation only, so living particles keep the colour they have.
void F_TypeColour1(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->colourMode = 0, t->colour[0] = a.Int(1);
}
void F_TypeColour2(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->colourMode = 1, t->colour[0] = a.Int(1), t->colour[1] = a.Int(2);
}
// The first half of life blends colour 0 into 1, the second half 1 into 2. At age 75 of 100 the
// particle is halfway between the second and third colours.
void F_TypeColour3(BuiltinArgs& a) {
    if (ParticleType* t = T(a))
        t->colourMode = 2, t->colour[0] = a.Int(1), t->colour[1] = a.Int(2), t->colour[2] = a.Int(3);
}
// Unlike mode 1, which blends with age, mode 5 picks one random blend of the two colours at
// creation and keeps it.
void F_TypeColourMix(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->colourMode = 5, t->colour[0] = a.Int(1), t->colour[1] = a.Int(2);
}
// Arguments 1 to 6 fill three minimum and maximum pairs, one per channel: red, green, blue in mode
// 3, hue, saturation, value in mode 4. Each channel is drawn from its own pair at creation.
void SixColourParameters(BuiltinArgs& a, int mode) {
    ParticleType* t = T(a);
    if (!t) return;
    t->colourMode = mode;
    for (int i = 0; i < 6; ++i) t->colour[i] = a.Int(i + 1);
}
void F_TypeColourRGB(BuiltinArgs& a) { SixColourParameters(a, 3); }
void F_TypeColourHSV(BuiltinArgs& a) { SixColourParameters(a, 4); }
void F_TypeAlpha1(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->alpha1 = t->alpha2 = t->alpha3 = a.Float(1);
}
// The step blends through three alphas, so the middle one is set to the average to make a straight
// fade. From 1 to 0 the middle is 0.5, and a quarter through life the alpha is 0.75.
void F_TypeAlpha2(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->alpha1 = a.Float(1), t->alpha2 = (a.Float(1) + a.Float(2)) / 2, t->alpha3 = a.Float(2);
}
void F_TypeAlpha3(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->alpha1 = a.Float(1), t->alpha2 = a.Float(2), t->alpha3 = a.Float(3);
}
void F_TypeBlend(BuiltinArgs& a) {
    if (ParticleType* t = T(a)) t->additive = a.Bool(1);
}

// ---- Systems ----
ParticleSystem* S(BuiltinArgs& a) { return ParticleSystem_Get(a.Int(0)); }

// Null when no room is running. Creating on a null layer then returns -1, and moving a system to
// one does nothing.
CLayer* LayerOf(const RValue& v) {
    CRoom* room = Run_Room;
    if (!room) return nullptr;
    return Layer_FromArg(room, &v, 0);
}

void F_SystemCreate(BuiltinArgs& a) { a.SetReal(ParticleSystem_Create()); }
// The second argument is optional, hence the Has test before it is read. Left out, it counts as
// false, and the system is destroyed at the end of the room.
void F_SystemCreateLayer(BuiltinArgs& a) {
    a.SetReal(ParticleSystem_CreateOnLayer(LayerOf(a.Value(0)), a.Has(1) && a.Bool(1)));
}
// This only queues the system, so it still exists, and can be used, until the queue is worked off.
// Destroying it twice queues it once.
void F_SystemDestroy(BuiltinArgs& a) { ParticleSystem_Destroy(a.Int(0)); }
void F_SystemExists(BuiltinArgs& a) { a.SetBool(ParticleSystem_Exists(a.Int(0))); }
// More than the particles go: emitters are freed, and depth, position, draw order and the
// automatic flags return to their defaults. With g_Version2 the system also leaves its layer.
void F_SystemClear(BuiltinArgs& a) { ParticleSystem_Clear(a.Int(0)); }
void F_SystemDrawOrder(BuiltinArgs& a) {
    if (ParticleSystem* s = S(a)) s->oldestFirst = a.Bool(1);
}
// With g_Version2 the move to a layer at the new depth is queued, so part_system_get_layer gives
// the old layer until the queue is applied.
void F_SystemDepth(BuiltinArgs& a) { ParticleSystem_SetDepth(a.Int(0), a.Float(1)); }
void F_SystemPosition(BuiltinArgs& a) {
    if (ParticleSystem* s = S(a)) s->x = a.Float(1), s->y = a.Float(2);
}
void F_SystemAutoUpdate(BuiltinArgs& a) {
    if (ParticleSystem* s = S(a)) s->automaticUpdate = a.Bool(1);
}
void F_SystemAutoDraw(BuiltinArgs& a) {
    if (ParticleSystem* s = S(a)) s->automaticDraw = a.Bool(1);
}
// Runs a full step whatever the automatic flag says; a system that is also updated automatically
// advances once more for each call.
void F_SystemUpdate(BuiltinArgs& a) { ParticleSystem_Update(a.Int(0)); }
void F_SystemDrawit(BuiltinArgs& a) { ParticleSystem_Draw(a.Int(0)); }
void F_SystemGetLayer(BuiltinArgs& a) { a.SetReal(ParticleSystem_GetLayer(a.Int(0))); }
void F_SystemLayer(BuiltinArgs& a) { ParticleSystem_SetLayer(a.Int(0), LayerOf(a.Value(1))); }

// ---- Particles and emitters ----
void F_ParticlesCreate(BuiltinArgs& a) { Particles_Create(a.Int(0), a.Float(1), a.Float(2), a.Int(3), a.Int(4)); }
// The colour is written over the new particles after they are made. Types in colour modes 1 and 2
// replace it on the next step, since they work the colour out from age.
void F_ParticlesCreateColour(BuiltinArgs& a) {
    Particles_CreateColour(a.Int(0), a.Float(1), a.Float(2), a.Int(3), a.UInt(4), a.Int(5));
}
// Emitters stay, streams included, unlike with part_system_clear.
void F_ParticlesClear(BuiltinArgs& a) { Particles_Clear(a.Int(0)); }
void F_ParticlesCount(BuiltinArgs& a) { a.SetReal(Particles_Count(a.Int(0))); }
void F_EmitterCreate(BuiltinArgs& a) { a.SetReal(ParticleEmitter_Create(a.Int(0))); }
// The slot is only marked free, so the numbers of the system's other emitters stay valid; the next
// create takes the lowest free slot.
void F_EmitterDestroy(BuiltinArgs& a) { ParticleEmitter_Destroy(a.Int(0), a.Int(1)); }
void F_EmitterDestroyAll(BuiltinArgs& a) { ParticleEmitter_DestroyAll(a.Int(0)); }
void F_EmitterExists(BuiltinArgs& a) { a.SetBool(ParticleEmitter_Exists(a.Int(0), a.Int(1))); }
void F_EmitterClear(BuiltinArgs& a) { ParticleEmitter_Clear(a.Int(0), a.Int(1)); }
// The bounds come as xmin, xmax, ymin, ymax, not as two corner points.
void F_EmitterRegion(BuiltinArgs& a) {
    ParticleEmitter_Region(a.Int(0), a.Int(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Int(6), a.Int(7));
}
void F_EmitterBurst(BuiltinArgs& a) { ParticleEmitter_Burst(a.Int(0), a.Int(1), a.Int(2), a.Int(3)); }
// Stored in the emitter and repeated at the end of each update, after the move, so streamed
// particles first move on the following step. A number of 0 stops the stream.
void F_EmitterStream(BuiltinArgs& a) { ParticleEmitter_Stream(a.Int(0), a.Int(1), a.Int(2), a.Int(3)); }

// ---- Effects ----
void F_EffectAbove(BuiltinArgs& a) { Effect_Create(true, a.Int(0), a.Float(1), a.Float(2), a.Int(3), a.UInt(4)); }
void F_EffectBelow(BuiltinArgs& a) { Effect_Create(false, a.Int(0), a.Float(1), a.Float(2), a.Int(3), a.UInt(4)); }
void F_EffectClear(BuiltinArgs&) { Effect_ClearAll(); }

// Each row gives the script name, the argument count, one letter per argument and the handler. The
// letters must agree with what the handler reads, and both spellings of colour share one handler.
const BuiltinRow kTypeRows[] = {
    BUILTIN_ROW("part_type_create", 0, "", F_TypeCreate),
    BUILTIN_ROW("part_type_destroy", 1, "i", F_TypeDestroy),
    BUILTIN_ROW("part_type_exists", 1, "i", F_TypeExists),
    BUILTIN_ROW("part_type_clear", 1, "i", F_TypeClear),
    BUILTIN_ROW("part_type_shape", 2, "ii", F_TypeShape),
    BUILTIN_ROW("part_type_sprite", 5, "iibbb", F_TypeSprite),
    BUILTIN_ROW("part_type_size", 5, "iffff", F_TypeSize),
    BUILTIN_ROW("part_type_scale", 3, "iff", F_TypeScale),
    BUILTIN_ROW("part_type_life", 3, "iii", F_TypeLife),
    BUILTIN_ROW("part_type_step", 3, "iii", F_TypeStep),
    BUILTIN_ROW("part_type_death", 3, "iii", F_TypeDeath),
    BUILTIN_ROW("part_type_speed", 5, "iffff", F_TypeSpeed),
    BUILTIN_ROW("part_type_direction", 5, "iffff", F_TypeDirection),
    BUILTIN_ROW("part_type_orientation", 6, "iffffb", F_TypeOrientation),
    BUILTIN_ROW("part_type_gravity", 3, "iff", F_TypeGravity),
    BUILTIN_ROW("part_type_colour1", 2, "ii", F_TypeColour1),
    BUILTIN_ROW("part_type_color1", 2, "ii", F_TypeColour1),
    BUILTIN_ROW("part_type_colour2", 3, "iii", F_TypeColour2),
    BUILTIN_ROW("part_type_color2", 3, "iii", F_TypeColour2),
    BUILTIN_ROW("part_type_colour3", 4, "iiii", F_TypeColour3),
    BUILTIN_ROW("part_type_color3", 4, "iiii", F_TypeColour3),
    BUILTIN_ROW("part_type_colour", 4, "iiii", F_TypeColour3),
    BUILTIN_ROW("part_type_color", 4, "iiii", F_TypeColour3),
    BUILTIN_ROW("part_type_colour_mix", 3, "iii", F_TypeColourMix),
    BUILTIN_ROW("part_type_color_mix", 3, "iii", F_TypeColourMix),
    BUILTIN_ROW("part_type_colour_rgb", 7, "iiiiiii", F_TypeColourRGB),
    BUILTIN_ROW("part_type_color_rgb", 7, "iiiiiii", F_TypeColourRGB),
    BUILTIN_ROW("part_type_colour_hsv", 7, "iiiiiii", F_TypeColourHSV),
    BUILTIN_ROW("part_type_color_hsv", 7, "iiiiiii", F_TypeColourHSV),
    BUILTIN_ROW("part_type_alpha1", 2, "if", F_TypeAlpha1),
    BUILTIN_ROW("part_type_alpha2", 3, "iff", F_TypeAlpha2),
    BUILTIN_ROW("part_type_alpha3", 4, "ifff", F_TypeAlpha3),
    BUILTIN_ROW("part_type_alpha", 4, "ifff", F_TypeAlpha3),
    BUILTIN_ROW("part_type_blend", 2, "ib", F_TypeBlend),
};

const BuiltinRow kSystemRows1[] = {
    BUILTIN_ROW("part_system_create", 0, "", F_SystemCreate),
};
// The bar in the letters marks where the optional arguments begin; the count of 2 includes them.
const BuiltinRow kSystemLayerCreate[] = {
    BUILTIN_ROW("part_system_create_layer", 2, "v|b", F_SystemCreateLayer),
};
const BuiltinRow kSystemRows2[] = {
    BUILTIN_ROW("part_system_destroy", 1, "i", F_SystemDestroy),
    BUILTIN_ROW("part_system_exists", 1, "i", F_SystemExists),
    BUILTIN_ROW("part_system_clear", 1, "i", F_SystemClear),
    BUILTIN_ROW("part_system_draw_order", 2, "ib", F_SystemDrawOrder),
    BUILTIN_ROW("part_system_depth", 2, "if", F_SystemDepth),
    BUILTIN_ROW("part_system_position", 3, "iff", F_SystemPosition),
    BUILTIN_ROW("part_system_automatic_update", 2, "ib", F_SystemAutoUpdate),
    BUILTIN_ROW("part_system_automatic_draw", 2, "ib", F_SystemAutoDraw),
    BUILTIN_ROW("part_system_update", 1, "i", F_SystemUpdate),
    BUILTIN_ROW("part_system_drawit", 1, "i", F_SystemDrawit),
};
const BuiltinRow kSystemLayerRows[] = {
    BUILTIN_ROW("part_system_get_layer", 1, "i", F_SystemGetLayer),
    BUILTIN_ROW("part_system_layer", 2, "iv", F_SystemLayer),
};

const BuiltinRow kParticleRows[] = {
    BUILTIN_ROW("part_particles_create", 5, "iffii", F_ParticlesCreate),
    BUILTIN_ROW("part_particles_create_colour", 6, "iffiui", F_ParticlesCreateColour),
    BUILTIN_ROW("part_particles_create_color", 6, "iffiui", F_ParticlesCreateColour),
    BUILTIN_ROW("part_particles_clear", 1, "i", F_ParticlesClear),
    BUILTIN_ROW("part_particles_count", 1, "i", F_ParticlesCount),
    BUILTIN_ROW("part_emitter_create", 1, "i", F_EmitterCreate),
    BUILTIN_ROW("part_emitter_destroy", 2, "ii", F_EmitterDestroy),
    BUILTIN_ROW("part_emitter_destroy_all", 1, "i", F_EmitterDestroyAll),
    BUILTIN_ROW("part_emitter_exists", 2, "ii", F_EmitterExists),
    BUILTIN_ROW("part_emitter_clear", 2, "ii", F_EmitterClear),
    BUILTIN_ROW("part_emitter_region", 8, "iiffffii", F_EmitterRegion),
    BUILTIN_ROW("part_emitter_burst", 4, "iiii", F_EmitterBurst),
    BUILTIN_ROW("part_emitter_stream", 4, "iiii", F_EmitterStream),
    BUILTIN_ROW("effect_create_above", 5, "iffiu", F_EffectAbove),
    BUILTIN_ROW("effect_create_below", 5, "iffiu", F_EffectBelow),
    BUILTIN_ROW("effect_clear", 0, "", F_EffectClear),
};
}  // namespace

// g_Version2 must have its final value before this runs, as it decides here whether the layer rows
// are registered.
void InitParticleFunctions() {
    Builtin_RegisterTable(kTypeRows);
    Builtin_RegisterTable(kSystemRows1);
    // The layer forms exist only in games whose rooms have layers.
    if (g_Version2) Builtin_RegisterTable(kSystemLayerCreate);
    Builtin_RegisterTable(kSystemRows2);
    if (g_Version2) Builtin_RegisterTable(kSystemLayerRows);
    Builtin_RegisterTable(kParticleRows);
}
