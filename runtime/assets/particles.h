// The particle engine: particle types (how particles look and move), particle systems (live
// particles with a position, a depth or room layer, automatic update and drawing), emitters, the
// per-step simulation and the drawing, and the built-in shapes. Ids are table slots; operations on
// an id that names nothing do nothing. Random numbers come from the runtime generator in a fixed
// order, so a seeded run repeats exactly.
#pragma once
#include <cstdint>

struct ParticleType {
    int32_t sprite;
    bool animate, stretch, randomStart;
    int32_t shape;
    float sizeMin, sizeMax, sizeIncrement, sizeWiggle;
    float xscale, yscale;
    int32_t lifeMin, lifeMax;
    int32_t deathType, deathNumber;
    int32_t stepType, stepNumber;
    float speedMin, speedMax, speedIncrement, speedWiggle;
    float directionMin, directionMax, directionIncrement, directionWiggle;
    float gravityAmount, gravityDirection;
    float orientationMin, orientationMax, orientationIncrement, orientationWiggle;
    bool orientationRelative;
    int32_t colourMode;   // 0 one, 1 two over life, 2 three over life, 3 RGB, 4 HSV, 5 mix
    int32_t colour[6];
    float alpha1, alpha2, alpha3;
    bool additive;
};

struct Particle {
    bool alive;
    int32_t type;
    int32_t age, life;
    float x, y;
    float speed, direction, orientation;
    uint32_t colour;
    float alpha;
    float size;
    int32_t startFrame;
    int32_t seed;
};

struct ParticleEmitter {
    bool inUse;
    int32_t streamNumber;
    float xmin, xmax, ymin, ymax;
    int32_t distribution;   // 0 linear, 1 gaussian, 2 inverse gaussian
    int32_t shape;          // 0 rectangle, 1 ellipse, 2 diamond, 3 line
    int32_t streamType;
};

struct ParticleSystem {
    int32_t capacity = 0;
    Particle* particles = nullptr;
    int32_t count = 0;
    ParticleEmitter* emitters = nullptr;
    int32_t emitterCount = 0;
    bool oldestFirst = true;
    float depth = 0, x = 0, y = 0;
    bool automaticUpdate = true, automaticDraw = true;
    int32_t elementId = -1;
    bool destroyAtRoomEnd = false;
    char* layerName = nullptr;   // remembered over a room change; owned
};

enum { PARTICLE_SHAPE_COUNT = 14 };

// ---- Types ----
int ParticleType_Create();
void ParticleType_Destroy(int id);
bool ParticleType_Exists(int id);
ParticleType* ParticleType_Get(int id);
void ParticleType_Reset(ParticleType* t);
void ParticleType_DestroyAll();
int ParticleType_CountInUse();

// ---- Systems ----
// With room layers the new system gets an element on a new layer of its own at depth 0.
int ParticleSystem_Create();
// On a layer of the current room (the element is made there); -1 when layer is null.
int ParticleSystem_CreateOnLayer(struct CLayer* layer, bool persistent);
bool ParticleSystem_Exists(int id);
ParticleSystem* ParticleSystem_Get(int id);
// Queues the system for the deferred destruction of the frame (applied by ParticleSystem_DestroyPending).
void ParticleSystem_Destroy(int id);
// Destroys the system now: clears it, removes its layer element and frees it.
void ParticleSystem_DestroyNow(int id);
void ParticleSystem_DestroyPending();
void ParticleSystem_Clear(int id);
void ParticleSystem_SetDepth(int id, float depth);
// Moves the system's element to that layer; the depth becomes the layer's.
void ParticleSystem_SetLayer(int id, struct CLayer* layer);
int ParticleSystem_GetLayer(int id);
void ParticleSystem_Update(int id);
void ParticleSystem_UpdateAll();
void ParticleSystem_Draw(int id);
void ParticleSystem_DestroyAll();
int ParticleSystem_CountInUse();
int ParticleSystem_Count();   // table size, for iteration

// ---- Particles and emitters ----
void Particles_Create(int system, float x, float y, int type, int number);
// As Particles_Create, then each new particle takes the colour.
void Particles_CreateColour(int system, float x, float y, int type, uint32_t colour, int number);
void Particles_Clear(int system);
int Particles_Count(int system);
// The new emitter's index; 0 for a system that does not exist, -1 when memory ran out.
int ParticleEmitter_Create(int system);
void ParticleEmitter_Destroy(int system, int emitter);
void ParticleEmitter_DestroyAll(int system);
bool ParticleEmitter_Exists(int system, int emitter);
void ParticleEmitter_Clear(int system, int emitter);
void ParticleEmitter_Region(int system, int emitter, float xmin, float xmax, float ymin, float ymax, int shape,
                            int distribution);
void ParticleEmitter_Burst(int system, int emitter, int type, int number);
void ParticleEmitter_Stream(int system, int emitter, int type, int number);
int ParticleEmitter_CountInUse();

// ---- Room life and legacy drawing ----
// Moves systems whose depth was set to a layer at that depth (once a frame, version-2 rooms).
void Particles_ApplyPendingDepths(struct CRoom* room);
void Particles_RoomStart();
void Particles_RoomEnd();
// Draws the system of a room layer's particle element (only while it draws automatically).
void Particles_DrawElement(int system);
// Legacy rooms: the greatest depth of an automatically drawn system (-1e9 when none), the greatest
// such depth below a depth, and the drawing of every such system within 0.01 of a depth.
float Particles_MaxDepth();
float Particles_MaxDepthBelow(float depth);
void Particles_DrawAtDepth(float depth);

// ---- Shapes and shut-down ----
// The built-in image table of the fourteen shapes (64 x 64 RAW blocks), made once.
const uint8_t* Particles_ShapeImageTable();
// Makes the shape textures and looks the shapes up among the game's embedded images.
void Particles_CreateTextures();
void Particles_FreeTextures();
// Everything: systems, types (the effect types with them) and pending lists.
void Particles_FreeAll();

// ---- Effects ----
void Effect_Create(bool above, int kind, float x, float y, int size, uint32_t colour);
void Effect_ClearAll();
// Forgets the effect types or systems once every type or system was destroyed.
void Effect_Reset(bool types, bool systems);

void InitParticleFunctions();
