// The builtins of sprites, fonts and text that draw or read pictures: the sprite drawing builtins,
// sprite_get_uvs and sprite_get_texture, font_get_uvs and font_get_texture, the text drawing and
// measuring builtins and the skeleton builtins, registered in their fixed order.
#pragma once

void InitSpriteDrawFunctions();
