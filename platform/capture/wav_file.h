// The decoded music as a WAV file, the form in which the encoder takes the sound track.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes interleaved 16-bit samples as a RIFF WAVE file. False, with the reason in `error`.
bool writeWavFile(const std::string& path, const std::vector<int16_t>& samples, int sampleRate,
                  int channels, std::string& error);
