// Streams of the music back-end made from samples already in memory, for tests that need sound
// of a known shape behind the library's interface; and what the viewer's control of the music
// needs to know of the stream that plays.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bass.h"

// Makes a stream of interleaved 16-bit stereo samples at 44.1 kHz, as BASS_StreamCreateFile
// makes one from a file. 0 when no more streams can be made.
HSTREAM createMusicStream(std::vector<int16_t> samples);

// For the viewer's control of the music (music_control.cpp), which a test may replace with its
// own: BASS_Init opens the sound output under show time too, and the stream playing on the
// output, with show time at its BASS_StreamPlay (false while none plays there).
void playMusicOutputUnderShowTime();
bool musicOnOutput(int64_t* playStartShowNanoseconds);
