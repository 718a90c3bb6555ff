// The collector: cycles, dispose methods, the write barrier across generations, roots in data
// structures, and a stress run with the worker freeing while the main thread allocates.
#include <algorithm>
#include <string>
#include <vector>

#include "data/data.h"
#include "objectmodel_fixture.h"
#include "script/variables.h"

namespace {

int g_disposeCalls = 0;
QxObjectBase* g_resurrect = nullptr;
// The objects whose dispose method ran, in order: which objects a collection found dead, learnt
// without reading an object after it may have been freed.
std::vector<QxObjectBase*> g_disposed;

void CountingDispose(RValue&, CInstance* self, CInstance*, int, RValue*) {
    ++g_disposeCalls;
    g_disposed.push_back((QxObjectBase*)self);
    if (g_resurrect) {
        RValue v;
        JS_SetObject(&v, (QxObjectBase*)self);
        JS_AddMember(g_resurrect, "kept", &v, 7);
    }
}

QxObjectBase* ObjectWithDispose() {
    QxObjectBase* o = JS_NewObject();
    JS_AddMethod(o, "dispose", CountingDispose, 0, 7);
    return o;
}

bool Registered(QxObjectBase* o) { return o->collectorSlot >= 0; }

void Link(QxObjectBase* from, const char* name, QxObjectBase* to) {
    RValue v;
    JS_SetObject(&v, to);
    JS_AddMember(from, name, &v, 7);
}

}  // namespace

class Collector : public ObjectModelGame {
protected:
    void SetUp() override {
        ObjectModelGame::SetUp();
        g_disposeCalls = 0;
        g_resurrect = nullptr;
        g_disposed.clear();
        GC_WaitForWorker();
    }
    // A full collection of every generation, the worker's work taken back.
    void CollectAll() {
        GC_Collect(3, 1000 + frame_++, true);
        GC_WaitForWorker();
    }
    int frame_ = 0;
};

TEST_F(Collector, ReclaimsACycle) {
    // Each object of a dead cycle, and a live bystander, holds a text the test holds too: the
    // cycle's texts are back to the test's one reference once the collection and the worker are
    // done; the bystander's is still held.
    RValue texts[3] = {TextValue("held by a"), TextValue("held by b"), TextValue("held by the bystander")};
    QxObjectBase* a = JS_NewObject();
    QxObjectBase* b = JS_NewObject();
    QxObjectBase* bystander = JS_NewObject();
    Link(a, "next", b);
    Link(b, "next", a);
    Link(JS_GlobalObject(), "bystander", bystander);
    QxObjectBase* holders[3] = {a, b, bystander};
    for (int i = 0; i < 3; ++i) {
        JS_AddMember(holders[i], "s", &texts[i], 7);
        ASSERT_EQ(texts[i].str->refCount, 2);
    }
    CollectAll();
    EXPECT_EQ(texts[0].str->refCount, 1) << "a is reclaimed";
    EXPECT_EQ(texts[1].str->refCount, 1) << "b is reclaimed";
    EXPECT_EQ(texts[2].str->refCount, 2) << "the bystander lives";
    EXPECT_TRUE(Registered(bystander));
    RValue removed;
    JS_DeleteProperty(JS_GlobalObject(), &removed, "bystander", false);
    for (RValue& text : texts) RValue_Free(&text);
}

TEST_F(Collector, DisposeRunsOnceAndTheObjectGoesLater) {
    QxObjectBase* o = ObjectWithDispose();
    CollectAll();
    EXPECT_EQ(g_disposeCalls, 1);
    EXPECT_TRUE(Registered(o)) << "an object whose dispose method ran stays registered";
    int live = GC_GetStats().liveCount;
    CollectAll();
    EXPECT_EQ(g_disposeCalls, 1) << "the method runs once";
    EXPECT_LT(GC_GetStats().liveCount, live) << "a later collection frees it";
}

TEST_F(Collector, WhatDisposeBringsBackIsMarkedAgain) {
    QxObjectBase* keeper = JS_NewObject();
    Link(JS_GlobalObject(), "keeper", keeper);
    g_resurrect = keeper;
    QxObjectBase* o = ObjectWithDispose();
    QxObjectBase* inner = JS_NewObject();
    Link(o, "inner", inner);
    CollectAll();
    EXPECT_EQ(g_disposeCalls, 1);
    g_resurrect = nullptr;
    CollectAll();
    CollectAll();
    EXPECT_TRUE(Registered(o)) << "the object the dispose method stored is reachable";
    EXPECT_TRUE(Registered(inner)) << "and so is what it holds";
    RValue kept;
    JS_GetProperty(keeper, &kept, "kept");
    ASSERT_EQ(kept.Kind(), (uint32_t)VALUE_OBJECT);
    EXPECT_EQ(kept.obj, o);
    RValue removed;
    JS_DeleteProperty(JS_GlobalObject(), &removed, "keeper", false);
}

TEST_F(Collector, OldObjectKeepsAYoungOneThroughAGenerationZeroCollection) {
    QxObjectBase* old = JS_NewObject();
    Link(JS_GlobalObject(), "old", old);
    // Generation-2 collections promote generation 0 to 1, and 1 to 2 at generation 3.
    GC_Collect(2, 2000, true);
    GC_Collect(3, 2001, true);
    GC_WaitForWorker();
    ASSERT_GE(old->generation, 1);
    RValue removed;
    JS_DeleteProperty(JS_GlobalObject(), &removed, "old", false);
    // Unreachable old objects are not looked at by a generation-0 collection, so the young one
    // survives only through the barrier's remembered set.
    Link(JS_GlobalObject(), "old", old);
    QxObjectBase* young = JS_NewObject();
    Link(old, "young", young);
    EXPECT_TRUE(GC_IsRemembered(0, young));
    GC_Collect(0, 2002, true);
    GC_WaitForWorker();
    EXPECT_TRUE(Registered(young));
    RValue got;
    JS_GetProperty(old, &got, "young");
    EXPECT_EQ(got.obj, young);
    JS_DeleteProperty(JS_GlobalObject(), &removed, "old", false);
}

// Survivors move up one generation at collections of generation 2 (generation 0 only) and 3
// (generations 0 and 1), never past 2, and a generation-0 collection then marks only what is young.
TEST_F(Collector, SurvivorsArePromotedByGenerationTwoAndThreeCollections) {
    QxObjectBase* holder = JS_NewObject();
    Link(JS_GlobalObject(), "holder", holder);
    struct Step {
        int collected;
        int expected;
    } const steps[] = {{0, 0}, {1, 0}, {2, 1}, {1, 1}, {3, 2}, {3, 2}, {2, 2}};
    for (const Step& s : steps) {
        GC_Collect(s.collected, 3000 + frame_++, true);
        GC_WaitForWorker();
        EXPECT_EQ(holder->generation, s.expected) << "after a generation-" << s.collected << " collection";
    }
    // Objects made after the promotion are all the generation-0 collection marks besides the
    // roots and the remembered young objects: the promoted ones are not walked again.
    for (int i = 0; i < 50; ++i) Link(holder, std::string("m").append(std::to_string(i)).c_str(), JS_NewObject());
    GC_Collect(0, 3000 + frame_++, true);
    GC_WaitForWorker();
    int32_t withYoung = GC_GetStats().lastLive[0];
    GC_Collect(3, 3000 + frame_++, true);
    GC_Collect(3, 3000 + frame_++, true);
    GC_Collect(0, 3000 + frame_++, true);
    GC_WaitForWorker();
    EXPECT_LE(GC_GetStats().lastLive[0], withYoung - 50) << "promoted members are not marked by generation 0";
    RValue removed;
    JS_DeleteProperty(JS_GlobalObject(), &removed, "holder", false);
}

TEST_F(Collector, AnObjectHeldOnlyByADsMapSurvives) {
    int32_t map = DsMap_Create();
    QxObjectBase* o = JS_NewObject();
    RValue key = TextValue("k"), value;
    JS_SetObject(&value, o);
    ASSERT_TRUE(Direct_ds_map_add(map, &key, &value));
    RValue_Free(&key);
    JS_AddMethod(o, "dispose", CountingDispose, 0, 7);
    CollectAll();
    EXPECT_TRUE(Registered(o));
    EXPECT_EQ(g_disposed, std::vector<QxObjectBase*>{}) << "the map keeps it";
    DsMap_DestroyByBuiltin(map);
    CollectAll();
    EXPECT_EQ(g_disposed, std::vector<QxObjectBase*>{o}) << "once the map is gone the object is found dead";
}

TEST_F(Collector, WorkerModeOffFreesAtOnce) {
    // A dead object's members go within the collection itself, not later on the worker: the
    // text's count is back to the test's one reference as soon as the collection returns.
    GC_SetWorkerMode(false);
    RValue text = TextValue("held by the test and by a dead object");
    QxObjectBase* o = JS_NewObject();
    JS_AddMember(o, "s", &text, 7);
    ASSERT_EQ(text.str->refCount, 2);
    GC_Collect(3, 1000 + frame_++, true);
    EXPECT_EQ(text.str->refCount, 1);
    GC_WaitForWorker();
    GC_SetWorkerMode(true);
    RValue_Free(&text);
}

using GcStress = Collector;

// The main thread allocates and links objects, keeps some in the global object and drops the rest,
// while the worker frees the members of what each frame's collection found dead.
TEST_F(GcStress, WorkerFreesWhileMainAllocates) {
    QxObjectBase* keep = JS_NewObject();
    Link(JS_GlobalObject(), "stress", keep);
    char name[32];
    for (int round = 0; round < 200; ++round) {
        QxObjectBase* previous = nullptr;
        for (int i = 0; i < 200; ++i) {
            QxObjectBase* o = JS_NewObject();
            RValue text = TextValue("member text that the worker releases");
            JS_AddMember(o, "s", &text, 7);
            RValue_Free(&text);
            RValue n = RValue_Real(i);
            JS_AddMember(o, "n", &n, 7);
            if (previous) Link(o, "prev", previous);
            previous = o;
            if (i % 50 == 0) {
                snprintf(name, sizeof name, "k%d", i);
                Link(keep, name, o);
            }
        }
        GC_Frame();
    }
    GC_WaitForWorker();
    RValue kept;
    JS_GetProperty(keep, &kept, "k150");
    ASSERT_EQ(kept.Kind(), (uint32_t)VALUE_OBJECT);
    RValue s;
    JS_GetProperty(kept.obj, &s, "s");
    EXPECT_EQ(std::string(JS_Text(&s)), "member text that the worker releases");
    RValue removed;
    JS_DeleteProperty(JS_GlobalObject(), &removed, "stress", false);
}
