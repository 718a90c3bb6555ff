/*
 * Unpacks an archive through libzip into the save-area writer. Zip_Unzip walks the entries by
 * index, skips empty ones and folders, refuses links and names that lead outside, and hands the
 * others to WriteEntry. One piece buffer and one running byte total serve the whole archive. A
 * failed entry is reported and the walk goes on; passing the limit ends it.
 */
#include "data/unzip.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <zip.h>

#include "core/console.h"
#include "data/save_area.h"

namespace {

constexpr size_t PIECE_SIZE = 64 * 1024;
constexpr const char* WRITE_FAILED = "UNZIP: Failed to write compressed file entry :o\n";

// The entry's name as a path below the destination: "\" separates folders too (the save area reads
// it so), empty and "." parts are dropped and ".." takes the previous part back. False for a name
// that is absolute or climbs out of the destination.
bool NormaliseEntryName(const char* name, std::string* out) {
    // On a false return this may hold part of a path, so it is usable only after true.
    out->clear();
    if (!name || name[0] == '/' || name[0] == '\\') return false;
    std::string part;
    auto finishPart = [&]() {
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            // With "a/../../b" the first ".." empties the path and the second finds nothing to
            // take back, so the name is refused.
            if (out->empty()) return false;
            size_t cut = out->find_last_of('/');
            // "a/b" is cut to "a"; a lone "a" has no slash and becomes empty.
            out->resize(cut == std::string::npos ? 0 : cut);
        } else {
            // The slash goes in front of each part but the first, so the result never starts or
            // ends with one.
            if (!out->empty()) *out += '/';
            *out += part;
        }
        part.clear();
        return true;
    };
    for (const char* c = name; *c; ++c) {
        if (*c == '/' || *c == '\\') {
            if (!finishPart()) return false;
        } else {
            part += *c;
        }
    }
    // The last part has no separator behind it and is finished here. A name that reduces to
    // nothing, such as "a/..", is refused too.
    return finishPart() && !out->empty();
}

bool IsFolderName(const char* name) {
    size_t n = strlen(name);
    return n > 0 && (name[n - 1] == '/' || name[n - 1] == '\\');
}

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    // Unix systems keep the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, whose type
    // bits 0xA000 mean a link.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

enum class EntryResult { Written, Failed, OverLimit };

// Copies one entry piece by piece into its file; the file appears only when the whole entry was
// read and written.
EntryResult WriteEntry(zip_t* archive, zip_uint64_t index, const std::string& path, uint8_t* piece,
                       int64_t* total, int64_t limit, zip_uint64_t declared) {
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry) return EntryResult::Failed;
    LoadSaveWriter* writer = LoadSave_BeginWrite(path.c_str());
    if (!writer) {
        zip_fclose(entry);
        return EntryResult::Failed;
    }
    EntryResult result = EntryResult::Written;
    zip_uint64_t read = 0;
    for (;;) {
        zip_int64_t n = zip_fread(entry, piece, PIECE_SIZE);
        if (n < 0) {
            result = EntryResult::Failed;
            break;
        }
        if (n == 0) break;
        read += (zip_uint64_t)n;
        *total += n;
        // Checked before the piece is written, on bytes really unpacked. With a limit of 100000, a
        // first full piece (65536) passes and a second (131072) stops the entry; reaching the
        // limit exactly is allowed.
        if (*total > limit) {
            result = EntryResult::OverLimit;
            break;
        }
        if (!LoadSave_WritePiece(writer, piece, n)) {
            result = EntryResult::Failed;
            break;
        }
    }
    zip_fclose(entry);
    if (result != EntryResult::Written) {
        // Each writer ends in exactly one call, this one or LoadSave_FinishWrite.
        LoadSave_AbandonWrite(writer);
        return result;
    }
    // A short entry is only reported; it is still finished and kept.
    if (read < declared) Console_Main("read underflow detected\n");
    return LoadSave_FinishWrite(writer) ? EntryResult::Written : EntryResult::Failed;
}

}  // namespace

int32_t Zip_Unzip(const char* archivePath, const char* folder, int64_t limit) {
    int error = 0;
    zip_t* archive = archivePath && *archivePath ? zip_open(archivePath, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        Console_Debug("Unable to open %s for decompression\n", archivePath ? archivePath : "");
        return 0;
    }
    zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) count = 0;
    std::unique_ptr<uint8_t[]> piece(new uint8_t[PIECE_SIZE]);
    // A std::string must not be built from null, so a null folder becomes the empty one refused
    // below.
    const std::string destination = folder ? folder : "";
    int64_t total = 0;
    bool overLimit = false;
    for (zip_int64_t i = 0; i < count && !overLimit; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, (zip_uint64_t)i, 0, &st) != 0 || !st.name) {
            Console_Debug("%s", WRITE_FAILED);
            continue;
        }
        // Folders (and empty files) have nothing to write.
        if ((st.valid & ZIP_STAT_SIZE) && st.size == 0) continue;
        if (IsFolderName(st.name)) continue;
        std::string name;
        if (IsSymbolicLink(archive, (zip_uint64_t)i)) {
            Console_Debug("UNZIP: refused entry %s: a symbolic link\n", st.name);
            continue;
        }
        if (!NormaliseEntryName(st.name, &name)) {
            Console_Debug("UNZIP: refused entry %s: outside the destination folder\n", st.name);
            continue;
        }
        if (destination.empty()) {
            Console_Debug("%s", WRITE_FAILED);
            continue;
        }
        // Zero for an unrecorded size keeps the underflow message from appearing.
        zip_uint64_t declared = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        switch (WriteEntry(archive, (zip_uint64_t)i, destination + "/" + name, piece.get(), &total, limit, declared)) {
        case EntryResult::Written: break;
        case EntryResult::Failed: Console_Debug("%s", WRITE_FAILED); break;
        case EntryResult::OverLimit:
            Console_Debug("UNZIP: %s unpacks to more than %lld bytes; its remaining entries are not written\n",
                          archivePath, (long long)limit);
            // The break leaves only the switch; this flag ends the loop.
            overLimit = true;
            break;
        }
    }
    zip_discard(archive);
    return count > INT32_MAX ? INT32_MAX : (int32_t)count;
}
