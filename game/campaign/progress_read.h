// Reading the two progress maps back from their signed files. The files come from the save area,
// where anything may have been put: every key is read through one checked reader, and a value that
// is not of its key's form counts as missing, so nothing read back can stop the game later.
#pragma once
#include <vector>

#include "game_code.h"

namespace campaign {

// The checked map of a signed progress file. A file whose digest fails, or that holds no map, is
// renamed "<name>.bad" (over an older one) with one line saying so, and gives false; the caller
// then goes on as with no file.
bool LoadProgressFile(const char* name, tsl::Value* map);
// The map a load read becomes the global's, and the map it replaces goes with its contents:
// nothing else holds it, and every load would otherwise leave one behind.
void TakeProgressMap(tsl::GlobalId holder, const tsl::Value& loaded);

// One element of a list text: a number, or an array as its rows of numbers.
struct ListElement {
    bool isArray = false;
    double number = 0;
    std::vector<std::vector<double>> rows;
};

class ProgressReader {
public:
    explicit ProgressReader(const tsl::Value& map) : map_(map) {}

    // A whole number from low to high (a count: 0 to 2^31 - 1).
    bool Whole(const char* key, double low, double high, tsl::Value* out) const;
    bool Count(const char* key, tsl::Value* out) const { return Whole(key, 0, 2147483647.0, out); }
    // Any finite number (a time, points, a switch).
    bool Finite(const char* key, tsl::Value* out) const;
    // A text in the form qs_list_write gives a list of at most maxCount elements, each a number or
    // an array of numbers, and nothing else: the text is walked before the list reader sees it,
    // so a damaged one is refused here instead of being reported by the reader.
    bool ListText(const char* key, int maxCount, tsl::Value* text, std::vector<ListElement>* elements) const;

private:
    tsl::Value Find(const char* key) const;
    tsl::Value map_;
};

}  // namespace campaign
