// Buffer saves and loads queued by scripts, alone or in named groups. A started group becomes
// one request of the asynchronous request list: the async stage of the next frame does its
// file work on the main thread and then delivers one Save-Load event (subtype 72) for the whole
// group, with "id", "status" and "error".
#include "data/buffer_async.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/async.h"
#include "core/console.h"
#include "core/memory.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/data.h"
#include "data/save_area.h"
#include "script/code.h"

namespace {

// One queued file transfer. A save carries its own copy of the bytes. A load leaves data empty and
// keeps the buffer's index, which is looked up again when the work runs.
struct AsyncEntry {
    int32_t buffer;
    std::string name;
    std::vector<uint8_t> data;   // saves: the bytes as they were when queued
    int32_t size;
    int32_t offset;
};

struct GroupOptions {
    std::string subtitle, slotTitle, outOfSpaceMessage;
    bool showDialog = false;
    int32_t padIndex = 0, slotSize = 0, accountIndex = -1;
};

std::string g_groupName;
bool g_groupOpen = false;
// Entries wait here while a group is open. Outside a group the queueing call starts the request
// itself, so its entry leaves the list before the call returns.
std::vector<AsyncEntry> g_pendingSaves;
std::vector<AsyncEntry> g_pendingLoads;
GroupOptions g_options;

struct ASYNC_SAVE_LOAD_REQ_CONTEXT : HTTP_REQ_CONTEXT {
    std::vector<AsyncEntry> entries;
    std::string group;
    bool load = false;
    bool fromGroup = false;
    bool processed = false;
    int32_t saveStatus = 1;   // 0 once a file fails
    int32_t error = 0;

    ASYNC_SAVE_LOAD_REQ_CONTEXT(AsyncProgressFunc work, AsyncProcessFunc finish)
        : HTTP_REQ_CONTEXT(nullptr, 0, finish, nullptr, nullptr, true) {
        // The base constructor is given only finish, so the work function is stored here; without
        // it the request would never reach BufferAsync_Process.
        progress = work;
    }
};

// A buffer's bytes as a file holds them: in the save area first, then among the game's files.
uint8_t* ReadEitherPlace(const std::string& name, int32_t* size) {
    // The save area wins, so a saved file hides a game file of the same name. The caller frees the
    // returned block with MemoryManager_Free.
    if (LoadSave_SaveFileExists(name.c_str())) return LoadSave_ReadSaveFile(name.c_str(), size);
    if (LoadSave_BundleFileExists(name.c_str())) return LoadSave_ReadBundleFile(name.c_str(), size);
    return nullptr;
}

// Writes each entry under the folder made from the group name. A failed write clears the status
// for the whole request, but the remaining files are still tried.
void ProcessSave(ASYNC_SAVE_LOAD_REQ_CONTEXT* r) {
    char folder[LOADSAVE_NAME_MAX];
    LoadSave_SaveFileName(folder, sizeof folder, r->group.c_str());
    for (const AsyncEntry& e : r->entries) {
        std::string path = std::string(folder) + "/" + e.name;
        // An empty folder name fails every entry, because the path would otherwise begin at "/".
        if (!folder[0] || !LoadSave_WriteFile(path.c_str(), e.data.data(), (int64_t)e.data.size())) r->saveStatus = 0;
    }
}

void ProcessLoad(ASYNC_SAVE_LOAD_REQ_CONTEXT* r) {
    for (const AsyncEntry& e : r->entries) {
        int32_t length = 0;
        uint8_t* block = ReadEitherPlace(r->group + "/" + e.name, &length);
        // The name inside the group folder is tried in both places before the bare name. In group
        // "default", a.bin is looked for as default/a.bin and then as a.bin.
        if (!block) block = ReadEitherPlace(e.name, &length);
        // Frames may pass between queueing and this point, so the buffer is fetched by index
        // again; if it is gone, the entry counts as failed.
        IBuffer* b = Buffer_Get(e.buffer);
        if (!block || !b) {
            r->saveStatus = 0;
            MemoryManager_Free(block);
            continue;
        }
        // A negative size takes the whole file. Offset and size were not checked when the load was
        // queued; the copy does the clipping, growing or wrapping.
        Buffer_CopyMemoryToBuffer(b, block, length, 0, e.size, e.offset, true, b->m_Type == BUFFER_WRAP, false);
        MemoryManager_Free(block);
    }
}

// The async stage calls this for every pending request before it looks at the state: the work
// runs once, and the request is complete in the same pass.
void BufferAsync_Process(HTTP_REQ_CONTEXT* req) {
    // The cast holds because BufferAsync_Start installs this function only on requests of this
    // type.
    auto* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(req);
    if (r->processed) return;
    r->processed = true;
    if (r->load) ProcessLoad(r);
    else ProcessSave(r);
    // The request completes even when files failed; the failure travels in saveStatus, so the
    // event is still delivered.
    r->state = ASYNC_COMPLETE;
}

void ReleaseLoadTarget(int32_t index) {
    if (index < 0) {
        Console_Debug("Attempting to dec buffer ref count on buffer with invalid index %d\n", index);
        return;
    }
    IBuffer* b = Buffer_Get(index);
    if (!b) {
        Console_Debug("Attempting to dec buffer ref count on buffer that doesn't exist index: %d\n", index);
        return;
    }
    // Gives back the one count taken when the load was queued. A count already at 0 would drop to
    // -1 and is put back to 0.
    if (--b->m_UserCount < 0) {
        Console_Debug("Decrementing buffer ref count to less than zero\n");
        b->m_UserCount = 0;
    }
}

// Every load entry is released here, whether or not its file was read, since each was counted at
// queueing. Saves hold no count.
int BufferAsync_Finish(HTTP_REQ_CONTEXT* req, void*, int* mapIndex) {
    auto* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(req);
    if (r->load)
        for (const AsyncEntry& e : r->entries) ReleaseLoadTarget(e.buffer);
    *mapIndex = DsMap_CreateFromArgs(3, "id", (double)r->id, (const char*)nullptr, "status", (double)r->saveStatus,
                                     (const char*)nullptr, "error", (double)r->error, (const char*)nullptr);
    return ASYNC_SAVE_LOAD;
}

// Loads that never start give their buffers back.
void ReleaseAll(std::vector<AsyncEntry>& loads) {
    // Tests the count before lowering it and skips deleted buffers silently. The list itself is
    // left for the caller to clear.
    for (const AsyncEntry& e : loads)
        if (IBuffer* b = Buffer_Get(e.buffer))
            if (b->m_UserCount > 0) --b->m_UserCount;
}

// Turns the pending list into one request and returns its id, the same number the event reports as
// "id". Returns -1 when a load group is refused.
int32_t BufferAsync_Start(bool load, const std::string& group, bool fromGroup) {
    std::vector<AsyncEntry> entries;
    // The swap must come before the clears: it moves the wanted entries out, and both lists are
    // then empty on every way out, including the refusal below.
    entries.swap(load ? g_pendingLoads : g_pendingSaves);
    g_pendingLoads.clear();
    g_pendingSaves.clear();
    if (load) {
        int bundled = 0;
        for (const AsyncEntry& e : entries) {
            if (entries.size() >= 2) Console_Verbose("LOAD: checking file %s\n", e.name.c_str());
            std::string grouped = group + "/" + e.name;
            if (LoadSave_BundleFileExists(grouped.c_str()) || LoadSave_BundleFileExists(e.name.c_str())) ++bundled;
        }
        Console_Verbose("LOAD: numFiles %d, numBundleFiles %d\n", (int)entries.size(), bundled);
        // With three loads, one or two found in the bundle are refused, while none or all three
        // pass. A single load can never be refused here.
        if (bundled > 0 && bundled < (int)entries.size()) {
            Runtime_RaiseError("Do not mix buffer loads from bundle and savedata in one group.");
            // No request will exist to run BufferAsync_Finish, so the counts must be returned
            // here.
            ReleaseAll(entries);
            return -1;
        }
    }
    auto* r = new ASYNC_SAVE_LOAD_REQ_CONTEXT(BufferAsync_Process, BufferAsync_Finish);
    // The fields are filled in one locked stretch, so a thread taking the same lock cannot see
    // them half set.
    Async_Lock();
    r->entries.swap(entries);
    r->group = group;
    r->load = load;
    r->fromGroup = fromGroup;
    int32_t id = r->id;
    Async_Unlock();
    return id;
}

// The result of queueing: a request of its own outside a group, -1 inside one.
int32_t StartUnlessGrouped(bool load) {
    if (g_groupOpen) return -1;
    return BufferAsync_Start(load, "default", false);
}

bool ValidGroupName(const char* name) {
    // The loop stops before the terminating zero, which strchr would otherwise report as found.
    // "slot1" passes; "my slot" and "a/b" do not.
    for (const char* p = name; *p; ++p)
        if (strchr(" \t\r\n\\/", *p)) return false;
    return true;
}

}  // namespace

void F_BufferSaveAsync(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 4) return;
    // Set before the checks, so the error returns below leave -1 as the result.
    RValue_SetReal(&result, -1);
    if (!g_pendingLoads.empty()) Runtime_RaiseError("mixing async save and loads in the same group");
    int32_t index = Arg_GetInt32(args, 0);
    const char* name = Arg_GetString(args, 1);
    int32_t offset = Arg_GetInt32(args, 2);
    int32_t size = Arg_GetInt32(args, 3);
    IBuffer* b = Buffer_Get(index);
    if (!b) return Runtime_RaiseError("Illegal Buffer Index %d", index);
    // The range is cut to the buffer: bytes past its end are not there to save.
    int64_t off = offset < 0 ? 0 : offset > b->m_Size ? b->m_Size : offset;
    // The sum is 64-bit and cannot overflow. In a 100-byte buffer, offset 90 with size 20 gives
    // 110, so 10 bytes are kept; offset 150 becomes 100 and keeps none.
    int64_t n = size < 0 || off + size > b->m_Size ? b->m_Size - off : size;
    // Copying now lets the script change or delete the buffer before the file is written.
    AsyncEntry e{index, name, std::vector<uint8_t>(b->m_pData + off, b->m_pData + off + n), (int32_t)n, (int32_t)off};
    g_pendingSaves.push_back(std::move(e));
    RValue_SetReal(&result, StartUnlessGrouped(false));
}

void F_BufferLoadAsync(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 4) return;
    RValue_SetReal(&result, -1);
    if (!g_pendingSaves.empty()) return Runtime_RaiseError("mixing async save and loads in the same group");
    int32_t index = Arg_GetInt32(args, 0);
    const char* name = Arg_GetString(args, 1);
    int32_t offset = Arg_GetInt32(args, 2);
    int32_t size = Arg_GetInt32(args, 3);
    IBuffer* b = Buffer_Get(index);
    if (!b) return Runtime_RaiseError("Illegal Buffer Index %d", index);
    // Counted only after all checks have passed, so the early returns owe nothing.
    // BufferAsync_Finish or ReleaseAll takes it back.
    ++b->m_UserCount;
    g_pendingLoads.push_back(AsyncEntry{index, name, {}, size, offset});
    RValue_SetReal(&result, StartUnlessGrouped(true));
}

void F_BufferAsyncGroupBegin(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    const char* name = Arg_GetString(args, 0);
    if (g_groupOpen) return Runtime_RaiseError("only one buffer group at a time");
    // The name becomes a folder of the save area.
    if (!ValidGroupName(name)) return Runtime_RaiseError("Group name should not contain whitespace or slash characters.");
    g_groupName = name;
    g_groupOpen = true;
}

void F_BufferAsyncGroupEnd(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_SetReal(&result, -1);
    if (!g_groupOpen) return Runtime_RaiseError("no matching buffer_group_begin");
    int32_t id = -1;
    if (!g_pendingLoads.empty()) id = BufferAsync_Start(true, g_groupName, true);
    else if (!g_pendingSaves.empty()) id = BufferAsync_Start(false, g_groupName, true);
    else Runtime_RaiseError("no content in group to save");
    // The group closes even when it was empty or refused. The name is cleared only after the
    // start, which received it by reference and copied it into the request.
    g_groupOpen = false;
    g_groupName.clear();
    g_options.accountIndex = -1;
    RValue_SetReal(&result, id);
}

void F_BufferAsyncGroupOption(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 2) return;
    const char* option = Arg_GetString(args, 0);
    int found = 0;
    if (strcmp(option, "subtitle") == 0) {
        g_options.subtitle = Arg_GetString(args, 1);
        found = 1;
    } else if (strcmp(option, "slottitle") == 0) {
        g_options.slotTitle = Arg_GetString(args, 1);
        found = 1;
    } else if (strcmp(option, "showdialog") == 0) {
        g_options.showDialog = Arg_GetBool(args, 1);
        found = 1;
    } else if (strcmp(option, "savepadindex") == 0) {
        g_options.padIndex = Arg_GetInt32(args, 1);
    } else if (strcmp(option, "saveslotsize") == 0) {
        g_options.slotSize = Arg_GetInt32(args, 1);
    } else if (strcmp(option, "vita_outofspace_msg") == 0) {
        g_options.outOfSpaceMessage = Arg_GetString(args, 1);
    } else if (strcmp(option, "accountindex") == 0) {
        g_options.accountIndex = Arg_GetInt32(args, 1);
    } else if (strcmp(option, "temprloc") == 0) {
        // Unlike the other options, this one is not stored for later but takes effect at once.
        LoadSave_AllowWrite(Arg_GetString(args, 1), true);
    } else {
        Console_Debug("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
    }
    RValue_SetReal(&result, found);
}

// Drops what is queued but not started; requests already started are not touched. Loads are
// released before the list is cleared, because the release needs their buffer indexes.
void BufferAsync_Reset() {
    ReleaseAll(g_pendingLoads);
    g_pendingLoads.clear();
    g_pendingSaves.clear();
    g_groupOpen = false;
    g_groupName.clear();
    g_options = GroupOptions{};
}
