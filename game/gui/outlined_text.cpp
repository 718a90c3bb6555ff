// Outlined text: a dark rim around every letter so the text reads over any background. With the
// game's own font set the rim is the bold twin drawn in black under the text (two draws); the
// fonts added for other languages have no bold twin, so there the text is drawn in black many
// times around a circle before the text itself.
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/text_draw.h"
#include "core/run.h"
#include "game_code.h"
#include "graphics/batch.h"
#include "script/value.h"

using namespace tsl;

namespace {

// The rings of draw_text_colour_outline are the same every frame while their text, font, place
// and colours stay (a HUD's lines): a ring met a second time has its vertices kept, and from then
// on they are given to the batcher again instead of being laid out anew. Texts that change every
// frame (a clock) are never kept, only a ring seen before is: their copies are laid out once in
// the frame and drawn at all their places at once (RimAtOnce), not glyph by glyph a hundred times.
// The rings are the game's: the next game (a restart, or another game of the same process) starts
// without any, and without the texts seen before. A kept ring is refused by the batcher when a
// texture it samples shows other pixels since (a glyph page whose cell went to another glyph).
struct RingKey {
    std::string text;
    double numbers[16];
    bool operator==(const RingKey& o) const {
        return text == o.text && memcmp(numbers, o.numbers, sizeof numbers) == 0;
    }
};

struct RingKeyHash {
    size_t operator()(const RingKey& k) const {
        size_t h = std::hash<std::string>()(k.text);
        uint64_t bits[16];
        memcpy(bits, k.numbers, sizeof bits);
        for (uint64_t b : bits) h = (h ^ (size_t)b) * 0x100000001b3ull;
        return h;
    }
};

class RingCache {
public:
    // Empty unless it was filled in the game that runs.
    void KeepToGame(uint64_t game) {
        if (game == game_) return;
        while (!entries_.empty()) Release(entries_.begin());
        seen_.clear();
        game_ = game;
    }
    // The kept ring of the key, or null.
    BatchRecording* Find(const RingKey& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        return it->second->recording;
    }
    void Drop(const RingKey& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        Release(it->second);
    }
    // Whether the key was met before; the first meeting is noted.
    bool SeenBefore(const RingKey& key) {
        size_t h = RingKeyHash()(key);
        if (seen_.count(h)) return true;
        if (seen_.size() >= kSeen) seen_.clear();
        seen_.insert(h);
        return false;
    }
    void Add(const RingKey& key, BatchRecording* recording) {
        Drop(key);
        size_t bytes = GR_Batch_RecordingBytes(recording);
        entries_.push_front(Entry{key, recording, bytes});
        index_[key] = entries_.begin();
        bytes_ += bytes;
        while (!entries_.empty() && (bytes_ > kMaxBytes || entries_.size() > kMaxEntries))
            Release(std::prev(entries_.end()));
    }

private:
    struct Entry {
        RingKey key;
        BatchRecording* recording;
        size_t bytes;
    };
    // A frame of a four-player race shows some twenty rings of a few hundred kilobytes each.
    static constexpr size_t kMaxBytes = 16u << 20, kMaxEntries = 64, kSeen = 512;

    void Release(std::list<Entry>::iterator it) {
        bytes_ -= it->bytes;
        GR_Batch_FreeRecording(it->recording);
        index_.erase(it->key);
        entries_.erase(it);
    }

    std::list<Entry> entries_;
    std::unordered_map<RingKey, std::list<Entry>::iterator, RingKeyHash> index_;
    std::unordered_set<size_t> seen_;
    size_t bytes_ = 0;
    uint64_t game_ = 0;
};

RingCache& Rings() {
    static RingCache* cache = new RingCache;
    return *cache;
}

// The key of a call: its text and numbers with the font and alignments they are drawn in; false
// for an argument that is no number (such a call is drawn, never kept).
bool MakeRingKey(const Args& args, const Value& text, RingKey* key) {
    if (!is_string(text) || args.Count() < 14) return false;
    key->text = text.Text() ? text.Text() : "";
    static const int kNumbers[13] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    for (int i = 0; i < 13; ++i) {
        ValueRef v = args.Peek(kNumbers[i]);
        uint32_t kind = v.Raw().Kind();
        if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64) return false;
        key->numbers[i] = Value(v).Real();
    }
    key->numbers[13] = b::draw_get_font().Real();
    key->numbers[14] = b::draw_get_halign().Real();
    key->numbers[15] = b::draw_get_valign().Real();
    return true;
}

// The places of a ring's copies follow from its place, distance and step alone: a HUD's rings are
// met at the same few places frame after frame, and their places are worked out once.
class RingPlaces {
public:
    // The places for the numbers, made by `make` when not kept; null for a number of no plain
    // kind, or when `make` gives up.
    template <typename Make>
    const std::vector<float>* For(const Value (&numbers)[4], Make make) {
        Key key;
        for (int i = 0; i < 4; ++i) {
            const RValue& r = numbers[i].Raw();
            key.kinds[i] = r.Kind();
            if (key.kinds[i] == VALUE_REAL) memcpy(&key.bits[i], &r.real, sizeof r.real);
            else if (key.kinds[i] == VALUE_INT32) key.bits[i] = (uint64_t)(int64_t)r.v32;
            else if (key.kinds[i] == VALUE_INT64) key.bits[i] = (uint64_t)r.v64;
            else return nullptr;
        }
        for (Entry& e : entries_)
            if (e.used && e.key == key) return &e.places;
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % kEntries;
        e.used = false;
        e.key = key;
        e.places.clear();
        e.used = make(&e.places);
        return e.used ? &e.places : nullptr;
    }

private:
    struct Key {
        uint32_t kinds[4];
        uint64_t bits[4];
        bool operator==(const Key& o) const {
            return memcmp(kinds, o.kinds, sizeof kinds) == 0 && memcmp(bits, o.bits, sizeof bits) == 0;
        }
    };
    struct Entry {
        bool used = false;
        Key key;
        std::vector<float> places;
    };
    // Four players' lines and the few other outlined texts of a HUD.
    static constexpr int kEntries = 16;
    Entry entries_[kEntries];
    int next_ = 0;
};

// A step that would take very many copies is left to the calls, which hold no places.
constexpr size_t kMostCopies = 1024;

// The places x + lengthdir_x(distance, a), y + lengthdir_y(distance, a) for a from 0 by step while
// below 360, each as a drawing builtin takes its arguments; null for a number of no plain kind or
// for very many places.
const std::vector<float>* PlacesOf(const Value& x, const Value& y, const Value& distance, const Value& step) {
    static RingPlaces* kept = new RingPlaces;
    const Value numbers[4] = {x, y, distance, step};
    return kept->For(numbers, [&](std::vector<float>* out) {
        for (Value a = 0; a < 360; a += step) {
            if (out->size() >= 2 * kMostCopies) return false;
            Value px = x + b::lengthdir_x(distance, a), py = y + b::lengthdir_y(distance, a);
            out->push_back(Arg_GetFloat(&px.Raw(), 0));
            out->push_back(Arg_GetFloat(&py.Raw(), 0));
        }
        return true;
    });
}

// The rim's copies of draw_text_colour_outline given to the text drawing at once, which lays the
// text out once for all of them: the places x + lengthdir_x(distance, a), y + lengthdir_y(distance, a)
// for a from 0 by step while below 360, each as the builtin would take its arguments. False, with
// nothing drawn, for an argument that is no plain number (the builtin's own conversions and errors
// then) and while a reader of the draw calls listens (replays refused): the copies then go call by
// call.
bool RimAtOnce(const Args& args, const Value& x, const Value& y, const Value& text, const Value& distance,
               const Value& step) {
    if (GR_Batch_ReplaysRefused() || !is_string(text)) return false;
    for (int i : {0, 1, 6, 7, 8, 9, 11, 12, 13}) {
        uint32_t kind = args.Peek(i).Raw().Kind();
        if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64) return false;
    }
    auto number = [](const Value& v) { return Arg_GetFloat(&v.Raw(), 0); };
    auto colour = [](const Value& v) { return (uint32_t)Arg_GetInt32(&v.Raw(), 0); };
    const float xscale = number(args[11]), yscale = number(args[12]), angle = number(args[13]);
    const uint32_t top = colour(args[6]), bottom = colour(args[7]);
    const float alpha = number(args[8]);
    const char* chars = text.Text() ? text.Text() : "";
    const std::vector<float>* places = PlacesOf(x, y, distance, step);
    if (!places) return false;
    Text_DrawTransformedColourAt(places->data(), (int)(places->size() / 2), chars, -1, -1, xscale, yscale, angle, top,
                                 top, bottom, bottom, alpha);
    return true;
}

// Ends a recording however the drawing ends.
struct RecordingScope {
    BatchRecording* recording = nullptr;
    bool Begin() {
        recording = GR_Batch_NewRecording();
        if (GR_Batch_BeginRecording(recording)) return true;
        GR_Batch_FreeRecording(recording);
        recording = nullptr;
        return false;
    }
    // The recording when it can be given again, which the caller then owns.
    BatchRecording* End() {
        BatchRecording* r = recording;
        recording = nullptr;
        if (GR_Batch_EndRecording()) return r;
        GR_Batch_FreeRecording(r);
        return nullptr;
    }
    ~RecordingScope() {
        if (!recording) return;
        GR_Batch_EndRecording();
        GR_Batch_FreeRecording(recording);
    }
};

// The game's own font set is active exactly when the first regular font is data font 0: every
// other set adds its fonts at run time, which never get number 0.
bool BuiltInFontSet() { return global[g::fnt][0] == 0; }

// The black underlay of the built-in set: the text once in the bold twin of its size.
void BoldUnderlay(const Value& x, const Value& y, const Value& text, const Value& size) {
    s::draw_set_fnt_size_bold(size);
    b::draw_text(x, y, text);
}

// A ring of draw_text copies in the current colour, every 4 degrees from 0 (90 copies). A size
// that is no size code has no outline distance and gets no ring. The copies of a text (a clock's,
// changing every frame) go to the text drawing at once, laid out once for all of them, unless a
// number is of no plain kind (the builtin's own conversions then) or a reader of the draw calls
// listens (replays refused).
void TextRing90(const Value& x, const Value& y, const Value& text, const Value& distance) {
    if (is_undefined(distance)) return;
    if (!GR_Batch_ReplaysRefused() && is_string(text)) {
        if (const std::vector<float>* places = PlacesOf(x, y, distance, 4)) {
            Text_DrawAt(places->data(), (int)(places->size() / 2), text.Text() ? text.Text() : "", -1, -1);
            return;
        }
    }
    for (int a = 0; a < 360; a += 4)
        b::draw_text(x + b::lengthdir_x(distance, a), y + b::lengthdir_y(distance, a), text);
}

// The regular font of the size in the fill colour, the text on top.
void Fill(const Value& x, const Value& y, const Value& text, const Value& size, const Value& colour) {
    s::draw_set_fnt_size(size, global[g::fntid]);
    b::draw_set_colour(colour);
    b::draw_text(x, y, text);
}

// The alignments (the vertical one optional: the current one stays), black and the alpha (optional,
// 1) for an outlined text with optional arguments; gives the vertical alignment to restore.
Value BeginOutlined(const Args& args) {
    Value restore = b::draw_get_valign();
    b::draw_set_halign(args[5]);
    b::draw_set_valign(args.Count() > 6 ? args[6] : restore);
    b::draw_set_colour(0);
    b::draw_set_alpha(args.Count() > 7 ? args[7] : Value(1));
    return restore;
}

}  // namespace

TSL_SCRIPT(draw_text_outline_ext_a) {
    Value x = args[0], y = args[1], text = args[2], size = args[3], colour = args[4];
    Value restore = BeginOutlined(args);
    if (!BuiltInFontSet()) {
        Value d = s::draw_set_fnt_size(size, global[g::fntid]);
        if (is_undefined(d)) {
            // No outline distance for a size that is no code: the text alone, as the ring would
            // have drawn it on top.
            b::draw_text_transformed_color(x, y, b::string(text), 1, 1, 0, colour, colour, colour, colour, 1);
        } else {
            s::draw_text_colour_outline(x, y, text, colour, colour, 1, 0, 0, 1, d, 100, 1, 1, 0);
        }
    } else {
        BoldUnderlay(x, y, text, size);
        Fill(x, y, text, size, colour);
    }
    b::draw_set_valign(restore);
    return b::string_width(text);
}

TSL_SCRIPT(draw_text_outline_ext_a_backup) {
    Value x = args[0], y = args[1], text = args[2], size = args[3], colour = args[4];
    Value restore = BeginOutlined(args);
    if (!BuiltInFontSet()) TextRing90(x, y, text, s::draw_set_fnt_size(size, global[g::fntid]));
    else BoldUnderlay(x, y, text, size);
    Fill(x, y, text, size, colour);
    b::draw_set_valign(restore);
    return b::string_width(text);
}

TSL_SCRIPT(draw_text_outline_ext) {
    Value x = args[0], y = args[1], text = args[2], size = args[3], colour = args[4];
    b::draw_set_halign(0);
    b::draw_set_colour(0);
    if (!BuiltInFontSet()) TextRing90(x, y, text, s::draw_set_fnt_size(size, global[g::fntid]));
    else BoldUnderlay(x, y, text, size);
    Fill(x, y, text, size, colour);
    return 0;
}

TSL_SCRIPT(draw_text_outline_ext_v2) {
    Value x = args[0], y = args[1], text = args[2], size = args[3], colour = args[4], halign = args[5];
    Value d = s::draw_set_fnt_size(size, global[g::fntid]);
    b::draw_set_halign(halign);
    b::draw_set_colour(0);
    TextRing90(x, y, text, d);
    b::draw_set_colour(colour);
    b::draw_text(x, y, text);
    return 0;
}

TSL_SCRIPT(draw_text_outline) {
    Value x = args[0], y = args[1], text = args[2];
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    b::draw_set_halign(0);
    b::draw_set_colour(0);
    // Around the fill at (x, y - 2): one pixel above, two below and two to each side.
    const int kRim[8][2] = {{0, -3}, {0, 0}, {2, -2}, {-2, -2}, {2, -3}, {2, 0}, {-2, -3}, {-2, 0}};
    for (const auto& p : kRim) b::draw_text(x + p[0], y + p[1], text);
    b::draw_set_colour(global[g::colour][3]);
    b::draw_text(x, y - 2, text);
    return 0;
}

TSL_SCRIPT(draw_text_outline_bla) {
    Value x = args[0], y = args[1], text = args[2], distance = args[3], rim = args[4], steps = args[5];
    Value previous = b::draw_get_colour();
    b::draw_set_colour(rim);
    // A step count of zero or less would never close the circle: no rim then.
    if (steps > 0) {
        Value step = Value(360) / steps;
        for (Value a = 45; a < 405; a += step)
            b::draw_text(x + b::lengthdir_x(distance, a), y + b::lengthdir_y(distance, a), b::string_hash_to_newline(text));
    }
    b::draw_set_colour(previous);
    b::draw_text(x, y, b::string_hash_to_newline(text));
    return 0;
}

TSL_SCRIPT(draw_text_colour_outline) {
    Value x = args[0], y = args[1], text = b::string(args[2]);
    Value top = args[3], bottom = args[4], alpha = args[5];
    Value rimTop = args[6], rimBottom = args[7], rimAlpha = args[8];
    Value distance = args[9], steps = args[10], xscale = args[11], yscale = args[12], angle = args[13];
    RingKey key;
    const bool keyed = MakeRingKey(args, text, &key);
    Rings().KeepToGame(Run_GameNumber());
    if (keyed) {
        if (BatchRecording* kept = Rings().Find(key)) {
            if (GR_Batch_Replay(kept)) return 0;
            Rings().Drop(key);
        }
    }
    RecordingScope scope;
    const bool recording = keyed && Rings().SeenBefore(key) && scope.Begin();
    // A step count of zero or less would never close the circle: no rim then.
    if (steps > 0) {
        Value step = Value(360) / steps;
        if (!RimAtOnce(args, x, y, text, distance, step))
            for (Value a = 0; a < 360; a += step)
                b::draw_text_transformed_color(x + b::lengthdir_x(distance, a), y + b::lengthdir_y(distance, a), text,
                                               xscale, yscale, angle, rimTop, rimTop, rimBottom, rimBottom, rimAlpha);
    }
    b::draw_text_transformed_color(x, y, text, xscale, yscale, angle, top, top, bottom, bottom, alpha);
    if (recording) {
        if (BatchRecording* kept = scope.End()) Rings().Add(key, kept);
    }
    return 0;
}
