// The layer builtins: layers, background, sprite, tile and tilemap elements, and the activation of
// a layer's instances. Each unpacks its arguments into calls on the layer model.
#include <cmath>
#include <cstring>
#include <vector>

#include "assets/layers.h"
#include "assets/layers_builtin_args.h"
#include "assets/layers_builtins.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "script/builtins.h"
#include "script/instance.h"

// Implements the script-callable layer functions and registers them by name. A typical handler
// writes its failure value into the result, checks the argument count, takes the target room,
// resolves the layer or element from the arguments, and only then reads or changes the model, so
// an early return already carries an answer. Simple get and set pairs are stamped out by macros,
// one per element family, while creation, destruction and searches are written by hand.
// InitLayerFunctions ties script names to handlers and also calls the registration of the tilemap,
// background and tile functions.
void Background_RegisterFunctions();
void Tiles_RegisterFunctions();

namespace {
void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }

// The builtins work on the target room, which need not be the running one. Handlers that walk the
// room's lists or add to it test the result for null first.
CRoom* Room() { return Layer_GetTargetRoom(); }

// The count checked with the builtin's own wording.
bool CountIs(int argc, int n, const char* name, const char* message = nullptr) {
    // Callers with their own wording pass nullptr as the name, since only the shared text uses it.
    // A false return means the error is already reported and the handler just leaves.
    if (argc == n) return true;
    if (message) Error_Display(message, false); else Layer_ReportText(name, "wrong number of arguments");
    return false;
}

int NewElement(CRoom* room, CLayer* layer, CLayerElement* e) {
    // The last argument tells the layer model whether the element joins the running room. The id
    // that comes back is what the create builtins hand to the script.
    return Layer_AddElement(room, layer, e, room == Run_Room);
}

// Convention for the four element destroyers: any kind, the emptied dynamic layer goes too.
void DestroyElement(const char* name, int argc, RValue* args) {
    if (!CountIs(argc, 1, name)) return;
    CRoom* room = Room();
    if (!room) return;
    CLayer* layer = nullptr;
    // The search covers the whole room, so the script gives just an element id; the owning layer
    // comes back through the third argument and is needed for the removal.
    CLayerElement* e = Room_FindElementById(room, Arg_GetInt32(args, 0), &layer);
    if (!e || !layer) return;
    LayerElement_Destroy(room, layer, e, false);
    // The count is read after the removal, so taking the last element of a dynamic layer drops the
    // layer too. A layer not marked dynamic stays, even when empty.
    if (layer->dynamic && layer->count == 0) Room_DestroyLayer(room, layer->id);
}

// ---- Layers ----

LAYER_BUILTIN(F_LayerCreate) {
    SetReal(result, -1);
    if (argc < 1) {
        Error_Display("layer_create() - must have at least 1 argument", false);
        return;
    }
    // The name is optional, so one or two arguments pass. The two wrong counts are reported with
    // different texts.
    if (argc > 2) {
        Layer_ReportText("layer_create", "wrong number of arguments");
        return;
    }
    CRoom* room = Room();
    if (!room) return;
    int depth = Arg_GetInt32(args, 0);
    const char* name = argc > 1 ? Arg_GetString(args, 1) : nullptr;
    CLayer* layer = Layer_CreateNamed(room, depth, name);
    if (!layer) {
        Error_Display("layer_create() - can't create layer", false);
        return;
    }
    // A layer made without a name is named after its id in hexadecimal: id 26 gives "_layer_1a".
    // This has to follow the creation, as the id does not exist before it. The longest result is
    // 15 characters, which fits the buffer.
    if (!name) {
        char text[32];
        snprintf(text, sizeof text, "%s_%x", "_layer", (unsigned)layer->id);
        Layer_SetName(layer, text);
    }
    SetReal(result, layer->id);
}

LAYER_BUILTIN(F_LayerDestroy) {
    // The result stays -1 on success as well, so a script cannot tell from it whether a layer was
    // destroyed.
    SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_destroy")) return;
    CRoom* room = Room();
    if (!room) return;
    CLayer* layer = Layer_FromArg(room, args, 0);
    if (!layer) {
        Console_Debug("layer_destroy() - layer not found in current room\n");
        return;
    }
    Room_DestroyLayer(room, layer->id);
}

LAYER_BUILTIN(F_LayerDestroyInstances) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, nullptr, "layer_destroy_instances() - takes one argument")) return;
    CRoom* room = Room();
    if (!room) return;
    CLayer* layer = Layer_FromArg(room, args, 0);
    if (!layer) {
        Console_Debug("layer_destroy_instances() - can't find specified layer\n");
        return;
    }
    // The id is kept apart from the layer because the pointer may no longer be valid after an
    // element's events have run. The check in the loop looks the id up and merely compares
    // pointers, without reading through the old one.
    int layerId = layer->id;
    // Destroy events may change the layer: walking on from the remembered element sees that.
    CLayerElement* e = layer->first;
    while (e) {
        if (e->kind != LE_INSTANCE) {
            e = e->next;
            continue;
        }
        // The predecessor is remembered because e itself is gone after the destroy. With the list
        // sprite A, instance B, instance C, destroying B leaves A as the anchor and the walk goes
        // on at A's new next, which is C.
        CLayerElement* before = e->previous;
        LayerElement_Destroy(room, layer, e, true);
        // The events may have destroyed the layer itself.
        if (Room_FindLayerById(room, layerId) != layer) return;
        // The predecessor may have been destroyed by the events too, so it is searched for by
        // address in the live list before its next is read. If it is gone the walk restarts at the
        // front, which costs only time: elements that are not instances are skipped again.
        bool beforeStays = false;
        if (before)
            for (CLayerElement* k = layer->first; k; k = k->next)
                if (k == before) beforeStays = true;
        e = beforeStays ? before->next : layer->first;
    }
}

LAYER_BUILTIN(F_LayerExists) {
    // Starts from 0 where most neighbours use -1, as the answer is a yes or no.
    SetReal(result, 0);
    if (!CountIs(argc, 1, "layer_exists")) return;
    if (Layer_FromArg(Room(), args, 0)) SetReal(result, 1);
}

LAYER_BUILTIN(F_LayerGetId) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_get_id")) return;
    if (CLayer* layer = Room_FindLayerByName(Room(), Arg_GetString(args, 0))) SetReal(result, layer->id);
}

LAYER_BUILTIN(F_LayerGetIdAtDepth) {
    // The answer is an array in every case. When no layer matches, the room is missing or the
    // count is wrong, it holds the single value -1, so a script can read entry 0 without checking
    // the length.
    std::vector<double> ids;
    bool counted = CountIs(argc, 1, nullptr, "layer_get_id_at_depth() - takes a single argument");
    if (CRoom* room = counted ? Room() : nullptr) {
        int depth = Arg_GetInt32(args, 0);
        // Several layers may share a depth and each gives its id, in the room's list order.
        // Dynamic layers are left out, as in layer_get_all.
        for (CLayer* l = room->firstLayer; l; l = l->next)
            if (l->depth == depth && !l->dynamic) ids.push_back(l->id);
    }
    if (ids.empty()) ids.push_back(-1);
    Layer_ResultArray(result, ids.data(), (int)ids.size());
}

LAYER_BUILTIN(F_LayerGetDepth) {
    // A layer at depth -1 gives the same value as a failure; only the message or console text
    // tells them apart.
    SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_get_depth")) return;
    CRoom* room = Room();
    if (!room) return;
    if (CLayer* layer = Layer_FromArg(room, args, 0)) SetReal(result, layer->depth);
    else Console_Debug("layer_get_depth() - layer not found in current room\n");
}

LAYER_BUILTIN(F_LayerDepth) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, nullptr, "layer_depth() - wrong number of parameters")) return;
    CRoom* room = Room();
    if (!room) return;
    CLayer* layer = Layer_FromArg(room, args, 0);
    if (!layer) {
        Console_Debug("layer_depth() - can't find specified layer\n");
        return;
    }
    int depth = Arg_GetInt32(args, 1);
    // An unchanged depth ends here, so no instance is queued for a depth change that would do
    // nothing.
    if (depth == layer->depth) return;
    // The layer moves before its instances are queued. In the other order, the instances would be
    // heading for a depth the layer does not have yet.
    Layer_SetDepth(room, layer, depth, false);
    // The instances take the layer's depth; their depth change then finds them on it.
    for (CLayerElement* e = layer->first; e; e = e->next) {
        if (e->kind != LE_INSTANCE) continue;
        // An instance element may hold no live instance: layer_add_instance for a room that is not
        // running stores only the instance id. Such elements are passed over.
        if (CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance) {
            inst->depth = (float)depth;
            Run_QueueDepthChange(inst);
        }
    }
}

LAYER_BUILTIN(F_LayerGetName) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, nullptr, "layer_get_name() - takes a layer name or ID")) return;
    CLayer* layer = Layer_FromArg(Room(), args, 0);
    if (!layer) return;
    // The result already holds the real -1. It is released and made undefined before the string
    // goes in, so the string is built on an empty value. A layer without a name gives an empty
    // string, while a missing layer leaves the -1.
    RValue_Free(&result);
    result = RValue_Undefined();
    RValue_InitString(&result, layer->name ? layer->name : "");
}

LAYER_BUILTIN(F_LayerSetVisible) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, "layer_set_visible")) return;
    CRoom* room = Room();
    if (!room) return;
    if (CLayer* layer = Layer_FromArg(room, args, 0)) layer->visible = Arg_GetBool(args, 1);
    else Console_Debug("layer_set_visible() - could not find specified layer in current room\n");
}

LAYER_BUILTIN(F_LayerGetVisible) {
    // A hidden layer and a missing one both answer 0; the missing one also writes to the console.
    SetReal(result, 0);
    if (!CountIs(argc, 1, "layer_get_visible")) return;
    CRoom* room = Room();
    if (!room) return;
    if (CLayer* layer = Layer_FromArg(room, args, 0)) SetReal(result, layer->visible ? 1 : 0);
    else Console_Debug("layer_get_visible() - could not find specified layer in current room\n");
}

// Layer fields set from a real (as float) and read back, starting at 0.
#define LAYER_FLOAT_FIELD(setter, getter, field)                                \
    LAYER_BUILTIN(setter) {                                                     \
        SetReal(result, -1);                                                    \
        if (!CountIs(argc, 2, #setter)) return;                                 \
        if (CLayer* l = Layer_FromArg(Room(), args, 0)) l->field = (float)Arg_GetReal(args, 1); \
    }                                                                           \
    LAYER_BUILTIN(getter) {                                                     \
        SetReal(result, 0);                                                     \
        if (!CountIs(argc, 1, #getter)) return;                                 \
        if (CLayer* l = Layer_FromArg(Room(), args, 0)) SetReal(result, l->field); \
    }
// The macro arguments serve both as function names and, turned into text, as the names in the
// count errors. A setter answers -1 even when it worked, and an unknown layer is passed over
// without a message. Values are narrowed to float, so a script that sets 0.1 reads back about
// 0.1000000015.
LAYER_FLOAT_FIELD(layer_x, layer_get_x, xoffset)
LAYER_FLOAT_FIELD(layer_y, layer_get_y, yoffset)
LAYER_FLOAT_FIELD(layer_hspeed, layer_get_hspeed, hspeed)
LAYER_FLOAT_FIELD(layer_vspeed, layer_get_vspeed, vspeed)

#define LAYER_INT_FIELD(setter, getter, field, makesHost)                       \
    LAYER_BUILTIN(setter) {                                                     \
        SetReal(result, -1);                                                    \
        if (!CountIs(argc, 2, #setter)) return;                                 \
        if (CLayer* l = Layer_FromArg(Room(), args, 0)) {                       \
            l->field = Arg_GetInt32(args, 1);                                   \
            if (makesHost && l->field != -1) Layer_ScriptHost(true);            \
        }                                                                       \
    }                                                                           \
    LAYER_BUILTIN(getter) {                                                     \
        SetReal(result, -1);                                                    \
        if (!CountIs(argc, 1, #getter)) return;                                 \
        if (CLayer* l = Layer_FromArg(Room(), args, 0)) SetReal(result, l->field); \
    }
LAYER_INT_FIELD(layer_script_begin, layer_get_script_begin, beginScript, true)
LAYER_INT_FIELD(layer_script_end, layer_get_script_end, endScript, true)
LAYER_INT_FIELD(layer_shader, layer_get_shader, shader, false)

LAYER_BUILTIN(F_LayerSetTargetRoom) {
    // Without arguments nothing changes and no error is raised, and extra arguments are ignored.
    // The result is not written here, unlike in the getter below.
    if (argc > 0) Layer_SetTargetRoomIndex(Arg_GetInt32(args, 0));
}

LAYER_BUILTIN(F_LayerGetTargetRoom) {
    SetReal(result, -1);
    if (!CountIs(argc, 0, "layer_get_target_room")) return;
    // Gives the stored index, not a room, so it does not depend on whether that room can be found.
    SetReal(result, Layer_GetTargetRoomIndex());
}

// Resetting is the plain set call with -1, so a script gets the same effect by passing -1 to
// layer_set_target_room.
LAYER_BUILTIN(F_LayerResetTargetRoom) { Layer_SetTargetRoomIndex(-1); }

LAYER_BUILTIN(F_LayerGetAll) {
    SetReal(result, -1);
    if (!CountIs(argc, 0, nullptr, "layer_get_all() - doesn't take any arguments")) return;
    CRoom* room = Room();
    if (!room) return;
    // Unlike layer_get_id_at_depth there is no -1 entry for "none": a room with no layers but
    // dynamic ones gives an array of length 0. The plain -1 remains only for a wrong count or a
    // missing room.
    std::vector<double> ids;
    for (CLayer* l = room->firstLayer; l; l = l->next)
        if (!l->dynamic) ids.push_back(l->id);
    Layer_ResultArray(result, ids.data(), (int)ids.size());
}

LAYER_BUILTIN(F_LayerGetAllElements) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, nullptr, "layer_get_all_elements() - takes one argument")) return;
    CRoom* room = Room();
    if (!room) return;
    CLayer* layer = Layer_FromArg(room, args, 0);
    if (!layer) {
        Console_Debug("layer_get_all_elements() - can't find specified layer\n");
        return;
    }
    std::vector<double> ids;
    // Ids of every kind are mixed here in list order, instance elements included. They are element
    // ids, which for an instance element is not the instance's own id.
    for (CLayerElement* e = layer->first; e; e = e->next) ids.push_back(e->id);
    Layer_ResultArray(result, ids.data(), (int)ids.size());
}

LAYER_BUILTIN(F_LayerElementMove) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, nullptr, "layer_element_move() - takes two parameters")) return;
    CRoom* room = Room();
    if (!room) {
        Console_Debug("layer_element_move() - room is invalid\n");
        return;
    }
    CLayerElement* e = Room_FindElementById(room, Arg_GetInt32(args, 0), nullptr);
    if (!e) {
        Console_Debug("layer_element_move() - can't find specified element\n");
        return;
    }
    // The target must be given by its layer id. It is read as an integer, not through
    // Layer_FromArg as the layer argument is in most of the other builtins.
    CLayer* to = Room_FindLayerById(room, Arg_GetInt32(args, 1));
    if (!to) {
        Console_Debug("layer_element_move() - can't find target layer\n");
        return;
    }
    // Both ends are resolved before this point, so a bad element or layer id leaves the element
    // where it was.
    Layer_MoveElement(room, e, to);
}

LAYER_BUILTIN(F_LayerGetElementLayer) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, nullptr, "layer_get_element_layer() - takes a single parameter")) return;
    CRoom* room = Room();
    if (!room) {
        Console_Debug("layer_get_element_layer() - room is invalid\n");
        return;
    }
    // The search reports the element by its return value and the layer by this pointer. They are
    // tested apart so that each failure has its own console text.
    CLayer* layer = nullptr;
    if (!Room_FindElementById(room, Arg_GetInt32(args, 0), &layer)) {
        Console_Debug("layer_get_element_layer() - can't find specified element\n");
        return;
    }
    if (!layer) {
        Console_Debug("layer_get_element_layer() - element is not on a valid layer\n");
        return;
    }
    SetReal(result, layer->id);
}

LAYER_BUILTIN(F_LayerGetElementType) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, nullptr, "layer_get_element_type() - takes a single parameter")) return;
    CRoom* room = Room();
    if (!room) {
        Console_Debug("layer_get_element_type() - room is invalid\n");
        return;
    }
    CLayerElement* e = Room_FindElementById(room, Arg_GetInt32(args, 0), nullptr);
    if (!e) {
        Console_Debug("layer_get_element_type() - can't find specified element\n");
        return;
    }
    // The script receives the LE_ value itself, so renumbering those constants would change what
    // scripts see.
    SetReal(result, e->kind);
}

LAYER_BUILTIN(F_LayerForceDrawDepth) {
    if (argc != 2) {
        Error_Display("layer_force_draw_depth() - takes two parameters", false);
        return;
    }
    // The depth is read as an integer before it becomes a float, so a fractional depth cannot be
    // forced. The result is not written.
    Layer_SetForcedDepth(Arg_GetBool(args, 0), (float)Arg_GetInt32(args, 1));
}

LAYER_BUILTIN(F_LayerIsDrawDepthForced) {
    SetReal(result, -1);
    if (!CountIs(argc, 0, "layer_is_draw_depth_forced")) return;
    SetReal(result, Layer_IsDepthForced() ? 1 : 0);
}

LAYER_BUILTIN(F_LayerGetForcedDepth) {
    SetReal(result, -1);
    if (!CountIs(argc, 0, "layer_get_forced_depth")) return;
    SetReal(result, Layer_GetForcedDepth());
}

LAYER_BUILTIN(F_LayerAddInstance) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, "layer_add_instance")) return;
    CRoom* room = Room();
    if (!room) return;
    CLayer* layer = Layer_FromArg(room, args, 0);
    if (!layer) {
        Error_Display("layer_add_instance() - could not find specified layer in current room", false);
        return;
    }
    int id = Arg_GetInt32(args, 1);
    // In the running room the live instance itself is moved. In any other room there is no live
    // instance to take hold of, so only an element carrying the id is placed on the layer.
    if (room == Run_Room) {
        CInstance* inst = Instance_FindById(id);
        if (!inst) {
            Error_Display("layer_add_instance() - could not find specified instance", false);
            return;
        }
        // The instance leaves its present layer first, so that it is never listed on two layers at
        // once.
        Layer_RemoveInstance(room, inst);
        Layer_AddInstanceTo(room, layer, inst);
        return;
    }
    // Another room: the instance joins this layer when that room starts.
    if (CLayer* old = Room_FindLayerById(room, Room_FindLayerIdOfInstance(room, id)))
        Layer_RemoveInstanceElement(room, old, id);
    // The old element was removed above, so the id is listed once in the room. The new element
    // gets an id of its own from Layer_NewElementId, separate from the instance id it carries, and
    // must have it before it is inserted.
    auto* e = static_cast<CLayerInstanceElement*>(LayerElement_New(LE_INSTANCE));
    e->instanceId = id;
    e->id = Layer_NewElementId();
    Layer_InsertElement(room, layer, e, false);
}

LAYER_BUILTIN(F_LayerHasInstance) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, "layer_has_instance")) return;
    CRoom* room = Room();
    if (!room) return;
    CLayer* layer = Layer_FromArg(room, args, 0);
    if (!layer) {
        Console_Debug("layer_has_instance() - could not find specified layer in current room\n");
        return;
    }
    int n = Arg_GetInt32(args, 1);
    // One argument serves two meanings, split at 100000. A value such as 100005 is looked up as an
    // instance id, while 7 is taken as an object index and matches an instance of object 7 or of
    // an object descending from it.
    if (n >= 100000) {
        CInstance* inst = Instance_FindById(n);
        if (!inst) {
            Console_Debug("layer_has_instance() - could not find specified instance\n");
            return;
        }
        // Both tests are needed: layerId is only trusted while the flag says the instance is on a
        // layer.
        if ((inst->flags & INST_ON_LAYER) && inst->layerId == layer->id) SetReal(result, 1);
        return;
    }
    for (CLayerElement* e = layer->first; e; e = e->next) {
        if (e->kind != LE_INSTANCE) continue;
        CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
        // Elements without a live instance, or whose instance has no object, cannot be matched by
        // object and are skipped. If nothing matches, the result stays the -1 set at the top, not
        // 0.
        if (!inst || !inst->object) continue;
        if (inst->object_index == n || inst->object->HasAncestor(n)) {
            SetReal(result, 1);
            return;
        }
    }
}

LAYER_BUILTIN(F_LayerInstanceGetInstance) {
    // Failure gives -4 here, not the -1 used by the other getters around it. The id is read from
    // the element rather than from a live instance, so it also answers for a room that is not
    // running.
    SetReal(result, -4);
    if (!CountIs(argc, 1, "layer_instance_get_instance")) return;
    if (auto* e = Layer_ElementFromArg<CLayerInstanceElement>(Room(), args, 0, LE_INSTANCE))
        SetReal(result, e->instanceId);
}

LAYER_BUILTIN(F_InstanceActivateLayer) {
    SetReal(result, 0);
    if (!CountIs(argc, 1, "instance_activate_layer")) return;
    CLayer* layer = Layer_FromArg(Room(), args, 0);
    if (!layer) return;
    // Deactivated instances sit at the end of the list.
    for (CLayerElement* e = layer->last; e; e = e->previous) {
        if (e->kind != LE_INSTANCE) continue;
        CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
        if (!inst) continue;
        // The walk runs from the back and ends at the first active instance, as those before it
        // are active too. This rests on the list order: code that changes the flag without keeping
        // deactivated instances last would make the walk stop early.
        if (!(inst->flags & INST_DEACTIVATED)) break;
        inst->SetDeactivated(false);
    }
}

LAYER_BUILTIN(F_InstanceDeactivateLayer) {
    SetReal(result, 0);
    if (!CountIs(argc, 1, "instance_deactivate_layer")) return;
    CLayer* layer = Layer_FromArg(Room(), args, 0);
    if (!layer) return;
    for (CLayerElement* e = layer->first; e; e = e->next) {
        if (e->kind != LE_INSTANCE) continue;
        CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
        if (!inst) continue;
        // The mirror of the activation: from the front, the first deactivated instance ends the
        // walk, because only deactivated ones can follow it. Other element kinds are skipped and
        // do not end it.
        if (inst->flags & INST_DEACTIVATED) break;
        inst->SetDeactivated(true);
    }
}

// ---- Background elements ----

LayerBackgroundData* BackgroundArg(const RValue* args) {
    // Gives null both for an unknown id and for an element of another kind, so the setters below
    // do nothing and the getters keep their fallback.
    auto* e = Layer_ElementFromArg<CLayerBackgroundElement>(Room(), args, 0, LE_BACKGROUND);
    return e ? e->data : nullptr;
}

LAYER_BUILTIN(F_LayerBackgroundCreate) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, "layer_background_create")) return;
    CRoom* room = Room();
    if (!room) return;
    CLayer* layer = Layer_FromArg(room, args, 0);
    if (!layer) {
        Console_Debug("layer_background_create() - could not find specified layer in current room");
        return;
    }
    auto* e = static_cast<CLayerBackgroundElement*>(LayerElement_New(LE_BACKGROUND));
    // A background keeps its properties in a separate block, unlike sprites and tiles, whose
    // fields sit on the element. It has to be attached here, since BackgroundArg hands out this
    // pointer. The allocation follows the layer check, so the early returns leave nothing behind.
    e->data = new LayerBackgroundData;
    e->data->sprite = Arg_GetInt32(args, 1);
    SetReal(result, NewElement(room, layer, e));
}

// The four destroyers differ only in the name shown for a wrong count. Each answers -1 whether or
// not an element was destroyed.
LAYER_BUILTIN(F_LayerBackgroundDestroy) { SetReal(result, -1); DestroyElement("layer_background_destroy", argc, args); }
LAYER_BUILTIN(F_LayerSpriteDestroy) { SetReal(result, -1); DestroyElement("layer_sprite_destroy", argc, args); }
LAYER_BUILTIN(F_LayerTileDestroy) { SetReal(result, -1); DestroyElement("layer_tile_destroy", argc, args); }
LAYER_BUILTIN(F_LayerTilemapDestroy) { SetReal(result, -1); DestroyElement("layer_tilemap_destroy", argc, args); }

// The first element of the layer with the id has the kind.
void ExistsOnLayer(RValue& result, int argc, RValue* args, const char* name, uint32_t kind) {
    SetReal(result, 0);
    if (!CountIs(argc, 2, name)) return;
    // Only the given layer is searched, so an element that exists on another layer answers 0.
    CLayer* layer = Layer_FromArg(Room(), args, 0);
    CLayerElement* e = Layer_FindElementById(layer, Arg_GetInt32(args, 1));
    if (e && e->kind == kind) SetReal(result, 1);
}

LAYER_BUILTIN(F_LayerBackgroundExists) { ExistsOnLayer(result, argc, args, "layer_background_exists", LE_BACKGROUND); }
LAYER_BUILTIN(F_LayerSpriteExists) { ExistsOnLayer(result, argc, args, "layer_sprite_exists", LE_SPRITE); }

// The element named like its layer (as the room's data names them).
void IdByLayerName(RValue& result, int argc, RValue* args, const char* name, uint32_t kind, const char* missing) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, name)) return;
    CRoom* room = Room();
    if (!room) return;
    CLayer* layer = Layer_FromArg(room, args, 0);
    if (!layer) {
        // A null text means the missing layer is passed over in silence, as for backgrounds; the
        // tilemap lookup supplies one.
        if (missing) Console_Debug("%s", missing);
        return;
    }
    // strcmp needs two real strings, so an unnamed layer ends the search here and unnamed elements
    // are skipped below. On a layer "Sky", the first element of the wanted kind that is also
    // called "Sky" gives its id.
    if (!layer->name) return;
    for (CLayerElement* e = layer->first; e; e = e->next)
        if (e->kind == kind && e->name && !strcmp(e->name, layer->name)) {
            SetReal(result, e->id);
            return;
        }
}

LAYER_BUILTIN(F_LayerBackgroundGetId) {
    IdByLayerName(result, argc, args, "layer_background_get_id", LE_BACKGROUND, nullptr);
}

// The read argument is an expression pasted into the setter, where it uses that function's own
// args, so it is evaluated only when the background was found. The getter has two failure values:
// -1 for a wrong count, and the fallback when the count is right but the background is not found.
#define BACKGROUND_FIELD(setter, getter, field, read, fallback)                 \
    LAYER_BUILTIN(setter) {                                                     \
        SetReal(result, -1);                                                    \
        if (!CountIs(argc, 2, #setter)) return;                                 \
        if (LayerBackgroundData* d = BackgroundArg(args)) d->field = read;      \
    }                                                                           \
    LAYER_BUILTIN(getter) {                                                     \
        SetReal(result, -1);                                                    \
        if (!CountIs(argc, 1, #getter)) return;                                 \
        SetReal(result, fallback);                                              \
        if (LayerBackgroundData* d = BackgroundArg(args)) SetReal(result, (double)d->field); \
    }
// The last column is what a script reads for an unknown background, and it varies by field:
// visible and both scales give 1, sprite and index give -1, the others 0. An alpha of 0 can
// therefore mean either transparent or not found.
BACKGROUND_FIELD(layer_background_visible, layer_background_get_visible, visible, Arg_GetBool(args, 1), 1)
BACKGROUND_FIELD(layer_background_sprite, layer_background_get_sprite, sprite, Arg_GetInt32(args, 1), -1)
BACKGROUND_FIELD(layer_background_htiled, layer_background_get_htiled, htiled, Arg_GetBool(args, 1), 0)
BACKGROUND_FIELD(layer_background_vtiled, layer_background_get_vtiled, vtiled, Arg_GetBool(args, 1), 0)
BACKGROUND_FIELD(layer_background_xscale, layer_background_get_xscale, xscale, (float)Arg_GetReal(args, 1), 1)
BACKGROUND_FIELD(layer_background_yscale, layer_background_get_yscale, yscale, (float)Arg_GetReal(args, 1), 1)
BACKGROUND_FIELD(layer_background_stretch, layer_background_get_stretch, stretch, Arg_GetBool(args, 1), 0)
BACKGROUND_FIELD(layer_background_blend, layer_background_get_blend, blend, (uint32_t)Arg_GetInt32(args, 1), 0)
BACKGROUND_FIELD(layer_background_alpha, layer_background_get_alpha, alpha, (float)Arg_GetReal(args, 1), 0)
BACKGROUND_FIELD(layer_background_index, layer_background_get_index, imageIndex, (float)Arg_GetReal(args, 1), -1)
BACKGROUND_FIELD(layer_background_speed, layer_background_get_speed, speed, (float)Arg_GetReal(args, 1), 0)

// ---- Sprite elements ----

LAYER_BUILTIN(F_LayerSpriteCreate) {
    SetReal(result, -1);
    if (!CountIs(argc, 4, "layer_sprite_create")) return;
    CRoom* room = Room();
    if (!room) return;
    CLayer* layer = Layer_FromArg(room, args, 0);
    if (!layer) {
        Console_Debug("layer_sprite_create() - could not find specified layer in current room\n");
        return;
    }
    // The element is made only once the room and layer are known. Just position and sprite come
    // from the script; the other fields keep what LayerElement_New gave them. The sprite index is
    // stored as passed, with no lookup here.
    auto* e = static_cast<CLayerSpriteElement*>(LayerElement_New(LE_SPRITE));
    e->x = (float)Arg_GetReal(args, 1);
    e->y = (float)Arg_GetReal(args, 2);
    e->sprite = Arg_GetInt32(args, 3);
    SetReal(result, NewElement(room, layer, e));
}

LAYER_BUILTIN(F_LayerSpriteGetId) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, "layer_sprite_get_id")) return;
    CLayer* layer = Layer_FromArg(Room(), args, 0);
    // The name is looked up first and the kind tested after, on the one element returned. If that
    // element is not a sprite the answer is -1.
    CLayerElement* e = Layer_FindElementByName(layer, Arg_GetString(args, 1));
    if (e && e->kind == LE_SPRITE) SetReal(result, e->id);
}

// Same shape as BACKGROUND_FIELD, but the field is on the element itself, so there is no data
// pointer to follow. The kind is checked by Layer_ElementFromArg before the field is touched.
#define SPRITE_FIELD(setter, getter, field, read, fallback)                     \
    LAYER_BUILTIN(setter) {                                                     \
        SetReal(result, -1);                                                    \
        if (!CountIs(argc, 2, #setter)) return;                                 \
        if (auto* e = Layer_ElementFromArg<CLayerSpriteElement>(Room(), args, 0, LE_SPRITE)) e->field = read; \
    }                                                                           \
    LAYER_BUILTIN(getter) {                                                     \
        SetReal(result, -1);                                                    \
        if (!CountIs(argc, 1, #getter)) return;                                 \
        SetReal(result, fallback);                                              \
        if (auto* e = Layer_ElementFromArg<CLayerSpriteElement>(Room(), args, 0, LE_SPRITE)) \
            SetReal(result, (double)e->field);                                  \
    }
// Names and fields do not always pair up: layer_sprite_change sets the sprite, while
// layer_sprite_index sets the image index within it. As the count error uses the macro name, these
// names must stay equal to the registered ones.
SPRITE_FIELD(layer_sprite_change, layer_sprite_get_sprite, sprite, Arg_GetInt32(args, 1), -1)
SPRITE_FIELD(layer_sprite_index, layer_sprite_get_index, imageIndex, (float)Arg_GetReal(args, 1), -1)
SPRITE_FIELD(layer_sprite_speed, layer_sprite_get_speed, speed, (float)Arg_GetReal(args, 1), 0)
SPRITE_FIELD(layer_sprite_xscale, layer_sprite_get_xscale, xscale, (float)Arg_GetReal(args, 1), 1)
SPRITE_FIELD(layer_sprite_yscale, layer_sprite_get_yscale, yscale, (float)Arg_GetReal(args, 1), 1)
SPRITE_FIELD(layer_sprite_angle, layer_sprite_get_angle, angle, (float)Arg_GetReal(args, 1), 0)
SPRITE_FIELD(layer_sprite_blend, layer_sprite_get_blend, blend, (uint32_t)Arg_GetInt32(args, 1), 0)
SPRITE_FIELD(layer_sprite_alpha, layer_sprite_get_alpha, alpha, (float)Arg_GetReal(args, 1), 0)
SPRITE_FIELD(layer_sprite_x, layer_sprite_get_x, x, (float)Arg_GetReal(args, 1), 0)
SPRITE_FIELD(layer_sprite_y, layer_sprite_get_y, y, (float)Arg_GetReal(args, 1), 0)

// ---- Tile elements ----

LAYER_BUILTIN(F_LayerTileCreate) {
    SetReal(result, -1);
    if (!CountIs(argc, 8, "layer_tile_create")) return;
    CRoom* room = Room();
    if (!room) return;
    CLayer* layer = Layer_FromArg(room, args, 0);
    if (!layer) {
        Console_Debug("layer_tile_create() - could not find specified layer in current room\n");
        return;
    }
    auto* e = static_cast<CLayerTileElement*>(LayerElement_New(LE_TILE));
    // Set by hand so that a new tile shows without a call to layer_tile_visible.
    e->visible = true;
    e->x = (float)Arg_GetReal(args, 1);
    e->y = (float)Arg_GetReal(args, 2);
    e->sprite = Arg_GetInt32(args, 3);
    // Arguments 4 to 7 are left, top, width and height, the same order that layer_tile_region
    // takes and layer_tile_get_region returns.
    e->left = Arg_GetInt32(args, 4);
    e->top = Arg_GetInt32(args, 5);
    e->width = Arg_GetInt32(args, 6);
    e->height = Arg_GetInt32(args, 7);
    SetReal(result, NewElement(room, layer, e));
}

LAYER_BUILTIN(F_LayerTileExists) {
    SetReal(result, 0);
    CRoom* room = Room();
    // The two forms ask different things. With one argument, an element of any kind in the room
    // with that id is enough; with two, it must be on the given layer and be a tile.
    if (argc == 1) {
        if (room && Room_FindElementById(room, Arg_GetInt32(args, 0), nullptr)) SetReal(result, 1);
    } else if (argc == 2) {
        CLayerElement* e = Layer_FindElementById(Layer_FromArg(room, args, 0), Arg_GetInt32(args, 1));
        if (e && e->kind == LE_TILE) SetReal(result, 1);
    } else {
        Error_Display("layer_tile_exists() - takes one or two parameters", false);
    }
}

LAYER_BUILTIN(F_LayerTileRegion) {
    SetReal(result, -1);
    if (!CountIs(argc, 5, "layer_tile_region")) return;
    // The four values are replaced together, and an id that is not a tile changes nothing.
    if (auto* e = Layer_ElementFromArg<CLayerTileElement>(Room(), args, 0, LE_TILE)) {
        e->left = Arg_GetInt32(args, 1);
        e->top = Arg_GetInt32(args, 2);
        e->width = Arg_GetInt32(args, 3);
        e->height = Arg_GetInt32(args, 4);
    }
}

LAYER_BUILTIN(F_LayerTileGetRegion) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_tile_get_region")) return;
    // Success gives a four-entry array, but an unknown tile leaves the plain number -1, so a
    // script has to check before it indexes.
    if (auto* e = Layer_ElementFromArg<CLayerTileElement>(Room(), args, 0, LE_TILE)) {
        const double region[4] = {(double)e->left, (double)e->top, (double)e->width, (double)e->height};
        Layer_ResultArray(result, region, 4);
    }
}

// The wrong-count texts of this family name the builtin in double quotes.
bool TileCountIs(int argc, int n, const char* name) {
    if (argc == n) return true;
    char text[160];
    // For layer_tile_x the text reads "layer_tile_x"() - wrong number of arguments. snprintf would
    // cut a longer name to the buffer instead of running past it.
    snprintf(text, sizeof text, "\"%s\"() - wrong number of arguments", name);
    Error_Display(text, false);
    return false;
}

// A real cut toward zero to 64 bits, low 32 bits kept.
uint32_t BlendArg(const RValue* args, int n) { return (uint32_t)Real_ToInt64(Arg_GetReal(args, n)); }

// Matches SPRITE_FIELD except for the count check, which goes through TileCountIs for its quoted
// wording.
#define TILE_FIELD(setter, getter, field, read, fallback)                       \
    LAYER_BUILTIN(setter) {                                                     \
        SetReal(result, -1);                                                    \
        if (!TileCountIs(argc, 2, #setter)) return;                             \
        if (auto* e = Layer_ElementFromArg<CLayerTileElement>(Room(), args, 0, LE_TILE)) e->field = read; \
    }                                                                           \
    LAYER_BUILTIN(getter) {                                                     \
        SetReal(result, -1);                                                    \
        if (!TileCountIs(argc, 1, #getter)) return;                             \
        SetReal(result, fallback);                                              \
        if (auto* e = Layer_ElementFromArg<CLayerTileElement>(Room(), args, 0, LE_TILE)) \
            SetReal(result, (double)e->field);                                  \
    }
// Visibility is compared with 0 as a real, so 0.3 counts as visible. Blend goes through BlendArg
// so that values above the signed 32-bit range keep their bits: 4294967295 and -1 both store
// 0xFFFFFFFF. For an unknown tile visible reads 0, where the background getter gives 1.
TILE_FIELD(layer_tile_change, layer_tile_get_sprite, sprite, Arg_GetInt32(args, 1), -1)
TILE_FIELD(layer_tile_visible, layer_tile_get_visible, visible, Arg_GetReal(args, 1) != 0, 0)
TILE_FIELD(layer_tile_x, layer_tile_get_x, x, (float)Arg_GetReal(args, 1), 0)
TILE_FIELD(layer_tile_y, layer_tile_get_y, y, (float)Arg_GetReal(args, 1), 0)
TILE_FIELD(layer_tile_xscale, layer_tile_get_xscale, xscale, (float)Arg_GetReal(args, 1), 1)
TILE_FIELD(layer_tile_yscale, layer_tile_get_yscale, yscale, (float)Arg_GetReal(args, 1), 1)
TILE_FIELD(layer_tile_blend, layer_tile_get_blend, blend, BlendArg(args, 1), 0)
TILE_FIELD(layer_tile_alpha, layer_tile_get_alpha, alpha, (float)Arg_GetReal(args, 1), 0)

// ---- Tilemap elements ----

LAYER_BUILTIN(F_LayerTilemapCreate) {
    SetReal(result, -1);
    if (!CountIs(argc, 6, "layer_tilemap_create")) return;
    CRoom* room = Room();
    if (!room) return;
    CLayer* layer = Layer_FromArg(room, args, 0);
    if (!layer) {
        Console_Debug("layer_tilemap_create() - could not find specified layer in current room\n");
        return;
    }
    int w = Arg_GetInt32(args, 4), h = Arg_GetInt32(args, 5);
    // Negative sizes become 0 before the multiplication, where the cast to size_t would turn them
    // into huge values.
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    // A size no memory can hold gives an empty map rather than a failed allocation.
    uint32_t* cells = nullptr;
    // The allocation happens inside the condition, and only for a non-empty map. A 20 by 15 map
    // takes 300 cells of 4 bytes, 1200 bytes, all zero from calloc. On failure both sizes drop to
    // 0, which keeps the rule that non-zero sizes come with a cell buffer.
    if (w > 0 && h > 0 && (cells = (uint32_t*)calloc((size_t)w * (size_t)h, 4)) == nullptr) w = h = 0;
    auto* e = static_cast<CLayerTilemapElement*>(LayerElement_New(LE_TILEMAP));
    e->x = (float)Arg_GetReal(args, 1);
    e->y = (float)Arg_GetReal(args, 2);
    e->tileset = Arg_GetInt32(args, 3);
    e->width = w;
    e->height = h;
    // The element takes the buffer over; nothing here frees it.
    e->cells = cells;
    SetReal(result, NewElement(room, layer, e));
}

LAYER_BUILTIN(F_LayerTilemapExists) {
    SetReal(result, 0);
    if (!CountIs(argc, 2, "layer_tilemap_exists")) return;
    CLayer* layer = Layer_FromArg(Room(), args, 0);
    // Does the work of ExistsOnLayer by hand in order to log a missing layer. A tilemap id that is
    // not on the layer gives 0 without a message.
    if (!layer) {
        Console_Debug("layer_tilemap_exists() - specified tilemap not found\n");
        return;
    }
    CLayerElement* e = Layer_FindElementById(layer, Arg_GetInt32(args, 1));
    if (e && e->kind == LE_TILEMAP) SetReal(result, 1);
}

LAYER_BUILTIN(F_LayerTilemapGetId) {
    // Finds the tilemap that shares its layer's name, so one with a different name is not found
    // this way.
    IdByLayerName(result, argc, args, "layer_tilemap_get_id", LE_TILEMAP,
                  "layer_tilemap_get_id() - specified tilemap not found\n");
}
}  // namespace

// Ties each script name to its handler, with an argument count. The handlers check the count
// themselves as well, so a changed signature must be updated in both places. Handlers with the F_
// prefix are written by hand; those named like the builtin come from the field macros.
void InitLayerFunctions() {
    Function_Add("layer_get_id", F_LayerGetId, 1);
    Function_Add("layer_get_id_at_depth", F_LayerGetIdAtDepth, 1);
    Function_Add("layer_get_depth", F_LayerGetDepth, 1);
    // Registered with 2, though the handler also takes the depth alone and then makes up a name.
    Function_Add("layer_create", F_LayerCreate, 2);
    Function_Add("layer_destroy", F_LayerDestroy, 1);
    Function_Add("layer_destroy_instances", F_LayerDestroyInstances, 1);
    Function_Add("layer_add_instance", F_LayerAddInstance, 2);
    Function_Add("layer_has_instance", F_LayerHasInstance, 2);
    Function_Add("layer_set_visible", F_LayerSetVisible, 2);
    Function_Add("layer_get_visible", F_LayerGetVisible, 1);
    Function_Add("layer_exists", F_LayerExists, 1);
    Function_Add("layer_x", layer_x, 2);
    Function_Add("layer_y", layer_y, 2);
    Function_Add("layer_get_x", layer_get_x, 1);
    Function_Add("layer_get_y", layer_get_y, 1);
    Function_Add("layer_hspeed", layer_hspeed, 2);
    Function_Add("layer_vspeed", layer_vspeed, 2);
    Function_Add("layer_get_hspeed", layer_get_hspeed, 1);
    Function_Add("layer_get_vspeed", layer_get_vspeed, 1);
    Function_Add("layer_script_begin", layer_script_begin, 2);
    Function_Add("layer_script_end", layer_script_end, 2);
    Function_Add("layer_shader", layer_shader, 2);
    Function_Add("layer_get_script_begin", layer_get_script_begin, 1);
    Function_Add("layer_get_script_end", layer_get_script_end, 1);
    Function_Add("layer_get_shader", layer_get_shader, 1);
    Function_Add("layer_set_target_room", F_LayerSetTargetRoom, 1);
    Function_Add("layer_get_target_room", F_LayerGetTargetRoom, 0);
    Function_Add("layer_reset_target_room", F_LayerResetTargetRoom, 0);
    Function_Add("layer_get_all", F_LayerGetAll, 0);
    Function_Add("layer_get_all_elements", F_LayerGetAllElements, 1);
    Function_Add("layer_get_name", F_LayerGetName, 1);
    Function_Add("layer_depth", F_LayerDepth, 2);
    Function_Add("layer_get_element_layer", F_LayerGetElementLayer, 1);
    Function_Add("layer_get_element_type", F_LayerGetElementType, 1);
    Function_Add("layer_element_move", F_LayerElementMove, 2);
    Function_Add("layer_force_draw_depth", F_LayerForceDrawDepth, 2);
    Function_Add("layer_is_draw_depth_forced", F_LayerIsDrawDepthForced, 0);
    Function_Add("layer_get_forced_depth", F_LayerGetForcedDepth, 0);
    Function_Add("layer_instance_get_instance", F_LayerInstanceGetInstance, 1);
    Function_Add("instance_activate_layer", F_InstanceActivateLayer, 1);
    Function_Add("instance_deactivate_layer", F_InstanceDeactivateLayer, 1);

    Function_Add("layer_background_get_id", F_LayerBackgroundGetId, 1);
    Function_Add("layer_background_exists", F_LayerBackgroundExists, 2);
    Function_Add("layer_background_create", F_LayerBackgroundCreate, 2);
    Function_Add("layer_background_destroy", F_LayerBackgroundDestroy, 1);
    Function_Add("layer_background_visible", layer_background_visible, 2);
    // Two script names share one handler, so a wrong count through layer_background_change is
    // reported as layer_background_sprite.
    Function_Add("layer_background_change", layer_background_sprite, 2);
    Function_Add("layer_background_sprite", layer_background_sprite, 2);
    Function_Add("layer_background_htiled", layer_background_htiled, 2);
    Function_Add("layer_background_vtiled", layer_background_vtiled, 2);
    Function_Add("layer_background_stretch", layer_background_stretch, 2);
    Function_Add("layer_background_xscale", layer_background_xscale, 2);
    Function_Add("layer_background_yscale", layer_background_yscale, 2);
    Function_Add("layer_background_blend", layer_background_blend, 2);
    Function_Add("layer_background_alpha", layer_background_alpha, 2);
    Function_Add("layer_background_index", layer_background_index, 2);
    Function_Add("layer_background_speed", layer_background_speed, 2);
    Function_Add("layer_background_get_visible", layer_background_get_visible, 1);
    Function_Add("layer_background_get_sprite", layer_background_get_sprite, 1);
    Function_Add("layer_background_get_htiled", layer_background_get_htiled, 1);
    Function_Add("layer_background_get_vtiled", layer_background_get_vtiled, 1);
    Function_Add("layer_background_get_stretch", layer_background_get_stretch, 1);
    Function_Add("layer_background_get_xscale", layer_background_get_xscale, 1);
    Function_Add("layer_background_get_yscale", layer_background_get_yscale, 1);
    Function_Add("layer_background_get_blend", layer_background_get_blend, 1);
    Function_Add("layer_background_get_alpha", layer_background_get_alpha, 1);
    Function_Add("layer_background_get_index", layer_background_get_index, 1);
    Function_Add("layer_background_get_speed", layer_background_get_speed, 1);

    Function_Add("layer_sprite_get_id", F_LayerSpriteGetId, 2);
    Function_Add("layer_sprite_exists", F_LayerSpriteExists, 2);
    Function_Add("layer_sprite_create", F_LayerSpriteCreate, 4);
    Function_Add("layer_sprite_destroy", F_LayerSpriteDestroy, 1);
    Function_Add("layer_sprite_change", layer_sprite_change, 2);
    Function_Add("layer_sprite_index", layer_sprite_index, 2);
    Function_Add("layer_sprite_speed", layer_sprite_speed, 2);
    Function_Add("layer_sprite_xscale", layer_sprite_xscale, 2);
    Function_Add("layer_sprite_yscale", layer_sprite_yscale, 2);
    Function_Add("layer_sprite_angle", layer_sprite_angle, 2);
    Function_Add("layer_sprite_blend", layer_sprite_blend, 2);
    Function_Add("layer_sprite_alpha", layer_sprite_alpha, 2);
    Function_Add("layer_sprite_x", layer_sprite_x, 2);
    Function_Add("layer_sprite_y", layer_sprite_y, 2);
    Function_Add("layer_sprite_get_sprite", layer_sprite_get_sprite, 1);
    Function_Add("layer_sprite_get_index", layer_sprite_get_index, 1);
    Function_Add("layer_sprite_get_speed", layer_sprite_get_speed, 1);
    Function_Add("layer_sprite_get_xscale", layer_sprite_get_xscale, 1);
    Function_Add("layer_sprite_get_yscale", layer_sprite_get_yscale, 1);
    Function_Add("layer_sprite_get_angle", layer_sprite_get_angle, 1);
    Function_Add("layer_sprite_get_blend", layer_sprite_get_blend, 1);
    Function_Add("layer_sprite_get_alpha", layer_sprite_get_alpha, 1);
    Function_Add("layer_sprite_get_x", layer_sprite_get_x, 1);
    Function_Add("layer_sprite_get_y", layer_sprite_get_y, 1);

    // Registered with the longer of its two forms; the handler itself tells one argument from two.
    Function_Add("layer_tile_exists", F_LayerTileExists, 2);
    Function_Add("layer_tile_create", F_LayerTileCreate, 8);
    Function_Add("layer_tile_destroy", F_LayerTileDestroy, 1);
    Function_Add("layer_tile_change", layer_tile_change, 2);
    Function_Add("layer_tile_xscale", layer_tile_xscale, 2);
    Function_Add("layer_tile_yscale", layer_tile_yscale, 2);
    Function_Add("layer_tile_blend", layer_tile_blend, 2);
    Function_Add("layer_tile_alpha", layer_tile_alpha, 2);
    Function_Add("layer_tile_x", layer_tile_x, 2);
    Function_Add("layer_tile_y", layer_tile_y, 2);
    Function_Add("layer_tile_region", F_LayerTileRegion, 5);
    Function_Add("layer_tile_visible", layer_tile_visible, 2);
    Function_Add("layer_tile_get_sprite", layer_tile_get_sprite, 1);
    Function_Add("layer_tile_get_xscale", layer_tile_get_xscale, 1);
    Function_Add("layer_tile_get_yscale", layer_tile_get_yscale, 1);
    Function_Add("layer_tile_get_blend", layer_tile_get_blend, 1);
    Function_Add("layer_tile_get_alpha", layer_tile_get_alpha, 1);
    Function_Add("layer_tile_get_x", layer_tile_get_x, 1);
    Function_Add("layer_tile_get_y", layer_tile_get_y, 1);
    Function_Add("layer_tile_get_region", F_LayerTileGetRegion, 1);
    Function_Add("layer_tile_get_visible", layer_tile_get_visible, 1);

    Function_Add("layer_tilemap_get_id", F_LayerTilemapGetId, 1);
    Function_Add("layer_tilemap_exists", F_LayerTilemapExists, 2);
    Function_Add("layer_tilemap_create", F_LayerTilemapCreate, 6);
    Function_Add("layer_tilemap_destroy", F_LayerTilemapDestroy, 1);
    // The cell-level tilemap functions and the background and tile functions are registered from
    // here too, so this one call sets up the whole group.
    Layer_RegisterTilemapFunctions();
    Background_RegisterFunctions();
    Tiles_RegisterFunctions();
}
