/*
 * Turns a GameDesc into the bytes of a data file made of tagged chunks. WriteGame creates one
 * DataFileWriter and passes it to the chunk writers in turn, so its call order is the order of the
 * data. Indexed resources share a pattern: a count, one placeholder per entry, then the records,
 * each patching its position into its own slot. An entry that is not present leaves its slot
 * unpatched, so later entries keep their indexes. WriteGame takes the game as const, so
 * AssignInstanceIds has to run before it if any instance id is still 0.
 */
#include "game_writer.h"

#include <algorithm>

#include "code_writer.h"
#include "data_writer.h"

namespace datafile {

// Works in two passes, because an explicit id in a later room has to be known before the first new
// id is given. New ids go on from the highest one in use: with firstInstanceId 100001 and ids 0,
// 100005, 0 the zeros become 100006 and 100007. Without explicit ids they start at 100001. Rooms
// that are not present take part too.
void AssignInstanceIds(GameDesc& game) {
    int used = game.firstInstanceId - 1;
    for (auto& room : game.rooms)
        for (auto& inst : room.instances) used = std::max(used, inst.id);
    for (auto& room : game.rooms)
        for (auto& inst : room.instances)
            if (inst.id == 0) inst.id = ++used;
}

// Starts one below firstInstanceId, so a game without instances reports 100000 under the default
// start.
static int LastInstanceId(const GameDesc& game) {
    int last = game.firstInstanceId - 1;
    for (auto& room : game.rooms)
        for (auto& inst : room.instances) last = std::max(last, inst.id);
    return last;
}

// Tiles without an id take the ids after the game's last one, in room order.
static int LastTileId(const GameDesc& game) {
    // Steps by the same rule as WriteRoomTiles, one id for each tile whose id is 0: from 10000000,
    // three such tiles give 10000003. Rooms that are not present are counted too, so the result is
    // an upper bound for the ids WriteRooms gives out.
    int last = game.lastTileId;
    for (auto& room : game.rooms)
        for (auto& t : room.tiles)
            if (t.id == 0) ++last;
    return last;
}

static void WriteAction(DataFileWriter& w, int code);

static void WriteHeader(DataFileWriter& w, const GameDesc& game) {
    w.BeginChunk("GEN8");
    std::vector<int> order = game.roomOrder;
    // Without an explicit order the present rooms run in index order: if room 1 of three is
    // absent, the order is 0, 2. An explicit order is written as it stands.
    if (order.empty())
        for (size_t i = 0; i < game.rooms.size(); ++i)
            if (game.rooms[i].present) order.push_back((int)i);
    // The shift binds tighter than the or, and quiet is a single byte, so the two cannot overlap:
    // bytecode version 17 with quiet 1 gives 0x1101.
    w.U32((uint32_t)game.bytecodeVersion << 8 | game.quiet);   // w0: quiet flag, bytecode version
    w.U32(0);                                     // w1
    w.String("Default");                          // w2: configuration name
    w.I32(LastInstanceId(game));                  // w3
    w.I32(LastTileId(game));                      // w4
    w.I32(game.gameId);                           // w5
    for (int i = 0; i < 4; ++i) w.U32(0);         // w6-w9: save identity
    w.String(game.name);                          // w10: project name
    w.I32(game.majorVersion);                     // w11
    for (int i = 12; i < 15; ++i) w.U32(0);
    w.I32(game.windowWidth);                      // w15
    w.I32(game.windowHeight);                     // w16
    w.U32(game.flags);                            // w17
    for (int i = 18; i < 25; ++i) w.U32(0);
    w.String(game.displayName.empty() ? game.name : game.displayName);  // w25
    w.U32(0); w.U32(0);                           // w26-27
    // A 64-bit value goes out as two words, low half first. WriteOptions splits its flags the same
    // way.
    w.U32((uint32_t)game.optionMask);             // w28-29: option mask
    w.U32((uint32_t)(game.optionMask >> 32));
    w.I32(game.steamId);                          // w30: Steam id
    w.U32(0);                                     // w31
    w.I32((int32_t)order.size());                 // w32: room order
    for (int r : order) w.I32(r);
    // From here on positions depend on the length of the room order. With three rooms the order
    // fills words 33 to 35, these zeros 36 to 45, and the game speed is word 46.
    for (int i = 0; i < 10; ++i) w.U32(0);
    w.F32(game.gameSpeed);                        // eleventh word after the room order
    w.EndChunk();
}

static void WriteOptions(DataFileWriter& w, const GameDesc& game) {
    w.BeginChunk("OPTN");
    // The words up to the constants have fixed positions, so a value added or dropped here would
    // shift the ones after it.
    w.I32(INT32_MIN);
    w.I32(2);
    w.U32((uint32_t)game.optionFlags);
    w.U32((uint32_t)(game.optionFlags >> 32));
    w.I32(100);            // scale
    w.U32(0xffffff);       // window colour
    w.I32(game.colourDepthSetting);
    w.I32(game.resolutionSetting);
    w.I32(game.frequencySetting);
    w.U32(0); w.U32(0); w.U32(0); w.U32(0);
    w.U32(0);              // load-bar text
    w.U32(0);
    // Constants are written inline as name and value pairs right after their count, without the
    // slot table that the indexed resources use.
    w.I32((int32_t)game.constants.size());
    for (auto& [name, value] : game.constants) {
        w.String(name);
        w.String(value);
    }
    w.EndChunk();
}

static void WriteObjects(DataFileWriter& w, const GameDesc& game) {
    w.BeginChunk("OBJT");
    w.U32((uint32_t)game.objects.size());
    std::vector<size_t> slots;
    // The slots are reserved for absent objects too, since an object's index is its place in this
    // table.
    for (size_t i = 0; i < game.objects.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < game.objects.size(); ++i) {
        const ObjectDesc& o = game.objects[i];
        if (!o.present) continue;
        w.PatchHere(slots[i]);
        w.String(o.name);
        w.I32(o.sprite);
        w.U32(o.visible); w.U32(o.solid);
        w.I32(o.depth);
        w.U32(o.persistent);
        w.I32(o.parent);
        w.I32(o.mask);
        w.U32(o.physics); w.U32(o.sensor);
        w.I32(o.shape);
        w.F32(o.density); w.F32(o.restitution);
        w.I32(o.group);
        w.F32(o.linearDamping); w.F32(o.angularDamping);
        // The point count is parted from the points: friction, awake and kinematic come between
        // them, so the points cannot be written together with their count.
        w.I32((int32_t)o.points.size());
        w.F32(o.friction);
        w.U32(o.awake); w.U32(o.kinematic);
        for (auto& [x, y] : o.points) { w.F32(x); w.F32(y); }
        // Event lists: one list per event type 0-14.
        constexpr int kTypes = 15;
        w.U32(kTypes);
        // Each of the 15 types gets a list, even when it has no events; such a list is just a
        // count of 0.
        std::vector<size_t> typeSlots;
        for (int t = 0; t < kTypes; ++t) typeSlots.push_back(w.Placeholder());
        for (int t = 0; t < kTypes; ++t) {
            w.PatchHere(typeSlots[(size_t)t]);
            // Collects the events of one type in their order in o.events. A type outside 0 to 14
            // matches no pass of this loop, so such an event is not written. The pointers stay
            // valid because o is not changed here.
            std::vector<const EventDesc*> evs;
            for (auto& e : o.events)
                if (e.type == t) evs.push_back(&e);
            w.U32((uint32_t)evs.size());
            std::vector<size_t> evSlots;
            for (size_t k = 0; k < evs.size(); ++k) evSlots.push_back(w.Placeholder());
            for (size_t k = 0; k < evs.size(); ++k) {
                w.PatchHere(evSlots[k]);
                w.I32(evs[k]->subtype);
                WriteAction(w, evs[k]->code);
            }
        }
    }
    w.EndChunk();
}

static void WriteRooms(DataFileWriter& w, const GameDesc& game) {
    // Runs on across the rooms: WriteRoomTiles advances it through a pointer, so ids given to
    // tiles do not start again in the next room.
    int tileId = game.lastTileId;
    w.BeginChunk("ROOM");
    w.U32((uint32_t)game.rooms.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < game.rooms.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < game.rooms.size(); ++i) {
        const RoomDesc& r = game.rooms[i];
        if (!r.present) continue;
        w.PatchHere(slots[i]);
        w.String(r.name);
        w.String(r.caption);
        w.I32(r.width); w.I32(r.height); w.I32(r.speed);
        w.U32(r.persistent);
        w.I32(r.colour);
        w.U32(r.showColour);
        w.I32(r.creationCode);
        // A single layer is enough to switch the room to version 2, which is stored in the upper
        // half of the flags.
        uint32_t version = r.layers.empty() ? 1u : 2u;
        // Bit 4 is inverted: it is set when the display buffer is not cleared. A default room
        // gives 0x10000; a room with layers and enabled views gives 0x20001.
        uint32_t flags = (r.viewsEnabled ? 1u : 0u) | (r.clearDisplayBuffer ? 0u : 4u) | (version << 16);
        w.U32(flags);
        // These slots are reserved in the order the record needs. The lists behind them may follow
        // in another order, because each is found through its offset.
        size_t backgrounds = w.Placeholder(), views = w.Placeholder(), instances = w.Placeholder(),
               tiles = w.Placeholder();
        w.U32(r.physics);
        for (int k = 0; k < 4; ++k) w.U32(0);
        w.F32(r.gravityX); w.F32(r.gravityY); w.F32(r.pixelsToMetres);
        // This is the last word of the fixed part. It has to be written before the first list,
        // since the lists are appended to the same output.
        size_t layers = w.Placeholder();
        // The inner call writes the list at the current position and returns where it began, which
        // then goes into the reserved slot.
        w.Patch(backgrounds, WriteRoomBackgrounds(w, r.backgrounds));
        w.Patch(views, WriteRoomViews(w, r.views));
        w.Patch(tiles, WriteRoomTiles(w, r.tiles, &tileId));
        // Layers refer to instances by index within the room, so they need the ids in exactly the
        // order of r.instances.
        std::vector<int> ids;
        for (const InstanceDesc& in : r.instances) ids.push_back(in.id);
        // A room without layers gets offset 0 rather than an empty list.
        w.Patch(layers, r.layers.empty() ? 0 : WriteRoomLayers(w, r.layers, ids));
        w.PatchHere(instances);
        w.U32((uint32_t)r.instances.size());
        std::vector<size_t> instSlots;
        for (size_t k = 0; k < r.instances.size(); ++k) instSlots.push_back(w.Placeholder());
        for (size_t k = 0; k < r.instances.size(); ++k) {
            const InstanceDesc& in = r.instances[k];
            w.PatchHere(instSlots[k]);
            w.I32(in.x); w.I32(in.y); w.I32(in.object); w.I32(in.id); w.I32(in.creationCode);
            w.F32(in.xscale); w.F32(in.yscale); w.F32(in.imageSpeed);
            w.I32(in.imageIndex); w.U32(in.colour); w.F32(in.angle); w.I32(in.preCreateCode);
        }
    }
    w.EndChunk();
}

// A text that may be absent: the empty text is written as offset 0.
static void OptionalString(DataFileWriter& w, const std::string& text) {
    if (text.empty()) w.U32(0);
    else w.String(text);
}

static void WriteExtensionFunction(DataFileWriter& w, const ExtensionFunctionDesc& f) {
    w.String(f.name);
    w.I32(f.id);
    w.I32(f.kind);
    w.I32(f.resultType);
    w.String(f.externalName);
    w.U32((uint32_t)f.argTypes.size());
    for (int type : f.argTypes) w.I32(type);
}

static void WriteExtensionFile(DataFileWriter& w, const ExtensionFileDesc& file) {
    w.String(file.fileName);
    // The final function comes before the init function, the reverse of their order in
    // ExtensionFileDesc.
    OptionalString(w, file.finalFunction);
    OptionalString(w, file.initFunction);
    w.I32(file.kind);
    w.U32((uint32_t)file.functions.size());
    std::vector<size_t> slots;
    // Function records vary in length with their texts and argument lists, so each is reached
    // through its own slot.
    for (size_t i = 0; i < file.functions.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < file.functions.size(); ++i) {
        w.PatchHere(slots[i]);
        WriteExtensionFunction(w, file.functions[i]);
    }
}

static void WriteExtensions(DataFileWriter& w, const GameDesc& game) {
    w.BeginChunk("EXTN");
    w.U32((uint32_t)game.extensions.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < game.extensions.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < game.extensions.size(); ++i) {
        const ExtensionDesc& p = game.extensions[i];
        if (!p.present) continue;
        w.PatchHere(slots[i]);
        OptionalString(w, p.name);
        OptionalString(w, p.secondName);
        OptionalString(w, p.thirdName);
        w.U32((uint32_t)p.files.size());
        // A second slot table inside the package's record. Its files are written before the next
        // package starts, so the tables nest without mixing.
        std::vector<size_t> files;
        for (size_t k = 0; k < p.files.size(); ++k) files.push_back(w.Placeholder());
        for (size_t k = 0; k < p.files.size(); ++k) {
            w.PatchHere(files[k]);
            WriteExtensionFile(w, p.files[k]);
        }
    }
    w.EndChunk();
}

static void WritePaths(DataFileWriter& w, const GameDesc& game) {
    w.BeginChunk("PATH");
    w.U32((uint32_t)game.paths.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < game.paths.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < game.paths.size(); ++i) {
        const PathDesc& p = game.paths[i];
        if (!p.present) continue;
        w.PatchHere(slots[i]);
        w.String(p.name);
        w.I32(p.kind);
        w.I32(p.closed ? 1 : 0);
        w.I32(p.precision);
        // Points have a fixed size of three floats and follow inline, so they need no offsets.
        w.I32((int32_t)p.points.size());
        for (const PathPointDesc& pt : p.points) {
            w.F32(pt.x);
            w.F32(pt.y);
            w.F32(pt.speed);
        }
    }
    w.EndChunk();
}

static void WriteScripts(DataFileWriter& w, const GameDesc& game) {
    w.BeginChunk("SCPT");
    w.U32((uint32_t)game.scripts.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < game.scripts.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < game.scripts.size(); ++i) {
        if (!game.scripts[i].present) continue;
        w.PatchHere(slots[i]);
        w.String(game.scripts[i].name);
        // The code index is written unchanged, so a script without code keeps its default of -1.
        w.I32(game.scripts[i].code);
    }
    w.EndChunk();
}

// Writes a list that holds exactly one action. WriteObjects uses it for an event and
// WriteTimeLines for a moment, each patching its own slot to the count written first.
static void WriteAction(DataFileWriter& w, int code) {
    w.U32(1);
    size_t action = w.Placeholder();
    // The record starts right behind its own offset word. Eight zero words take up 32 bytes, which
    // puts the code index at byte 32; one more word closes the record at 40 bytes.
    w.PatchHere(action);
    // An action record: only the code index at byte 32 is read.
    for (int b = 0; b < 8; ++b) w.U32(0);
    w.I32(code);
    w.U32(0);
}

static void WriteTimeLines(DataFileWriter& w, const GameDesc& game) {
    w.BeginChunk("TMLN");
    w.U32((uint32_t)game.timelines.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < game.timelines.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < game.timelines.size(); ++i) {
        const TimeLineDesc& t = game.timelines[i];
        if (!t.present) continue;
        w.PatchHere(slots[i]);
        w.String(t.name);
        w.U32((uint32_t)t.moments.size());
        // Steps and action slots alternate in one table, so the actions need a second loop.
        // Moments at steps 0 and 30 give 0, slot, 30, slot, and then the two actions.
        std::vector<size_t> events;
        for (auto& [step, code] : t.moments) {
            w.I32(step);
            events.push_back(w.Placeholder());
        }
        for (size_t k = 0; k < t.moments.size(); ++k) {
            w.PatchHere(events[k]);
            WriteAction(w, t.moments[k].second);
        }
    }
    w.EndChunk();
}

// A flat list of code indexes without slots. An empty list still makes a chunk, with a count of 0.
static void WriteCodeList(DataFileWriter& w, const char* tag, const std::vector<int>& list) {
    w.BeginChunk(tag);
    w.U32((uint32_t)list.size());
    for (int c : list) w.I32(c);
    w.EndChunk();
}

std::vector<uint8_t> WriteGame(const GameDesc& game) {
    DataFileWriter w;
    // Has to run before the chunk writers, which add names of their own: the bytecode refers to
    // these strings by position.
    for (const std::string& text : game.strings) w.TableString(text);
    WriteHeader(w, game);
    WriteOptions(w, game);
    WriteExtensions(w, game);
    WriteLanguages(w, game);
    // Prepared once and used by both calls below: WriteSpritesAndFonts takes the pictures by
    // address before WriteBackgrounds gets them, so the two calls should keep this order.
    std::vector<PagePicture> backgrounds = BackgroundPictures(game.backgrounds);
    WriteSpritesAndFonts(w, game.sprites, game.fonts, game.majorVersion, game.bytecodeVersion, &backgrounds);
    if (!game.backgrounds.empty()) WriteBackgrounds(w, game.backgrounds, backgrounds);
    // Either list is enough: audio groups without a single sound still bring the sound chunks.
    if (!game.sounds.empty() || !game.audioGroups.empty()) WriteSoundChunks(w, game.sounds, game.audioGroups);
    if (!game.shaders.empty()) WriteShaders(w, game.shaders);
    if (!game.paths.empty()) WritePaths(w, game);
    // Scripts, code lists, timelines, objects and rooms are written even when empty, unlike the
    // guarded chunks above.
    WriteScripts(w, game);
    WriteCodeList(w, "GLOB", game.globalCode);
    WriteTimeLines(w, game);
    WriteObjects(w, game);
    WriteRooms(w, game);
    WriteCodeList(w, "TZEN", game.gameEndCode);
    WriteBytecode(w, game);
    return w.Finish();
}

}  // namespace datafile
