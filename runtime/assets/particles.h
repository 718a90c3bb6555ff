// The particle engine: particle types (how particles look and move), particle systems (live
// particles with a position, a depth or room layer, automatic update and drawing), emitters, the
// per-step simulation and the drawing, and the built-in shapes. Ids are table slots; operations on
// an id that names nothing do nothing. Random numbers come from the runtime generator in a fixed
// order, so a seeded run repeats exactly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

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

// One particle as a record: what a reader of a system's particles gets (a system keeps them as
// columns). Every particle a system holds between steps is alive.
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

// The columns of a system's particle block, one array of `capacity` 4-byte entries per field, so
// that the step runs down whole columns and the compiler turns it into vector code. The last
// holds the direction whose sine and cosine the system's trig block keeps (see ParticleSystem).
enum ParticleColumn : int32_t {
    PC_TYPE, PC_AGE, PC_LIFE, PC_X, PC_Y, PC_SPEED, PC_DIRECTION, PC_ORIENTATION, PC_COLOUR, PC_ALPHA, PC_SIZE,
    PC_START_FRAME, PC_SEED, PC_TRIG_DIRECTION,
    PC_COUNT
};
// The columns take what the records would.
static_assert(PC_COUNT * 4 == sizeof(Particle));

// A system's particle block and a position in it. Reading through it assembles records:
// particles[i], or the range from particles to particles + count.
struct ParticleCursor {
    using iterator_category = std::input_iterator_tag;
    using value_type = Particle;
    using difference_type = std::ptrdiff_t;
    using pointer = const Particle*;
    using reference = Particle;

    uint8_t* block = nullptr;   // PC_COUNT columns of `capacity` entries; owned by the system
    int32_t capacity = 0;
    int32_t index = 0;

    template <typename T = float>
    T* Column(ParticleColumn c) const {
        return reinterpret_cast<T*>(block) + (size_t)c * (size_t)capacity;
    }
    Particle operator[](std::ptrdiff_t i) const {
        size_t k = (size_t)(index + i);
        Particle p{};
        p.alive = true;
        p.type = Column<int32_t>(PC_TYPE)[k];
        p.age = Column<int32_t>(PC_AGE)[k];
        p.life = Column<int32_t>(PC_LIFE)[k];
        p.x = Column(PC_X)[k];
        p.y = Column(PC_Y)[k];
        p.speed = Column(PC_SPEED)[k];
        p.direction = Column(PC_DIRECTION)[k];
        p.orientation = Column(PC_ORIENTATION)[k];
        p.colour = Column<uint32_t>(PC_COLOUR)[k];
        p.alpha = Column(PC_ALPHA)[k];
        p.size = Column(PC_SIZE)[k];
        p.startFrame = Column<int32_t>(PC_START_FRAME)[k];
        p.seed = Column<int32_t>(PC_SEED)[k];
        return p;
    }
    Particle operator*() const { return (*this)[0]; }
    ParticleCursor operator+(std::ptrdiff_t n) const {
        ParticleCursor c = *this;
        c.index += (int32_t)n;
        return c;
    }
    ParticleCursor& operator++() {
        ++index;
        return *this;
    }
    ParticleCursor operator++(int) {
        ParticleCursor c = *this;
        ++index;
        return c;
    }
    std::ptrdiff_t operator-(const ParticleCursor& o) const { return index - o.index; }
    bool operator==(const ParticleCursor& o) const { return block == o.block && index == o.index; }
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
    ParticleCursor particles;   // at 0; the block and its capacity
    // The sine and cosine (two columns of particles.capacity) of the direction in PC_TRIG_DIRECTION,
    // for types whose particles keep their direction; owned.
    float* trig = nullptr;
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
