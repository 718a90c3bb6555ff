// The level document the custom levels and the level state share: seven families of parallel
// lists (34 of them) that describe a room's level objects. Three pieces serve every reader of such
// a document:
//   - the document check, which a document from outside (a shared or downloaded level file, a
//     host's level text, a level-state file or document) passes before anything in the room
//     changes;
//   - the family re-creation, which clears the room's level objects and builds them again from a
//     checked document, entry by entry, each entry and value checked where it is used;
//   - the picture restore, which gives a re-created destructible terrain its saved picture.
// Every refusal is one debug line "[Level] refused <source>: <reason>", where the source names
// where the document came from (a file's path, "the host's level", ...).
#pragma once
#include "game_code.h"

namespace levels {

// The largest level text read: an editor room holds far less.
inline constexpr double kMaxLevelBytes = 1048576;
// The most entries the seven families may hold together (more than an editor room holds).
inline constexpr double kMaxLevelEntries = 4000;

// One debug line "[Level] refused <source>: <reason>".
void Refuse(const tsl::Value& source, const tsl::Value& reason);

// ---- The document check ----

// A level text as it arrives: a text of at most kMaxLevelBytes bytes holding a JSON object. False,
// after the refusal line, for anything else.
bool CheckLevelText(const tsl::Value& text, const tsl::Value& source);

// A decoded document: a live map whose 34 family keys each hold a list, and whose families hold
// at most kMaxLevelEntries entries. False, after the refusal line, for anything else.
bool CheckLevelDocument(const tsl::Value& document, const tsl::Value& source);

// The checked document of a level text: CheckLevelText, the JSON reader and CheckLevelDocument
// in turn. False when any of them refuses (a map decoded and refused is destroyed); otherwise
// `document` is a new map the caller owns.
bool DecodeLevelText(const tsl::Value& text, const tsl::Value& source, tsl::Value* document);

// The text of a level file in the save area, up to its first zero byte. False when it cannot be
// read, and, after the refusal line, when it is over kMaxLevelBytes.
bool ReadLevelFile(const tsl::Value& path, const tsl::Value& source, tsl::Value* text);

// ---- The families ----

// The seven families, in the order a document's keys give them.
enum Family { kDest, kCp, kStat, kDyn, kGoo, kSpec, kPart, kFamilyCount };

// Whether an instance of `object` is recorded by its family's walk: the objects other parts make
// at run time are not (they come back with the part that makes them).
bool RecordedBySaver(Family family, const tsl::Value& object);

// A variable of the running instance, undefined when it never set it: a saver records a part
// another order has not finished yet with what it has, where a read would stop the save.
tsl::Value PartVariable(tsl::VarId var);

// A position an entry may be created at in a room of the given size: finite numbers no more than
// the room's size outside the room on either side.
bool PositionFits(const tsl::Value& x, const tsl::Value& y, double roomWidth, double roomHeight);

// How many entries of a family of a checked document would be created as `object` or an object
// that descends from it when the level is loaded into `room`: what the indexes count a level's
// start and finish by.
int CountEntries(const tsl::Value& document, Family family, tsl::ObjectId object, double room);

// Destroys every instance of the nine objects a level load clears, with their Destroy events,
// in the order the loaders give: particle, indestructible, dynamic, dynamic debris, static and
// special parts, destructible terrain, goo cannons and their mounts.
void DestroyLevelObjects();

// Re-creates the families of a checked document (CheckLevelDocument) in the current room, as the
// running instance: its 31 level-list variables are bound to the document's lists, and each entry
// whose name is an object of its family at a position that fits is created on layer "instances",
// in the family order dest, part, cp, stat, dyn, goo, spec; then its family's settings are applied.
// An object of a family is the family's parent object or one that descends from it, but neither
// an object that is itself another's parent (no level holds one) nor one other parts make at run
// time (the goo-cannon mount is the goo family's, never the dynamic family's); a terrain object
// needs a sprite of its own to be laid out over.
// A value that is missing leaves what the instance's create event gave (a builder becomes -4); one
// that is ill-formed does the same after a refusal line. Entries of `obj_elevator` create nothing.
void RecreateFamilies(const tsl::Value& document, const tsl::Value& source);

// ---- The picture restore ----

// Whether a picture name is one a level saver writes: "spr_destruct_<k>.png" (a test drive),
// "spr_destruct_<n>_<k>.png" (the state of campaign level n) or
// "my_levels/<level name>_destruct_<k>.png" (a level file).
bool IsLevelPictureName(const tsl::Value& name);

// Gives the destructible-terrain instance `terrain`, just created, the picture `picture` names and
// builds its terrain again from it. A picture that is missing, not of a saver's name form, or not a
// PNG of the terrain's grid size is not taken (the last two after a refusal line): the terrain is
// then built again whole from its object's own sprite. An undefined name changes nothing.
void RestoreTerrainPicture(const tsl::Value& terrain, const tsl::Value& picture, const tsl::Value& source);

// Writes the current picture of the destructible-terrain instance `terrain` as the PNG file `name`
// (a surface lost with the graphics device is painted again first).
void SaveTerrainPicture(const tsl::Value& terrain, const tsl::Value& name);

// ---- The level map's other parts ----

// A save name made safe to be a file name: "/", "\" and control characters become "_", and so
// does each dot it starts with; every letter keeps its case. "" for a name of blanks only, or
// none: such a level is not written.
tsl::Value SaveName(const tsl::Value& name);

// `notice` of a level the save area refused to write, followed by the area's reason for the
// refusal (said on the console with the file) when it gave one.
tsl::Value WithWriteReason(const tsl::Value& notice);

// Whether a stored name is a plain file name of the levels folder: not empty, not "." or "..",
// and without a separator or a control character.
bool IsPlainName(const tsl::Value& name);

// The editor room (106 to 108) a level's "room" names, by name or by number; -1 for anything else.
double EditorRoom(const tsl::Value& room);

// Applies a level map's background entry to the current room's layers; a value that is undefined
// changes nothing, one that is ill-formed changes nothing after a refusal line.
void ApplyBackground(const tsl::Value& document, const tsl::Value& source);

// Whether a checked document, loaded into `room`, would build a start and a finish: a level a
// party can race.
bool LevelReady(const tsl::Value& document, double room);
// What keeps a level from being raced, in the player's words ("no finish", "no start", "no start
// and no finish"); "" when it has both.
tsl::Value MissingForRace(bool hasStart, bool hasFinish);
// The same for an own level of the index (its entry in `custom_level`), "" when it can be raced;
// a level whose parts would do but whose stored flag says otherwise names both.
tsl::Value OwnLevelMissing(const tsl::Value& level);

// The maps the index of the player's own levels holds, destroyed, with `custom_level_tot_count`
// then 0: nothing else holds them, so tables set back to their start without this keep them for the
// rest of the run.
void DropOwnLevels();
// The same for the downloaded index: its level maps, and the records it stored under their ids
// with every map nested in them, the record map left empty.
void DropDownloadedLevels();

// Loads level `number` of the downloaded index again from the folder it was installed in, as the
// running instance: its first level file, read, checked and loaded as LoadLevelMap does, with
// `loading_custom_level` then 0. False, with the room as it was, when the index has no such level
// or its file cannot be read or is refused.
bool LoadDownloadedLevel(const tsl::Value& number);

// Whether the current room holds a level a party can race: a start and a finish.
bool RoomPlayable();

// The whole load of a level map into the current room as the running instance: the document
// check (a refused map leaves the room as it was), `reloading_level` and `playingcustom`, the
// families and, when "bgsaved" is 1, the background. False when the map was refused.
bool LoadLevelMap(const tsl::Value& document, const tsl::Value& source);

}  // namespace levels
