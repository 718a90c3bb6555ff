// Loads of files into buffers: the bytes placed count as used, and a name that turns out to be a
// folder when the load opens it is refused like a file that is not there.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "builtin_call.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "harness/console_capture.h"
#include "save_area_fixture.h"

namespace {

// The file a load looks up is swapped for a folder just before the open that reads it: what a
// player's file manager can do between the two. Armed with the path and the count of opens of it
// to let through first (the look-up's own).
std::mutex g_swapLock;
std::string g_swapPath;
int g_swapAfter = 0;
std::atomic<bool> g_swapArmed{false};

void ArmSwap(const std::string& path, int opensFirst) {
    std::lock_guard<std::mutex> lock(g_swapLock);
    g_swapPath = path;
    g_swapAfter = opensFirst;
    g_swapArmed = true;
}

void DisarmSwap() {
    std::lock_guard<std::mutex> lock(g_swapLock);
    g_swapArmed = false;
    g_swapPath.clear();
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    static auto real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = (mode_t)va_arg(args, int);
        va_end(args);
    }
    if (g_swapArmed) {
        std::lock_guard<std::mutex> lock(g_swapLock);
        if (g_swapArmed && g_swapPath == path && g_swapAfter-- == 0) {
            g_swapArmed = false;
            unlink(path);
            mkdir(path, 0777);
        }
    }
    return real(path, flags, mode);
}

namespace {

class BufferFiles : public SaveAreaTest {
protected:
    void TearDown() override {
        DisarmSwap();
        Buffer_DestroyAll();
        SaveAreaTest::TearDown();
    }
    static double Create(int size, int type) { return CallReal("buffer_create", {Real(size), Real(type), Real(1)}); }
};

// Whatever a load placed counts as used, so that a save, a copy or an upload of the buffer
// afterwards takes those bytes.
TEST_F(BufferFiles, ALoadNotesTheBytesItPlacedAsUsed) {
    WriteDisk(save_ + "/slot/ten.sav", "0123456789");
    struct Case {
        const char* what;
        int size, type;
        std::function<void(double)> load;
        int used;
    };
    const Case cases[] = {
        {"load_ext into a grow buffer, past its end", 4, BUFFER_GROW,
         [](double b) { CallReal("buffer_load_ext", {Real(b), Str("slot/ten.sav"), Real(2)}); }, 12},
        {"load_ext into a fixed buffer, clipped at its end", 8, BUFFER_FIXED,
         [](double b) { CallReal("buffer_load_ext", {Real(b), Str("slot/ten.sav"), Real(3)}); }, 8},
        {"load_ext inside a larger buffer", 32, BUFFER_GROW,
         [](double b) { CallReal("buffer_load_ext", {Real(b), Str("slot/ten.sav"), Real(5)}); }, 15},
        {"load_partial", 16, BUFFER_FIXED,
         [](double b) { CallReal("buffer_load_partial", {Real(b), Str("slot/ten.sav"), Real(1), Real(2), Real(5)}); }, 7},
    };
    for (const Case& c : cases) {
        double b = Create(c.size, c.type);
        ASSERT_EQ(Buffer_Get((int32_t)b)->m_UsedSize, 0) << c.what;
        c.load(b);
        EXPECT_EQ(Buffer_Get((int32_t)b)->m_UsedSize, c.used) << c.what;
    }
    double loaded = CallReal("buffer_load", {Str("slot/ten.sav")});
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(Buffer_Get((int32_t)loaded)->m_UsedSize, 10) << "a buffer the load made";
}

// A name found as a file and a folder by the time it is opened: each load refuses it, says so and
// leaves the buffer as it was, instead of loading nothing and reporting success.
TEST_F(BufferFiles, AFileThatBecameAFolderIsRefused) {
    const std::string path = SaveName("slot/gone.sav");
    struct Case {
        const char* what;
        std::function<double(double)> load;   // the result, given the target buffer
        double refused;
        const char* said;
    };
    const Case cases[] = {
        {"buffer_load", [](double) { return CallReal("buffer_load", {Str("slot/gone.sav")}); }, -1,
         "Failed to open file: slot/gone.sav for buffer_load()"},
        {"buffer_load_ext", [](double b) { return CallReal("buffer_load_ext", {Real(b), Str("slot/gone.sav"), Real(0)}); },
         -1, "Failed to open file: slot/gone.sav for buffer_load_ext()"},
    };
    for (const Case& c : cases) {
        rmdir(path.c_str());
        WriteDisk(path, "bytes");
        double b = Create(4, BUFFER_GROW);
        CallReal("buffer_fill", {Real(b), Real(0), Real(BUFFER_U8), Real('.'), Real(4)});
        const int buffersBefore = Buffer_Count();
        ArmSwap(path, 1);
        double result = 0;
        std::string said = harness::CaptureConsole([&] { result = c.load(b); });
        DisarmSwap();
        struct stat st;
        ASSERT_TRUE(stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << c.what << ": the file was swapped for a folder";
        EXPECT_EQ(result, c.refused) << c.what;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(Buffer_Count(), buffersBefore) << c.what << ": no buffer made";
        IBuffer* target = Buffer_Get((int32_t)b);
        EXPECT_EQ(std::string((const char*)target->m_pData, (size_t)target->m_Size), "....") << c.what;
    }
}

}  // namespace
