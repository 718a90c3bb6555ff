// The JSON object of the object model: JSON.parse makes plain objects and Arrays from a json-c
// tree, JSON.stringify and json_encode write a script object's enumerable own properties.
#include <json-c/json.h>

#include <cstdio>
#include <cstring>

#include "data/json.h"
#include "objectmodel/gc.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "script/qx_object.h"

namespace {

void JsonToValue(json_object* value, RValue* out);

void JsonObjectToValue(json_object* value, RValue* out) {
    QxObjectBase* obj = JS_NewObject();
    RValue_Free(out);
    JS_SetObject(out, obj);
    json_object_object_foreach(value, key, member) {
        RValue converted = RValue_Undefined();
        JsonToValue(member, &converted);
        JS_AddMember(obj, key, &converted, 7);
        RValue_Free(&converted);
    }
}

void JsonArrayToValue(json_object* value, RValue* out) {
    size_t n = json_object_array_length(value);
    QxObjectBase* array = JS_NewArray(out, (int32_t)n);
    QxObjectBase* store = JS_ArrayStore(array);
    for (size_t i = 0; i < n; ++i) {
        RValue converted = RValue_Undefined();
        JsonToValue(json_object_array_get_idx(value, i), &converted);
        JS_ArrayStore_Set(store, (uint32_t)i, &converted);
        RValue_Free(&converted);
    }
}

// The reader refuses deeper nesting, so this recursion is bounded.
void JsonToValue(json_object* value, RValue* out) {
    json_type type = value ? json_object_get_type(value) : json_type_null;
    switch (type) {
    case json_type_object: JsonObjectToValue(value, out); return;
    case json_type_array: JsonArrayToValue(value, out); return;
    default: {
        RValue scalar = RValue_Undefined();
        Json_DecodeValue(value, &scalar);
        RValue_Free(out);
        *out = scalar;
    }
    }
}

// 0 parsed (out the value), 1 text left after the value (offset where it starts), 2 no value.
int ParseText(const char* t, RValue* out, size_t* offset) {
    int length = (int)strlen(t);
    json_tokener* tok = json_tokener_new_ex(JSON_NESTING_MAX + 1);
    json_object* parsed = json_tokener_parse_ex(tok, t, length);
    enum json_tokener_error error = json_tokener_get_error(tok);
    // A text that ends inside a value is an error too: the tokenizer would wait for more.
    if (error == json_tokener_continue) {
        parsed = json_tokener_parse_ex(tok, "", 1);
        error = json_tokener_get_error(tok);
    }
    *offset = tok->char_offset;
    json_tokener_free(tok);
    if (error == json_tokener_success && *offset < (size_t)length) {
        json_object_put(parsed);
        return 1;
    }
    if (error != json_tokener_success) {
        json_object_put(parsed);
        return 2;
    }
    JsonToValue(parsed, out);
    json_object_put(parsed);
    return 0;
}

void JSON_Parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue text = RValue_Undefined(), undefined = RValue_Undefined();
    int status = JS_ToString(&text, argc > 0 ? &args[0] : &undefined);
    if (status != 0) {
        RValue_Free(&text);
        if (status == 1) JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
        return;
    }
    size_t offset = 0;
    int parsed = ParseText(JS_Text(&text), &result, &offset);
    RValue_Free(&text);
    if (parsed == 1) {
        char message[128];
        snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input", (int)offset);
        JS_ThrowSyntaxError(message);
    } else if (parsed == 2) {
        JS_ThrowSyntaxError("JSON.parse - error parsing input data");
    }
}

void JSON_Stringify(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue undefined = RValue_Undefined();
    json_object* json = Json_EncodeValue(argc > 0 ? &args[0] : &undefined);
    const char* text = json ? json_object_to_json_string(json) : "null";
    RValue_Free(&result);
    RValue_InitString(&result, text);
    json_object_put(json);
}

}  // namespace

bool JS_ParseJSON(const char* text, RValue* out) {
    RValue_Free(out);
    *out = RValue_Undefined();
    size_t offset;
    return ParseText(text ? text : "", out, &offset) == 0;
}

json_object* JS_ObjectToJson(const RValue* object) {
    if (object->Kind() != VALUE_OBJECT || !object->obj) return nullptr;
    // An Array's elements are not enumerable properties, so walking those would write every
    // Array as an empty object: it is written as the JSON array of its elements instead.
    QxObjectBase* o = object->obj;
    if (o->className && !strcmp(o->className, "Array")) {
        json_object* array = json_object_new_array();
        QxObjectBase* store = JS_ArrayStore(o);
        for (int32_t i = 0; store && store->slots && i < store->slotCount; ++i)
            json_object_array_add(array, Json_EncodeValue(&store->slots[i]));
        return array;
    }
    json_object* json = json_object_new_object();
    PropertyIterator it(object->obj);
    RValue name = RValue_Undefined();
    while (it.Next(&name)) {
        RValue value;
        JS_GetProperty(object->obj, &value, JS_Text(&name));
        json_object_object_add(json, JS_Text(&name), Json_EncodeValue(&value));
    }
    RValue_Free(&name);
    return json;
}

void JS_JSON_Init() {
    QxObjectBase* json = JS_NewObject();
    json->className = "JSON";
    JS_AddMethod(json, "parse", JSON_Parse, 0);
    JS_AddMethod(json, "stringify", JSON_Stringify, 0);
    RValue v;
    JS_SetObject(&v, json);
    JS_AddGlobal("JSON", &v, 0);
}
