// Asynchronous buffer saves and loads: queued by a script, done and reported in the next async
// stage (the one that follows the step that queued them).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builtin_call.h"
#include "core/async.h"
#include "data/buffer.h"
#include "data/buffer_async.h"
#include "data/data.h"
#include "data/ds_map.h"
#include "save_area_fixture.h"

namespace {

// What each Save-Load event carried, and the script's actions per frame.
struct AsyncLog {
    std::vector<std::string> events;
    int frame = 0;
    std::vector<std::string> (*script)(int frame) = nullptr;
};
AsyncLog g_log;

double MapReal(int map, const char* key) {
    CDS_Map* m = DsMap_Get(map);
    if (!m) return NAN;
    Held k(Str(key));
    DsMapNode* n = m->Find(&k.v);
    return n && n->value.Kind() == VALUE_REAL ? n->value.real : NAN;
}

void OnStep(CInstance*, CInstance*) {
    ++g_log.frame;
    if (g_log.script) g_log.script(g_log.frame);
}

void OnSaveLoad(CInstance*, CInstance*) {
    g_log.events.push_back("frame " + std::to_string(g_log.frame) + " id " +
                           std::to_string((int)MapReal(g_AsyncLoad, "id")) + " status " +
                           std::to_string((int)MapReal(g_AsyncLoad, "status")) + " error " +
                           std::to_string((int)MapReal(g_AsyncLoad, "error")));
}

class BufferAsync : public SaveAreaTest {
protected:
    void SetUp() override {
        SaveAreaTest::SetUp();
        g_log = AsyncLog{};
    }
    void TearDown() override {
        harness_.Finish();
        Buffer_DestroyAll();
        BufferAsync_Reset();
        SaveAreaTest::TearDown();
    }
    // Starts a one-object game whose step runs script; the save root is then the game's own.
    void Start(std::vector<std::string> (*script)(int)) {
        g_log.script = script;
        datafile::GameDesc game;
        game.name = "AsyncGame";
        game.objects.resize(1);
        game.objects[0].name = "saver";
        harness_.BindEvents(game);
        datafile::RoomDesc room;
        room.name = "r";
        datafile::InstanceDesc in;
        in.object = 0;
        room.instances = {in};
        game.rooms = {room};
        ASSERT_TRUE(harness_.Start(game)) << harness_.Error();
        EnsureBufferBuiltins();
        area_ = LoadSave_SaveRoot();
        ASSERT_EQ(area_, xdg_ + "/AsyncGame/");
    }

    GameHarness harness_{{
        {"tsl_Object_saver_Step_0", nullptr, OnStep},
        {"tsl_Object_saver_Other_72", nullptr, OnSaveLoad},
    }};
    std::string area_;
};

// Buffer indexes the scripts below rely on: made in frame 1, in this order.
double g_source = -1, g_target = -1;
std::vector<double> g_results;

TEST_F(BufferAsync, AGroupOfSavesArrivesAsOneEvent) {
    g_results.clear();
    Start([](int frame) -> std::vector<std::string> {
        if (frame == 1) {
            g_source = CallReal("buffer_create", {Real(4), Real(BUFFER_FIXED), Real(1)});
            CallReal("buffer_write", {Real(g_source), Real(BUFFER_TEXT), Str("data")});
            CallReal("buffer_async_group_begin", {Str("saves")});
            g_results.push_back(CallReal("buffer_save_async", {Real(g_source), Str("one.sav"), Real(0), Real(4)}));
            g_results.push_back(CallReal("buffer_save_async", {Real(g_source), Str("two.sav"), Real(1), Real(2)}));
            // A range past the end of the buffer saves what is there.
            CallReal("buffer_save_async", {Real(g_source), Str("long.sav"), Real(2), Real(100)});
            // The bytes were taken when queued: later changes are not saved.
            CallReal("buffer_poke", {Real(g_source), Real(0), Real(BUFFER_U8), Real('X')});
            g_results.push_back(CallReal("buffer_async_group_end", {}));
            // Outside a group a save is a request of its own, in the folder "default".
            g_results.push_back(CallReal("buffer_save_async", {Real(g_source), Str("three.sav"), Real(0), Real(-1)}));
            // Nothing is written before the async stage.
            g_results.push_back(LoadSave_SaveFileExists("saves/one.sav"));
        }
        return {};
    });
    harness_.Step(3);
    ASSERT_EQ(g_results.size(), 5u);
    EXPECT_EQ(g_results[4], 0);
    EXPECT_EQ(g_results[0], -1);
    EXPECT_EQ(g_results[1], -1);
    EXPECT_GE(g_results[2], 0);
    EXPECT_EQ(g_results[3], g_results[2] + 1);
    EXPECT_EQ(ReadDisk(area_ + "saves/one.sav"), "data");
    EXPECT_EQ(ReadDisk(area_ + "saves/two.sav"), "at");
    EXPECT_EQ(ReadDisk(area_ + "saves/long.sav"), "ta");
    EXPECT_EQ(ReadDisk(area_ + "default/three.sav"), "Xata");
    std::string id = std::to_string((int)g_results[2]);
    std::string id2 = std::to_string((int)g_results[3]);
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"frame 1 id " + id + " status 1 error 0",
                                                      "frame 1 id " + id2 + " status 1 error 0"}));
}

TEST_F(BufferAsync, ALoadHoldsItsBufferUntilTheEvent) {
    WriteDisk(xdg_ + "/AsyncGame/level/map.bin", "MAPDATA");
    g_results.clear();
    Start([](int frame) -> std::vector<std::string> {
        if (frame == 1) {
            g_target = CallReal("buffer_create", {Real(2), Real(BUFFER_GROW), Real(1)});
            CallReal("buffer_async_group_begin", {Str("level")});
            CallReal("buffer_load_async", {Real(g_target), Str("map.bin"), Real(0), Real(-1)});
            g_results.push_back(Buffer_Get((int32_t)g_target)->m_UserCount);
            g_results.push_back(CallReal("buffer_async_group_end", {}));
            // A name found nowhere fails the request.
            g_results.push_back(CallReal("buffer_load_async", {Real(g_target), Str("absent.bin"), Real(0), Real(-1)}));
        }
        if (frame == 2) g_results.push_back(Buffer_Get((int32_t)g_target)->m_UserCount);
        return {};
    });
    harness_.Step(3);
    ASSERT_EQ(g_results.size(), 4u);
    EXPECT_EQ(g_results[0], 1) << "user count while loading";
    EXPECT_EQ(g_results[3], 0) << "user count after the event";
    IBuffer* b = Buffer_Get((int32_t)g_target);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string((const char*)b->m_pData, 7), "MAPDATA");
    std::string id = std::to_string((int)g_results[1]);
    std::string id2 = std::to_string((int)g_results[2]);
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"frame 1 id " + id + " status 1 error 0",
                                                      "frame 1 id " + id2 + " status 0 error 0"}));
}

// Without a game the requests stay pending, which is what these checks need.
TEST_F(BufferAsync, PendingLoadsHoldTheirBuffers) {
    EnsureBufferBuiltins();
    WriteDisk(game_ + "/shipped.bin", "s");
    double b = CallReal("buffer_create", {Real(4), Real(BUFFER_GROW), Real(1)});
    RaisedErrors errors;
    EXPECT_GE(CallReal("buffer_load_async", {Real(b), Str("x.bin"), Real(0), Real(-1)}), 0);
    CallReal("buffer_delete", {Real(b)});
    EXPECT_NE(Buffer_Get((int32_t)b), nullptr);
    // Saves and loads do not mix in one group: a load after a save is refused, a save after a
    // load is reported and kept.
    CallReal("buffer_async_group_begin", {Str("g")});
    CallReal("buffer_save_async", {Real(b), Str("s.bin"), Real(0), Real(8)});
    EXPECT_EQ(CallReal("buffer_load_async", {Real(b), Str("l.bin"), Real(0), Real(-1)}), -1);
    EXPECT_EQ(Buffer_Get((int32_t)b)->m_UserCount, 1);
    EXPECT_GE(CallReal("buffer_async_group_end", {}), 0);
    // A group reading some files from the game's own and some from the save area is refused,
    // and its buffers are free again.
    CallReal("buffer_async_group_begin", {Str("g")});
    CallReal("buffer_load_async", {Real(b), Str("shipped.bin"), Real(0), Real(-1)});
    CallReal("buffer_load_async", {Real(b), Str("saved.bin"), Real(0), Real(-1)});
    EXPECT_EQ(Buffer_Get((int32_t)b)->m_UserCount, 3);
    EXPECT_EQ(CallReal("buffer_async_group_end", {}), -1);
    EXPECT_EQ(Buffer_Get((int32_t)b)->m_UserCount, 1);
    EXPECT_EQ(errors.All(), (std::vector<std::string>{
                                "Cannot delete buffer, it's in use by 1 others",
                                "mixing async save and loads in the same group",
                                "Do not mix buffer loads from bundle and savedata in one group.",
                            }));
    Async_FreeAll();
}

TEST_F(BufferAsync, GroupMisuseIsReported) {
    EnsureBufferBuiltins();
    RaisedErrors errors;
    EXPECT_EQ(CallReal("buffer_async_group_end", {}), -1);
    CallReal("buffer_async_group_begin", {Str("bad name")});
    CallReal("buffer_async_group_begin", {Str("a/b")});
    CallReal("buffer_async_group_begin", {Str("ok")});
    CallReal("buffer_async_group_begin", {Str("again")});
    EXPECT_EQ(CallReal("buffer_async_group_end", {}), -1);
    EXPECT_EQ(errors.All(), (std::vector<std::string>{
                                "no matching buffer_group_begin",
                                "Group name should not contain whitespace or slash characters.",
                                "Group name should not contain whitespace or slash characters.",
                                "only one buffer group at a time",
                                "no content in group to save",
                            }));
    struct Option { const char* name; V value; double result; };
    const Option options[] = {
        {"subtitle", Str("s"), 1}, {"slottitle", Str("t"), 1}, {"showdialog", Real(1), 1},
        {"savepadindex", Real(0), 0}, {"accountindex", Real(2), 0}, {"nonsense", Real(0), 0},
    };
    for (const Option& o : options) EXPECT_EQ(CallReal("buffer_async_group_option", {Str(o.name), o.value}), o.result) << o.name;
    // "temprloc" lets writes reach a folder outside the save area.
    CallReal("buffer_async_group_option", {Str("temprloc"), Str((root_ + "/temp/").c_str())});
    EXPECT_EQ(SaveName(root_ + "/temp/x.dat"), root_ + "/temp/x.dat");
}

}  // namespace
