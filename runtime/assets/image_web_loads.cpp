// Sprites and backgrounds whose image comes from a URL. The slot is there at once (an empty sprite
// or background, or the one it already held); the image replaces it when the download completes,
// in the async stage, which then raises the image-loaded event (subtype 60) with "filename", "id",
// "http_status" and "status".
#include <cstdlib>
#include <cstring>

#include "assets/background.h"
#include "assets/image_web_loads.h"
#include "assets/sprite.h"
#include "assets/sprite_private.h"
#include "core/console.h"
#include "data/data.h"
#include "graphics/image_codecs.h"
#include "net/http.h"

namespace {

// Starts image downloads for sprite and background slots and puts the image in place when the HTTP
// layer calls back. Each start function packs its options into a small heap block that travels
// with the request as userData. The completion callback builds the event's map first, then looks
// the slot up again by index and decodes into it only on status 200 with a non-empty body. A
// separate free callback deletes the block.
constexpr uint32_t FLAG_PRECISE = 1, FLAG_REMOVE_BACKGROUND = 2, FLAG_SMOOTH = 4, FLAG_PRELOAD = 8;

// Holds the slot's index, not a pointer: the sprite may be gone or replaced by the time the
// download ends, so the callback looks it up afresh.
struct SpriteUrlRequest {
    int32_t index, frames, originX, originY;
    uint32_t flags;
};

struct BackgroundUrlRequest {
    int32_t index;
    uint32_t flags;   // bit 0 remove background, bit 1 smooth, bit 2 preload
};

// Each entry is a key, a number and a string, with a null string for numeric entries. "status"
// depends on the body size alone, 0 with bytes and -1 without; the server's answer is in
// "http_status".
int ResultMap(HTTP_REQ_CONTEXT* req, int index) {
    int32_t size = HttpReq_BodySize(req);
    return DsMap_CreateFromArgs(4, "filename", 0.0, req->url ? req->url : "", "id", (double)index,
                                (const char*)nullptr, "http_status", (double)req->status, (const char*)nullptr,
                                "status", size > 0 ? 0.0 : -1.0, (const char*)nullptr);
}

int Sprite_OnImageLoaded(HTTP_REQ_CONTEXT* req, void* userData, int* mapIndex) {
    SpriteUrlRequest* r = (SpriteUrlRequest*)userData;
    *mapIndex = ResultMap(req, r->index);
    const uint8_t* bytes = HttpReq_Body(req);
    size_t size = (size_t)HttpReq_BodySize(req);
    CSprite* sprite = Sprite_Get(r->index);
    if (req->status != 200 || size == 0 || !sprite) return ASYNC_IMAGE_LOADED;
    bool removeBackground = (r->flags & FLAG_REMOVE_BACKGROUND) != 0;
    int w = 0, h = 0;
    uint32_t* pixels = nullptr;
    // The leading bytes choose the decoder, not the URL's extension. Each size test comes before
    // the bytes it guards are read, and pixels still null after the three tests means an unknown
    // format or a failed decode.
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) pixels = Image_DecodeJPEG(bytes, size, &w, &h);
    if (!pixels && size >= 4 && memcmp(bytes, "GIF8", 4) == 0) pixels = Image_DecodeGIF(bytes, size, &w, &h);
    if (!pixels && size >= 4 && bytes[0] == 0x89 && memcmp(bytes + 1, "PNG", 3) == 0)
        pixels = Image_DecodePNG(bytes, size, &w, &h, false);
    if (pixels) {
        sprite->LoadFromPixels(pixels, w, h, r->frames, (r->flags & FLAG_PRECISE) != 0, removeBackground,
                               (r->flags & FLAG_SMOOTH) != 0, r->originX, r->originY, !removeBackground);
        free(pixels);
    } else {
        Console_Debug("Failed to decode data in Sprite_Add %s\n", req->url ? req->url : "");
    }
    Sprite_Fill(r->index, sprite);
    Sprite_MarkInstancesDirty(r->index);
    return ASYNC_IMAGE_LOADED;
}

// The cast must match the type allocated in Sprite_StartWebLoad. Nulling the pointer makes a
// second call delete nothing.
void Sprite_FreeRequest(HTTP_REQ_CONTEXT* req) {
    delete (SpriteUrlRequest*)req->userData;
    req->userData = nullptr;
}

int Background_UrlLoaded(HTTP_REQ_CONTEXT* req, void* userData, int* mapIndex) {
    BackgroundUrlRequest* r = (BackgroundUrlRequest*)userData;
    *mapIndex = ResultMap(req, r->index);
    int32_t size = HttpReq_BodySize(req);
    CBackground* background = Background_Get(r->index);
    if (req->status == 200 && size > 0 && background) {
        bool removeBackground = (r->flags & 1) != 0;
        // A download that cannot be decoded leaves the background as it was.
        background->DecodeImage(req->url, HttpReq_Body(req), (uint32_t)size, removeBackground, (r->flags & 2) != 0,
                                (r->flags & 4) != 0, !removeBackground);
    }
    return ASYNC_IMAGE_LOADED;
}

void Background_UrlRequestFree(HTTP_REQ_CONTEXT* req) {
    delete (BackgroundUrlRequest*)req->userData;
    req->userData = nullptr;
}
}  // namespace

void Sprite_StartWebLoad(int index, const char* url, int frames, bool precise, bool removeBackground, bool smooth,
                         bool preload, int originX, int originY) {
    uint32_t flags = (precise ? FLAG_PRECISE : 0) | (removeBackground ? FLAG_REMOVE_BACKGROUND : 0) |
                     (smooth ? FLAG_SMOOTH : 0) | (preload ? FLAG_PRELOAD : 0);
    SpriteUrlRequest* r = new SpriteUrlRequest{index, frames, originX, originY, flags};
    // If the request cannot start, the block is deleted here; otherwise it belongs to the request
    // until Sprite_FreeRequest.
    if (!HTTP_Get(url, Sprite_OnImageLoaded, Sprite_FreeRequest, r)) delete r;
}

void Background_StartWebLoad(int index, const char* url, bool removeBackground, bool smooth, bool preload) {
    // These bits differ from the sprite FLAG_ values: removal is 1 here but 2 there. Removal with
    // preload gives 5.
    BackgroundUrlRequest* r = new BackgroundUrlRequest{
        index, (removeBackground ? 1u : 0u) | (smooth ? 2u : 0u) | (preload ? 4u : 0u)};
    if (!HTTP_Get(url, Background_UrlLoaded, Background_UrlRequestFree, r)) delete r;
}
