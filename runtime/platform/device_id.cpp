#include "platform/device_id.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "core/memory.h"
#include "data/digest.h"

namespace {

// The system's machine id is confidential: it identifies the installation to every program that
// reads it, so it must not leave the process as it stands. What the runtime gives out is a hash
// of it under a key of its own, stable on this machine and useless for matching the machine with
// what other programs report.
constexpr const char* APPLICATION_KEY = "Scrivlet machine id v1:";
// Far longer than any machine id file; more is not an identifier.
constexpr size_t ID_READ_MAX = 256;

// The file's first line without its line end; empty when the file cannot be read or is blank.
size_t ReadIdFile(const char* path, char* out, size_t size) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (size_t)n;
    }
    close(fd);
    const void* end = memchr(out, '\n', done);
    if (end) done = (size_t)((const char*)end - out);
    if (done > 0 && out[done - 1] == '\r') --done;
    return done;
}

char* CopyText(const char* text) {
    size_t n = strlen(text);
    char* block = (char*)MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false);
    memcpy(block, text, n + 1);
    return block;
}

}  // namespace

char* Platform_GetDeviceIdFrom(const char* const* paths, int count) {
    char id[ID_READ_MAX];
    for (int i = 0; i < count; ++i) {
        if (!paths[i]) continue;
        size_t n = ReadIdFile(paths[i], id, sizeof id);
        if (n == 0) continue;
        SHA1Context ctx;
        SHA1_Reset(&ctx);
        SHA1_Input(&ctx, APPLICATION_KEY, strlen(APPLICATION_KEY));
        SHA1_Input(&ctx, id, n);
        SHA1_Result(&ctx);
        char hex[41];
        SHA1_ToHex(ctx.digest, hex);
        return CopyText(hex);
    }
    return CopyText(PLATFORM_DEVICE_ID_UNKNOWN);
}

char* Platform_GetDeviceId() {
    static const char* const sources[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
    return Platform_GetDeviceIdFrom(sources, 2);
}
