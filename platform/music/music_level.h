// The level word that the music library reports: the peak of each channel over the 20 ms of
// sound just before a position.
#pragma once

#include <cstddef>
#include <cstdint>

// The peak amplitude of a channel is divided by this to give its level: 0..128, which keeps the
// scenes' level alphas at half opacity or less and the meter bars inside the view.
constexpr uint32_t levelScaleDivisor = 256;

// 20 ms of sound at 44.1 kHz: the window the peak is taken over.
constexpr uint64_t levelWindowFrames = 882;

// The peak levels of interleaved 16-bit stereo `samples` (frameCount frames) over the window
// ending at the byte position `positionBytes`: left in the low word, right in the high word.
// Frames outside the sound count as silence.
uint32_t peakLevelWord(const int16_t* samples, uint64_t frameCount, uint64_t positionBytes);
