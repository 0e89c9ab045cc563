// The sound output of the music back-end: an SDL2 audio device with a small buffer, or SDL's
// dummy driver, which consumes sound silently at the real rate, where there is no device.
#pragma once

#include <cstdint>

// Opens the output, paused and silent, with ALSA's own error printing quiet while SDL looks for a
// device; says once on standard error when there is none and the dummy driver stands in. Returns
// false when not even the dummy driver opens. Opening twice keeps the first device.
bool openMusicOutput();

// How far behind the frames handed to the output the sound being heard is, for SDL's driver of
// that name with a device buffer of bufferFrames: the buffer still queued ahead for a sound card
// or server, nothing for the disk and dummy drivers.
uint64_t musicOutputLatencyFrames(const char* driver, uint64_t bufferFrames);

// Lets the output run: silence until something plays.
void startMusicOutput();

// Plays interleaved 16-bit stereo samples once from their start, in place of whatever played.
// The samples must outlive the output.
void playOnMusicOutput(const int16_t* samples, uint64_t frameCount);

// Hands over what plays from `frame` on (at most its end) and counts it heard up to there, paused
// or running as the output was: the position and the dummy driver's clock follow.
void moveMusicOutputTo(uint64_t frame);

// Pauses or resumes a started output. While paused what has been heard stays where it was, and
// the sound resumes from that frame.
void pauseMusicOutput(bool paused);

// Hands silence in place of the music while muted: the position moves on as it would.
void muteMusicOutput(bool muted);

// Frames of what plays that have been heard so far: handed to the device minus what the device
// still holds, less the output's latency. 0 until playback starts, never backwards but for a move,
// at most frameCount; lock-free, so the tick may ask while the device runs.
uint64_t musicOutputFramesHeard();

// The name of the SDL audio driver in use, or null while the output is closed.
const char* musicOutputDriver();
