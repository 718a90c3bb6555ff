// Buffers to and from files: saves go to the save area, loads look there first and then among
// the game's own files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/memory.h"
#include "data/buffer.h"
#include "data/save_area.h"

bool IBuffer::Save(const char* name, int32_t offset, int32_t size) {
    int32_t off, n;
    ExtractRange(offset, size, &off, &n);
    return LoadSave_WriteFile(name, n > 0 ? m_pData + off : nullptr, n);
}

namespace {

// Reads count bytes at offset from fd into out; fewer when the file ends sooner.
int64_t ReadAt(int fd, uint8_t* out, int64_t count, int64_t offset) {
    int64_t done = 0;
    while (done < count) {
        ssize_t n = pread(fd, out + done, (size_t)(count - done), (off_t)(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

}  // namespace

// The bytes go straight from the file into the buffer: a load of megabytes into a buffer that
// already has the room (a request body a client keeps) touches no fresh memory. A wrap buffer,
// whose range may turn at its end, takes them through a block of the whole file.
bool IBuffer::Load(const char* name, int32_t sourceOffset, int32_t size, int32_t destOffset, int32_t* loaded) {
    if (loaded) *loaded = 0;
    if (!name || strncmp(name, "http://", 7) == 0 || strncmp(name, "https://", 8) == 0) return false;
    char path[LOADSAVE_NAME_MAX] = {0};
    if (LoadSave_SaveFileExists(name)) LoadSave_SaveFileName(path, sizeof path, name);
    else if (LoadSave_BundleFileExists(name)) LoadSave_BundleFileName(path, sizeof path, name);
    if (!path[0]) return false;
    if (m_Type == BUFFER_WRAP) {
        int32_t length = 0;
        uint8_t* block = LoadSave_ReadFile(path, &length);
        if (!block) return false;
        // A wrap buffer takes the whole range, turning at its end.
        if (CopyFromMemory(block, length, sourceOffset, size, destOffset) >= 0 && loaded) {
            const int64_t so = std::clamp<int64_t>(sourceOffset, 0, (int64_t)length - 1);
            *loaded = (int32_t)std::max<int64_t>(std::min<int64_t>(size < 0 ? length : size, length - so), 0);
        }
        MemoryManager_Free(block);
        return true;
    }
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Buffers count in 32 bits: a larger file cannot be held.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size >= INT32_MAX) {
        close(fd);
        return false;
    }
    // The range as a copy from memory takes it: the source offset within the file, the count
    // within what follows it; a grow buffer grows to hold it, any other is clipped at its end.
    const int64_t length = st.st_size;
    int64_t count = 0, d = std::max<int64_t>(destOffset, 0);
    if (length > 0) {
        const int64_t so = std::clamp<int64_t>(sourceOffset, 0, length - 1);
        count = std::min<int64_t>(size < 0 ? length : size, length - so);
        if (m_Type == BUFFER_GROW) {
            if (d + count > BUFFER_MAX_SIZE) count = 0;
            else if (m_Size < d + count) Resize((int32_t)(d + count));
        } else {
            count = m_Size < 1 || d >= m_Size ? 0 : std::min<int64_t>(count, m_Size - d);
        }
        if (count > 0) {
            // A file that shrank since it was measured gives what was there.
            count = ReadAt(fd, m_pData + d, count, so);
            NoteUsed(d + count);
        }
    }
    close(fd);
    if (loaded) *loaded = (int32_t)std::max<int64_t>(count, 0);
    return true;
}
