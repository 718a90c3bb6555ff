// Images that arrive from the web: the download into a sprite or background slot that exists
// already, decoded when it completes (the image-loaded event, subtype 60, follows either way).
#pragma once

void Sprite_StartWebLoad(int index, const char* url, int frames, bool precise, bool removeBackground, bool smooth,
                         bool preload, int originX, int originY);
void Background_StartWebLoad(int index, const char* url, bool removeBackground, bool smooth, bool preload);
