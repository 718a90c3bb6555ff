// JSON text to and from maps and lists (json_encode, json_decode, secure map files), over json-c.
// Maps become objects and lists arrays, nested to JSON_NESTING_MAX levels; every map and list
// table access here holds DsMutex.
#pragma once
#include <cstdint>

struct json_object;
struct RValue;
class CDS_Map;
class CDS_List;

// The deepest nesting of objects and arrays read or written. A text nested deeper is refused by
// the reader; when writing, a map, list or array below this depth is written as null, so a map
// that holds itself ends instead of recursing without end.
constexpr int JSON_NESTING_MAX = 128;

// New json-c values (the caller releases them with json_object_put); null stands for JSON null.
json_object* Json_EncodeMap(const CDS_Map* map);
json_object* Json_EncodeList(const CDS_List* list);
// One flat array of every element, row after row.
json_object* Json_EncodeArray(const RValue* array);
json_object* Json_EncodeValue(const RValue* value);
// A new block (MemoryManager_Free) with the JSON text of the map of that index; null when the
// index names no map.
char* Json_EncodeMapText(int32_t map);

// Parses the text. With map < 0 the object becomes a
// new map whose index is the result; otherwise its members are added to that map and the result
// is -1. -1 when the text is not a JSON object.
int32_t Json_DecodeText(const char* text, int32_t map);
int32_t Json_DecodeObjectToMap(json_object* object);
int32_t Json_DecodeArrayToList(json_object* array);
// Scalars as the scripts see them; an object or array becomes a new map or list whose index
// carries its nesting mark. out holds nothing on entry.
void Json_DecodeValue(json_object* value, RValue* out);

// Supplied by the script object model: a struct as a json-c object of its enumerable properties.
json_object* JS_ObjectToJson(const RValue* object);
