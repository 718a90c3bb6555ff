// The legacy tile builtins: tiles of the running room by id and tile layers by depth.
#include <vector>

#include "assets/background.h"
#include "assets/layers_builtin_args.h"
#include "assets/tiles.h"
#include "core/room.h"
#include "script/builtins.h"

namespace {
void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }

// The tile the id names in the running room; reported when there is none.
LegacyTile* TileArg(const RValue* args) {
    CRoom* room = Run_Room;
    // A successful FindTile also leaves lastTileIndex on the returned tile, which F_TileDelete
    // relies on. The pointer returned below leads into the room's array, so it must not be kept
    // across an append, a delete or a sort.
    int index = room ? room->FindTile(Arg_GetInt32(args, 0)) : -1;
    if (index < 0) {
        RuntimeError_Report("Tile does not exist.", false);
        return nullptr;
    }
    return &room->tiles[index];
}

// Short calls read undefined values (refused by the argument readers) instead of running past.
struct Args {
    // Eight places match the longest argument list here, that of F_TileAdd; a builtin taking more
    // would need a larger array and loop bound.
    RValue values[8];
    // Points either at the caller's arguments or at values inside this same object, so an Args
    // must stay where it was built: a copy's p would still point into the original.
    const RValue* p;
    Args(int argc, const RValue* args, int n) {
        if (argc >= n) {
            p = args;
            return;
        }
        // A call to tile_set_position with only an id and an x fills values with the id, the x and
        // one undefined, and the read of y then meets the undefined value.
        for (int i = 0; i < n && i < 8; ++i) values[i] = i < argc ? args[i] : RValue_Undefined();
        p = values;
    }
};

// The expression is pasted in as text and refers to the local t, the tile found. The result is set
// to 0 first, so an id without a tile is reported and still yields 0.
#define TILE_GETTER(name, expr)                                  \
    LAYER_BUILTIN(name) {                                        \
        Args a(argc, args, 1);                                   \
        SetReal(result, 0);                                      \
        if (LegacyTile* t = TileArg(a.p)) SetReal(result, (double)(expr)); \
    }
// Each use defines one builtin, whose name must match the function passed in
// Tiles_RegisterFunctions. The setters further down work the same way with t and v, and leave the
// result alone. Their last parameter may hold several statements split by semicolons, but a comma
// outside parentheses would be taken as a further macro argument.
TILE_GETTER(tile_get_x, t->x)
TILE_GETTER(tile_get_y, t->y)
TILE_GETTER(tile_get_left, t->left)
TILE_GETTER(tile_get_top, t->top)
TILE_GETTER(tile_get_width, t->width)
TILE_GETTER(tile_get_height, t->height)
TILE_GETTER(tile_get_depth, t->depth)
TILE_GETTER(tile_get_xscale, t->xscale)
TILE_GETTER(tile_get_yscale, t->yscale)
TILE_GETTER(tile_get_blend, t->blend)
TILE_GETTER(tile_get_alpha, t->alpha)
TILE_GETTER(tile_get_background, t->background)
TILE_GETTER(tile_get_visible, t->visible ? 1 : 0)

#define TILE_SETTER(name, n, statements)                         \
    LAYER_BUILTIN(name) {                                        \
        Args a(argc, args, n);                                   \
        const RValue* v = a.p;                                   \
        if (LegacyTile* t = TileArg(v)) { statements; }          \
    }
TILE_SETTER(tile_set_visible, 2, t->visible = Arg_GetBool(v, 1))
TILE_SETTER(tile_set_background, 2, t->background = Arg_GetInt32(v, 1))
TILE_SETTER(tile_set_region, 5, t->left = Arg_GetInt32(v, 1); t->top = Arg_GetInt32(v, 2);
            t->width = Arg_GetInt32(v, 3); t->height = Arg_GetInt32(v, 4))
TILE_SETTER(tile_set_position, 3, t->x = Arg_GetFloat(v, 1); t->y = Arg_GetFloat(v, 2))
TILE_SETTER(tile_set_depth, 2, t->depth = Arg_GetFloat(v, 1))
TILE_SETTER(tile_set_scale, 3, t->xscale = Arg_GetFloat(v, 1); t->yscale = Arg_GetFloat(v, 2))
TILE_SETTER(tile_set_blend, 2, t->blend = Arg_GetInt32(v, 1))
TILE_SETTER(tile_set_alpha, 2, t->alpha = Arg_GetFloat(v, 1))

LAYER_BUILTIN(F_TileAdd) {
    Args a(argc, args, 8);
    const RValue* v = a.p;
    // Set before any check, so an unknown background, no running room or a failed append all
    // return -1.
    SetReal(result, -1);
    int background = Arg_GetInt32(v, 0);
    if (!Background_Exists(background)) {
        RuntimeError_Report("Background does not exist.", false);
        return;
    }
    if (!Run_Room) return;
    // Scale, blend, alpha and visibility keep the struct's defaults: unscaled, 0xFFFFFF, opaque
    // and shown. A tile added to a hidden layer is therefore visible, as hiding only changes the
    // tiles present at that moment.
    LegacyTile t;
    t.background = background;
    t.left = Arg_GetInt32(v, 1);
    t.top = Arg_GetInt32(v, 2);
    t.width = Arg_GetInt32(v, 3);
    t.height = Arg_GetInt32(v, 4);
    t.x = Arg_GetFloat(v, 5);
    t.y = Arg_GetFloat(v, 6);
    t.depth = Arg_GetFloat(v, 7);
    int index = Run_Room->AppendTile(t);
    // The id is read back from the array because AppendTile numbers its own copy; the local t
    // still has id 0.
    if (index >= 0) SetReal(result, Run_Room->tiles[index].id);
}

LAYER_BUILTIN(F_TileDelete) {
    Args a(argc, args, 1);
    if (!TileArg(a.p)) return;
    // TileArg has just found the tile, and whichever way FindTile succeeds, lastTileIndex equals
    // the index it returned. Nothing that moves tiles may come between the two calls.
    Run_Room->DeleteTileAt(Run_Room->lastTileIndex);
}

LAYER_BUILTIN(F_TileExists) {
    Args a(argc, args, 1);
    // Asks FindTile directly instead of TileArg, so a missing tile is an ordinary 0 and not a
    // reported error.
    SetReal(result, Run_Room && Run_Room->FindTile(Arg_GetInt32(a.p, 0)) >= 0 ? 1 : 0);
}

LAYER_BUILTIN(F_TileGetCount) { SetReal(result, Run_Room ? Run_Room->tileCount : 0); }

LAYER_BUILTIN(F_TileGetId) {
    Args a(argc, args, 1);
    int index = Arg_GetInt32(a.p, 0);
    // The index is a position in the array, not a lasting handle: sorting or deleting can put
    // another tile there. Out of range gives -1.
    SetReal(result, Run_Room && index >= 0 && index < Run_Room->tileCount ? Run_Room->tiles[index].id : -1);
}

LAYER_BUILTIN(F_TileGetIds) {
    if (argc != 0) {
        RuntimeError_Report("Incorrect argument count", false);
        return;
    }
    // Without tiles the result is left as the caller passed it, and no array is made.
    if (!Run_Room || Run_Room->tileCount == 0) return;
    std::vector<double> ids;
    for (int i = 0; i < Run_Room->tileCount; ++i) ids.push_back(Run_Room->tiles[i].id);
    Layer_ResultArray(result, ids.data(), (int)ids.size());
}

LAYER_BUILTIN(F_TileGetIdsAtDepth) {
    Args a(argc, args, 1);
    if (!Run_Room || Run_Room->tileCount == 0) return;
    float depth = Arg_GetFloat(a.p, 0);
    std::vector<double> ids;
    for (int i = 0; i < Run_Room->tileCount; ++i)
        if (Run_Room->tiles[i].depth == depth) ids.push_back(Run_Room->tiles[i].id);
    // When the room has tiles but none at this depth, the script receives an array with the single
    // element 0, not an empty one.
    if (ids.empty()) ids.push_back(0);
    Layer_ResultArray(result, ids.data(), (int)ids.size());
}

// The statement sees the running room as room and the padded arguments as v. Without a running
// room the call does nothing and reports nothing.
#define TILE_LAYER(name, n, statement)                           \
    LAYER_BUILTIN(name) {                                        \
        Args a(argc, args, n);                                   \
        const RValue* v = a.p;                                   \
        if (CRoom* room = Run_Room) { statement; }               \
    }
TILE_LAYER(tile_layer_delete, 1, room->DeleteTileLayer(Arg_GetFloat(v, 0)))
TILE_LAYER(tile_layer_delete_at, 3, room->DeleteTilesAtPoint(Arg_GetFloat(v, 0), Arg_GetFloat(v, 1), Arg_GetFloat(v, 2)))
TILE_LAYER(tile_layer_depth, 2, room->SetTileLayerDepth(Arg_GetFloat(v, 0), Arg_GetFloat(v, 1)))
TILE_LAYER(tile_layer_hide, 1, room->HideTileLayer(Arg_GetFloat(v, 0)))
TILE_LAYER(tile_layer_show, 1, room->ShowTileLayer(Arg_GetFloat(v, 0)))
TILE_LAYER(tile_layer_shift, 3, room->ShiftTileLayer(Arg_GetFloat(v, 0), Arg_GetFloat(v, 1), Arg_GetFloat(v, 2)))

LAYER_BUILTIN(F_TileLayerFind) {
    Args a(argc, args, 3);
    SetReal(result, -1);
    if (!Run_Room) return;
    // Among the tiles of that depth covering the point, the one whose centre is nearest is chosen.
    // Visibility isn't tested, so hidden tiles can be found too.
    int index = Run_Room->FindTileAtPoint(Arg_GetFloat(a.p, 0), Arg_GetFloat(a.p, 1), Arg_GetFloat(a.p, 2));
    if (index >= 0) SetReal(result, Run_Room->tiles[index].id);
}
}  // namespace

// Listed among the graphics builtins: these take over the places held for them there.
void Tiles_RegisterFunctions() {
    // The last number agrees with the count each builtin gives to Args; change both together. The
    // two registered with 0 build no Args.
    Function_Add("tile_get_x", tile_get_x, 1);
    Function_Add("tile_get_y", tile_get_y, 1);
    Function_Add("tile_get_left", tile_get_left, 1);
    Function_Add("tile_get_top", tile_get_top, 1);
    Function_Add("tile_get_width", tile_get_width, 1);
    Function_Add("tile_get_height", tile_get_height, 1);
    Function_Add("tile_get_depth", tile_get_depth, 1);
    Function_Add("tile_get_visible", tile_get_visible, 1);
    Function_Add("tile_get_xscale", tile_get_xscale, 1);
    Function_Add("tile_get_yscale", tile_get_yscale, 1);
    Function_Add("tile_get_blend", tile_get_blend, 1);
    Function_Add("tile_get_alpha", tile_get_alpha, 1);
    Function_Add("tile_get_background", tile_get_background, 1);
    Function_Add("tile_set_visible", tile_set_visible, 2);
    Function_Add("tile_set_background", tile_set_background, 2);
    Function_Add("tile_set_region", tile_set_region, 5);
    Function_Add("tile_set_position", tile_set_position, 3);
    Function_Add("tile_set_depth", tile_set_depth, 2);
    Function_Add("tile_set_scale", tile_set_scale, 3);
    Function_Add("tile_set_blend", tile_set_blend, 2);
    Function_Add("tile_set_alpha", tile_set_alpha, 2);
    Function_Add("tile_get_count", F_TileGetCount, 0);
    Function_Add("tile_get_id", F_TileGetId, 1);
    Function_Add("tile_get_ids", F_TileGetIds, 0);
    Function_Add("tile_get_ids_at_depth", F_TileGetIdsAtDepth, 1);
    Function_Add("tile_add", F_TileAdd, 8);
    Function_Add("tile_exists", F_TileExists, 1);
    Function_Add("tile_delete", F_TileDelete, 1);
    Function_Add("tile_layer_hide", tile_layer_hide, 1);
    Function_Add("tile_layer_show", tile_layer_show, 1);
    Function_Add("tile_layer_delete", tile_layer_delete, 1);
    Function_Add("tile_layer_shift", tile_layer_shift, 3);
    Function_Add("tile_layer_find", F_TileLayerFind, 3);
    Function_Add("tile_layer_delete_at", tile_layer_delete_at, 3);
    Function_Add("tile_layer_depth", tile_layer_depth, 2);
}
