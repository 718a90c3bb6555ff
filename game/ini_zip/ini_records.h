// Field positions of the INI library's records. Every record is a script array whose first row
// holds its fields and whose second row holds one cell, the class marker.
#pragma once

namespace tsl {
class Value;
}

namespace ini {

// The marker cell: row 1, column 0.
inline constexpr int kMarkerRow = 1;

// file_ini, the document.
enum DocField : int {
    kDocChanged = 0,
    kDocStorage = 1,
    kDocPath = 2,
    kDocSections = 3,
    kDocSectionMap = 4,
    kDocLineBreak = 5,
    kDocKeySep = 6,
};

// file_ini_section.
enum SectionField : int {
    kSecName = 0,
    kSecItems = 1,
    kSecPairMap = 2,
    kSecHeadBreak = 3,
    kSecLineBreak = 4,
    kSecKeySep = 5,
};

// file_ini_pair.
enum PairField : int {
    kPairKey = 0,
    kPairKeySep = 1,
    kPairValue = 2,
    // Left undefined: the item holds its pair, and a pair holding its item as well would make a
    // cycle that reference counting never frees (a document dropped without being destroyed, or
    // still open when the game ends). The item is found again by its payload.
    kPairItem = 3,
};

// Items: {kind, payload}.
enum ItemField : int {
    kItemKind = 0,
    kItemPayload = 1,
};
enum ItemKind : int {
    kItemSeparator = 0,
    kItemComment = 1,
    kItemPair = 2,
};

// Storage modes of a document bound to a file.
enum Storage : int {
    kStorageNone = 0,
    kStoragePlain = 1,
    kStorageSecure = 2,
};

// The position of the pair item that holds this very pair in a section's items, or -1.
tsl::Value PairItemIndex(const tsl::Value& items, const tsl::Value& pair);

}  // namespace ini
