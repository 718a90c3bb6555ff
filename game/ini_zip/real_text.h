// The text of a real with up to 16 decimals, as the INI and ZIP libraries write numbers.
#pragma once
#include "game_code.h"

namespace ini {

// The fixed-point text with 16 decimals, less the zeros (and then the point) that end it.
inline tsl::Value RealText16(const tsl::Value& value) {
    using tsl::Value;
    Value text = b::string_format(value, 0, 16);
    Value length = b::string_byte_length(text);
    Value i = length;
    while (i > 0) {
        Value c = b::string_byte_at(text, i);
        if (c == 48) {
            --i;
            continue;
        }
        if (c == 46) --i;
        break;
    }
    if (i < length) text = b::string_copy(text, 1, i);
    return text;
}

}  // namespace ini
