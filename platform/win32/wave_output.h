// The sound output of the Windows music back-end: the system's waveOut device, or, where there
// is none, a silent clock that consumes sound at the real rate so the show still runs on time.
#pragma once

#include <cstdint>

// Opens the default output for 16-bit stereo at 44.1 kHz; without a device (or when asked for
// none) the silent clock takes its place. Returns whether a real device is open.
bool openWaveOutput(bool wantDevice);

// Starts playing bytes of 16-bit stereo once from its start. The bytes must live until the
// process ends.
void playWaveOutput(const int16_t* samples, uint64_t bytes);

// Bytes of the played sound that are being heard now: 0 before playWaveOutput, at most the
// length played. Safe to call from another thread than the one that plays.
uint64_t waveOutputPosition();

// For a viewer, on the thread that plays, once playing: the device plays the sound from byte
// `offset` on (paused or playing as it was), or holds it. waveOutputPosition then counts from the
// move; a viewer keeps its own clock (sound_clock.h), since the silent clock follows neither.
void moveWaveOutputTo(uint64_t offset);
void pauseWaveOutput(bool paused);
// Silences the device (its volume), or sounds it again; the position moves on either way.
void muteWaveOutput(bool muted);
