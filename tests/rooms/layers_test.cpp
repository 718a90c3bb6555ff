// The layer model: order by depth, dynamic layers, element order, the ROOM layer records and the
// saved-state layer record.
#include <gtest/gtest.h>

#include <cmath>

#include "data/buffer.h"
#include "layer_writer.h"
#include "rooms/rooms_test_support.h"

using namespace rooms_test;

namespace {
// Layer records written into a file image; offset is where the list starts.
struct LayerRecords {
    // GameImage works from a complete file image, so the records are wrapped in a ROOM chunk and
    // offset counts from the start of the file. The numbers in a layer's instances list are
    // positions in ids, not instance ids: with ids {100001, 100002}, entry 1 means 100002.
    std::vector<uint8_t> bytes;
    uint32_t offset = 0;
    LayerRecords(const std::vector<datafile::LayerDesc>& layers, const std::vector<int>& ids = {}) {
        datafile::DataFileWriter w;
        w.BeginChunk("ROOM");
        offset = datafile::WriteRoomLayers(w, layers, ids);
        w.EndChunk();
        bytes = w.Finish();
    }
};

datafile::LayerDesc Layer(const std::string& name, int id, int depth, int type = datafile::LAYER_INSTANCES) {
    datafile::LayerDesc l;
    l.name = name;
    l.id = id;
    l.depth = depth;
    l.type = type;
    return l;
}
}  // namespace

TEST(RoomLayers, EqualDepthsKeepFileOrderAndLaterLayersGoAfterThem) {
    BareRoom r;
    // Layers are kept by rising depth, so C at 50 comes before the two at 100 although it is last
    // in the file.
    LayerRecords records({Layer("A", 1, 100), Layer("B", 2, 100), Layer("C", 25, 50)});
    GameImage image(records.bytes);
    ASSERT_TRUE(Room_ReadLayers(r.room, records.offset));
    EXPECT_EQ(r.Names(), "C A B");
    CLayer* d = Layer_CreateNamed(r.room, 100, "D");
    EXPECT_EQ(r.Names(), "C A B D");
    // New ids follow the greatest id read from the file.
    EXPECT_EQ(d->id, 26);
    // The lookup by name ignores case: "b" finds the layer named "B".
    EXPECT_EQ(Room_FindLayerByName(r.room, "b"), Room_FindLayerById(r.room, 2));
}

TEST(RoomLayers, AnUnknownLayerTypeGivesAnEmptyLayerThatStillCountsForIds) {
    BareRoom r;
    datafile::LayerDesc odd = Layer("odd", 40, 0, 9);
    LayerRecords records({Layer("a", 3, 10), odd});
    GameImage image(records.bytes);
    ASSERT_TRUE(Room_ReadLayers(r.room, records.offset));
    CLayer* layer = Room_FindLayerById(r.room, 40);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->count, 0);
    // The layer of unknown type has the greatest id, 40. Were it left out of the count, the next
    // dynamic layer would get 4 instead of 41, and later ones could collide with 40.
    EXPECT_EQ(Layer_GreatestFileId(), 40);
    EXPECT_EQ(Layer_CreateDynamic(r.room, 5)->id, 41);
}

TEST(RoomLayers, InstancesWithoutALayerGoToADynamicLayerAtTheirTruncatedDepth) {
    struct Case { float depth; int layerDepth; };
    // Truncation goes towards zero, so -3.5 becomes -3 and -0.9 becomes 0, where rounding down
    // would give -4 and -1. The instance's own depth is rewritten to match its layer.
    const Case cases[] = {{10.7f, 10}, {-3.5f, -3}, {0.0f, 0}, {-0.9f, 0}};
    for (const Case& c : cases) {
        BareRoom r;
        CInstance* inst = r.Add(c.depth);
        CLayer* layer = Room_FindLayerById(r.room, inst->layerId);
        ASSERT_NE(layer, nullptr) << c.depth;
        EXPECT_TRUE(layer->dynamic) << c.depth;
        EXPECT_EQ(layer->depth, c.layerDepth) << c.depth;
        EXPECT_EQ(inst->depth, (float)c.layerDepth) << c.depth;
    }
}

TEST(RoomLayers, ADynamicLayerMovesWithItsOnlyInstanceAndMergesOnlyTowardsGreaterDepth) {
    BareRoom r;
    CInstance* a = r.Add(10);
    CInstance* b = r.Add(30);
    // The new depth is stored before the call, while the layer still has the old one; the distance
    // between the two decides whether the layer moves or the instance leaves it.
    auto move = [&](CInstance* inst, float depth) {
        inst->depth = depth;
        Layer_OnInstanceDepthChanged(r.room, inst);
    };
    move(a, 25);   // less than 20 away: the whole layer moves
    EXPECT_EQ(r.Order(), "25* 30*");
    move(a, 30);   // onto the other dynamic layer, towards greater depth: merged
    EXPECT_EQ(r.Order(), "30*");
    EXPECT_EQ(Room_FindLayerById(r.room, a->layerId)->count, 2);
    EXPECT_EQ(a->layerId, b->layerId);
    move(a, 60);   // 20 or more away: the instance alone moves to a layer at its depth
    EXPECT_EQ(r.Order(), "30* 60*");
    move(b, 0);    // the emptied layer goes
    EXPECT_EQ(r.Order(), "0* 60*");
    CInstance* c = r.Add(50);
    EXPECT_EQ(r.Order(), "0* 50* 60*");
    // From 60 to 50 is less than 20, so the whole layer moves. It stops in front of c's layer,
    // which is why it is the one right after the layer at 0.
    move(a, 50);   // towards smaller depth: before the layer already there, never merged
    EXPECT_EQ(r.Order(), "0* 50* 50*");
    EXPECT_NE(a->layerId, c->layerId);
    EXPECT_EQ(r.room->firstLayer->next->id, a->layerId);
}

TEST(RoomLayers, LiveInstancesLeadTheLayerAndDeactivatedOnesTrailIt) {
    BareRoom r;
    CLayer* layer = Layer_CreateNamed(r.room, 0, "objects");
    // The instances are made by hand because r.Add would already have put them on a dynamic layer.
    CInstance* a = new CInstance(0, 0, 100001, -1, false);
    CInstance* b = new CInstance(0, 0, 100002, -1, false);
    r.room->LinkInstance(a);
    r.room->LinkInstance(b);
    Layer_AddInstanceTo(r.room, layer, a);
    auto* sprite = LayerElement_New(LE_SPRITE);
    Layer_AddElement(r.room, layer, sprite, true);
    Layer_AddInstanceTo(r.room, layer, b);
    // b was added after the sprite but still stands before it, as live instances form one run at
    // the front.
    EXPECT_EQ(Kinds(layer), "iis");
    a->SetDeactivated(true);
    // The position follows the deactivated flag, so the flag has to be set before this call.
    Layer_RepositionInstance(r.room, a);
    EXPECT_EQ(Kinds(layer), "isi");
    EXPECT_EQ(static_cast<CLayerInstanceElement*>(layer->last)->instance, a);
    // A new element goes after the live instances, before the deactivated one.
    Layer_AddElement(r.room, layer, LayerElement_New(LE_TILE), true);
    // The tile lands right behind b and ahead of the older sprite, so new elements enter at the
    // front of the non-instance run rather than at its end.
    EXPECT_EQ(Kinds(layer), "itsi");
    a->SetDeactivated(false);
}

TEST(RoomLayers, AnInstanceAddedTwiceStaysWhereItIs) {
    BareRoom r;
    CInstance* a = r.Add(5);
    CLayer* first = Room_FindLayerById(r.room, a->layerId);
    CLayer* other = Layer_CreateNamed(r.room, 7, "other");
    a->flags &= ~(uint32_t)INST_ON_LAYER;   // as if the flag were lost: the element still holds it
    Layer_AddInstanceTo(r.room, other, a);
    EXPECT_EQ(other->count, 0);
    EXPECT_EQ(first->count, 1);
    // The flag is restored so that it agrees again with the element still on the first layer when
    // the room is torn down.
    a->flags |= INST_ON_LAYER;
}

TEST(RoomLayers, ACopiedAssetsLayerHoldsItsTilesThenItsSpritesInFileOrder) {
    BareRoom r;
    datafile::LayerDesc assets = Layer("assets", 1, 0, datafile::LAYER_ASSETS);
    // Tiles and sprites get separate x ranges, 0 to 2 and 10 to 12, so the list of positions
    // checked below shows both the grouping and the order inside each group.
    for (int i = 0; i < 3; ++i) {
        datafile::LayerTileDesc t;
        t.x = i;
        assets.tiles.push_back(t);
        datafile::LayerSpriteDesc s;
        s.x = 10 + i;
        assets.sprites.push_back(s);
    }
    LayerRecords records({assets});
    GameImage image(records.bytes);
    CRoom* tmpl = new CRoom();
    ASSERT_TRUE(Room_ReadLayers(tmpl, records.offset));
    Layers_CopyRoom(r.room, tmpl);
    // The template goes before the checks, so the copied layer must not lean on any element the
    // template owned.
    delete tmpl;
    CLayer* layer = Room_FindLayerById(r.room, 1);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(Kinds(layer), "tttsss");
    std::vector<float> xs;
    // x belongs to the derived element types, so the kind picks the cast. Treating everything but
    // tiles as sprites holds only because the layer was just found to be "tttsss".
    for (CLayerElement* e = layer->first; e; e = e->next)
        xs.push_back(e->kind == LE_TILE ? static_cast<CLayerTileElement*>(e)->x : static_cast<CLayerSpriteElement*>(e)->x);
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 10, 11, 12}));
}

TEST(RoomLayers, DestroyingALayerDestroysItsInstancesButDeletingTheRoomsLayersDoesNot) {
    BareRoom r;
    CLayer* layer = Layer_CreateNamed(r.room, 0, "doomed");
    CInstance* a = r.Add(3);
    // An instance already on a layer stays there when added to another, so it must leave its
    // dynamic layer first.
    Layer_RemoveInstance(r.room, a);
    Layer_AddInstanceTo(r.room, layer, a);
    CInstance* b = r.Add(4);
    Room_DestroyLayer(r.room, layer->id);
    EXPECT_TRUE(a->flags & INST_DEAD);
    EXPECT_EQ(Room_FindLayerById(r.room, layer->id), nullptr);
    // Unlike Room_DestroyLayer, this takes only the layers and their elements: b stays alive and
    // merely loses its on-layer flag.
    Layers_DestroyAll(r.room);
    EXPECT_FALSE(b->flags & INST_DEAD);
    EXPECT_FALSE(b->flags & INST_ON_LAYER);
    EXPECT_EQ(r.room->layerCount, 0);
    // The count is global and a's death may have raised it, so it is reset to keep it from
    // reaching later tests.
    g_PendingRemovals = 0;
}

TEST(RoomLayers, ElementIdsAreNeverReused) {
    BareRoom r;
    CLayer* layer = Layer_CreateNamed(r.room, 0, "l");
    int first = Layer_AddElement(r.room, layer, LayerElement_New(LE_SPRITE), true);
    Room_DestroyElementById(r.room, first, false, false);
    int second = Layer_AddElement(r.room, layer, LayerElement_New(LE_SPRITE), true);
    // Unlike camera ids, element ids keep rising, so an id held after its element is destroyed
    // finds nothing instead of a newer element.
    EXPECT_GT(second, first);
    EXPECT_EQ(Room_FindElementById(r.room, first, nullptr), nullptr);
}

TEST(RoomLayerRecords, DamagedRecordsAreRefusedWithoutReadingPastTheFile) {
    datafile::LayerDesc tilemap = Layer("map", 2, 0, datafile::LAYER_TILEMAP);
    tilemap.width = tilemap.height = 4;
    tilemap.cells.assign(16, 1);
    datafile::LayerDesc assets = Layer("assets", 3, 0, datafile::LAYER_ASSETS);
    assets.tiles.resize(2);
    assets.sprites.resize(2);
    datafile::LayerDesc instances = Layer("inst", 4, 0);
    instances.instances = {0, 1};
    LayerRecords records({Layer("bg", 1, 0, datafile::LAYER_BACKGROUND), tilemap, assets, instances}, {100001, 100002});
    // Each case overwrites one 32-bit field. The count 0x40000001 is chosen for its size in bytes:
    // times 4 it is 0x100000004, which wraps to 4 in 32 bits and would pass a check done that way.
    // 0xFFFFFFF0 sits so near the top that adding a field's offset to it can wrap as well.
    struct Case { const char* what; uint32_t at; uint32_t value; };
    // Offsets relative to the list: its count, then record offsets.
    const Case cases[] = {
        {"layer count past the file", 0, 0x40000001},
        {"negative layer count", 0, 0x80000000},
        {"record offset past the file", 4, 0xFFFFFFF0},
    };
    for (const Case& c : cases) {
        BareRoom r;
        std::vector<uint8_t> bytes = records.bytes;
        memcpy(&bytes[records.offset + c.at], &c.value, 4);
        GameImage image(bytes);
        bool ok = Room_ReadLayers(r.room, records.offset);
        if (c.value == 0x80000000) EXPECT_TRUE(ok) << c.what;   // a count of 0 or less: no layers
        else EXPECT_FALSE(ok) << c.what;
    }
    // The file cut anywhere inside the records: refused or read, never past its end.
    for (uint32_t cut = records.offset; cut < records.bytes.size(); cut += 7) {
        BareRoom r;
        std::vector<uint8_t> bytes(records.bytes.begin(), records.bytes.begin() + cut);
        GameImage image(bytes);
        // The result is ignored because either answer is allowed; what matters is that the read
        // stays in bounds. Steps of 7 bytes make the cuts fall at all four positions within a
        // 4-byte field.
        Room_ReadLayers(r.room, records.offset);
    }
    // A tilemap claiming more cells than the file holds.
    {
        BareRoom r;
        std::vector<uint8_t> bytes = records.bytes;
        uint32_t tilemapRecord;
        // The second offset in the list, 8 bytes in after the count and the first offset, leads to
        // the tilemap's record; its width and height are at 40 and 44.
        memcpy(&tilemapRecord, &bytes[records.offset + 8], 4);
        // 0x10000 * 0x10000 is 2 to the power 32, which is 0 in 32-bit arithmetic, so the cell
        // count has to be checked without that wrap.
        const uint32_t huge = 0x10000;
        memcpy(&bytes[tilemapRecord + 40], &huge, 4);
        memcpy(&bytes[tilemapRecord + 44], &huge, 4);
        GameImage image(bytes);
        EXPECT_FALSE(Room_ReadLayers(r.room, records.offset));
    }
}

TEST(RoomLayerRecords, AnInstanceIdListedTwiceJoinsOnlyTheFirstElement) {
    BareRoom r;
    datafile::LayerDesc a = Layer("a", 1, 0), b = Layer("b", 2, 5);
    // Both lists name position 0, which is id 100001. An instance can be on one layer only, so the
    // two counts must add up to 1.
    a.instances = {0};
    b.instances = {0};
    LayerRecords records({a, b}, {100001});
    GameImage image(records.bytes);
    ASSERT_TRUE(Room_ReadLayers(r.room, records.offset));
    EXPECT_EQ(Room_FindLayerById(r.room, 1)->count + Room_FindLayerById(r.room, 2)->count, 1);
}

TEST(RoomLayerRecords, ASavedLayerReadsBackUnderItsIdWithNewElementIds) {
    BareRoom r;
    CLayer* layer = Layer_CreateNamed(r.room, 42, "saved");
    layer->xoffset = 1.5f;
    layer->hspeed = -2;
    auto* bg = static_cast<CLayerBackgroundElement*>(LayerElement_New(LE_BACKGROUND));
    bg->data = new LayerBackgroundData;
    bg->data->sprite = 7;
    bg->data->alpha = 0.25f;
    Layer_AddElement(r.room, layer, bg, true);
    auto* map = static_cast<CLayerTilemapElement*>(LayerElement_New(LE_TILEMAP));
    map->width = 2;
    map->height = 3;
    // Six cells of 4 bytes match the 2 x 3 size set above. Memory from calloc must be released
    // with free, not delete.
    map->cells = (uint32_t*)calloc(6, 4);
    // Cell 5 is the last one, column 1 of row 2. Its value has a high bit set, so it comes back
    // intact only if all 32 bits are stored.
    map->cells[5] = 0x10000003;
    map->mask = 0xFF;
    Layer_AddElement(r.room, layer, map, true);
    for (int i = 0; i < 2; ++i) {
        auto* s = static_cast<CLayerSpriteElement*>(LayerElement_New(LE_SPRITE));
        s->x = (float)i;
        Layer_AddElement(r.room, layer, s, true);
    }
    auto* tile = static_cast<CLayerTileElement*>(LayerElement_New(LE_TILE));
    tile->visible = true;
    tile->left = 9;
    Layer_AddElement(r.room, layer, tile, true);
    const std::string kinds = Kinds(layer);

    IBuffer buffer;
    Room_SaveLayer(r.room, layer, &buffer);
    int savedId = layer->id;
    // This takes the next layer id after the save. The counter is shared between rooms, so if
    // loading leaves it alone, the next dynamic layer gets exactly one more, even in another room.
    int nextLayerId = Layer_CreateDynamic(r.room, 0)->id;

    CRoom other;
    // Writing leaves the buffer's position behind the record, so it must go back to the start
    // before the load.
    buffer.Seek(BUFFER_SEEK_START, 0);
    ASSERT_TRUE(Room_LoadLayer(&other, &buffer));
    CLayer* loaded = Room_FindLayerById(&other, savedId);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->name, "saved");
    EXPECT_EQ(loaded->depth, 42);
    EXPECT_EQ(loaded->xoffset, 1.5f);
    EXPECT_EQ(loaded->hspeed, -2.0f);
    EXPECT_EQ(Kinds(loaded), kinds);
    // The checks inside run only for kinds that are present; the comparison of kinds just above
    // guarantees that each of them is met.
    for (CLayerElement* e = loaded->first; e; e = e->next) {
        if (e->kind == LE_TILEMAP) {
            auto* m = static_cast<CLayerTilemapElement*>(e);
            EXPECT_EQ(m->width, 2);
            EXPECT_EQ(m->cells[5], 0x10000003u);
            EXPECT_EQ(m->mask, 0xFFu);
        }
        if (e->kind == LE_BACKGROUND) {
            EXPECT_EQ(static_cast<CLayerBackgroundElement*>(e)->data->alpha, 0.25f);
        }
        if (e->kind == LE_TILE) {
            EXPECT_EQ(static_cast<CLayerTileElement*>(e)->left, 9);
        }
    }
    // The stored id did not move the id counters.
    EXPECT_EQ(Layer_CreateDynamic(&other, 0)->id, nextLayerId + 1);

    // Cut short anywhere: refused, never read past the buffer.
    for (int32_t cut = 0; cut < buffer.m_UsedSize; cut += 5) {
        CRoom third;
        // The cut is below m_UsedSize on every pass, so the full record is never offered and each
        // load has to fail, the empty buffer at cut 0 included. A new room each time keeps a
        // partly read layer from affecting the next cut.
        IBuffer shorter(buffer.m_pData, cut, BUFFER_FIXED, 1, false);
        EXPECT_FALSE(Room_LoadLayer(&third, &shorter)) << cut;
    }
}
