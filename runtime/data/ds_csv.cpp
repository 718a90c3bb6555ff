// Comma-separated text into a grid of strings (load_csv). The grid is as tall as the line-end scan
// counts rows (CR LF once, a final LF one row more, blank lines too), and fields past the first
// line's count are dropped: the row count is what game code looping over rows has always seen, and
// a cell outside the grid has nowhere to go.
#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "data/data.h"
#include "data/ds_grid.h"
#include "data/ds_table.h"
#include "data/save_area.h"

namespace {

struct Line {
    const char* text;
    size_t length;
};

// CR adds a row unless the last character was a CR; LF adds one unless a CR came just before it
// (so CR LF counts once); the text's end adds one unless it follows a CR.
int64_t CountRows(const char* text, size_t length) {
    int64_t rows = 0;
    bool afterCr = false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '\r') {
            if (!afterCr) ++rows;
            afterCr = true;
        } else if (c == '\n') {
            if (!afterCr) ++rows;
        } else {
            afterCr = false;
        }
    }
    if (!afterCr) ++rows;
    return rows;
}

std::vector<Line> SplitLines(const char* text, size_t length) {
    std::vector<Line> lines;
    size_t i = 0;
    while (i < length) {
        while (i < length && (text[i] == '\r' || text[i] == '\n')) ++i;
        size_t start = i;
        while (i < length && text[i] != '\r' && text[i] != '\n') ++i;
        if (i > start) lines.push_back({text + start, i - start});
    }
    return lines;
}

int32_t CountColumns(const Line& line) {
    int32_t fields = 1;
    bool inQuotes = false;
    bool fieldStart = true;
    for (size_t i = 0; i < line.length; ++i) {
        char c = line.text[i];
        if (c == '"') {
            if (inQuotes) {
                if (i + 1 == line.length || line.text[i + 1] == ',') inQuotes = false;
            } else if (fieldStart) {
                inQuotes = true;
            }
        } else if (c == ',' && !inQuotes) {
            ++fields;
            fieldStart = true;
            continue;
        }
        fieldStart = false;
    }
    return fields;
}

void StoreField(CDS_Grid* grid, int32_t column, int32_t row, const std::string& field) {
    if (column >= grid->Width() || row >= grid->Height()) return;
    RValue v;
    v.str = RefString_New(field.data(), field.size());
    v.flags = 0;
    v.kind = VALUE_STRING;
    grid->SetCell(column, row, &v);
    RValue_Free(&v);
}

void ParseLine(CDS_Grid* grid, const Line& line, int32_t row) {
    bool inQuotes = false, fieldStart = false, pendingQuote = false;
    int32_t column = 0;
    std::string field;
    for (size_t i = 0; i < line.length; ++i) {
        char c = line.text[i];
        if (c == ',' && !inQuotes) {
            StoreField(grid, column++, row, field);
            field.clear();
            fieldStart = true;
            continue;
        }
        if (c == '"') {
            bool closes = i + 1 == line.length || line.text[i + 1] == ',';
            if (inQuotes && closes) {
                inQuotes = false;
            } else if (fieldStart || i == 0) {
                inQuotes = true;
            } else if (!pendingQuote) {
                pendingQuote = true;
            } else {
                field += '"';
                pendingQuote = false;
            }
        } else {
            field += c;
        }
        fieldStart = false;
    }
    StoreField(grid, column, row, field);
}

}  // namespace

int32_t DsGrid_FromCsvText(const char* text, size_t length) {
    if (!text || length == 0) return -1;
    int64_t rows = CountRows(text, length);
    std::vector<Line> lines = SplitLines(text, length);
    int32_t columns = lines.empty() ? 1 : CountColumns(lines[0]);
    if (rows > DS_MAX_ELEMENTS) return -1;
    int32_t index = DsGrid_Create(columns, (int32_t)rows);
    if (index < 0) return -1;
    CDS_Grid* grid = DsGrid_Get(index);
    // Blank lines count as rows but give no line, so there may be more rows than lines. The row
    // after the last line reads the empty text at the end; rows past it keep their 0.
    for (int32_t row = 0; row < grid->Height(); ++row) {
        if ((size_t)row < lines.size()) {
            ParseLine(grid, lines[(size_t)row], row);
        } else {
            ParseLine(grid, Line{"", 0}, row);
            break;
        }
    }
    return index;
}

int32_t DsGrid_LoadCsvFile(const char* name) {
    int32_t size = 0;
    uint8_t* bytes = nullptr;
    if (LoadSave_SaveFileExists(name)) bytes = LoadSave_ReadSaveFile(name, &size);
    else if (LoadSave_BundleFileExists(name)) bytes = LoadSave_ReadBundleFile(name, &size);
    if (!bytes) return -1;
    int32_t index = DsGrid_FromCsvText((const char*)bytes, (size_t)(size > 0 ? size : 0));
    MemoryManager_Free(bytes);
    return index;
}
