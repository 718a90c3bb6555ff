// The legacy engine's background music: one MP3 stream at a time, opened on the game thread and
// decoded by a worker thread onto a mixer source of its own, two 16 KB blocks in flight as the Ogg
// player keeps them. The source's gain is the music volume alone.
#pragma once
#include <cstdint>

class Mp3Stream;

// Opens the file (a relative name is the game folder's) and starts it playing, in place of any
// music the player still has; false after printing "error opening mp3 file %s - %s" when it
// does not open, or "error playing file for %s - %s" when the player cannot start.
bool LegacyMusic_Play(const char* path, bool loop);
// The same with a stream already open (the player owns it from here; it is closed on failure).
bool LegacyMusic_PlayStream(Mp3Stream* stream, const char* name, bool loop);
// The gain of the music source: the volume as whole thousandths, limited to 0 ... 1.
void LegacyMusic_SetVolume(float volume);
// Whether the last music started is still playing. A decoder fault the worker met since the last
// look is printed here as "error getting mp3 status - %s", once.
bool LegacyMusic_Playing();
// The music stops at once and its stream is closed.
void LegacyMusic_Stop();
// The per-frame look at the worker: a decoder fault not yet printed is printed as above.
void LegacyMusic_Tick();
// Ends the worker and frees the source (before the mixer context goes).
void LegacyMusic_Quit();

// Tests run the worker's passes by hand: with this set before the first play, no thread is made,
// and LegacyMusic_RunPass runs one pass.
void LegacyMusic_SetThreadless(bool threadless);
void LegacyMusic_RunPass();
// The mixer source the music plays on (0 before the first play).
uint32_t LegacyMusic_Source();
