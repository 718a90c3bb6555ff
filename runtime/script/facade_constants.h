// The builtin constants for game code, folded in at compile time: k::c_white, k::vk_left, ...
#pragma once

namespace tsl::k {
#define CONSTANT(name, value) inline constexpr double name = value;
#define CONSTANT_V2(name, value) inline constexpr double name = value;
#define CONSTANT_NOT_V2(name, value) inline constexpr double name = value;
#define CONSTANT_NO_EXTERNAL(name, value) inline constexpr double name = value;
#define CONSTANT_TARGET(name, value)
#define CONSTANT_AGAIN(name, value)
#include "script/builtin_constants.def"
#undef CONSTANT
#undef CONSTANT_V2
#undef CONSTANT_NOT_V2
#undef CONSTANT_NO_EXTERNAL
#undef CONSTANT_TARGET
#undef CONSTANT_AGAIN
}  // namespace tsl::k
