// Sprites: the image assets of the game with their frames, bounding boxes and collision masks.
// Drawing reads the frames; the collision code reads boxes, origins and masks.
#pragma once
#include <cstdint>

struct TexturePageEntry;
struct CBitmap32;
struct CSkeletonSprite;

// One collision mask: byte (y * width + x) is 1 where the pixel is solid.
struct SpriteMask {
    int32_t size;
    uint8_t* data;
};

enum SpriteKind : int32_t { SPRITE_BITMAP = 0, SPRITE_VECTOR = 1, SPRITE_SKELETON = 2 };
enum SpriteBBoxMode : int32_t { BBOX_AUTOMATIC = 0, BBOX_FULL = 1, BBOX_MANUAL = 2 };
enum SpriteMaskKind : int32_t { MASK_PRECISE = 0, MASK_RECTANGLE = 1, MASK_ELLIPSE = 2, MASK_DIAMOND = 3 };

// An inclusive integer rectangle in pixels.
struct SpriteBox {
    int32_t left, top, right, bottom;
};

class CSprite {
public:
    int32_t maskCount = 0;
    SpriteMask* masks = nullptr;
    int32_t bitmapCount = 0;
    CBitmap32** bitmaps = nullptr;
    int32_t textureCount = 0;
    int32_t* textures = nullptr;
    const TexturePageEntry** frames = nullptr;   // page entry per frame, null where none
    CSkeletonSprite* skeleton = nullptr;
    const uint8_t* chunkMasks = nullptr;         // packed masks inside the game data
    const char* name = nullptr;
    void* vectorItems = nullptr;
    void* vectorTimeline = nullptr;
    int32_t vectorItemCount = 0;
    int32_t bboxMode = 0;
    int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    int32_t frameCount = 0;
    int32_t width = 1, height = 1;
    int32_t originX = 0, originY = 0;
    int32_t boundingRadius = 0;
    int32_t ownedEntryCount = 0;
    int32_t index = 0;
    int32_t chunkMaskCount = 0;
    float speed = 30.0f;
    int32_t speedType = 0;
    int32_t kind = SPRITE_BITMAP;
    uint8_t vectorFromChunk = 0;
    uint8_t precise = 1;
    uint8_t rotatedBBoxCollision = 0;
    uint8_t masksOwned = 0;
    uint8_t transparent = 1;
    uint8_t smooth = 0;
    uint8_t preload = 1;
    uint8_t separateMasks = 1;
    uint8_t framesOwned = 0;
    // The vector or skeleton bytes of a chunk sprite, kept for the readers that build them.
    const uint8_t* kindData = nullptr;
    uint32_t kindDataSize = 0;

    CSprite();
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // Fills the sprite from the SPRT entry at an absolute offset of the game data; false (with the
    // load error recorded) when the entry does not fit the file.
    bool LoadFromChunk(uint32_t entryOffset, int slot);
    void Free();
    void FreeMasks();
    // Expands the packed masks of the game data once; later calls return at once.
    void DecodeChunkMasks(int frame = 0);
    void ComputeBoundingRadius();
    // The mask of an animation frame (frame modulo the mask count), null without masks.
    const uint8_t* MaskForFrame(int frame) const;

    // Per-pixel tests of the frame's mask placed at (x, y) with the scales and angle (degrees);
    // box is the instance's bounding box. See sprite_collision.cpp.
    bool CollideSprite(int frame, const SpriteBox& box, int x, int y, float xscale, float yscale, float angle,
                       CSprite* other, int otherFrame, const SpriteBox& otherBox, int ox, int oy,
                       float oxscale, float oyscale, float oangle);
    bool CollideRectangle(int frame, const SpriteBox& box, int x, int y, float xscale, float yscale, float angle,
                          const SpriteBox& rect);
    bool CollideEllipse(int frame, const SpriteBox& box, int x, int y, float xscale, float yscale, float angle,
                        const SpriteBox& rect);
    bool CollidePoint(int frame, int x, int y, float xscale, float yscale, float angle, int px, int py);
    // The ends are ordered with x1 <= x2.
    bool CollideLine(int frame, const SpriteBox& box, int x, int y, float xscale, float yscale, float angle,
                     int x1, int y1, int x2, int y2);
};

// Fills a width x height mask with a shape inside box (clamped to the frame): 1 rectangle,
// 2 ellipse, 3 diamond; other kinds leave it clear. Shared with the data-file builder.
void Sprite_BuildShapeMask(uint8_t* mask, int width, int height, int maskKind, const SpriteBox& box);

// The sprite table.
void Sprite_Init();
// Reads the SPRT chunk; false (with the load error recorded) for a damaged chunk.
bool Sprite_LoadChunk(const uint8_t* chunk, uint32_t length);
CSprite* Sprite_Get(int index);
bool Sprite_Exists(int index);
int Sprite_Find(const char* name);
const char* Sprite_GetName(int index);
int Sprite_Count();
int Sprite_CountExisting();
int Sprite_CreateNew();
bool Sprite_Delete(int index);
void Sprite_FreeAll();
// The wrap of a fractional frame into 0..n (n <= 0 leaves v unchanged).
float Frame_Wrap(float v, int n);
