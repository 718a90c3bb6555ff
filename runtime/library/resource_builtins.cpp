// The "Resource.." group: sprites, backgrounds, textures and fonts made, changed, queried, saved and
// freed at run time. The builtins read their arguments and hand them to the asset tables; what they
// decide is which names exist in which data-file generation, what a missing resource gives and the
// exact words of each message. The other families of the group are in resource_builtins_assets.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assets/background.h"
#include "assets/font.h"
#include "assets/sprite.h"
#include "core/console.h"
#include "core/game_data.h"
#include "core/runtime_error.h"
#include "data/save_area.h"
#include "graphics/batch.h"
#include "graphics/device.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/image_bitmap.h"
#include "graphics/image_codecs.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/texture_chunks.h"
#include "library/resource_builtins.h"
#include "script/builtin_table.h"
#include "script/builtins.h"

namespace {


// ---- Texture references: a frame or a background names its slot through a page entry or directly ----

enum class TextureOp { Prefetch, Flush };

// Shared last step of every prefetch and flush builtin here. A negative slot is turned away before
// the table is asked, so callers can pass whatever FrameSlot or Slot gives them. The batch is not
// flushed here: a caller with TextureOp::Flush does that once before its first slot, not once per
// page.
void Texture_Apply(int slot, TextureOp op) {
    if (slot < 0) return;
    TextureEntry* e = GR_Texture_GetEntry(slot);
    if (!e || !e->texture) return;   // an empty slot is skipped
    if (op == TextureOp::Prefetch) GR_D3D_PrefetchTexture(e->texture);
    else GR_D3D_FlushTexture(e->texture);
}

// ---- Sprite queries ----

CSprite* ArgSprite(BuiltinArgs& a) { return Sprite_Get(a.Int(0)); }

void F_SpriteName(BuiltinArgs& a) { a.SetString(Sprite_GetName(a.Int(0))); }
void F_SpriteExists(BuiltinArgs& a) { a.SetBool(Sprite_Exists(a.Int(0))); }

// One body serves every integer query: the field is a template argument, so a table row such as
// F_SpriteInt<&CSprite::width> is a handler of its own. A missing sprite gives -1, and an origin
// of -1 gives the same number, so only sprite_exists tells the two apart.
template <int32_t CSprite::*Field>
void F_SpriteInt(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    a.SetReal(s ? s->*Field : -1);
}
// The flag is a byte, and any nonzero value is answered as 1, so scripts see 1, 0, or -1 for a
// missing sprite.
template <uint8_t CSprite::*Field>
void F_SpriteFlag(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    a.SetReal(s ? (s->*Field ? 1 : 0) : -1);
}

// Builds the mask from nine arguments: index, a flag, an integer passed on as it is, four box
// values, another integer and a tolerance-like byte. A missing or frameless sprite ends quietly
// with the result untouched; any kind but SPRITE_BITMAP is reported.
void F_SpriteCollisionMask(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    if (!s || s->frameCount <= 0) return;
    if (s->kind != SPRITE_BITMAP) {
        RuntimeError_Report("sprite_collision_mask: not supported for vector sprites", false);
        return;
    }
    // Switched on for every sprite that gets past the guards, whatever the remaining arguments ask
    // for, and before the mask is made.
    s->precise = 1;
    SpriteBox box{a.Int(3), a.Int(4), a.Int(5), a.Int(6)};
    // The last argument is moved into the top byte of a 32-bit word: 16 becomes 0x10000000. Only
    // its low eight bits survive the shift, so 256 counts as 0.
    s->CreateCollisionMask(a.Int(1) > 0, a.Int(2), box, a.Int(7), (uint32_t)a.Int(8) << 24);
}

// Keeps old names callable: the row is registered, the arguments are never looked at and the
// script gets 0. Several unrelated names share it, so any real work for one of them needs a
// handler of its own.
void F_ZeroResult(BuiltinArgs& a) { a.SetReal(0); }

// The instances are marked only after both origin fields are stored, so whatever reads the mark
// finds the new values. The bounding box and precise setters below keep the same order. None of
// them sets a result.
void F_SpriteSetOffset(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    if (!s) return;
    s->originX = a.Int(1);
    s->originY = a.Int(2);
    Sprite_MarkInstancesDirty(a.Int(0));
}

// SetBoundingBoxMode does the work on the sprite; this builtin adds the lookup and the dirty mark,
// which a direct call to the method would not give.
void F_SpriteSetBBoxMode(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    if (!s) return;
    s->SetBoundingBoxMode(a.Int(1));
    Sprite_MarkInstancesDirty(a.Int(0));
}

// The four box values go to SetBoundingBox in the order the script wrote them, without sorting or
// clamping here.
void F_SpriteSetBBox(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    if (!s) return;
    s->SetBoundingBox(a.Int(1), a.Int(2), a.Int(3), a.Int(4));
    Sprite_MarkInstancesDirty(a.Int(0));
}

// A change to the precise flag, like one to the box, ends by marking the sprite's instances. The
// refusal below returns before that mark, so a refused call leaves sprite and instances as they
// were.
void F_SpriteSetPrecise(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    if (!s) return;
    bool on = a.Int(1) > 0;   // the flag is the second argument, never the index
    // Only switching on can be refused. Switching off goes through for any kind, and a sprite that
    // is not a bitmap may be switched on once it has at least one mask.
    if (on && s->kind != SPRITE_BITMAP && s->maskCount == 0) {
        RuntimeError_Report("sprite_set_precise: can't set precise collision on vector sprite with no collision "
                            "masks generated", false);
        return;
    }
    s->SetPrecise(on);
    Sprite_MarkInstancesDirty(a.Int(0));
}

// Argument 0 receives and argument 1 gives. If either sprite is missing the call ends without a
// word, whereas a vector sprite on either side is reported.
void F_SpriteSetAlphaFromSprite(BuiltinArgs& a) {
    CSprite* d = ArgSprite(a);
    CSprite* s = Sprite_Get(a.Int(1));
    if (!d || !s) return;
    if (d->kind == SPRITE_VECTOR || s->kind == SPRITE_VECTOR) {
        RuntimeError_Report("sprite_set_alpha_from_sprite: not supported for vector sprites", false);
        return;
    }
    d->SetAlphaFromSprite(s);
}

// ---- Sprite creation ----

void F_SpriteAdd(BuiltinArgs& a) {
    const RValue* v = a.args;
    if (a.argc >= 8) {   // 700: name, frames, precise, transparent, smooth, preload, x origin, y origin
        a.SetReal(Sprite_Add(Arg_GetString(v, 0), Arg_GetInt32(v, 1), Arg_GetInt32(v, 2) > 0,
                             Arg_GetInt32(v, 3) > 0, Arg_GetInt32(v, 4) > 0, Arg_GetInt32(v, 5) > 0,
                             Arg_GetInt32(v, 6), Arg_GetInt32(v, 7)));
        return;
    }
    // The six-argument form is name, frames, transparent, smooth, x origin, y origin. Precise and
    // preload have no argument in it and are both passed as false.
    a.SetReal(Sprite_Add(a.Str(0), a.Int(1), false, a.Int(2) > 0, a.Int(3) > 0, false, a.Int(4), a.Int(5)));
}

// Gives -1 for a missing sprite, 0 for a replacement that failed and 1 for one that worked, so a
// script can tell a bad index from a bad file.
void F_SpriteReplace(BuiltinArgs& a) {
    int index = a.Int(0);
    if (!Sprite_Exists(index)) {
        a.SetReal(-1);
        return;
    }
    bool ok;
    // Nine arguments are the index followed by the eight of the long sprite_add. The last two are
    // read with Arg_GetInt32 because the row's kind string, "isiiiii", covers only the first
    // seven.
    if (a.argc >= 9) {
        ok = Sprite_Replace(index, a.Str(1), a.Int(2), a.Int(3) > 0, a.Int(4) > 0, a.Int(5) > 0, a.Int(6) > 0,
                            Arg_GetInt32(a.args, 7), Arg_GetInt32(a.args, 8));
    } else {
        // The seven-argument form fixes precise and preload to true, where the short form of
        // sprite_add fixes both to false.
        ok = Sprite_Replace(index, a.Str(1), a.Int(2), true, a.Int(3) > 0, a.Int(4) > 0, true, a.Int(5), a.Int(6));
    }
    a.SetReal(ok ? 1 : 0);
}

// The captured rectangle of the back buffer, or null.
CBitmap32* GrabScreen(int x, int y, int w, int h) {
    // An empty or negative rectangle never reaches the device. The caller owns the bitmap that
    // comes back, and each caller passes it straight to a helper that takes it over.
    if (w <= 0 || h <= 0) return nullptr;
    // The size goes in as a request and may come back changed, so the bitmap is made with gw and
    // gh rather than w and h, and an answer of zero or less yields null.
    int gw = w, gh = h;
    uint32_t* pixels = GR_ReadScreenPixels(x, y, &gw, &gh);
    if (!pixels) return nullptr;
    CBitmap32* b = (gw > 0 && gh > 0) ? CBitmap32::CreateFromPixels(pixels, gw, gh) : nullptr;
    // The pixel buffer belongs to this function once the read succeeds, and it is released whether
    // or not a bitmap was made from it.
    free(pixels);
    return b;
}

// The sprite takes the capture itself, converted in place; a picture kept unchanged but smoothed
// is smoothed through the memo when there is one.
void FillSpriteFromBitmap(int slot, CBitmap32* grabbed, bool precise, bool transparent, bool smooth, bool preload,
                          int ox, int oy, bool copyUnchanged, SmoothingMemo* memo = nullptr) {
    // This function owns the capture from here on: it is either deleted below or handed to
    // CreateFromBitmap32, and the caller must not touch it again. With no capture the freshly made
    // sprite simply stays without a picture.
    if (!grabbed) return;
    CSprite* s = grabbed->IsValid() ? Sprite_Get(slot) : nullptr;
    if (!s) {
        delete grabbed;
        return;
    }
    // The memo can stand in only for the one conversion that keeps the pixels, removes no colour
    // and smooths. Every other mix of flags goes through ConvertInPlace, even when a memo was
    // passed.
    if (memo && copyUnchanged && !transparent && smooth) memo->Smooth(grabbed);
    else grabbed->ConvertInPlace(copyUnchanged, transparent, smooth);
    s->CreateFromBitmap32(grabbed, precise, transparent, smooth, preload, ox, oy);
}

// The slot is made and returned before the screen is read, so a failed capture still gives the
// script a valid index, of a sprite that was never filled.
void F_SpriteCreateFromScreen(BuiltinArgs& a) {
    const RValue* v = a.args;
    int slot = Sprite_CreateNew();
    a.SetReal(slot);
    CBitmap32* b = GrabScreen(a.Int(0), a.Int(1), a.Int(2), a.Int(3));
    // With ten arguments, 4 to 7 are precise, transparent, smooth and preload, and 8 and 9 the
    // origin. With eight, 4 is transparent, 5 smooth, and 6 and 7 the origin, while precise and
    // preload are fixed to true. Only the short form may ask for the pixels to be kept unchanged,
    // and then only when no colour is removed.
    if (a.argc >= 10) {
        FillSpriteFromBitmap(slot, b, Arg_GetInt32(v, 4) > 0, Arg_GetInt32(v, 5) > 0, Arg_GetInt32(v, 6) > 0,
                             Arg_GetInt32(v, 7) > 0, Arg_GetInt32(v, 8), Arg_GetInt32(v, 9), false);
    } else {
        bool remove = a.Int(4) > 0;
        FillSpriteFromBitmap(slot, b, true, remove, a.Int(5) > 0, true, a.Int(6), a.Int(7), !remove);
    }
}

// What smoothing made of the last few surfaces' pictures: a carved terrain makes a sprite of its
// picture each time its shape changes, a few rows of it changed since the last time. Where the
// device tells which rows of a surface changed since the memo last read it (`mark`), only those
// rows are read: compared with the memo's copy, or, where the device keeps the picture itself,
// read from there with no copy kept. A surface freed and its id taken by another knows no old
// mark, so it costs only the whole smoothing.
struct SurfaceMemoEntry {
    // -1 until the entry is first taken. SurfaceMemo also tests `used`, so an untouched entry
    // never matches a lookup, not even one for surface -1.
    int surface = -1;
    // The clock value of the last lookup that chose this entry; 0 means never chosen. The smallest
    // value marks the entry to recycle.
    uint64_t used = 0;
    uint64_t mark = 0;   // 0: the memo's picture is not known to be the surface's as last marked
    SmoothingMemo memo;
};

// Finds the surface's entry, or recycles the one used longest ago. Surfaces 5, 6, 7 and 8 take
// entries 0 to 3 with `used` 1 to 4; a call for surface 9 then finds no match, picks entry 0 for
// its 1, and stamps it 5. Every call counts as a use, even if the caller goes on to read nothing.
SurfaceMemoEntry* SurfaceMemo(int surface) {
    // Never freed: the bitmaps the memos made may outlive every static.
    static SurfaceMemoEntry* entries = new SurfaceMemoEntry[4];
    // Starts at 0 and is raised before each stamp, so the first stamp is 1 and 0 stays free to
    // mean never used.
    static uint64_t clock = 0;
    SurfaceMemoEntry* pick = &entries[0];
    for (int i = 0; i < 4; ++i) {
        SurfaceMemoEntry& e = entries[i];
        if (e.used && e.surface == surface) {
            pick = &e;
            break;
        }
        // The strict comparison keeps the first of equal entries, so unused ones, all at 0, are
        // filled in order before any used one is recycled.
        if (e.used < pick->used) pick = &e;
    }
    // A recycled entry still holds the picture of its former surface. Clearing the mark stops that
    // picture from being taken for the new surface's last read state; without it, rows that had
    // not changed would keep another surface's pixels.
    if (pick->surface != surface) pick->mark = 0;
    pick->surface = surface;
    pick->used = ++clock;
    return pick;
}

// The whole surface's picture smoothed, read through the memo: only the rows changed since the
// memo's last read are read; null when the device cannot tell which (the whole picture is then
// read as for any rectangle).
CBitmap32* SmoothedSurface(SurfaceMemoEntry* e, int surface, int width, int height) {
    // The caller receives a new bitmap to own, or null, after which it reads the surface the
    // ordinary way. A size that differs from the one asked for also gives null.
    int w = 0, h = 0;
    uint64_t next = 0;
    const uint64_t mark = e->mark;
    // Cleared before anything can fail and set again only at the end, so each early return leaves
    // the memo's picture marked as unknown instead of wrongly up to date. The old value is kept in
    // `mark` for the query below.
    e->mark = 0;
    std::vector<ChangedSpan> changed;
    if (!Surface_ChangedRows(surface, mark, &w, &h, &changed, &next) || w != width || h != height) return nullptr;
    // Runs of rows whose changed columns are alike (a repainted rectangle's) are read as one, from
    // the device's own copy where it keeps one.
    const uint32_t* held = Surface_HeldPixels(surface);
    // Each run is a block of neighbouring rows sharing the same changed columns. With rows 2 to 4
    // of a 100 by 6 picture changed in columns 10 to 19, one run results: first row 2, 3 rows,
    // first column 10, 10 columns.
    std::vector<PictureRows> runs;
    bool read = true;
    // y moves on by one over an unchanged row and by the whole run otherwise, so no row is read
    // twice. A failed read ends the loop through `read`.
    for (int y = 0; y < h && read;) {
        ChangedSpan span = changed[(size_t)y];
        // The span is a copy, clamped to the picture because the column count and the pixel offset
        // below are worked out from it. The run test further down compares the unclamped spans, so
        // two rows join only when the device reported them exactly alike.
        span.first = std::max(span.first, 0);
        span.last = std::min(span.last, w - 1);
        if (!span.Any()) {
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < h && changed[(size_t)end].first == changed[(size_t)y].first &&
               changed[(size_t)end].last == changed[(size_t)y].last)
            ++end;
        const int columns = span.last - span.first + 1;
        if (held) {
            // Points straight into the device's picture, whose rows are w pixels apart; the last
            // member says so. In the example of rows 2 to 4 the run starts at held + 2 * 100 + 10,
            // that is 210 pixels in.
            runs.push_back({y, end - y, held + (size_t)y * w + span.first, span.first, columns, w});
        } else {
            // Here the block read back is only as wide as the changed columns, and this function
            // must free it. A null block is not added to the runs, so every pointer in the list
            // can be used and freed.
            const uint32_t* pixels = Surface_ReadPixels(surface, span.first, y, columns, end - y);
            if (pixels) runs.push_back({y, end - y, pixels, span.first, columns});
            read = pixels != nullptr;
        }
        y = end;
    }
    // Called even when no row changed, with zero runs, so that an untouched surface still yields a
    // bitmap. After a failed read it is skipped, since the list would then lack some changed rows.
    CBitmap32* b = read ? e->memo.SmoothRows(w, h, runs.data(), (int)runs.size(), held) : nullptr;
    // Only blocks made by Surface_ReadPixels are freed, and only now, because SmoothRows reads
    // through these pointers. Pixels the device holds stay its own.
    if (!held)
        for (const PictureRows& r : runs) free((void*)r.pixels);
    // The new mark is stored only once the memo has taken in the rows it stands for; storing it
    // after a failure would make the next call skip those rows.
    if (b) e->mark = next;
    return b;
}

// Tries three routes in turn: changed rows only, through the memo, for a whole surface; a plain
// grab smoothed through the memo; and a plain grab converted in place. As with the screen version,
// the slot is returned whichever route runs and even when none gives a picture.
void F_SpriteCreateFromSurface(BuiltinArgs& a) {
    const RValue* v = a.args;
    int slot = Sprite_CreateNew();
    a.SetReal(slot);
    const int surface = a.Int(0), x = a.Int(1), y = a.Int(2), w = a.Int(3), h = a.Int(4);
    bool precise, remove, smooth, preload, copyUnchanged;
    int ox, oy;
    // The eleven-argument form has a precise flag at 5 and a preload flag at 8, which the
    // nine-argument one lacks, so remove, smooth and the origin sit at different positions. The
    // long form always asks for the pixels to be kept unchanged, while the short one does so only
    // when no colour is removed.
    if (a.argc >= 11) {
        precise = Arg_GetInt32(v, 5) > 0;
        remove = Arg_GetInt32(v, 6) > 0;
        smooth = Arg_GetInt32(v, 7) > 0;
        preload = Arg_GetInt32(v, 8) > 0;
        ox = Arg_GetInt32(v, 9);
        oy = Arg_GetInt32(v, 10);
        copyUnchanged = true;
    } else {
        remove = a.Int(5) > 0;
        precise = true;
        smooth = a.Int(6) > 0;
        preload = false;
        ox = a.Int(7);
        oy = a.Int(8);
        copyUnchanged = !remove;
    }
    // A picture of more than two million pixels is smoothed whole rather than kept.
    const bool small = w > 0 && h > 0 && (int64_t)w * h <= (int64_t)1 << 21;
    // These are the same conditions under which FillSpriteFromBitmap uses a memo, plus the size
    // limit of 2,097,152 pixels: 2048 by 1024 still fits and 2048 by 1025 does not. If one test
    // changes, the other must follow.
    const bool memoised = small && copyUnchanged && !remove && smooth;
    SurfaceMemoEntry* entry = nullptr;
    // The changed-row route describes the surface as a whole, so it is open only to a rectangle
    // that starts at 0, 0 and matches the surface's full size.
    if (memoised && x == 0 && y == 0 && w == Surface_GetWidth(surface) && h == Surface_GetHeight(surface)) {
        entry = SurfaceMemo(surface);
        // A bitmap from this route is already smoothed, so it goes to the sprite without another
        // conversion; passing it on through FillSpriteFromBitmap would smooth it twice. If it is
        // invalid or the slot has no sprite, it is deleted here.
        if (CBitmap32* b = SmoothedSurface(entry, surface, w, h)) {
            if (CSprite* s = b->IsValid() ? Sprite_Get(slot) : nullptr)
                s->CreateFromBitmap32(b, precise, remove, smooth, preload, ox, oy);
            else
                delete b;
            return;
        }
    }
    CBitmap32* b = Surface_GrabBitmap(surface, x, y, w, h);
    // The limit is tested again on the bitmap's own size, because the grab decides that size and
    // need not return the rectangle asked for.
    const bool keep = b && b->IsValid() && (int64_t)b->GetWidth() * b->GetHeight() <= (int64_t)1 << 21;
    SmoothingMemo* memo = nullptr;
    if (keep && memoised) {
        // Reached without an entry when the rectangle is only part of the surface. An entry found
        // above is used again, so one call does not count as two uses.
        if (!entry) entry = SurfaceMemo(surface);
        // The memo is about to take a picture that did not come through the changed-row query,
        // perhaps just a part of the surface. With the mark at 0, the next whole-surface call
        // cannot take it for the surface's last marked state.
        entry->mark = 0;
        memo = &entry->memo;
    }
    FillSpriteFromBitmap(slot, b, precise, remove, smooth, preload, ox, oy, copyUnchanged, memo);
}

// Takes over `grabbed` and deletes it as soon as the TBitmap is made from it; that TBitmap is
// deleted here too, so AddFrameFromBitmap must not be left holding it. The last argument asks for
// unchanged pixels whenever no colour is removed.
void AddFrame(CSprite* s, CBitmap32* grabbed, bool remove, bool smooth) {
    if (!grabbed) return;
    TBitmap* t = grabbed->ToTBitmap();
    delete grabbed;
    if (!t) return;
    s->AddFrameFromBitmap(t, remove, smooth, !remove);
    delete t;
}

// Appends a capture to an existing sprite, so unlike the create builtins it makes no slot and sets
// no result.
void F_SpriteAddFromScreen(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    if (!s) return;
    if (s->kind != SPRITE_BITMAP) {
        RuntimeError_Report("sprite_add_from_screen: not supported with vector sprites", false);
        return;
    }
    // The five-argument form has no flags, so both read as false and the pixels are added
    // unchanged. The instances are marked even when the capture gave nothing to add.
    bool has = a.argc >= 7;
    bool remove = has && Arg_GetInt32(a.args, 5) > 0;
    bool smooth = has && Arg_GetInt32(a.args, 6) > 0;
    AddFrame(s, GrabScreen(a.Int(1), a.Int(2), a.Int(3), a.Int(4)), remove, smooth);
    Sprite_MarkInstancesDirty(a.Int(0));
}

void F_SpriteAddFromSurface(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    if (!s) return;
    if (s->kind != SPRITE_BITMAP) {
        RuntimeError_Report("sprite_add_from_surface: not supported with vector sprites", false);
        return;
    }
    // A sprite that neither owns its frames nor holds any bitmap is refused before the surface is
    // read. Duplicating it first, as the message says, is the way for a script to get past this.
    if (!s->framesOwned && s->bitmapCount == 0) {
        RuntimeError_Report("sprite_add_from_surface() requires the destination sprite to have been duplicated",
                            false);
        return;
    }
    // The flags sit one place later than in the screen version, at 6 and 7, because argument 1 is
    // the surface.
    bool has = a.argc >= 8;
    bool remove = has && Arg_GetInt32(a.args, 6) > 0;
    bool smooth = has && Arg_GetInt32(a.args, 7) > 0;
    AddFrame(s, Surface_GrabBitmap(a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5)), remove, smooth);
    Sprite_MarkInstancesDirty(a.Int(0));
}

// Lets a name exist without doing anything: a script that uses it gets -1 and a console line
// rather than an unknown function. It is registered for sprites and backgrounds alike.
void F_Unsupported(BuiltinArgs& a) {
    Console_Debug("unsupported function");
    a.SetReal(-1);
}

void F_SpriteAddAlpha(BuiltinArgs& a) {
    a.SetReal(Sprite_AddAlpha(a.Str(0), a.Int(1), a.Int(2) > 0, a.Int(3) > 0, a.Int(4), a.Int(5)));
}

void F_SpriteReplaceAlpha(BuiltinArgs& a) {
    if (Sprite_Exists(a.Int(0)))
        Sprite_ReplaceAlpha(a.Int(0), a.Str(1), a.Int(2), a.Int(3) > 0, a.Int(4) > 0, a.Int(5), a.Int(6));
    a.SetReal(-1);
}

// The answer is -1 for a missing sprite, 0 when the table would not delete it and 1 when it is
// gone.
void F_SpriteDelete(BuiltinArgs& a) {
    if (!Sprite_Exists(a.Int(0))) {
        a.SetReal(-1);
        return;
    }
    a.SetReal(Sprite_Delete(a.Int(0)) ? 1 : 0);
}

// A missing sprite gives a quiet -1. The two refusals below report an error and leave the result
// as it was, so neither should be told apart by its return value.
void F_SpriteDuplicate(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    if (!s) {
        a.SetReal(-1);
        return;
    }
    if (s->kind == SPRITE_VECTOR) {
        RuntimeError_Report("sprite_duplicate: not supported for vector sprites", false);
        return;
    }
    if (s->kind == SPRITE_SKELETON) {
        RuntimeError_Report("sprite_duplicate: not supported for skeleton based sprites", false);
        return;
    }
    a.SetReal(Sprite_Duplicate(a.Int(0)));
}

// The first refusal of an assign or merge; false when one was reported.
bool CheckPair(const char* verb, CSprite* d, CSprite* s) {
    char text[160];
    // Must come first, since the kind tests below read through both pointers.
    if (!d || !s) {
        snprintf(text, sizeof text, "Cannot %s to or from non-existing sprite", verb);
        RuntimeError_Report(text, false);
        return false;
    }
    const char* what = nullptr;
    // The first match wins, so one call gives one message: vector is tested before skeleton, and
    // the destination before the source within each. Merging a vector sprite into a skeleton one
    // therefore says "sprite_merge: not supported for vector sprites - source sprite is a vector
    // sprite".
    if (d->kind == SPRITE_VECTOR) what = "vector sprites - destination sprite is a vector sprite";
    else if (s->kind == SPRITE_VECTOR) what = "vector sprites - source sprite is a vector sprite";
    else if (d->kind == SPRITE_SKELETON) what = "skeleton based sprites - destination sprite is a skeleton sprite";
    else if (s->kind == SPRITE_SKELETON) what = "skeleton based sprites - source sprite is a skeleton sprite";
    if (!what) return true;
    snprintf(text, sizeof text, "sprite_%s: not supported for %s", verb, what);
    RuntimeError_Report(text, false);
    return false;
}

// Sprite_Assign works on the two indices, so the pointers fetched here serve only the check. Only
// the destination's instances are marked, and they are marked even when the assign failed.
void F_SpriteAssign(BuiltinArgs& a) {
    if (!CheckPair("assign", Sprite_Get(a.Int(0)), Sprite_Get(a.Int(1)))) return;
    if (!Sprite_Assign(a.Int(0), a.Int(1))) RuntimeError_Report("Error assigning a sprite.", false);
    Sprite_MarkInstancesDirty(a.Int(0));
}

// Merge changes the destination and takes the second sprite as its source, so again just argument
// 0 is marked.
void F_SpriteMerge(BuiltinArgs& a) {
    CSprite* d = Sprite_Get(a.Int(0));
    CSprite* s = Sprite_Get(a.Int(1));
    if (!CheckPair("merge", d, s)) return;
    d->Merge(s);
    Sprite_MarkInstancesDirty(a.Int(0));
}

// ---- Saving pictures ----

void F_SpriteSave(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    if (!s) return;
    if (s->kind != SPRITE_BITMAP) {
        RuntimeError_Report("sprite_save: not supported for vector sprites", false);
        return;
    }
    // The picture is written from the frame's own pixels: a copy of a terrain's megabyte would be
    // a fresh mapping, faulted in and given back, at every room start that saves one.
    const uint32_t* pixels = s->FramePixels(a.Int(1));
    // A missing frame or absent pixels is a console line and no file, not a runtime error.
    if (!pixels) {
        Console_Debug("sprite_save() failed - no bitmap data available\n");
        return;
    }
    write_png_file(a.Str(2), pixels, s->width, s->height);
}

// Lays the frames side by side in one picture n * w wide and h high, then writes it as a single
// PNG. A frame that cannot be fetched gives up the whole strip, so no file with a gap is written.
void F_SpriteSaveStrip(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    const char* name = a.Str(1);
    if (!s || !name) return;
    if (s->kind != SPRITE_BITMAP) {
        RuntimeError_Report("sprite_save_strip: not supported for vector sprites", false);
        return;
    }
    int n = s->frameCount;
    if (n <= 0) return;
    int w = s->width, h = s->height;
    // The first test keeps n * w within an int for the calls below, and keeps the second product
    // within 64 bits. The second allows 268,435,456 pixels: 16 frames of 4096 by 4096 just fit and
    // 17 do not.
    if ((int64_t)n * w > 1 << 30 || (int64_t)n * w * h > 1 << 28) return;   // no strip of that size can be made
    // This fill is what remains wherever a frame is smaller than the sprite or its pixels could
    // not be locked.
    CBitmap32* strip = CBitmap32::CreateBlank(n * w, h, 0xFF000000u);
    uint32_t* out = strip->Pixels();
    for (int i = 0; i < n; ++i) {
        // Each frame comes as a bitmap this loop must delete. On a missing one the strip is
        // deleted as well before leaving.
        TBitmap* t = s->GetFrameBitmap(i);
        if (!t) {
            Console_Debug("sprite_save_strip() failed - Missing bitmap data\n");
            delete strip;
            return;
        }
        uint8_t* row = nullptr;
        int rowBytes = 0;
        const uint32_t* in = (const uint32_t*)t->Lock(0, &row, &rowBytes);
        // The copy is cut to the sprite's size, so a wider frame cannot spill into its neighbour's
        // cell and a taller one cannot run past the end of the strip.
        int fw = t->GetWidth() < w ? t->GetWidth() : w;
        int fh = t->GetHeight() < h ? t->GetHeight() : h;
        // Source and target have different row lengths. With 3 frames of width 32, pixel x 5, y 2
        // of frame 1 lands at 2 * 96 + 32 + 5 = 229, while it is read at 2 times the frame's own
        // width plus 5.
        for (int y = 0; in && y < fh; ++y)
            for (int x = 0; x < fw; ++x) out[(size_t)y * n * w + (size_t)i * w + x] = in[(size_t)y * t->GetWidth() + x];
        t->Unlock();
        delete t;
    }
    write_png_file(name, out, n * w, h);
    delete strip;
}

// ---- Prefetching and flushing ----

// Prefetches or flushes a skeleton sprite's atlas pages; this platform builds no skeletons.
void SkeletonPages(const char* builtin, const CSprite* s, int index) {
    if (!s->skeleton) Console_Debug("%s: spine sprite does not have skeleton (sprite id %d)\n", builtin, index);
}

// Works frame by frame, so a slot named by several frames gets the operation once for each of
// them.
void SpriteTextures(const CSprite* s, TextureOp op) {
    for (int i = 0; i < s->frameCount; ++i) Texture_Apply(s->FrameSlot(i), op);
}

// The result starts at -1 and that is what a vector or skeleton sprite leaves behind. Both a
// finished job and an unknown index give 0, the latter with a console line.
void SpriteSingle(BuiltinArgs& a, const char* builtin, TextureOp op) {
    a.SetReal(-1);
    int index = a.Int(0);
    CSprite* s = Sprite_Get(index);
    if (!s) {
        Console_Debug("%s: Sprite id %d not found\n", builtin, index);
        a.SetReal(0);
        return;
    }
    // Drawing still waiting in the batch may use the textures about to be flushed, so it is sent
    // first. A missing sprite returns before this and costs no batch break.
    if (op == TextureOp::Flush) GR_Batch_Flush();
    if (s->kind == SPRITE_VECTOR) {
        Console_Debug("%s: not supported for vector sprites (sprite id %d)\n", builtin, index);
        return;
    }
    if (s->kind == SPRITE_SKELETON) {
        SkeletonPages(builtin, s, index);
        return;
    }
    SpriteTextures(s, op);
    a.SetReal(0);
}
void F_SpritePrefetch(BuiltinArgs& a) { SpriteSingle(a, "sprite_prefetch", TextureOp::Prefetch); }
void F_SpriteFlush(BuiltinArgs& a) { SpriteSingle(a, "sprite_flush", TextureOp::Flush); }

// The one row of a _multi argument, or null after the builtin's console line.
const RefArrayRow* MultiRow(BuiltinArgs& a, const char* builtin) {
    // Accepts an array with exactly one row; a two-dimensional one is refused as invalid. The row
    // returned lies inside the argument's own array, so it may be used only while the call's
    // arguments live.
    const RValue& v = a.Value(0);
    if (v.Kind() != VALUE_ARRAY) {
        Console_Debug("%s: parameter should be array of sprite indices\n", builtin);
        return nullptr;
    }
    if (!v.arr || !v.arr->rows || v.arr->rowCount != 1) {
        Console_Debug("%s: array parameter invalid\n", builtin);
        return nullptr;
    }
    return &v.arr->rows[0];
}

// The number kinds an array entry may have before it is turned into an index. Strings, nested
// arrays and everything else fail the test and are skipped by MultiWalk.
bool IsReal(const RValue& v) {
    uint32_t k = v.Kind();
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

// Applies apply to each index of a _multi argument's array; apply answers false to stop the walk,
// which leaves the result -1. The result is 0 once every entry was seen.
template <class Apply>
void MultiWalk(BuiltinArgs& a, const char* builtin, TextureOp op, Apply apply) {
    a.SetReal(-1);
    const RefArrayRow* row = MultiRow(a, builtin);
    if (!row) return;
    // Done once for the whole array, after it has proved usable and before the first entry. An
    // empty array still passes through here and ends with 0.
    if (op == TextureOp::Flush) GR_Batch_Flush();
    for (int i = 0; i < row->length; ++i) {
        const RValue& item = row->items[i];
        if (!IsReal(item)) {
            Console_Debug("%s: array entry %d has wrong type\n", builtin, i);
            // An entry of the wrong kind does not stop the walk or spoil the result, which can
            // still become 0.
            continue;
        }
        if (!apply(RValue_ToInt32(&item))) return;
    }
    a.SetReal(0);
}

// An unknown index is passed over, but a vector or skeleton sprite ends the walk. For a bitmap
// sprite, a vector sprite and another bitmap sprite, the first is processed, the third is not, and
// the result stays -1.
void SpriteMulti(BuiltinArgs& a, const char* builtin, TextureOp op) {
    MultiWalk(a, builtin, op, [builtin, op](int index) {
        CSprite* s = Sprite_Get(index);
        if (!s) {
            Console_Debug("%s: Sprite id %d not found\n", builtin, index);
            return true;
        }
        if (s->kind == SPRITE_VECTOR) {
            Console_Debug("%s: not supported for vector sprites (sprite id %d)\n", builtin, index);
            return false;
        }
        if (s->kind == SPRITE_SKELETON) {
            SkeletonPages(builtin, s, index);
            return false;
        }
        SpriteTextures(s, op);
        return true;
    });
}
void F_SpritePrefetchMulti(BuiltinArgs& a) { SpriteMulti(a, "sprite_prefetch_multi", TextureOp::Prefetch); }
void F_SpriteFlushMulti(BuiltinArgs& a) { SpriteMulti(a, "sprite_flush_multi", TextureOp::Flush); }

// A missing sprite is answered with a console line here and in the two getters below, not with a
// runtime error. The speed is read as a float and the type as an integer, as the row's "ifi" says.
void F_SpriteSetSpeed(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    if (!s) {
        Console_Debug("Sprite id %d not found\n", a.Int(0));
        return;
    }
    s->speed = a.Float(1);
    s->speedType = a.Int(2);
}

// The console line does not end the call: a missing sprite also gives the script -1.
void F_SpriteGetSpeedType(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    if (!s) Console_Debug("Sprite id %d not found\n", a.Int(0));
    a.SetReal(s ? s->speedType : -1);
}

void F_SpriteGetSpeed(BuiltinArgs& a) {
    CSprite* s = ArgSprite(a);
    if (!s) Console_Debug("Sprite id %d not found\n", a.Int(0));
    a.SetReal(s ? (double)s->speed : -1);
}

// ---- Backgrounds ----

CBackground* ArgBackground(BuiltinArgs& a) { return Background_Get(a.Int(0)); }

void F_BackgroundName(BuiltinArgs& a) { a.SetString(Background_GetName(a.Int(0))); }
void F_BackgroundExists(BuiltinArgs& a) { a.SetBool(Background_Exists(a.Int(0))); }
void F_BackgroundWidth(BuiltinArgs& a) {
    CBackground* b = ArgBackground(a);
    a.SetReal(b ? b->width : -1);
}
void F_BackgroundHeight(BuiltinArgs& a) {
    CBackground* b = ArgBackground(a);
    a.SetReal(b ? b->height : -1);
}
// The background counterpart of F_SpriteFlag. The fields are bool here and bytes there, so the two
// templates cannot share a member pointer type.
template <bool CBackground::*Field>
void F_BackgroundFlag(BuiltinArgs& a) {
    CBackground* b = ArgBackground(a);
    a.SetReal(b ? (b->*Field ? 1 : 0) : -1);
}

// Nothing happens unless both backgrounds exist; a missing one is not reported.
void F_BackgroundSetAlpha(BuiltinArgs& a) {
    CBackground* d = ArgBackground(a);
    CBackground* s = Background_Get(a.Int(1));
    if (d && s) d->SetAlphaFromBackground(s);
}

// The optional fourth argument is preload and counts as true when left out. It is read with
// Arg_GetBool since the row's kind string ends after three.
void F_BackgroundCreateColour(BuiltinArgs& a) {
    bool preload = a.argc >= 4 ? Arg_GetBool(a.args, 3) : true;
    int slot = Background_CreateNew();
    Background_Get(slot)->CreateColour(a.Int(0), a.Int(1), (uint32_t)a.Int(2), preload);
    a.SetReal(slot);
}

// Loads a file into the background; false when no picture was read.
void F_BackgroundReplace(BuiltinArgs& a) {
    CBackground* b = ArgBackground(a);
    if (!b) {
        RuntimeError_Report("Trying to replace non-existing background.", false);
        a.SetReal(0);
        return;
    }
    // Preload sits after the two flags, so with the index in front it is argument 4, and again
    // true when absent.
    bool preload = a.argc >= 5 ? Arg_GetBool(a.args, 4) : true;
    // A web address is downloaded into the slot, which reports it with the image-loaded event.
    a.SetReal(Background_Replace(a.Int(0), a.Str(1), a.Bool(2), a.Bool(3), preload) ? 1 : 0);
}

// Takes over the capture just as AddFrame does, and both bitmaps are gone when it returns. A null
// capture or a failed conversion leaves the new background without a picture, though its index has
// already been given to the script.
void FillBackground(int slot, CBitmap32* grabbed, bool transparent, bool smooth, bool preload, bool copyUnchanged) {
    if (!grabbed) return;
    TBitmap* t = grabbed->ToTBitmap();
    delete grabbed;
    if (!t) return;
    if (CBackground* b = Background_Get(slot)) b->CreateFromBitmap(t, transparent, smooth, preload, copyUnchanged);
    delete t;
}

void F_BackgroundCreateFromScreen(BuiltinArgs& a) {
    int slot = Background_CreateNew();
    a.SetReal(slot);
    CBitmap32* b = GrabScreen(a.Int(0), a.Int(1), a.Int(2), a.Int(3));
    // Seven arguments end with transparent, smooth and preload and never keep the pixels
    // unchanged. Six end with transparent and smooth, fix preload to false, and keep the pixels
    // unless a colour is removed.
    if (a.argc >= 7) {
        const RValue* v = a.args;
        FillBackground(slot, b, Arg_GetInt32(v, 4) > 0, Arg_GetInt32(v, 5) > 0, Arg_GetInt32(v, 6) > 0, false);
    } else {
        bool remove = a.Int(4) > 0;
        FillBackground(slot, b, remove, a.Int(5) > 0, false, !remove);
    }
}

// Both argument forms share their first seven positions, so a single path serves them and only
// preload, the eighth, depends on the count. Absent, it is true here, while the short screen form
// passes false.
void F_BackgroundCreateFromSurface(BuiltinArgs& a) {
    int slot = Background_CreateNew();
    a.SetReal(slot);
    CBitmap32* b = Surface_GrabBitmap(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Int(4));
    bool transparent = a.Bool(5);
    bool preload = a.argc >= 8 ? Arg_GetBool(a.args, 7) : true;
    FillBackground(slot, b, transparent, a.Bool(6), preload, !transparent);
}

// The five leading arguments are width-and-colour style integers handed on in script order; the
// two in the middle are reinterpreted as unsigned words, so a negative number keeps its bit
// pattern.
void F_BackgroundCreateGradient(BuiltinArgs& a) {
    bool preload = a.argc >= 6 ? Arg_GetBool(a.args, 5) : true;
    int slot = Background_CreateNew();
    Background_Get(slot)->CreateGradient(a.Int(0), a.Int(1), (uint32_t)a.Int(2), (uint32_t)a.Int(3), a.Int(4),
                                         preload);
    a.SetReal(slot);
}

// Unlike the create builtins, this one makes no slot itself: the index, or whatever Background_Add
// gives on failure, is returned as it comes.
void F_BackgroundAdd(BuiltinArgs& a) {
    bool preload = a.argc >= 4 ? Arg_GetBool(a.args, 3) : true;
    a.SetReal(Background_Add(a.Str(0), a.Bool(1), a.Bool(2), preload));
}

void F_BackgroundAddAlpha(BuiltinArgs& a) { a.SetReal(Background_AddFromFile(a.Str(0), a.Bool(1))); }

void F_BackgroundReplaceAlpha(BuiltinArgs& a) {
    CBackground* b = ArgBackground(a);
    if (!b) {
        RuntimeError_Report("Trying to replace non-existing background.", false);
        a.SetReal(0);
        return;
    }
    a.SetReal(Background_ReplaceAlpha(a.Int(0), a.Str(1), a.Bool(2)) ? 1 : 0);
}

// Deleting a missing background reports an error and gives 0, where sprite_delete gives a quiet
// -1. Scripts see this difference, so the two should not be merged.
void F_BackgroundDelete(BuiltinArgs& a) {
    if (!Background_Exists(a.Int(0))) {
        RuntimeError_Report("Trying to delete non-existing background.", false);
        a.SetReal(0);
        return;
    }
    a.SetReal(Background_Delete(a.Int(0)) ? 1 : 0);
}

void F_BackgroundDuplicate(BuiltinArgs& a) {
    if (!Background_Exists(a.Int(0))) {
        RuntimeError_Report("Trying to duplicate non-existing background.", false);
        a.SetReal(-1);
        return;
    }
    a.SetReal(Background_Duplicate(a.Int(0)));
}

// There is no lookup of either index here: the false from Background_Assign is what leads to the
// message.
void F_BackgroundAssign(BuiltinArgs& a) {
    if (!Background_Assign(a.Int(0), a.Int(1))) RuntimeError_Report("Error assigning a background.", false);
}

void F_BackgroundSave(BuiltinArgs& a) {
    CBackground* b = ArgBackground(a);
    const char* name = a.Str(1);
    if (!b || !name) {
        RuntimeError_Report("Trying to save non-existing background bitmap.", false);
        return;
    }
    // A background without a bitmap at hand is read back first, and the test is then repeated
    // because reading back may yield nothing.
    if (!b->bitmap) b->ReadBackPixels();
    if (!b->bitmap) {
        Console_Debug("background_save() failed - no bitmap data available\n");
        return;
    }
    write_png_file(name, b->bitmap->Pixels(), b->bitmap->GetWidth(), b->bitmap->GetHeight());
}

// A missing background and a finished job both give 0; only the console line tells them apart.
void BackgroundSingle(BuiltinArgs& a, const char* builtin, TextureOp op) {
    a.SetReal(-1);
    CBackground* b = ArgBackground(a);
    if (!b) {
        Console_Debug("%s: Background id %d not found\n", builtin, a.Int(0));
        a.SetReal(0);
        return;
    }
    if (op == TextureOp::Flush) GR_Batch_Flush();
    Texture_Apply(b->Slot(), op);
    a.SetReal(0);
}
void F_BackgroundPrefetch(BuiltinArgs& a) { BackgroundSingle(a, "background_prefetch", TextureOp::Prefetch); }
void F_BackgroundFlush(BuiltinArgs& a) { BackgroundSingle(a, "background_flush", TextureOp::Flush); }

// The walk never stops early, since each entry answers true, so -1 is left only when the argument
// itself is not a usable array.
void BackgroundMulti(BuiltinArgs& a, const char* builtin, TextureOp op) {
    MultiWalk(a, builtin, op, [builtin, op](int index) {
        CBackground* b = Background_Get(index);
        if (!b) Console_Debug("%s: Background id %d not found\n", builtin, index);
        else Texture_Apply(b->Slot(), op);
        return true;
    });
}
void F_BackgroundPrefetchMulti(BuiltinArgs& a) { BackgroundMulti(a, "background_prefetch_multi", TextureOp::Prefetch); }
void F_BackgroundFlushMulti(BuiltinArgs& a) { BackgroundMulti(a, "background_flush_multi", TextureOp::Flush); }

// ---- Textures and texture groups ----

bool SlotReady(int slot) {
    // A slot is ready only when it has an entry, the entry has a texture object and that is marked
    // loaded. An object alone is not enough.
    TextureEntry* e = GR_Texture_GetEntry(slot);
    return e && e->texture && e->loaded;
}

// The group a text argument names; null after the builtin's console line.
const TextureGroupInfo* NamedGroup(const char* builtin, const char* name) {
    // A null name is printed as empty text, because a null pointer must not reach %s.
    const TextureGroupInfo* g = TextureGroup_Find(name);
    if (!g) Console_Debug("%s(): Texture group %s not found\n", builtin, name ? name : "");
    return g;
}

void F_TextureIsReady(BuiltinArgs& a) {
    const RValue& v = a.Value(0);
    if (v.Kind() == VALUE_STRING) {
        const TextureGroupInfo* g = NamedGroup("texture_is_ready", RValue_GetText(&v));
        // An unknown group is not ready. A known one starts as ready and a single page that is not
        // turns it false for good, so a group with no pages counts as ready.
        bool ready = g != nullptr;
        for (int i = 0; g && i < g->pageCount; ++i) ready = ready && SlotReady(g->pages[i]);
        a.SetBool(ready);
        return;
    }
    a.SetBool(SlotReady(RValue_ToInt32(&v)));
}

// Takes a group name or a single slot number. The result is -1 on every path, success included, so
// it tells a script nothing; texture_is_ready is the one to ask. The batch is flushed only after a
// named group was found.
void TextureOnGroupOrSlot(BuiltinArgs& a, const char* builtin, TextureOp op) {
    a.SetReal(-1);
    const RValue& v = a.Value(0);
    if (v.Kind() == VALUE_STRING) {
        const TextureGroupInfo* g = NamedGroup(builtin, RValue_GetText(&v));
        if (!g) return;
        if (op == TextureOp::Flush) GR_Batch_Flush();
        for (int i = 0; i < g->pageCount; ++i) Texture_Apply(g->pages[i], op);
        return;
    }
    if (op == TextureOp::Flush) GR_Batch_Flush();
    Texture_Apply(RValue_ToInt32(&v), op);
}
void F_TexturePrefetch(BuiltinArgs& a) { TextureOnGroupOrSlot(a, "texture_prefetch", TextureOp::Prefetch); }
void F_TextureFlush(BuiltinArgs& a) { TextureOnGroupOrSlot(a, "texture_flush", TextureOp::Flush); }

// Chooses which of a group's four lists GroupListBuiltin copies out, so the four texturegroup_get
// builtins differ only in this value and in the name shown in messages.
enum class GroupList { Textures, Sprites, Fonts, Tilesets };

void GroupListBuiltin(BuiltinArgs& a, const char* builtin, GroupList which) {
    // The count is checked here although the rows register one argument. A wrong count is the one
    // case that gives -1 instead of an array.
    if (a.argc != 1) {
        char text[128];
        snprintf(text, sizeof text, "%s() - needs the name of the texture group", builtin);
        a.SetReal(-1);
        Error_Display(text, false);
        return;
    }
    const RValue& v = a.Value(0);
    // An argument that is not a string is looked up as null rather than turned into text, so the
    // number 3 is never taken for a group named "3".
    const TextureGroupInfo* g = TextureGroup_Find(v.Kind() == VALUE_STRING ? RValue_GetText(&v) : nullptr);
    const int32_t* items = nullptr;
    int count = 0;
    if (g) {
        switch (which) {
            // The list given to scripts is chunkPageCount long, while the readiness, prefetch and
            // flush loops walk the same pages up to pageCount. The two counts are separate, so
            // neither should be swapped for the other.
            case GroupList::Textures: items = g->pages; count = g->chunkPageCount; break;
            case GroupList::Sprites: items = g->sprites; count = g->spriteCount; break;
            case GroupList::Fonts: items = g->fonts; count = g->fontCount; break;
            case GroupList::Tilesets: items = g->tilesets; count = g->tilesetCount; break;
        }
    }
    // An empty one-row array, not -1, for a name that names no group.
    RValue_SetNewArray(&a.result);
    RefArray* array = a.result.arr;
    // A new array may have no row at all, and an empty list never reaches the loop that would add
    // one. The row is made by hand with no items, so that the script sees one row of length 0.
    if (array && array->rowCount == 0) {
        array->rows = (RefArrayRow*)Code_Realloc(array->rows, sizeof(RefArrayRow));
        array->rows[0].length = 0;
        array->rows[0].items = nullptr;
        array->rowCount = 1;
    }
    // `items` is null for an unknown group, which leaves the array empty. The index i keeps the
    // entries in the group's own order.
    for (int i = 0; items && i < count; ++i) {
        RValue item = RValue_Real(items[i]);
        RefArray_SetValue(&a.result, &item, i);
    }
}
void F_GroupTextures(BuiltinArgs& a) { GroupListBuiltin(a, "texturegroup_get_textures", GroupList::Textures); }
void F_GroupSprites(BuiltinArgs& a) { GroupListBuiltin(a, "texturegroup_get_sprites", GroupList::Sprites); }
void F_GroupFonts(BuiltinArgs& a) { GroupListBuiltin(a, "texturegroup_get_fonts", GroupList::Fonts); }
void F_GroupTilesets(BuiltinArgs& a) { GroupListBuiltin(a, "texturegroup_get_tilesets", GroupList::Tilesets); }

// Sets one level for the whole runtime, not for a texture or group, and gives -1 whatever the
// level.
void F_TextureDebugMessages(BuiltinArgs& a) {
    Texture_SetDebugLevel(a.Int(0));
    a.SetReal(-1);
}

// ---- Fonts ----

void F_FontName(BuiltinArgs& a) { a.SetString(Font_GetName(a.Int(0))); }
void F_FontExists(BuiltinArgs& a) { a.SetBool(Font_Exists(a.Int(0))); }
// Both a missing font and a font without a name of its own give empty text, so the script always
// receives a string.
void F_FontGetFontName(BuiltinArgs& a) {
    CFontTZ* f = Font_Get(a.Int(0));
    a.SetString(f && f->GetFontName() ? f->GetFontName() : "");
}
// A missing font has size 0 here, and is neither bold nor italic below, while first and last give
// -1. Only font_exists tells a missing font from one with such values.
void F_FontGetSize(BuiltinArgs& a) {
    CFontTZ* f = Font_Get(a.Int(0));
    a.SetReal(f ? (double)f->GetSize() : 0);
}
void F_FontGetBold(BuiltinArgs& a) {
    CFontTZ* f = Font_Get(a.Int(0));
    a.SetBool(f && f->GetBold());
}
void F_FontGetItalic(BuiltinArgs& a) {
    CFontTZ* f = Font_Get(a.Int(0));
    a.SetBool(f && f->GetItalic());
}
void F_FontGetFirst(BuiltinArgs& a) {
    CFontTZ* f = Font_Get(a.Int(0));
    a.SetReal(f ? f->GetFirst() : -1);
}
void F_FontGetLast(BuiltinArgs& a) {
    CFontTZ* f = Font_Get(a.Int(0));
    a.SetReal(f ? f->GetLast() : -1);
}
// The setting is one global shared by all fonts, and the getter below reads the same variable.
void F_FontAddEnableAA(BuiltinArgs& a) { Font_AntialiasEnabled = a.Bool(0); }
void F_FontAddGetEnableAA(BuiltinArgs& a) { a.SetBool(Font_AntialiasEnabled); }
void F_FontAdd(BuiltinArgs& a) {
    a.SetReal(Font_Add(a.Str(0), a.Float(1), a.Bool(2), a.Bool(3), a.Int(4), a.Int(5)));
}
// The sprite is checked before any font is made, so a bad index gives -1 and uses no font slot.
void F_FontAddSprite(BuiltinArgs& a) {
    if (!Sprite_Exists(a.Int(0))) {
        RuntimeError_Report("Trying to create font from non-existing sprite.", false);
        a.SetReal(-1);
        return;
    }
    a.SetReal(Font_AddSprite(a.Int(0), a.Int(1), a.Bool(2), a.Int(3)));
}
// Differs from font_add_sprite in argument 1, which is a string here and an integer there; the
// other three match.
void F_FontAddSpriteExt(BuiltinArgs& a) {
    if (!Sprite_Exists(a.Int(0))) {
        RuntimeError_Report("Trying to create font from non-existing sprite.", false);
        a.SetReal(-1);
        return;
    }
    a.SetReal(Font_AddSpriteExt(a.Int(0), a.Str(1), a.Bool(2), a.Int(3)));
}

// The font's slot is rebuilt even when it held no font, as long as it lies within the table.
bool CheckFontReplace(BuiltinArgs& a) {
    // Reported without returning, so a missing font still goes on to be replaced. If the sprite is
    // missing too, the script gets both messages and the result 0.
    if (!Font_Exists(a.Int(0))) RuntimeError_Report("Trying to replace non-existing font.", false);
    if (!Sprite_Exists(a.Int(1))) {
        RuntimeError_Report("Trying to replace font from non-existing sprite.", false);
        a.SetReal(0);
        return false;
    }
    return true;
}
// The result is set in one of two places: by CheckFontReplace when it refuses, or here from the
// replacement itself.
void F_FontReplaceSprite(BuiltinArgs& a) {
    if (CheckFontReplace(a)) a.SetBool(Font_ReplaceSprite(a.Int(0), a.Int(1), a.Int(2), a.Bool(3), a.Int(4)));
}
void F_FontReplaceSpriteExt(BuiltinArgs& a) {
    if (CheckFontReplace(a)) a.SetBool(Font_ReplaceSpriteExt(a.Int(0), a.Int(1), a.Str(2), a.Bool(3), a.Int(4)));
}
// Follows background_delete rather than sprite_delete: a missing font is a reported error with the
// result 0.
void F_FontDelete(BuiltinArgs& a) {
    if (!Font_Exists(a.Int(0))) {
        RuntimeError_Report("Trying to delete non-existing font.", false);
        a.SetReal(0);
        return;
    }
    a.SetBool(Font_Delete(a.Int(0)));
}
// Stores the default size as given, with no range check here; the getter returns the same global.
void F_FontSetDynamicTextureSize(BuiltinArgs& a) { Font_DefaultTextureSize = a.Int(0); }
void F_FontGetDynamicTextureSize(BuiltinArgs& a) { a.SetReal(Font_DefaultTextureSize); }

}  // namespace

// The choice of tables depends on g_Header and g_Version2, so the data file's header must have
// been read before this runs. A name left out of every chosen table is not registered by this
// function at all.
void Resource_RegisterSpriteFunctions() {
    const bool gen800 = g_Header.formatGeneration >= 800;
    // A row holds the name, the argument count, a letter for the kind of each leading argument,
    // and the handler. The letters match how handlers read them: i with Int, s with Str, b with
    // Bool, f with Float. Changing a handler's reads means changing its letters too.
    static const BuiltinRow kQueries[] = {
        BUILTIN_ROW("sprite_name", 1, "i", F_SpriteName),
        BUILTIN_ROW("sprite_get_name", 1, "i", F_SpriteName),
        BUILTIN_ROW("sprite_exists", 1, "i", F_SpriteExists),
        BUILTIN_ROW("sprite_get_number", 1, "i", F_SpriteInt<&CSprite::frameCount>),
        BUILTIN_ROW("sprite_get_width", 1, "i", F_SpriteInt<&CSprite::width>),
        BUILTIN_ROW("sprite_get_height", 1, "i", F_SpriteInt<&CSprite::height>),
        BUILTIN_ROW("sprite_get_transparent", 1, "i", F_SpriteFlag<&CSprite::transparent>),
        BUILTIN_ROW("sprite_get_smooth", 1, "i", F_SpriteFlag<&CSprite::smooth>),
        BUILTIN_ROW("sprite_get_preload", 1, "i", F_SpriteFlag<&CSprite::preload>),
        BUILTIN_ROW("sprite_get_precise", 1, "i", F_SpriteFlag<&CSprite::precise>),
        BUILTIN_ROW("sprite_get_xoffset", 1, "i", F_SpriteInt<&CSprite::originX>),
        BUILTIN_ROW("sprite_get_yoffset", 1, "i", F_SpriteInt<&CSprite::originY>),
        BUILTIN_ROW("sprite_get_bbox_mode", 1, "i", F_SpriteInt<&CSprite::bboxMode>),
        BUILTIN_ROW("sprite_get_bbox_left", 1, "i", F_SpriteInt<&CSprite::bboxLeft>),
        BUILTIN_ROW("sprite_get_bbox_right", 1, "i", F_SpriteInt<&CSprite::bboxRight>),
        BUILTIN_ROW("sprite_get_bbox_top", 1, "i", F_SpriteInt<&CSprite::bboxTop>),
        BUILTIN_ROW("sprite_get_bbox_bottom", 1, "i", F_SpriteInt<&CSprite::bboxBottom>),
        BUILTIN_ROW("sprite_collision_mask", 9, "iiiiiiiii", F_SpriteCollisionMask),
        BUILTIN_ROW("sprite_set_cache_size", 2, "", F_ZeroResult),
        BUILTIN_ROW("sprite_set_cache_size_ext", 3, "", F_ZeroResult),
        BUILTIN_ROW("font_set_cache_size", 2, "", F_ZeroResult),
        BUILTIN_ROW("sprite_get_tpe", 2, "", F_ZeroResult),
        BUILTIN_ROW("sprite_set_offset", 3, "iii", F_SpriteSetOffset),
        BUILTIN_ROW("sprite_set_bbox_mode", 2, "ii", F_SpriteSetBBoxMode),
        BUILTIN_ROW("sprite_set_bbox", 5, "iiiii", F_SpriteSetBBox),
        BUILTIN_ROW("sprite_set_precise", 2, "ii", F_SpriteSetPrecise),
        BUILTIN_ROW("sprite_set_alpha_from_sprite", 2, "ii", F_SpriteSetAlphaFromSprite),
    };
    Builtin_RegisterTable(kQueries);
    // The two generations pass different argument lists under the same names; each builtin tells
    // them apart by the count it receives, and reads the common leading arguments by kind.
    if (gen800) {
        // The counts here must stay below or at the thresholds the handlers test: sprite_add has 6
        // and is taken for the long form from 8. For the two add_from builtins it is the other way
        // round, as this generation's form is the longer one.
        static const BuiltinRow kCreate800[] = {
            BUILTIN_ROW("sprite_add", 6, "siiiii", F_SpriteAdd),
            BUILTIN_ROW("sprite_create_from_screen", 8, "iiiiiiii", F_SpriteCreateFromScreen),
            BUILTIN_ROW("sprite_add_from_screen", 7, "iiiii", F_SpriteAddFromScreen),
            BUILTIN_ROW("sprite_create_from_surface", 9, "iiiiiiiii", F_SpriteCreateFromSurface),
            BUILTIN_ROW("sprite_add_from_surface", 8, "iiiiii", F_SpriteAddFromSurface),
            BUILTIN_ROW("sprite_replace", 7, "isiiiii", F_SpriteReplace),
            BUILTIN_ROW("sprite_add_sprite", 1, "", F_Unsupported),
            BUILTIN_ROW("sprite_replace_sprite", 2, "", F_Unsupported),
            BUILTIN_ROW("sprite_save_strip", 2, "is", F_SpriteSaveStrip),
        };
        Builtin_RegisterTable(kCreate800);
    } else {
        // Several kind strings are shorter than the count, as with sprite_add: eight arguments but
        // six letters. The letters fit the positions both generations can read by kind, and the
        // handler reads the rest from the raw arguments. The two alpha builtins are registered
        // only here.
        static const BuiltinRow kCreate700[] = {
            BUILTIN_ROW("sprite_add", 8, "siiiii", F_SpriteAdd),
            BUILTIN_ROW("sprite_create_from_screen", 10, "iiii", F_SpriteCreateFromScreen),
            BUILTIN_ROW("sprite_add_from_screen", 5, "iiiii", F_SpriteAddFromScreen),
            BUILTIN_ROW("sprite_create_from_surface", 11, "iiiii", F_SpriteCreateFromSurface),
            BUILTIN_ROW("sprite_add_from_surface", 6, "iiiiii", F_SpriteAddFromSurface),
            BUILTIN_ROW("sprite_replace", 9, "isiiiii", F_SpriteReplace),
            BUILTIN_ROW("sprite_add_alpha", 6, "siiiii", F_SpriteAddAlpha),
            BUILTIN_ROW("sprite_replace_alpha", 7, "isiiiii", F_SpriteReplaceAlpha),
        };
        Builtin_RegisterTable(kCreate700);
    }
    // These behave alike in both generations, so they are registered outside the branch, with one
    // count and one handler each.
    static const BuiltinRow kRest[] = {
        BUILTIN_ROW("sprite_delete", 1, "i", F_SpriteDelete),
        BUILTIN_ROW("sprite_duplicate", 1, "i", F_SpriteDuplicate),
        BUILTIN_ROW("sprite_assign", 2, "ii", F_SpriteAssign),
        BUILTIN_ROW("sprite_merge", 2, "ii", F_SpriteMerge),
        BUILTIN_ROW("sprite_save", 3, "iis", F_SpriteSave),
        BUILTIN_ROW("sprite_prefetch", 1, "i", F_SpritePrefetch),
        BUILTIN_ROW("sprite_flush", 1, "i", F_SpriteFlush),
        BUILTIN_ROW("sprite_prefetch_multi", 1, "", F_SpritePrefetchMulti),
        BUILTIN_ROW("sprite_flush_multi", 1, "", F_SpriteFlushMulti),
    };
    Builtin_RegisterTable(kRest);
    // The three speed builtins are registered only when g_Version2 is set.
    if (g_Version2) {
        static const BuiltinRow kSpeed[] = {
            BUILTIN_ROW("sprite_set_speed", 3, "ifi", F_SpriteSetSpeed),
            BUILTIN_ROW("sprite_get_speed_type", 1, "i", F_SpriteGetSpeedType),
            BUILTIN_ROW("sprite_get_speed", 1, "i", F_SpriteGetSpeed),
        };
        Builtin_RegisterTable(kSpeed);
    }
}

// Built like the sprite registration: shared queries, one of two creation tables, then the rest.
// It too reads g_Header, so it has the same need for a loaded header.
void Resource_RegisterBackgroundFunctions() {
    const bool gen800 = g_Header.formatGeneration >= 800;
    static const BuiltinRow kQueries[] = {
        BUILTIN_ROW("background_name", 1, "i", F_BackgroundName),
        BUILTIN_ROW("background_get_name", 1, "i", F_BackgroundName),
        BUILTIN_ROW("background_exists", 1, "i", F_BackgroundExists),
        BUILTIN_ROW("background_get_width", 1, "i", F_BackgroundWidth),
        BUILTIN_ROW("background_get_height", 1, "i", F_BackgroundHeight),
        BUILTIN_ROW("background_get_transparent", 1, "i", F_BackgroundFlag<&CBackground::transparent>),
        BUILTIN_ROW("background_get_smooth", 1, "i", F_BackgroundFlag<&CBackground::smooth>),
        BUILTIN_ROW("background_get_preload", 1, "i", F_BackgroundFlag<&CBackground::preload>),
        BUILTIN_ROW("background_set_alpha_from_background", 2, "ii", F_BackgroundSetAlpha),
    };
    Builtin_RegisterTable(kQueries);
    if (gen800) {
        // Each creation builtin here takes one argument fewer than in the older table, the missing
        // one being preload, which the handlers then choose themselves.
        static const BuiltinRow kCreate800[] = {
            BUILTIN_ROW("background_create_color", 3, "iii", F_BackgroundCreateColour),
            BUILTIN_ROW("background_create_colour", 3, "iii", F_BackgroundCreateColour),
            BUILTIN_ROW("background_replace", 4, "isbb", F_BackgroundReplace),
            BUILTIN_ROW("background_create_from_screen", 6, "iiiiii", F_BackgroundCreateFromScreen),
            BUILTIN_ROW("background_create_from_surface", 7, "iiiiibb", F_BackgroundCreateFromSurface),
            BUILTIN_ROW("background_create_gradient", 5, "iiiii", F_BackgroundCreateGradient),
            BUILTIN_ROW("background_add", 3, "sbb", F_BackgroundAdd),
            BUILTIN_ROW("background_add_background", 1, "", F_Unsupported),
            BUILTIN_ROW("background_replace_background", 2, "", F_Unsupported),
        };
        Builtin_RegisterTable(kCreate800);
    } else {
        // The extra last argument has no letter in the kind strings, which is why handlers test
        // argc and read preload from the raw arguments. The screen builtin has letters only for
        // the rectangle, since arguments 4 to 6 are read raw.
        static const BuiltinRow kCreate700[] = {
            BUILTIN_ROW("background_create_color", 4, "iii", F_BackgroundCreateColour),
            BUILTIN_ROW("background_create_colour", 4, "iii", F_BackgroundCreateColour),
            BUILTIN_ROW("background_replace", 5, "isbb", F_BackgroundReplace),
            BUILTIN_ROW("background_create_from_screen", 7, "iiii", F_BackgroundCreateFromScreen),
            BUILTIN_ROW("background_create_from_surface", 8, "iiiiibb", F_BackgroundCreateFromSurface),
            BUILTIN_ROW("background_create_gradient", 6, "iiiii", F_BackgroundCreateGradient),
            BUILTIN_ROW("background_add", 4, "sbb", F_BackgroundAdd),
            BUILTIN_ROW("background_add_alpha", 2, "sb", F_BackgroundAddAlpha),
            BUILTIN_ROW("background_replace_alpha", 3, "isb", F_BackgroundReplaceAlpha),
        };
        Builtin_RegisterTable(kCreate700);
    }
    // The single and _multi forms are separate names with separate handlers; a single form does
    // not accept an array in place of its index.
    static const BuiltinRow kRest[] = {
        BUILTIN_ROW("background_delete", 1, "i", F_BackgroundDelete),
        BUILTIN_ROW("background_duplicate", 1, "i", F_BackgroundDuplicate),
        BUILTIN_ROW("background_assign", 2, "ii", F_BackgroundAssign),
        BUILTIN_ROW("background_save", 2, "is", F_BackgroundSave),
        BUILTIN_ROW("background_prefetch", 1, "i", F_BackgroundPrefetch),
        BUILTIN_ROW("background_flush", 1, "i", F_BackgroundFlush),
        BUILTIN_ROW("background_prefetch_multi", 1, "", F_BackgroundPrefetchMulti),
        BUILTIN_ROW("background_flush_multi", 1, "", F_BackgroundFlushMulti),
    };
    Builtin_RegisterTable(kRest);
}

void Resource_RegisterTextureFunctions() {
    // The whole family, texture_prefetch and texture_flush included, depends on g_Version2;
    // without it none of these names is registered here.
    if (!g_Version2) return;
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("texture_is_ready", 1, "", F_TextureIsReady),
        BUILTIN_ROW("texture_prefetch", 1, "", F_TexturePrefetch),
        BUILTIN_ROW("texture_flush", 1, "", F_TextureFlush),
        BUILTIN_ROW("texturegroup_get_textures", 1, "", F_GroupTextures),
        BUILTIN_ROW("texturegroup_get_sprites", 1, "", F_GroupSprites),
        BUILTIN_ROW("texturegroup_get_fonts", 1, "", F_GroupFonts),
        BUILTIN_ROW("texturegroup_get_tilesets", 1, "", F_GroupTilesets),
        BUILTIN_ROW("texture_debug_messages", 1, "i", F_TextureDebugMessages),
    };
    Builtin_RegisterTable(kRows);
}

void Resource_RegisterFontFunctions() {
    // One table serves both generations, so the font handlers need no argc tests. The name
    // font_set_cache_size is missing from it because the sprite queries table registers it.
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("font_name", 1, "i", F_FontName),
        BUILTIN_ROW("font_get_name", 1, "i", F_FontName),
        BUILTIN_ROW("font_exists", 1, "i", F_FontExists),
        BUILTIN_ROW("font_get_fontname", 1, "i", F_FontGetFontName),
        BUILTIN_ROW("font_get_size", 1, "i", F_FontGetSize),
        BUILTIN_ROW("font_get_bold", 1, "i", F_FontGetBold),
        BUILTIN_ROW("font_get_italic", 1, "i", F_FontGetItalic),
        BUILTIN_ROW("font_get_first", 1, "i", F_FontGetFirst),
        BUILTIN_ROW("font_get_last", 1, "i", F_FontGetLast),
        BUILTIN_ROW("font_add_enable_aa", 1, "b", F_FontAddEnableAA),
        BUILTIN_ROW("font_add_get_enable_aa", 0, "", F_FontAddGetEnableAA),
        BUILTIN_ROW("font_add", 6, "sfbbii", F_FontAdd),
        BUILTIN_ROW("font_add_sprite", 4, "iibi", F_FontAddSprite),
        BUILTIN_ROW("font_add_sprite_ext", 4, "isbi", F_FontAddSpriteExt),
        BUILTIN_ROW("font_replace_sprite", 5, "iiibi", F_FontReplaceSprite),
        BUILTIN_ROW("font_replace_sprite_ext", 5, "iisbi", F_FontReplaceSpriteExt),
        BUILTIN_ROW("font_delete", 1, "i", F_FontDelete),
        BUILTIN_ROW("font_set_dynamic_texture_size", 1, "i", F_FontSetDynamicTextureSize),
        BUILTIN_ROW("font_get_dynamic_texture_size", 0, "", F_FontGetDynamicTextureSize),
    };
    Builtin_RegisterTable(kRows);
}
