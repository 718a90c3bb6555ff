// The keys of the seven families of a level document, in the order the documents list them, with
// the level-list variable each list is bound to: what the savers fill and the loaders read.
#pragma once
#include "levels/level_document.h"

namespace levels {

// What the elements of one of a family's lists hold.
enum Column { kName, kX, kY, kPicture, kColour, kBuilder, kRotation, kFlip, kPhyRotation, kColumnCount };

struct FamilyKey {
    const char* key;
    Column column;
    tsl::VarId var;   // the level-list variable; id 0 for the three lists only documents hold
};

struct FamilyKeys {
    const FamilyKey* keys;
    int count;
    tsl::ObjectId parent;
};

const FamilyKeys& KeysOf(Family family);

// The key of a family's column, or null when the family has no such column.
const char* KeyOf(Family family, Column column);

// The quarter turn, 0 to 270, nearest an angle in degrees: a part's placed turn from its body's.
double QuarterTurn(double angle);

}  // namespace levels
