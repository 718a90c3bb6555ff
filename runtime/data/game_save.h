// The game save: the whole running game (game values, globals, cameras, the running rooms with
// their instances, virtual keys) written into a buffer or a file, and a load that is queued and
// restored at the start of the next frame. A save is outside input: it is read whole into rooms,
// instances and values of its own before the game's are replaced, so a short or inconsistent save
// is refused with one line and the game runs on as it was.
#pragma once
#include <cstdint>

class IBuffer;

// Writes the save at the buffer's position; false when the buffer does not exist.
bool GameSave_Buffer(int32_t bufferIndex);
void GameSave_Write(IBuffer* buffer);
// The save as a file in the save area (written whole through a temporary file); false when the
// file could not be written.
bool GameSave_File(const char* name);
// Queues the buffer for the next frame's load; false (with its warning) when a file load already
// waits or the buffer does not exist.
bool GameLoad_QueueBuffer(int32_t bufferIndex);
// Reads the file (the save area first, then the game's own files) into a new buffer, queues it and
// asks for the load (room code -300); false with its warning otherwise.
bool GameLoad_File(const char* name);
// Restores the queued save, if any (called by the frame before input and the update stages).
void GameLoad_ProcessQueued();
// Drops a queued load (the game that asked for it ends).
void GameLoad_Reset();
