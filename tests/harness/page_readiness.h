// Whether the texture pages a frame draws stood ready before it. A page of the game data is set
// up (on a device that keeps pictures, decoded: some ten million instructions) by the first draw
// that samples it or by a prefetch; a page first set up in the middle of a race costs that frame
// all of it. `PageWatch` takes note of the pages ready before a frame and, after it, gives the
// pages the frame set up, each with what was drawn from it: the sprites, fonts and backgrounds
// whose page entries hold the texels its recorded draws sampled. It reads the recording device's
// draws, so the device records from the first Before() until the watch goes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/background.h"
#include "assets/font.h"
#include "assets/sprite.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/null/recording_device.h"
#include "graphics/texture.h"

namespace harness {

// A page a frame set up: its texture id and the names of what the frame drew from it (none for a
// page only prefetched).
struct UnreadyPage {
    int page;
    std::set<std::string> drawnFor;
    std::string Text() const {
        std::string text = "page " + std::to_string(page) + " (";
        if (drawnFor.empty()) text += "set up undrawn";
        for (const std::string& name : drawnFor) text += (text.back() == '(' ? "" : ", ") + name;
        return text + ")";
    }
};

class PageWatch {
public:
    PageWatch() = default;
    PageWatch(const PageWatch&) = delete;
    PageWatch& operator=(const PageWatch&) = delete;
    // The device records no more once the watch goes, as it did not before it.
    ~PageWatch() {
        if (RecordingDevice* device = RecordingDevice_Get(); device && device_ == device) {
            device->ClearRecords();
            device->SetRecording(false);
        }
    }

    // The pages ready now, and the device's records cleared for the frame to come; false without
    // the recording device.
    bool Before() {
        device_ = RecordingDevice_Get();
        if (!device_) return false;
        GR_Batch_Flush();
        device_->SetRecording(true);
        device_->ClearRecords();
        ready_ = Handles();
        decoded_ = GR_D3D_PagesDecoded();
        return true;
    }

    // The pages decoded since Before(), as the frame benchmarks count them (`pages_decoded`): at a
    // page's set-up on the recording device, and whenever it asks a page set up before it recorded
    // for its pixels.
    uint64_t Decoded() const { return GR_D3D_PagesDecoded() - decoded_; }

    // The pages the frame since Before() set up: drawn or prefetched while not ready before it, or
    // set up again (a new device texture for a page that had one).
    std::vector<UnreadyPage> After() const {
        std::vector<UnreadyPage> out;
        if (!device_) return out;
        GR_Batch_Flush();
        const std::map<int, uint32_t> now = Handles();
        std::map<uint32_t, int> pageOf;
        for (const auto& [page, handle] : now) {
            auto was = ready_.find(page);
            if (was != ready_.end() && was->second == handle) continue;
            pageOf[handle] = page;
            out.push_back({page, {}});
        }
        for (const RecordedDraw& d : device_->draws) {
            auto hit = pageOf.find(d.texture);
            if (hit == pageOf.end()) continue;
            auto page =
                std::find_if(out.begin(), out.end(), [&](const UnreadyPage& p) { return p.page == hit->second; });
            Name(d, hit->second, &page->drawnFor);
        }
        return out;
    }

    // The text of a list of pages, one a line.
    static std::string Text(const std::vector<UnreadyPage>& pages) {
        std::string text;
        for (const UnreadyPage& p : pages) text += p.Text() + "\n";
        return text;
    }

private:
    // The device texture of every resident page of the game data (a texture made from a PNG
    // stream or a RAW block), by texture id.
    static std::map<int, uint32_t> Handles() {
        std::map<int, uint32_t> out;
        for (int id = 0; id < TextureTable_Count(); ++id) {
            TextureEntry* entry = GR_Texture_EntryOf(id);
            if (!entry || !entry->texture || !entry->texture->sourceData) continue;
            if (uint32_t handle = GR_D3D_TextureHandle(entry->texture)) out[id] = handle;
        }
        return out;
    }

    static bool Holds(const TexturePageEntry* e, int page, float x, float y) {
        return e && e->texture == page && x >= e->sourceX && x < e->sourceX + e->sourceWidth && y >= e->sourceY &&
               y < e->sourceY + e->sourceHeight;
    }

    // The names of the pictures whose page entries hold the middles of the draw's triangles.
    void Name(const RecordedDraw& d, int page, std::set<std::string>* names) const {
        const TextureEntry* entry = GR_Texture_EntryOf(page);
        if (!entry || d.program != 0 || d.topology != 4 || d.stride != sizeof(VertexTextured) ||
            d.vertexBytesLength < (uint64_t)d.vertexCount * d.stride) {
            names->insert("a draw of another kind");
            return;
        }
        const uint8_t* bytes = device_->DrawVertices(d);
        for (uint32_t t = 0; t + 2 < d.vertexCount; t += 3) {
            float u = 0, v = 0;
            for (uint32_t k = 0; k < 3; ++k) {
                VertexTextured vertex;
                memcpy(&vertex, bytes + (size_t)(t + k) * d.stride, sizeof vertex);
                u += vertex.u / 3;
                v += vertex.v / 3;
            }
            names->insert(PictureAt(page, u / entry->inverseWidth, v / entry->inverseHeight));
        }
    }

    static std::string PictureAt(int page, float x, float y) {
        for (int i = 0; i < Sprite_Count(); ++i) {
            const CSprite* s = Sprite_Get(i);
            if (!s || !s->frames || s->framesOwned) continue;
            for (int f = 0; f < s->frameCount; ++f)
                if (Holds(s->frames[f], page, x, y))
                    return std::string("sprite ") + std::to_string(i) + " " + (s->name ? s->name : "");
        }
        for (int i = 0; i < Font_Number(); ++i)
            if (const CFontTZ* font = Font_Get(i); font && Holds(font->pageEntry, page, x, y))
                return std::string("font ") + std::to_string(i) + " " + Font_GetName(i);
        for (int i = 0; i < Background_Count(); ++i)
            if (const CBackground* bg = Background_Get(i); bg && !bg->entryOwned && Holds(bg->entry, page, x, y))
                return std::string("background ") + std::to_string(i) + " " + Background_GetName(i);
        return "texel (" + std::to_string((int)x) + ", " + std::to_string((int)y) + ")";
    }

    RecordingDevice* device_ = nullptr;
    std::map<int, uint32_t> ready_;
    uint64_t decoded_ = 0;
};

}  // namespace harness
