// The model text form: "100", the command count, one line per command.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/model3d.h"

namespace {
// ModelCommand_Make and Flatten both ask here which of a command's ten values sits in member i
// instead of f. A slot listed wrongly would be stored as one kind and read back as the other.
bool IntegerSlot(int type, int slot) {
    switch (type) {
        case MODEL_VERTEX_COLOUR: return slot == 3;
        case MODEL_VERTEX_TEXTURE_COLOUR: return slot == 5;
        case MODEL_VERTEX_NORMAL_COLOUR: return slot == 6;
        case MODEL_VERTEX_NORMAL_TEXTURE_COLOUR: return slot == 8;
        case MODEL_CYLINDER:
        case MODEL_CONE: return slot == 8 || slot == 9;
        case MODEL_ELLIPSOID: return slot == 8;
        default: return false;
    }
}

// The test is negated so that NaN, which fails both comparisons, also gives INT32_MIN. The bounds
// lie one past the int range because the cast truncates: 2147483647.5 still becomes 2147483647.
int32_t ToInt(double d) {
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return (int32_t)d;
}

// One line of text at a time: terminators and NULs before a line are skipped; a line that runs to
// the end of the data without a terminator loses its last character.
struct LineReader {
    const char* data;
    size_t size, pos = 0;
    bool Next(std::string* line) {
        while (pos < size && (data[pos] == '\n' || data[pos] == '\r' || data[pos] == 0)) ++pos;
        if (pos >= size) return false;
        size_t start = pos;
        while (pos < size && data[pos] != '\n' && data[pos] != '\r' && data[pos] != 0) ++pos;
        size_t end = pos;
        // A last line of one character becomes empty, yet Next still returns true for it.
        if (pos >= size && end > start) --end;
        line->assign(data + start, end - start);
        return true;
    }
};

int ParseCount(const std::string& line) {
    const char* p = line.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The loop stops growing n once it reaches INT_MAX, so a long run of digits cannot overflow
    // it. Text without digits counts as 0.
    long long n = 0;
    while (*p >= '0' && *p <= '9' && n < INT_MAX) n = n * 10 + (*p++ - '0');
    if (n > INT_MAX) n = INT_MAX;
    return negative ? -(int)n : (int)n;
}

// "%d" then ten "%f" as far as the line goes; the fields not found keep their earlier values.
void ParseCommand(const std::string& line, double* values) {
    const char* p = line.c_str();
    char* end = nullptr;
    errno = 0;
    long type = strtol(p, &end, 10);
    if (end == p) return;
    // Clamped because long can be wider than int and ModelText_Parse casts the value back to int.
    values[0] = type < INT_MIN ? INT_MIN : type > INT_MAX ? INT_MAX : (double)type;
    p = end;
    for (int i = 1; i <= 10; ++i) {
        float f = strtof(p, &end);
        if (end == p) return;
        values[i] = f;
        p = end;
    }
}


void Flatten(const ModelCommand& c, double* values) {
    for (int i = 0; i < 10; ++i) values[i] = IntegerSlot(c.type, i) ? (double)c.v[i].i : (double)c.v[i].f;
}
}  // namespace

ModelCommand ModelCommand_Make(int type, const double* values, int count) {
    ModelCommand c{};
    c.type = type;
    for (int i = 0; i < count && i < 10; ++i) {
        if (IntegerSlot(type, i)) c.v[i].i = ToInt(values[i]);
        else c.v[i].f = (float)values[i];
    }
    return c;
}

std::string ModelText_Write(const std::vector<ModelCommand>& commands, bool fileForm) {
    std::string out = "100\n" + std::to_string(commands.size()) + "\n";
    char line[1024];
    for (const ModelCommand& c : commands) {
        double v[10];
        Flatten(c, v);
        if (fileForm) {
            int n = snprintf(line, sizeof line, "%d", c.type);
            // snprintf returns the length it wanted, so n can pass the buffer's size; the test on
            // n keeps the remaining size from wrapping around.
            for (int i = 0; i < 10 && n > 0 && n < (int)sizeof line; ++i)
                n += snprintf(line + n, sizeof line - (size_t)n, " %10.4f", v[i]);
            out += line;
            out += "\n";
        } else {
            snprintf(line, sizeof line, "%d %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", c.type, v[0], v[1], v[2],
                     v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
            out += line;
        }
    }
    return out;
}

void ModelText_Parse(const char* data, size_t size, std::vector<ModelCommand>* out) {
    LineReader r{data, size};
    std::string line;
    // The match is exact, so "100" with a space after it is refused and out is left as it was.
    if (!r.Next(&line) || line != "100") return;
    if (!r.Next(&line)) return;
    int count = ParseCount(line);
    // The array outlives each line: after "9 5 6", the line "9 1" gives 1 and 6 again, and a line
    // that starts with no number repeats the whole earlier command.
    double values[11] = {};
    // A negative count gives no commands, and one larger than the text ends with the last line.
    for (int i = 0; i < count && r.Next(&line); ++i) {
        ParseCommand(line, values);
        out->push_back(ModelCommand_Make((int)values[0], values + 1, 10));
    }
}
