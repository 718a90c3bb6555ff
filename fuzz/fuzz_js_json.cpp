// JSON.parse of outside text: the text becomes the object model's plain objects and Arrays, which
// are written back as JSON and then left to the collector.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <json-c/json.h>

#include "core/game_data.h"
#include "data/json.h"
#include "objectmodel/gc.h"
#include "objectmodel/object_model.h"
#include "script/value.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_NewObjectModel = true;
    JS_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    RValue value = RValue_Undefined();
    if (JS_ParseJSON(text.c_str(), &value)) {
        json_object* written = Json_EncodeValue(&value);
        json_object_to_json_string(written);
        json_object_put(written);
    }
    RValue_Free(&value);
    static int32_t frame = 0;
    GC_Collect(3, frame++, true);
    return 0;
}
