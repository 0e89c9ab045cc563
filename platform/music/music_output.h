// The sound output of the music back-end: an SDL2 audio device with a small buffer, or SDL's
// dummy driver, which consumes sound silently at the real rate, where there is no device.
#pragma once

#include <cstdint>

// Opens the output, paused and silent. Returns false when not even the dummy driver opens.
// Opening twice keeps the first device.
bool openMusicOutput();

// Lets the output run: silence until something plays.
void startMusicOutput();

// Plays interleaved 16-bit stereo samples once from their start, in place of whatever played.
// The samples must outlive the output.
void playOnMusicOutput(const int16_t* samples, uint64_t frameCount);

// Frames of what plays that have been heard so far: handed to the device minus what the device
// still holds. 0 until playback starts, never backwards, at most frameCount; lock-free, so the
// tick may ask while the device runs.
uint64_t musicOutputFramesHeard();

// The name of the SDL audio driver in use, or null while the output is closed.
const char* musicOutputDriver();
