// Streams of the music back-end made from samples already in memory, for tests that need sound
// of a known shape behind the library's interface.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bass.h"

// Makes a stream of interleaved 16-bit stereo samples at 44.1 kHz, as BASS_StreamCreateFile
// makes one from a file. 0 when no more streams can be made.
HSTREAM createMusicStream(std::vector<int16_t> samples);
