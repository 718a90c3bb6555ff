// Small scripts the game code shares: wrapping into a range, angle arcs, checked lists and arrays,
// array search and append, restarting a sound, choosing an argument, and the party set-up rooms.
#include "game_code.h"

using namespace tsl;

// The value wrapped into the range from min (included) to max (excluded).
TSL_SCRIPT(cycle) {
    Value value = args[0], min = args[1], max = args[2];
    Value range = max - min;
    Value r = (value - min) % range;
    if (r < 0) r += range;
    return r + min;
}

// Whether the angle lies in the arc from `from` (included) to `to` (excluded), in degrees.
TSL_SCRIPT(angle_in_range) {
    Value angle = args[0], from = args[1], to = args[2];
    Value half = (to - from) / 2;
    Value middle = from + half;
    Value d = b::angle_difference(angle, middle);
    return Value(!(d < -half) && d < half);
}

// Clears the checked list and fills it with the array's elements.
TSL_SCRIPT(qs_list_copy_array) {
    Value list = args[0], array = args[1];
    s::qs_list_clear(list);
    for (int32_t i = 0; i < array.Length(); ++i) s::qs_list_add(list, array.Peek(i));
    return 0;
}

// A new array of the checked list's entries, marked children as their handles.
TSL_SCRIPT(qs_list_to_array) {
    Value list = args[0];
    Value n = s::qs_list_size(list);
    Value result = b::array_create(n);
    for (Value i = 0; i < n; ++i) result[i] = s::qs_list_find_value(list, i);
    return result;
}

// The index of the first element equal to the value, or -1.
TSL_SCRIPT(array_find_index) {
    Value array = args[0], value = args[1];
    int32_t n = array.Length();
    for (int32_t i = 0; i < n; ++i)
        if (Value(array.Peek(i)) == value) return i;
    return -1;
}

// Appends the values to the array itself, seen by every holder of it.
TSL_SCRIPT(array_add) {
    int32_t n = args.Count() - 1;
    if (n <= 0) return 0;
    Value array = args[0];
    int32_t length = array.Length();
    for (int32_t i = 0; i < n; ++i) b::array_set(array, length + i, args.Peek(i + 1));
    return 0;
}

// Stops the sound instance still playing (a negative one is none) and plays the sound anew.
TSL_SCRIPT(audio_replay_sound) {
    Value playing = args[0];
    if (playing >= 0 && b::audio_is_playing(playing)) b::audio_stop_sound(playing);
    return b::audio_play_sound(args[1], args[2], args[3]);
}

// The choice at the index (0 for the first); an index past the choices is the argument-range error.
TSL_SCRIPT(slct) {
    Value k = args[0] + 1;
    return args[k.Int()];
}

// Whether the current room is a party set-up room or room 41.
TSL_SCRIPT(check_partyroom) {
    Value rooms = global[g::partysetup_room];
    Value room = global[g::room];
    bool result = false;
    for (int32_t i = 0; i < rooms.Length(); ++i)
        if (room == Value(rooms.Peek(i))) result = true;
    if (room == 41) result = true;
    return Value(result);
}
