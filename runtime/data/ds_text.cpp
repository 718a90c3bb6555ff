/*
 * Turns stacks, queues, lists, priority queues, grids and maps into hexadecimal text and back.
 * Writers fill a CStream with a header word, the sizes and then the values, and return it as hex.
 * Readers check the header, charge the announced element count against what the text can hold, and
 * read into scratch storage that replaces the old contents only when no damage was found. Maps
 * also accept a second format made of colon-separated fields.
 */
#include "data/ds_text.h"

#include <cstring>

#include "core/console.h"
#include "core/memory.h"
#include "data/digest.h"
#include "data/ds_containers.h"
#include "data/ds_grid.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_table.h"
#include "data/memory_stream.h"

#define DS_TEXT_FILE "Files/Support/Support_Data_Structures"

namespace {

// Arrays nest by recursion; a crafted text must not be able to exhaust the stack.
constexpr int32_t DS_MAX_ARRAY_DEPTH = 32;

// Each structure has a current and an old header word. The old one selects DS_READ_OLD when the
// caller does not ask for legacy; maps are the exception and read both headers in the current
// mode.
enum : uint32_t {
    HEADER_STACK = 102, HEADER_STACK_OLD = 101,
    HEADER_QUEUE = 202, HEADER_QUEUE_OLD = 201,
    HEADER_LIST = 302, HEADER_LIST_OLD = 301,
    HEADER_MAP = 402, HEADER_MAP_OLD = 401,
    HEADER_PRIORITY = 502, HEADER_PRIORITY_OLD = 501,
    HEADER_GRID = 602, HEADER_GRID_OLD = 601,
};

// Writes the kind as one word, then a payload whose size depends on the kind. ReadValue in current
// mode must consume exactly the same bytes, or every value after it is misread.
void WriteValueAt(CStream* s, const RValue* v, int32_t depth) {
    uint32_t kind = v->Kind();
    s->WriteInt32(kind);
    switch (kind) {
    case VALUE_REAL: case VALUE_BOOL: case VALUE_INT64:
        // The 8 raw bytes of the value are written, so a real keeps its exact bit pattern.
        s->WriteInt64((uint64_t)v->v64);
        break;
    case VALUE_STRING: {
        const char* text = RValue_GetText(v);
        s->WriteString(text, text ? (uint32_t)strlen(text) : 0);
        break;
    }
    case VALUE_ARRAY: {
        RefArray* a = v->arr;
        // An array that holds itself would never end; past the depth it is written empty.
        if (!a || depth >= DS_MAX_ARRAY_DEPTH) {
            s->WriteInt32(0);
            break;
        }
        // Row count, then for each row its length and items. An array of one row with two reals
        // takes 4 bytes for the kind, 4 for the row count, 4 for the length and 2 * 12 for the
        // items: 36 bytes.
        s->WriteInt32((uint32_t)a->rowCount);
        for (int32_t r = 0; r < a->rowCount; ++r) {
            const RefArrayRow& row = a->rows[r];
            s->WriteInt32((uint32_t)row.length);
            for (int32_t i = 0; i < row.length; ++i) WriteValueAt(s, &row.items[i], depth + 1);
        }
        break;
    }
    case VALUE_PTR:
        // Only the low 32 bits, sign-extended: nothing restores a pointer from a text anyway.
        s->WriteInt64((uint64_t)(int64_t)(int32_t)(uint32_t)(uintptr_t)v->ptr);
        break;
    // The kind word is the whole record. This makes one word the smallest size of a value, which
    // the reader's budget relies on.
    case VALUE_UNDEFINED:
        break;
    case VALUE_INT32:
        s->WriteInt32((uint32_t)v->v32);
        break;
    // The kind word is already out and no payload follows. The reader's default case reads none
    // either, so the two stay in step.
    default:
        Console_Main("Attempting to WriteValue for unsupported type %d\n", (int)kind);
        break;
    }
}

char* FinishText(CStream& s) {
    char* text = s.ToHexText();
    return text;
}

// Any other character counts as 0 instead of stopping the read.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

}  // namespace

void Ds_WriteValue(CStream* stream, const RValue* value) { WriteValueAt(stream, value, 0); }

void Ds_ReportDamagedText() { Ds_ReportError("Data structure text is damaged: it describes more than it holds."); }

// ---- Reader ----

DsTextReader::DsTextReader(const char* text) : m_stream(new CStream) {
    m_stream->FromHexText(text);
    // The budget is the number of words in the stream. As a value takes at least one word, no
    // honest count can exceed it; a 40-byte stream allows 10 values at most.
    m_budget = (uint64_t)m_stream->GetSize() / 4;
}

DsTextReader::~DsTextReader() { delete m_stream; }

uint32_t DsTextReader::Word() { return m_stream->ReadInt32(); }

// Charges count * perItem words before anything is allocated for them. Dividing the budget avoids
// an overflowing product, and the zero test protects the division. With a budget of 10, Take(4, 2)
// leaves 2, and Take(3, 1) then fails. A failure is remembered, so every later Take fails too.
bool DsTextReader::Take(uint64_t count, uint64_t perItem) {
    if (m_damaged) return false;
    if (perItem == 0 || count > m_budget / perItem) {
        m_damaged = true;
        return false;
    }
    m_budget -= count * perItem;
    return true;
}

void DsTextReader::ReadString(RValue* v) {
    uint64_t length = m_stream->ReadInt32();
    uint64_t available = (uint64_t)m_stream->Remaining();
    // A length beyond the end of the stream is cut to what is left, so it yields a shorter string
    // and is not treated as damage.
    if (length > available) length = available;
    RefString* rs = RefString_NewBuffer((size_t)length);
    m_stream->Read(rs->text, (int64_t)length);
    rs->text[length] = 0;
    v->flags = 0;
    v->kind = VALUE_STRING;
    v->str = rs;
}

void DsTextReader::ReadArray(RValue* v, DsReadMode mode) {
    // The value becomes a valid empty array before any check, so each early return leaves
    // something the caller can free.
    v->flags = RVALUE_FLAG_OWNED;
    v->kind = VALUE_ARRAY;
    v->arr = RefArray_Create(v);
    uint32_t rows = Word();
    if (rows == 0) return;
    // An empty array has returned already, so the empty one that WriteValueAt leaves at the depth
    // limit is still accepted. Here a row count at that depth means damage. Take comes last and
    // runs before the allocation it has to cover.
    if (m_depth >= DS_MAX_ARRAY_DEPTH || rows > 0x7fffffffu || !Take(rows)) {
        m_damaged = true;
        return;
    }
    RefArray* a = v->arr;
    a->rows = (RefArrayRow*)MemoryManager_Alloc(sizeof(RefArrayRow) * rows, DS_TEXT_FILE, __LINE__, true);
    a->rowCount = (int32_t)rows;
    ++m_depth;
    for (uint32_t r = 0; r < rows && !m_damaged; ++r) {
        uint32_t length = Word();
        if (length == 0) continue;
        // Each row is charged separately from the row count, so many rows cannot together claim
        // more items than the stream has words.
        if (length > 0x7fffffffu || !Take(length)) {
            m_damaged = true;
            break;
        }
        RefArrayRow& row = a->rows[r];
        row.items = (RValue*)MemoryManager_Alloc(sizeof(RValue) * length, DS_TEXT_FILE, __LINE__, true);
        row.length = (int32_t)length;
        for (uint32_t i = 0; i < length && !m_damaged; ++i) ReadValue(&row.items[i], mode);
    }
    --m_depth;
}

// Clears the target first, so it must already be a valid value; whatever it held is gone even when
// the read fails. The mode decides which payload follows the kind word.
void DsTextReader::ReadValue(RValue* v, DsReadMode mode) {
    RValue_Clear(v);
    uint32_t kind = Word();
    if (m_damaged) return;
    if (mode == DS_READ_LEGACY) {
        // Every legacy record holds both a double and a string, whatever its kind. Both are read
        // to keep the position right: kind string keeps the text, and any other kind replaces it
        // with the real.
        double real = m_stream->ReadDouble();
        ReadString(v);
        if (kind != VALUE_STRING) RValue_SetReal(v, real);
        return;
    }
    // Reals, strings and arrays have the same layout in the old and current modes.
    switch (kind) {
    case VALUE_REAL:
        v->v64 = (int64_t)m_stream->ReadInt64();
        v->kind = VALUE_REAL;
        return;
    case VALUE_STRING:
        ReadString(v);
        return;
    case VALUE_ARRAY:
        ReadArray(v, mode);
        return;
    default:
        break;
    }
    if (mode == DS_READ_OLD) {
        // The old layouts kept an unknown kind with a zero payload. Only kinds for which a zero
        // payload means something are kept: a kind word with nesting bits, or an object or
        // accessor without its record, would let a text reach into other structures.
        switch (kind) {
        case VALUE_PTR: case VALUE_UNDEFINED: case VALUE_INT32: case VALUE_INT64:
        case VALUE_NULL: case VALUE_BOOL:
            // No payload is read, so the next record starts right after the kind word. An old
            // 32-bit integer therefore comes back as 0.
            v->kind = kind;
            break;
        default:
            break;
        }
        return;
    }
    switch (kind) {
    case VALUE_BOOL:
    case VALUE_INT64:
        v->v64 = (int64_t)m_stream->ReadInt64();
        v->kind = kind;
        break;
    case VALUE_PTR:
        // Read past, never restored: an address from a text would point anywhere.
        m_stream->ReadInt64();
        v->kind = VALUE_PTR;
        break;
    case VALUE_UNDEFINED:
        break;
    case VALUE_INT32:
        v->v32 = (int32_t)Word();
        v->kind = VALUE_INT32;
        break;
    // Reported on the console but not marked as damage: the value stays cleared and reading goes
    // on with the next word.
    default:
        Console_Main("Attempting to ReadValue for unsupported type %d\n", (int)kind);
        break;
    }
}

namespace {

// The caller's legacy flag wins over whatever the header says.
DsReadMode ModeFor(bool legacy, uint32_t header, uint32_t oldHeader) {
    if (legacy) return DS_READ_LEGACY;
    return header == oldHeader ? DS_READ_OLD : DS_READ_CURRENT;
}

// Reads count values, handing each to add; false when the text turned out damaged.
template <class Add>
bool ReadValues(DsTextReader& r, uint32_t count, DsReadMode mode, Add add) {
    // One value is reused for all records and cleared by the next ReadValue, so add has to take a
    // copy. The final clear also covers a record left half read by damage.
    RValue v = RValue_Undefined();
    for (uint32_t i = 0; i < count; ++i) {
        r.ReadValue(&v, mode);
        if (r.Damaged()) break;
        add(&v);
    }
    RValue_Clear(&v);
    return !r.Damaged();
}

// Reports and returns false, so a reader can do both in a single return statement.
bool Damaged() {
    Ds_ReportDamagedText();
    return false;
}

}  // namespace

// ---- Stack ----

char* CDS_Stack::WriteToString() const {
    CStream s(64);
    s.WriteInt32(HEADER_STACK);
    s.WriteInt32((uint32_t)m_count);
    for (int32_t i = 0; i < m_count; ++i) Ds_WriteValue(&s, &m_values[i]);
    return FinishText(s);
}

bool CDS_Stack::ReadFromString(const char* text, bool legacy) {
    DsTextReader r(text);
    uint32_t header = r.Word();
    // A foreign header fails without a report and leaves the stack as it was; only a text with the
    // right header can be called damaged.
    if (header != HEADER_STACK && header != HEADER_STACK_OLD) return false;
    uint32_t count = r.Word();
    if (!r.Take(count)) return Damaged();
    CDS_Stack scratch;
    if (!ReadValues(r, count, ModeFor(legacy, header, HEADER_STACK_OLD), [&](const RValue* v) { scratch.Push(v); }))
        return Damaged();
    // The old values move into scratch and go away with it when the function returns.
    Swap(scratch);
    return true;
}

// ---- Queue ----

char* CDS_Queue::WriteToString() const {
    // Writes the whole storage, not just the part between head and tail, so positions survive
    // unchanged. With tail 5, head 2 and capacity 8, eight values follow the sizes although three
    // lie between head and tail.
    CStream s(64);
    s.WriteInt32(HEADER_QUEUE);
    s.WriteInt32((uint32_t)m_tail);
    s.WriteInt32((uint32_t)m_head);
    s.WriteInt32((uint32_t)m_capacity);
    for (int32_t i = 0; i < m_capacity; ++i) Ds_WriteValue(&s, &m_values[i]);
    return FinishText(s);
}

bool CDS_Queue::ReadFromString(const char* text, bool legacy) {
    DsTextReader r(text);
    uint32_t header = r.Word();
    if (header != HEADER_QUEUE && header != HEADER_QUEUE_OLD) return false;
    uint32_t tail = r.Word(), head = r.Word(), capacity = r.Word();
    // A head past the tail, or either past the storage, would index outside it later.
    if (head > tail || tail > capacity || !r.Take(capacity)) return Damaged();
    // An empty storage stays null without asking for memory, so the next test can tell it from a
    // capacity that Ds_GrowValues refused.
    RValue* values = capacity ? Ds_GrowValues(nullptr, capacity) : nullptr;
    if (capacity && !values) return Damaged();
    DsReadMode mode = ModeFor(legacy, header, HEADER_QUEUE_OLD);
    for (uint32_t i = 0; i < capacity && !r.Damaged(); ++i) r.ReadValue(&values[i], mode);
    if (r.Damaged()) {
        // All records can be freed, including those never reached, because grown storage starts
        // out as real 0.
        for (uint32_t i = 0; i < capacity; ++i) RValue_Free(&values[i]);
        Ds_FreeValues(values);
        return Damaged();
    }
    // The storage belongs to the queue from here on and must not be freed in this function.
    Adopt(values, (int32_t)capacity, (int32_t)head, (int32_t)tail);
    return true;
}

// ---- List ----

char* CDS_List::WriteToString() const {
    CStream s(64);
    s.WriteInt32(HEADER_LIST);
    s.WriteInt32((uint32_t)m_count);
    for (int32_t i = 0; i < m_count; ++i) Ds_WriteValue(&s, &m_values[i]);
    return FinishText(s);
}

bool CDS_List::ReadFromString(const char* text, bool legacy) {
    DsTextReader r(text);
    uint32_t header = r.Word();
    if (header != HEADER_LIST && header != HEADER_LIST_OLD) return false;
    uint32_t count = r.Word();
    if (!r.Take(count)) return Damaged();
    CDS_List scratch;
    if (count) scratch.Reserve(count);
    if (!ReadValues(r, count, ModeFor(legacy, header, HEADER_LIST_OLD), [&](const RValue* v) { scratch.Add(v); }))
        return Damaged();
    // Runs after the whole text has been read, so a damaged text leaves the old elements alone.
    // They are cleared while they still belong to this list, before scratch takes over its
    // storage.
    Clear();
    Swap(scratch);
    return true;
}

// ---- Priority queue ----

char* CDS_Priority::WriteToString() const {
    CStream s(64);
    s.WriteInt32(HEADER_PRIORITY);
    s.WriteInt32((uint32_t)m_count);
    // All priorities come first, then all values; entry i of one block belongs to entry i of the
    // other. ReadFromString depends on this order.
    for (int32_t i = 0; i < m_count; ++i) Ds_WriteValue(&s, &m_priorities[i]);
    for (int32_t i = 0; i < m_count; ++i) Ds_WriteValue(&s, &m_values[i]);
    return FinishText(s);
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy) {
    DsTextReader r(text);
    uint32_t header = r.Word();
    if (header != HEADER_PRIORITY && header != HEADER_PRIORITY_OLD) return false;
    uint32_t count = r.Word();
    // Two records per element: a count of 3 is charged as 6 words.
    if (!r.Take(count, 2)) return Damaged();
    DsReadMode mode = ModeFor(legacy, header, HEADER_PRIORITY_OLD);
    RValue* priorities = count ? Ds_GrowValues(nullptr, count) : nullptr;
    RValue* values = count ? Ds_GrowValues(nullptr, count) : nullptr;
    for (uint32_t i = 0; i < count && !r.Damaged(); ++i) r.ReadValue(&priorities[i], mode);
    for (uint32_t i = 0; i < count && !r.Damaged(); ++i) r.ReadValue(&values[i], mode);
    CDS_Priority scratch;
    // Scratch gets the full count even if reading stopped early. Records not reached are still
    // real 0, so its destructor can treat all of them alike.
    scratch.m_count = scratch.m_valueCapacity = scratch.m_priorityCapacity = (int32_t)count;
    scratch.m_values = values;
    scratch.m_priorities = priorities;
    if (r.Damaged()) return Damaged();   // scratch frees what was read
    Swap(scratch);
    return true;
}

// ---- Grid ----

char* CDS_Grid::WriteToString() const {
    CStream s(64);
    s.WriteInt32(HEADER_GRID);
    s.WriteInt32((uint32_t)m_width);
    s.WriteInt32((uint32_t)m_height);
    // The cells go out column by column, a 2 by 3 grid as (0,0), (0,1), (0,2), (1,0), (1,1),
    // (1,2). ReadFromString must use the same order. Without the height test, a wide grid of
    // height 0 would step through its width for nothing.
    if (m_height > 0)
        for (int32_t x = 0; x < m_width; ++x)
            for (int32_t y = 0; y < m_height; ++y) Ds_WriteValue(&s, Cell(x, y));
    return FinishText(s);
}

bool CDS_Grid::ReadFromString(const char* text, bool legacy) {
    DsTextReader r(text);
    uint32_t header = r.Word();
    if (header != HEADER_GRID && header != HEADER_GRID_OLD) return false;
    uint32_t width = r.Word(), height = r.Word();
    // The product is formed in 64 bits. 65536 by 65536 would wrap to 0 in 32 bits and pass the
    // budget.
    if (width > 0x7fffffffu || height > 0x7fffffffu || !r.Take((uint64_t)width * height)) return Damaged();
    CDS_Grid scratch;
    if (!scratch.SetSize((int32_t)width, (int32_t)height)) return Damaged();
    DsReadMode mode = ModeFor(legacy, header, HEADER_GRID_OLD);
    // A height of 0 makes the charged product 0 for any width, so the height is tested here to
    // keep a huge width from spinning through empty columns.
    for (int32_t x = 0; x < scratch.m_width && scratch.m_height > 0 && !r.Damaged(); ++x)
        for (int32_t y = 0; y < scratch.m_height && !r.Damaged(); ++y) r.ReadValue(scratch.Cell(x, y), mode);
    if (r.Damaged()) return Damaged();
    Swap(scratch);
    return true;
}

// ---- Map ----

char* CDS_Map::WriteToString() const {
    CStream s(64);
    s.WriteInt32(HEADER_MAP);
    // The bucket count is not stored; the reader builds its map with the bucket count of the map
    // it fills.
    s.WriteInt32((uint32_t)m_count);
    for (DsMapNode* n = FindFirst(); n; n = Next(n)) {
        Ds_WriteValue(&s, &n->key);
        Ds_WriteValue(&s, &n->value);
    }
    return FinishText(s);
}

namespace {

bool IsFieldEnd(const char* p) { return *p == 0 || *p == ':' || *p == ','; }

// A text field: pairs of hexadecimal digits up to the next ":" or "," or the end.
void ReadColonText(const char*& p, RValue* out) {
    const char* start = p;
    while (!IsFieldEnd(p)) ++p;
    // An odd last digit is passed over but gives no byte: "414" becomes the single character "A".
    // The position ends on the separator, which the caller skips.
    size_t digits = (size_t)(p - start);
    RefString* rs = RefString_NewBuffer(digits / 2);
    for (size_t i = 0; i < digits / 2; ++i)
        rs->text[i] = (char)(HexDigit(start[2 * i]) << 4 | HexDigit(start[2 * i + 1]));
    rs->text[digits / 2] = 0;
    out->flags = 0;
    out->kind = VALUE_STRING;
    out->str = rs;
}

// A real field: the double's bytes most significant first; a short field fills the leading bytes,
// and digits past the sixteenth are skipped.
void ReadColonReal(const char*& p, RValue* out) {
    uint8_t bytes[8] = {};
    int n = 0;
    // Both characters are tested, so a pair never reaches across a separator or past the end of
    // the text.
    while (!IsFieldEnd(p) && !IsFieldEnd(p + 1)) {
        // Filling from index 7 down puts the first pair in the top byte on a little-endian
        // machine. "3FF8" sets bytes 7 and 6 and gives 1.5.
        if (n < 8) bytes[7 - n] = (uint8_t)(HexDigit(p[0]) << 4 | HexDigit(p[1]));
        ++n;
        p += 2;
    }
    if (!IsFieldEnd(p)) ++p;   // a lone last digit
    double d;
    memcpy(&d, bytes, 8);
    *out = RValue_Real(d);
}

// Entries are type:key:value, separated by commas. Bit 1 of the type digit makes the key a text
// and bit 2 the value, otherwise the field is a real. "3:61:62" gives the key "a" and the value
// "b"; "2:3FF0:68" gives the key 1 and the value "h".
void ReadColonText(CDS_Map* map, const char* p) {
    RValue key = RValue_Undefined(), value = RValue_Undefined();
    while (*p) {
        int type = *p - '0';
        ++p;
        if (*p) ++p;   // the ":" after the type digit
        RValue_Clear(&key);
        RValue_Clear(&value);
        if (type & 1) ReadColonText(p, &key);
        else ReadColonReal(p, &key);
        if (*p) ++p;
        if (type & 2) ReadColonText(p, &value);
        else ReadColonReal(p, &value);
        map->InsertNew(DsMap_HashKey(&key), &key, &value);
        // The end is tested before the separator is skipped, so the position never moves past the
        // closing zero.
        if (!*p) break;
        ++p;
    }
    RValue_Clear(&key);
    RValue_Clear(&value);
}

}  // namespace

bool CDS_Map::ReadFromString(const char* text) {
    // Null, empty and one-character texts empty the map and fail. The test also makes the look at
    // text[1] below valid.
    if (!text || !text[0] || !text[1]) {
        Clear();
        return false;
    }
    // A colon is not a hexadecimal digit, so one in second place tells the two formats apart.
    if (text[1] == ':') {
        Clear();
        ReadColonText(this, text);
        return true;
    }
    DsTextReader r(text);
    uint32_t header = r.Word();
    if (header != HEADER_MAP && header != HEADER_MAP_OLD) {
        // An unknown header empties the map, while a damaged text further down leaves it
        // unchanged.
        Clear();
        return false;
    }
    uint32_t count = r.Word();
    if (!r.Take(count, 2)) return Damaged();
    CDS_Map scratch(BucketCount());
    RValue key = RValue_Undefined(), value = RValue_Undefined();
    for (uint32_t i = 0; i < count; ++i) {
        r.ReadValue(&key, DS_READ_CURRENT);
        r.ReadValue(&value, DS_READ_CURRENT);
        // Leaves before the add, so a pair that was only partly read never enters the map.
        if (r.Damaged()) break;
        scratch.Add(&key, &value);
    }
    RValue_Clear(&key);
    RValue_Clear(&value);
    if (r.Damaged()) return Damaged();
    Clear();
    Swap(scratch);
    return true;
}
