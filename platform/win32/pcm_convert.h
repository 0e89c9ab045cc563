// The music back-end plays and counts positions in 16-bit stereo at 44.1 kHz whatever the file
// holds, as the Linux back-end does, so that the schedule's byte positions mean the same time.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t PLAYBACK_RATE = 44100;

// frames frames of channels (1 or 2) interleaved 16-bit samples at rate Hz, as 16-bit stereo at
// 44.1 kHz: mono is doubled, another rate is resampled linearly. Empty for a channel count
// other than 1 or 2, or a rate of 0.
std::vector<int16_t> toPlaybackFormat(const int16_t* samples, uint64_t frames, uint32_t channels,
                                      uint32_t rate);
