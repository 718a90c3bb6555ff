// The one checked reader of the progress files.
#include "campaign/progress_read.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace tsl;

namespace campaign {

namespace {

// The list texts name the kinds of their values by the runtime's kind numbers; a header word
// starts the text of a list (the older layout reads these kinds the same way).
constexpr uint32_t kListHeader = 302;
constexpr uint32_t kOldListHeader = 301;
constexpr uint32_t kKindReal = 0;
constexpr uint32_t kKindArray = 2;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of a list text, decoded as the list reader decodes them (pairs of hexadecimal digits
// up to the first pair that is not one), under a cursor that refuses to run past their end.
class TextBytes {
public:
    explicit TextBytes(const char* text) {
        for (size_t i = 0; HexValue(text[i]) >= 0 && HexValue(text[i + 1]) >= 0; i += 2)
            bytes_.push_back((uint8_t)(HexValue(text[i]) << 4 | HexValue(text[i + 1])));
    }
    bool Word(uint32_t* w) {
        if (bytes_.size() - pos_ < 4) return false;
        *w = 0;
        for (int k = 0; k < 4; ++k) *w |= (uint32_t)bytes_[pos_ + k] << (8 * k);
        pos_ += 4;
        return true;
    }
    bool Real(double* d) {
        if (bytes_.size() - pos_ < 8) return false;
        uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits |= (uint64_t)bytes_[pos_ + k] << (8 * k);
        pos_ += 8;
        memcpy(d, &bits, sizeof *d);
        return true;
    }
    // Whether count more words can still be there: a count is checked against the bytes left
    // before anything is reserved for it.
    bool Holds(uint32_t count) const { return count <= (bytes_.size() - pos_) / 4; }

private:
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
};

bool ReadReal(TextBytes& in, double* d) {
    uint32_t kind;
    return in.Word(&kind) && kind == kKindReal && in.Real(d);
}

bool ReadElement(TextBytes& in, ListElement* e) {
    uint32_t kind;
    if (!in.Word(&kind)) return false;
    if (kind == kKindReal) return in.Real(&e->number);
    if (kind != kKindArray) return false;
    e->isArray = true;
    uint32_t rows;
    if (!in.Word(&rows) || !in.Holds(rows)) return false;
    e->rows.resize(rows);
    for (auto& row : e->rows) {
        uint32_t length;
        if (!in.Word(&length) || !in.Holds(length)) return false;
        row.resize(length);
        for (double& cell : row)
            if (!ReadReal(in, &cell)) return false;
    }
    return true;
}

bool IsNumber(const Value& v) { return is_real(v) || is_int32(v) || is_int64(v); }

}  // namespace

bool LoadProgressFile(const char* name, Value* map) {
    Value loaded = s::scr_load_map_json_secure(name);
    // A signed text that is no JSON object gives no live map either: it is refused like a bad digest.
    if (!(loaded == -1) && s::qs_exists(loaded, 1)) {
        *map = loaded;
        return true;
    }
    // The damaged file is kept beside the game's for whoever wants to look at it; the next save
    // writes a whole one under the name.
    if (b::file_exists(name)) {
        Value kept = Value(name) + ".bad";
        if (b::file_exists(kept)) b::file_delete(kept);
        if (b::file_rename(name, kept))
            b::show_debug_message(Value("progress file ") + name + " is damaged, kept as " + kept);
    }
    return false;
}

void TakeProgressMap(GlobalId holder, const Value& loaded) {
    Value replaced = global[holder].Peek();
    // A held handle whose map was destroyed under it names a freed index, which the map just read
    // may have taken: destroying through it would destroy the map being installed.
    const bool sameIndex = s::qs_get_index(replaced) == s::qs_get_index(loaded);
    if (s::qs_exists(replaced, 1) && !Same(replaced, loaded) && !sameIndex) s::qs_map_destroy(replaced);
    global[holder] = loaded;
}

Value ProgressReader::Find(const char* key) const { return s::qs_map_find_value(map_, key); }

bool ProgressReader::Whole(const char* key, double low, double high, Value* out) const {
    Value v = Find(key);
    if (!IsNumber(v)) return false;
    double d = v.Real();
    if (!std::isfinite(d) || std::floor(d) != d || d < low || d > high) return false;
    *out = d;
    return true;
}

bool ProgressReader::Finite(const char* key, Value* out) const {
    Value v = Find(key);
    if (!IsNumber(v) || !std::isfinite(v.Real())) return false;
    *out = v.Real();
    return true;
}

bool ProgressReader::ListText(const char* key, int maxCount, Value* text, std::vector<ListElement>* elements) const {
    Value v = Find(key);
    if (!is_string(v) || !v.Text()) return false;
    TextBytes in(v.Text());
    uint32_t header, count;
    if (!in.Word(&header) || (header != kListHeader && header != kOldListHeader)) return false;
    if (!in.Word(&count) || count > (uint32_t)maxCount || !in.Holds(count)) return false;
    elements->assign(count, ListElement());
    for (ListElement& e : *elements)
        if (!ReadElement(in, &e)) return false;
    *text = v;
    return true;
}

}  // namespace campaign
