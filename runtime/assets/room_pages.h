// The texture pages a room shows from its first frame, made ready at its start. A page of the game
// data is set up on the device by the first draw that samples it unless something readied it
// before; on a device that keeps pictures that is a decode of some ten million instructions, which
// a room's first frames should not pay.
#pragma once

struct CRoom;

// Sets up every page not ready yet that holds a picture the started room shows: its visible
// layers' backgrounds, sprites, tile sets and tiles (the legacy backgrounds and tiles in older
// games), and the sprites of its visible instances, every frame of each. Run once the room's
// instances are made and its creation and room-start events ran, before its first frame.
void Room_ReadyPages(CRoom* room);
