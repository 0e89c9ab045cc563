// Decoding MP3 frames with the system's own codec, reached through the Audio Compression
// Manager (msacm32), as the music library did on Windows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/mp3_stream_info.h"

// Decodes the frames described by info (data is the whole file) to 16-bit PCM of the file's
// own rate and channels, interleaved. False, with a short reason, when no codec takes the
// format or the conversion fails.
bool decodeMp3WithAcm(const uint8_t* data, const Mp3StreamInfo& info, std::vector<int16_t>* pcm,
                      const char** reason);
