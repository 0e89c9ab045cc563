// The whole music file as the Windows back-end plays it: decoded by the system's MP3 codec,
// trimmed of the encoder's delay and padding, in 16-bit stereo at 44.1 kHz. Byte n of the result
// is byte n of what the Linux back-end decodes from the same file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// False, with a short reason, when the bytes hold no MP3 frames or the codec fails.
bool decodeMusic(const uint8_t* file, size_t size, std::vector<int16_t>* stereo,
                 const char** reason);
