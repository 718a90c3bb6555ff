// What the two sizes of goo blob share: their state at creation, their look, the weld a sticking
// contact makes, the record of the cars a blob rides, the contacts that clear it, knock it loose
// or burst it, and the checks of its end step. Each runs on the blob as self (and the touched
// instance as other, for the contacts).
#pragma once

#include "game_code.h"

namespace largetraps {

// The sizes differ in a few rules only; each helper takes the size it runs for.
enum class GooSize { kSmall, kLarge };

void Goo_Create(GooSize size);
void Goo_Draw();

// The weld step of a sticking contact: nothing when other is already welded or both slots are
// taken; else the next slot takes other, welded at the contact's first point. True when it welded.
bool Goo_Weld();
// The slot and weld of a contact whose own tests have passed (steps 3 to 6 of the weld step).
void Goo_WeldNewSlot();
// The small blob's stick sound, heard in full within `radius` pixels and falling off over `falloff`.
void Goo_StickSound(double radius, double falloff);
// Records `car` among the cars the blob rides, once.
void Goo_Ride(const tsl::Value& car);

// The contacts through which a blob rides a car, clears, or is knocked loose, both sizes.
void Goo_TouchCar(GooSize size);
void Goo_TouchCarPart(GooSize size);
void Goo_TouchBlob(GooSize size, bool otherLarge);
void Goo_Clear();
void Goo_KnockOff();

// The end step's shared check: slots whose partner has gone are freed.
void Goo_ForgetVanished();
// Whether a no-building zone the blob sits in lets it stay: the tank game's own shots do.
bool Goo_InZone(bool* kept);

// The burst of a destroyed blob: the chance of a liquid object, the droplets (or flakes), the
// splat, and the emitter handed to the sound controller.
void Goo_Burst(GooSize size);

}  // namespace largetraps
