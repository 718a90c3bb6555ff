// The level archive's checks, its unpacking and the swap into the level folder; the remove; and
// the start's clean-up of what a swap or a remove cut short left behind.
//
// Under "modio/temp/<id>/" a swap keeps: "data/" (the new files, checked), "config.json" (the new
// record, written last: the new set is complete), "swapping" (every old file is aside, the new
// ones are moving in), "old/" (the old files and config.json put aside). A remove keeps "remove/"
// (the level's files on their way out, config.json first).
#include <string>
#include <vector>

#include "game_code.h"
#include "levels/level_document.h"
#include "modio/mod_install.h"

using namespace tsl;

namespace {

constexpr int kLocalHeaderSize = 30;
constexpr double kLocalSignature = 67324752;     // 0x04034B50
constexpr double kCentralSignature = 33639248;   // 0x02014B50
constexpr double kEndSignature = 101010256;      // 0x06054B50
constexpr int kEndRecordSize = 22;
// The only local header version the game's ZIP reader takes; any other makes it raise an error.
constexpr int kReaderVersion = 20;

Value TempFolder(const Value& id) { return Value("modio/temp/") + b::string(id); }
Value LevelFolder(const Value& id) { return Value("modio/mods/") + b::string(id); }

// The names the file search yields for a mask, collected before anything else searches.
std::vector<Value> Names(const Value& mask, double attributes) {
    std::vector<Value> names;
    for (Value name = b::file_find_first(mask, attributes); name != ""; name = b::file_find_next()) {
        if (name == "." || name == "..") continue;
        names.push_back(name);
    }
    b::file_find_close();
    return names;
}

// The plain files directly in a folder.
std::vector<Value> Files(const Value& folder) {
    std::vector<Value> files;
    for (const Value& name : Names(folder + "/*", 0))
        if (b::file_exists(folder + "/" + name)) files.push_back(name);
    return files;
}

// A move that takes the place of a file of the same name (file_rename keeps an existing one).
void Move(const Value& from, const Value& to) {
    if (!b::file_exists(from)) return;
    if (b::file_exists(to)) b::file_delete(to);
    b::file_rename(from, to);
}

double U16(const Value& buffer, double at) { return b::buffer_peek(buffer, at, k::buffer_u16).Real(); }
double U32(const Value& buffer, double at) { return b::buffer_peek(buffer, at, k::buffer_u32).Real(); }

// What the ZIP reader cannot be trusted to refuse on its own, or refuses too late: the walk of the
// local headers must reach a central directory and an end record, every header be of the
// reader's version, stored or deflated, with its sizes in the header, and recorded to inflate to
// no more than a level file may hold.
bool ArchiveShapeFits(const Value& path, const Value& source, Value* why) {
    Value archive = b::buffer_load(path);
    if (archive < 0) {
        levels::Refuse(source, "the archive cannot be read");
        *why = "the archive cannot be read";
        return false;
    }
    double size = b::buffer_get_size(archive).Real();
    std::string reason;
    double pos = 0;
    int entries = 0;
    while (reason.empty() && pos + kLocalHeaderSize <= size && U32(archive, pos) == kLocalSignature) {
        if (++entries > modio::kMaxArchiveEntries) reason = "more than 64 entries";
        else if (U16(archive, pos + 4) != kReaderVersion) reason = "an entry of another ZIP version";
        else if ((int)U16(archive, pos + 6) & 8) reason = "an entry whose sizes follow its data";
        else if (U16(archive, pos + 8) != 0 && U16(archive, pos + 8) != 8) reason = "an entry neither stored nor deflated";
        else if (U32(archive, pos + 22) > levels::kMaxLevelBytes) reason = "an entry over 1 MiB";
        if (!reason.empty()) break;
        double dataLength = U16(archive, pos + 8) == 8 ? U32(archive, pos + 18) : U32(archive, pos + 22);
        pos += kLocalHeaderSize + U16(archive, pos + 26) + U16(archive, pos + 28) + dataLength;
        if (pos > size) reason = "an entry cut short";
    }
    if (reason.empty() && entries == 0) reason = "no entries";
    if (reason.empty() && !(pos + 4 <= size && U32(archive, pos) == kCentralSignature)) reason = "no central directory";
    if (reason.empty()) {
        // The end record closes the archive, followed by at most its comment.
        bool found = false;
        for (double at = size - kEndRecordSize; at >= pos && at >= size - kEndRecordSize - 65535 && !found; --at)
            found = U32(archive, at) == kEndSignature && at + kEndRecordSize + U16(archive, at + 20) == size;
        if (!found) reason = "no end record";
    }
    b::buffer_delete(archive);
    if (!reason.empty()) {
        levels::Refuse(source, Value(reason.c_str()));
        // The player is told what kind of fault it is; the debug line has the detail.
        if (reason == "more than 64 entries") *why = "the archive holds more than 64 files";
        else if (reason == "an entry over 1 MiB") *why = "a file in the archive is over 1 MiB";
        else *why = "the file is no whole level archive";
    }
    return reason.empty();
}

// A level file the index would list: a checked document with a plain name and an editor room.
bool LevelFileFits(const Value& path) {
    Value text, document;
    if (!levels::ReadLevelFile(path, path, &text) || !levels::DecodeLevelText(text, path, &document)) return false;
    Value name = s::qs_map_find_value(document, "levelname");
    bool fits = levels::IsPlainName(name) && levels::EditorRoom(s::qs_map_find_value(document, "room")) >= 0;
    if (!fits) levels::Refuse(path, "no plain \"levelname\" or no editor \"room\"");
    s::qs_map_destroy(document);
    return fits;
}

// Unpacks a shape-checked archive into `folder` and checks its level files: at least one, and
// every one a level the index would list.
bool UnpackChecked(const Value& path, const Value& folder, const Value& source, Value* why) {
    b::directory_create(folder);
    Value reader = s::zip_reader_create(path);
    Value unpacked = s::zip_reader_extract_all(reader, folder);
    s::zip_reader_destroy(reader);
    if (!unpacked) {
        levels::Refuse(source, "an entry the ZIP reader refused");
        *why = "the archive holds a file that cannot be unpacked safely";
        return false;
    }
    std::vector<Value> levels;
    for (const Value& name : Files(folder))
        if (b::string_lower(b::filename_ext(name)) == ".dat") levels.push_back(name);
    if (levels.empty()) {
        levels::Refuse(source, "no level file");
        *why = "the archive holds no level";
        return false;
    }
    for (const Value& name : levels)
        if (!LevelFileFits(folder + "/" + name)) {
            *why = "the archive holds a level the game cannot take";
            return false;
        }
    return true;
}

// Takes a ready swap on from wherever it stopped: the old files aside, the new ones in, then the
// old config.json aside and the new one in, and the temporary folder gone.
void ContinueSwap(const Value& id) {
    Value temp = TempFolder(id), level = LevelFolder(id);
    b::directory_create(temp + "/old");
    if (!b::file_exists(temp + "/swapping")) {
        for (const Value& name : Files(level + "/data")) Move(level + "/data/" + name, temp + "/old/" + name);
        s::string_save("", temp + "/swapping");
    }
    b::directory_create(level + "/data");
    for (const Value& name : Files(temp + "/data")) Move(temp + "/data/" + name, level + "/data/" + name);
    if (b::file_exists(temp + "/config.json")) {
        Move(level + "/config.json", temp + "/old/config.json");
        Move(temp + "/config.json", level + "/config.json");
    }
    b::directory_destroy(temp);
}

// Takes a remove on: config.json out first (the folder is no longer listed), then the rest.
void ContinueRemove(const Value& id) {
    Value temp = TempFolder(id), level = LevelFolder(id);
    b::directory_create(temp + "/remove");
    Move(level + "/config.json", temp + "/remove/config.json");
    for (const Value& name : Files(level + "/data")) Move(level + "/data/" + name, temp + "/remove/" + name);
    b::directory_destroy(level);
    b::directory_destroy(temp);
}

}  // namespace

namespace modio {

Value ArchivePath(const Value& id) { return TempFolder(id) + ".zip"; }

bool InstallArchive(const Value& id, const Value& path, const Value& record, Value* why) {
    Value temp = TempFolder(id);
    Value reason = "";
    // What an earlier attempt left is no part of this one.
    b::directory_destroy(temp);
    if (!ArchiveShapeFits(path, path, &reason) || !UnpackChecked(path, temp + "/data", path, &reason)) {
        b::directory_destroy(temp);
        if (why) *why = reason;
        return false;
    }
    // The record is written beside and renamed: its presence says the new set is whole.
    if (!s::string_save(record, temp + "/config.new") || !b::file_rename(temp + "/config.new", temp + "/config.json")) {
        b::directory_destroy(temp);
        if (why) *why = "the level could not be written";
        return false;
    }
    ContinueSwap(id);
    return true;
}

bool RemoveLevel(const Value& id) {
    if (!b::directory_exists(LevelFolder(id))) return false;
    ContinueRemove(id);
    return true;
}

void FinishInterruptedInstalls() {
    if (!b::directory_exists("modio/temp")) return;
    for (const Value& name : Names("modio/temp/*", 16)) {
        if (name != b::string_digits(name)) continue;
        Value temp = Value("modio/temp/") + name;
        if (b::directory_exists(temp)) {
            Value id = b::real(name);
            if (b::directory_exists(temp + "/remove")) ContinueRemove(id);
            else if (b::file_exists(temp + "/config.json")) ContinueSwap(id);
            else b::directory_destroy(temp);
        }
    }
    // Archives whose download or check a stop cut short.
    for (const Value& name : Names("modio/temp/*.zip", 0))
        if (b::filename_change_ext(name, "") == b::string_digits(b::filename_change_ext(name, "")))
            b::file_delete(Value("modio/temp/") + name);
}

}  // namespace modio
