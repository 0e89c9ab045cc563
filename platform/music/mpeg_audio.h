// Decoding a whole MPEG audio file (MP3) into the show's sample format: interleaved 16-bit
// stereo at 44.1 kHz, resampled and widened from mono when the file differs, with the encoder's
// delay and padding trimmed as its encoder tag records them, so that sample 0 is the first
// sample of the music as composed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int musicSampleRate = 44100;
constexpr int musicChannels = 2;
constexpr int musicBytesPerFrame = musicChannels * 2;

// Decodes the bytes of an MPEG audio file. On failure returns false, leaves `samples` empty and
// says why in `reason` (a short phrase without the file name).
bool decodeMpegAudio(const uint8_t* data, size_t size, std::vector<int16_t>& samples,
                     std::string& reason);

// Reads and decodes the file at `path`, as above.
bool decodeMpegAudioFile(const char* path, std::vector<int16_t>& samples, std::string& reason);
