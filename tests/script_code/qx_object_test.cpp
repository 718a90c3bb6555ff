// Script objects and their member stores: the variable map, the member adders, the pools.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "script/qx_object.h"
#include "script/variables.h"

namespace {

TEST(VariableMap, GrowsPastSixtyPercentAndKeepsEveryMember) {
    VariableMap map(8);
    RValue cells[40];
    for (int i = 0; i < 5; ++i) map.Insert(i * 7, &cells[i]);
    EXPECT_EQ(map.capacity, 8);
    map.Insert(100, &cells[5]);   // the sixth member: count 5 exceeded the threshold 4
    EXPECT_EQ(map.capacity, 16);
    for (int i = 6; i < 40; ++i) map.Insert(1000 + i, &cells[i]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(map.Find(i * 7), &cells[i]);
    for (int i = 6; i < 40; ++i) EXPECT_EQ(map.Find(1000 + i), &cells[i]);
    EXPECT_EQ(map.Find(999), nullptr);
    map.Insert(100, &cells[0]);   // an existing key takes the new cell
    EXPECT_EQ(map.Find(100), &cells[0]);
    EXPECT_EQ(map.count, 40);
}

TEST(VariableMap, KeyWhoseHashIsZeroIsNotLost) {
    // (1903481007 * 0x9E3779B1 + 1) has its low 31 bits clear: a zero hash marks an empty entry.
    VariableMap map(8);
    RValue a, b;
    map.Insert(1903481007, &a);
    map.Insert(1, &b);
    EXPECT_EQ(map.Find(1903481007), &a);
    EXPECT_EQ(map.Find(1), &b);
}

struct Tracked : OwnedPointer {
    static inline int alive = 0;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
};

class ScriptObjects : public ::testing::Test {
protected:
    void SetUp() override {
        Variable_InitNameTable(0, 0);
        obj_ = QxObjectBase_Alloc(0, VALUE_UNSET, false);
    }
    void TearDown() override { QxObjectBase_Free(obj_, false); }
    QxObjectBase* obj_;
};

TEST_F(ScriptObjects, AddersStoreByNameAndRespectExtensibility) {
    obj_->AddReal("speed", 2.5, 0);
    obj_->AddString("name", "crate", 1);
    obj_->AddBool("open", true, 0);
    EXPECT_EQ(obj_->FindSlotByName("speed")->real, 2.5);
    EXPECT_STREQ(RValue_GetText(obj_->FindSlotByName("name")), "crate");
    EXPECT_EQ(obj_->FindSlotByName("name")->flags, 1u);
    EXPECT_EQ(obj_->FindSlotByName("open")->Kind(), (uint32_t)VALUE_BOOL);
    obj_->qxFlags &= ~(uint32_t)QX_EXTENSIBLE;
    obj_->AddReal("late", 1, 0);
    EXPECT_EQ(obj_->FindSlotByName("late"), nullptr);
}

TEST_F(ScriptObjects, FindingARegisteredNameCreatesAnUnsetMember) {
    QxObjectBase* other = QxObjectBase_Alloc(0, VALUE_UNSET, false);
    other->AddReal("hp", 1, 0);   // registers the name
    RValue* cell = obj_->FindSlotByName("hp");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Kind(), (uint32_t)VALUE_UNSET);
    EXPECT_FALSE(obj_->HasMember("hp"));
    EXPECT_TRUE(other->HasMember("hp"));
    EXPECT_EQ(obj_->FindSlotByName("never_named"), nullptr);
    QxObjectBase_Free(other, false);
}

TEST_F(ScriptObjects, OverwritingAnOwnedPointerDeletesItsObject) {
    obj_->AddPtr("held", new Tracked, 0);
    obj_->FindSlotByName("held")->flags |= RVALUE_FLAG_OWNED;
    Tracked borrowed;
    EXPECT_EQ(Tracked::alive, 2);
    obj_->AddPtr("held", &borrowed, 0);   // the owned one goes
    EXPECT_EQ(Tracked::alive, 1);
    obj_->AddReal("held", 0, 0);          // a borrowed one stays
    EXPECT_EQ(Tracked::alive, 1);
}

TEST_F(ScriptObjects, FreedPlainObjectsAreReusedWithFreshSlots) {
    QxObjectBase* locals = Locals_Create(4);
    EXPECT_STREQ(locals->className, "Locals");
    locals->slots[2] = RValue_Real(9);
    int pooled = QxObjectBase_PoolCount();
    QxObjectBase_Free(locals, true);
    EXPECT_EQ(QxObjectBase_PoolCount(), pooled + 1);
    QxObjectBase* again = QxObjectBase_Alloc(4, VALUE_UNSET, true);
    EXPECT_EQ(again, locals);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(again->slots[i].Kind(), (uint32_t)VALUE_UNSET) << i;
    // A slot past a direct array goes to the map instead of past the array's end.
    again->GetVarSlot(10)->real = 1;
    EXPECT_NE(again->FindSlot(10), nullptr);
    QxObjectBase_Free(again, false);
}

// The cell cache of objects sharing a layout against twins that only have the map: random writes
// (whole values and array elements), reads, copies between objects and releases of every member.
// After each step every slot of a cached object is the map's own cell (or absent from both), holds
// what its twin's holds, and the map lists its members in the twin's order.
TEST(SlotLayoutCache, AgreesWithTheMapOverRandomWritesReadsCopiesAndReleases) {
    constexpr int kSlots = 64, kLimit = 48, kObjects = 4;   // slots 48..63 are past the layout
    std::vector<uint16_t> positions(kLimit, SLOT_LAYOUT_NONE);
    SlotLayout layout;
    layout.position = positions.data();
    layout.slotLimit = kLimit;
    std::vector<QxObjectBase*> cached, plain;
    for (int i = 0; i < kObjects; ++i) {
        cached.push_back(new QxObjectBase(kSlots, VALUE_UNSET));
        cached.back()->UseSlotLayout(&layout);
        plain.push_back(new QxObjectBase(kSlots, VALUE_UNSET));
    }
    auto order = [](const QxObjectBase* o) {
        std::vector<int32_t> keys;
        if (!o->varMap) return keys;
        int32_t cursor = 0;
        for (int32_t i; (i = o->varMap->Next(&cursor)) >= 0;) keys.push_back(o->varMap->entries[i].key);
        return keys;
    };
    auto same = [](RValue* a, RValue* b, int32_t index) {
        RValue x = RValue_Unset(), y = RValue_Unset();
        bool gotA = RValue_CopyIndexed(&x, a, index), gotB = RValue_CopyIndexed(&y, b, index);
        bool equal = gotA == gotB && x.Kind() == y.Kind() && (x.Kind() != VALUE_REAL || x.real == y.real);
        RValue_Free(&x);
        RValue_Free(&y);
        return equal;
    };
    std::mt19937 rng(20261231);
    for (int step = 0; step < 6000; ++step) {
        int o = (int)(rng() % kObjects), s = (int)(rng() % kSlots);
        int op = (int)(rng() % 100);
        if (op < 40) {
            RValue v = RValue_Real((double)(rng() % 1000));
            int32_t index = op < 10 ? (int32_t)(rng() % 5) : ARRAY_INDEX_NONE;
            RValue_SetIndexed(cached[o]->GetVarSlot(s), &v, index);
            RValue_SetIndexed(plain[o]->GetVarSlot(s), &v, index);
        } else if (op < 90) {
            RValue* a = cached[o]->FindSlot(s);
            RValue* b = plain[o]->FindSlot(s);
            ASSERT_EQ(a == nullptr, b == nullptr) << "step " << step << " slot " << s;
            int32_t index = op < 50 && a && a->Kind() == VALUE_ARRAY ? (int32_t)(rng() % 5) : ARRAY_INDEX_NONE;
            if (a) {
                ASSERT_TRUE(same(a, b, index)) << "step " << step;
            }
        } else if (op < 96) {
            int from = (int)(rng() % kObjects);
            if (from == o) continue;
            cached[o]->CopyVariablesFrom(cached[from]);
            plain[o]->CopyVariablesFrom(plain[from]);
        } else {
            QxObjectBase_FreeMembers(cached[o], false);
            QxObjectBase_FreeMembers(plain[o], false);
        }
        for (int i = 0; i < kObjects; ++i) {
            for (int slot = 0; slot < kSlots; ++slot) {
                RValue* inMap = cached[i]->varMap ? cached[i]->varMap->Find(slot) : nullptr;
                ASSERT_EQ(cached[i]->FindSlot(slot), inMap) << "step " << step << " object " << i << " slot " << slot;
                RValue* twin = plain[i]->FindSlot(slot);
                ASSERT_EQ(inMap == nullptr, twin == nullptr) << "step " << step << " slot " << slot;
                if (inMap) {
                    ASSERT_TRUE(same(inMap, twin, ARRAY_INDEX_NONE)) << "step " << step << " slot " << slot;
                }
            }
            ASSERT_EQ(order(cached[i]), order(plain[i])) << "step " << step << " object " << i;
        }
    }
    // The objects' variables took positions side by side; the slots past the layout took none.
    EXPECT_LE(layout.count, (uint32_t)kLimit);
    EXPECT_GT(layout.count, 0u);
    for (int i = 0; i < kObjects; ++i) {
        delete cached[i];
        delete plain[i];
    }
}

}  // namespace
