// What the sprite sources share among themselves.
#pragma once

class CSprite;

// Gives back the last slot (a failed load of a slot just appended).
void Sprite_RemoveLast();
// Puts the sprite into the slot (freeing a different one there), keeping or making its name, and
// enters the name in the name map again.
void Sprite_Fill(int slot, CSprite* sprite);
