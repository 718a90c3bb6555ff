// Sprites: the image assets of the game with their frames, bounding boxes and collision masks.
// Drawing reads the frames; the collision code reads boxes, origins and masks. Sprites of the game
// data draw from texture-page entries; sprites made or changed at run time keep one bitmap per
// frame and get textures and page entries of their own.
#pragma once
#include <cmath>
#include <cstdint>

struct TexturePageEntry;
class CBitmap32;
class TBitmap;
class IBitmap;
struct CSkeletonSprite;
struct CInstance;

// One collision mask: byte (y * width + x) is 1 where the pixel is solid.
struct SpriteMask {
    int32_t size;
    uint8_t* data;
    // The box of the solid bytes, worked out by the first collision test that needs it; whatever
    // writes the bytes of a mask that may have been tested clears `solidKnown`.
    int32_t solidLeft, solidTop, solidRight, solidBottom;   // right < left: nothing solid
    uint8_t solidKnown;
};

enum SpriteKind : int32_t { SPRITE_BITMAP = 0, SPRITE_VECTOR = 1, SPRITE_SKELETON = 2 };
enum SpriteBBoxMode : int32_t { BBOX_AUTOMATIC = 0, BBOX_FULL = 1, BBOX_MANUAL = 2 };
enum SpriteMaskKind : int32_t { MASK_PRECISE = 0, MASK_RECTANGLE = 1, MASK_ELLIPSE = 2, MASK_DIAMOND = 3 };

// An inclusive integer rectangle in pixels.
struct SpriteBox {
    int32_t left, top, right, bottom;
};

// The visible room area Draw culls against, as it stands when taken: a run of draws between which
// neither the view nor the projection changes (a particle system's) reads it once instead of for
// every draw. Nothing is culled under the 2D projection of the cursor drawing, in 3D mode or in a
// rotated view.
struct SpriteCullArea {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool culls = false;
    bool Outside(float cx, float cy, float r) const {
        return culls && (cy + r < top || cy - r > bottom || cx + r < left || cx - r > right);
    }
};
SpriteCullArea Sprite_CullArea();

class CSprite;
struct TexturePageEntry;
struct TextureEntry;

// CSprite::DrawIn for many draws of one sprite in a row (a particle system's run of one type):
// the same quads, value for value, with what depends only on the sprite, or on the frame drawn
// last, worked out once. It draws at the depth current when it was made.
class SpriteRunDrawer {
public:
    SpriteRunDrawer(CSprite* sprite, const SpriteCullArea& area);
    void Draw(float subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    // Draw((float)subimg, ...), its frame wrapped in integers where the float holds the number exactly;
    // inView where (x, y) is known to be in the area, which no circle about it is then outside.
    // Inline, in assets/sprite_run.h.
    inline void DrawWhole(int subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                          float alpha, bool inView = false);

private:
    bool EntryFrame(int frame);
    // EntryFrame, saying the sprite's failure where it fails.
    bool TakeFrame(int frame);
    inline void DrawFrameAt(int frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                            float alpha, bool inView = false);
    // The frame's quad about (x, y) turned by angle degrees, its sides at left..right and top..bottom.
    void DrawTurned(float x, float y, float left, float top, float right, float bottom, float angle,
                    const uint32_t* colours);

    CSprite* sprite_;
    SpriteCullArea area_;
    bool direct_ = false;   // drawn from page entries: the path this caches
    float radius_ = 0, originX_ = 0, originY_ = 0;
    float depth_ = 0;       // the depth current when the drawer was made: a run draws at one depth
    int frame_ = -1;        // the frame whose entry is below; -1 for none yet
    TexturePageEntry* entry_ = nullptr;
    const TextureEntry* page_ = nullptr;
    float u0_ = 0, v0_ = 0, u1_ = 0, v1_ = 0;
    // The frame's quad before scaling: its left and top sides (from the origin) and its size.
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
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
    // A draw of it failed and the console said so: one line, not one every frame it is drawn.
    mutable uint8_t drawFailureShown = 0;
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

    // --- Drawing (sprite_draw.cpp) ---
    // Colours are 0xBBGGRR, alpha 0..1, angles in degrees. A frame index is taken modulo the frame
    // count (plus the count when negative); sprites wholly outside the visible room area are culled
    // by Draw, DrawInstance, DrawSimple, DrawInstanceSimple and DrawGeneral.
    void Draw(float subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    // Whether Draw culls every drawing of this sprite at (x, y) whose scales are at most `scale` in
    // size: a caller drawing many (particles) can pass over those without working out the rest.
    bool CulledWithin(float x, float y, float scale) const;
    // Draw and CulledWithin against an area taken once (Sprite_CullArea) for a run of draws.
    void DrawIn(const SpriteCullArea& area, float subimg, float x, float y, float xscale, float yscale, float angle,
                uint32_t colour, float alpha);
    bool CulledWithin(const SpriteCullArea& area, float x, float y, float scale) const {
        return area.Outside(x, y, std::fabs((float)boundingRadius * scale));
    }
    // With the instance's sprite variables (image_index truncated).
    void DrawInstance(CInstance* inst);
    // Unscaled, unrotated, white, at the current draw alpha, origin subtracted.
    void DrawSimple(int subimg, float x, float y);
    void DrawInstanceSimple(CInstance* inst);
    // The frame scaled to width x height with its top-left corner at (x, y); nothing for sizes <= 0.
    void DrawStretched(int subimg, float x, float y, float width, float height, uint32_t colour, float alpha);
    // A rectangle of the untrimmed frame with its top-left corner at (x, y).
    void DrawPart(int subimg, float left, float top, float width, float height, float x, float y, float xscale,
                  float yscale, uint32_t colour, float alpha);
    // Colours top-left, top-right, bottom-right, bottom-left.
    void DrawGeneral(int subimg, float left, float top, float width, float height, float x, float y, float xscale,
                     float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    // The frame mapped onto four corners (top-left, top-right, bottom-right, bottom-left); only
    // sprites drawn from page entries.
    void DrawPos(int subimg, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                 uint32_t colour, float alpha);
    void DrawTiled(int subimg, float x, float y, float xscale, float yscale, bool tileHorizontal, bool tileVertical,
                   float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                   float alpha);
    // The frame's page entry address, or its texture id for a sprite made at run time; -1 for a
    // vector sprite or one without frames.
    intptr_t GetFrameTexture(int frame) const;
    // The texture slot the frame's picture lies in (its page entry's page, or its own texture); -1
    // for none.
    int FrameSlot(int frame) const;
    // The picture's opaque rectangle in frame pixels {left, top, right, bottom}; all 0 out of range.
    SpriteBox GetFrameOpaqueRect(int frame) const;

    // --- Bitmaps, textures and masks of sprites made at run time (sprite_runtime.cpp) ---
    void ComputeBoundingBox();
    void CreateMasksFromBitmaps();
    // tolerance: the alpha byte, placed in the top byte (tolerance x 2^24).
    void CreateCollisionMask(bool separate, int mode, const SpriteBox& box, int maskKind, uint32_t tolerance);
    void CreateTextures();
    void CreatePageEntries();
    void FreeTextures();
    // A new bitmap of the frame's pixels, null out of range or without bitmaps.
    TBitmap* GetFrameBitmap(int frame) const;
    // The frame's own pixels (its width times its height), null out of range or without bitmaps.
    const uint32_t* FramePixels(int frame) const;
    // Reads the frames of a sprite of the game data back from its texture pages into bitmaps.
    bool LoadBitmapsFromTextures();

    // --- Run-time creation and change (sprite_runtime.cpp) ---
    // conversion: keep the pixels' alpha (1) or take them opaque through the background removal (0).
    bool LoadFromFile(const char* path, int frames, bool precise, bool removeBackground, bool smooth, bool preload,
                      int originX, int originY, bool conversion);
    bool LoadFromPixels(const uint32_t* pixels, int width, int height, int frames, bool precise,
                        bool removeBackground, bool smooth, int originX, int originY, bool conversion);
    // A one-frame sprite from a screen or surface capture (the name is kept).
    void CreateFromBitmap(IBitmap* bitmap, bool precise, bool removeBackground, bool smooth, bool preload,
                          int originX, int originY, bool conversion);
    // The same from a bitmap converted already (CBitmap32::ConvertInPlace), which the sprite takes.
    void CreateFromBitmap32(CBitmap32* bitmap, bool precise, bool removeBackground, bool smooth, bool preload,
                            int originX, int originY);
    // Appends one frame, resized to the sprite's size.
    void AddFrameFromBitmap(IBitmap* bitmap, bool removeBackground, bool smooth, bool conversion);
    // The reports of the refusals go through the runtime-error report; false when refused.
    bool Merge(CSprite* source);
    void Copy(const CSprite* source);
    bool SetAlphaFromSprite(const CSprite* source);
    // Kept only in the manual mode.
    void SetBoundingBox(int left, int top, int right, int bottom);
    void SetBoundingBoxMode(int mode);
    void SetPrecise(bool on);

private:
    void Rebuild();
    void FreeBitmaps();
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
// The four-line "not supported" report of a skeleton (or vector) sprite this platform cannot build.
void Sprite_ReportUnsupported(const char* name);

// Releases the drawing data (bitmaps, textures) of a sprite; set by the run-time side when it first
// gives a sprite such data, so that the chunk reader stands alone.
extern void (*Sprite_ReleaseDrawingData)(CSprite* sprite);

// --- Run-time sprites (sprite_runtime.cpp) ---
// A path or a web address; -1 when the file is missing or no decoder takes it.
int Sprite_Add(const char* path, int frames, bool precise, bool removeBackground, bool smooth, bool preload,
               int originX, int originY);
int Sprite_AddAlpha(const char* path, int frames, bool precise, bool preload, int originX, int originY);
bool Sprite_Replace(int index, const char* path, int frames, bool precise, bool removeBackground, bool smooth,
                    bool preload, int originX, int originY);
bool Sprite_ReplaceAlpha(int index, const char* path, int frames, bool precise, bool preload, int originX,
                         int originY);
int Sprite_Duplicate(int index);
bool Sprite_Assign(int destination, int source);
// Textures and page entries of every sprite made at run time, once the display is up.
void Sprite_InitTextures();
// Instances showing the sprite (or colliding with it) recompute their boxes.
void Sprite_MarkInstancesDirty(int index);

// --- Drawing entry points of compiled code (sprite_draw.cpp) ---
void Direct_draw_self(CInstance* self);
void Direct_draw_sprite(CInstance* self, int sprite, int subimg, float x, float y);
void Direct_draw_sprite_ext(CInstance* self, int sprite, int subimg, float x, float y, float xscale, float yscale,
                            float angle, uint32_t colour, float alpha);
