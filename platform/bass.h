// The music library's interface as the show calls it. The functions are ours on every target:
// platform/music/ decodes "muzak.mp3" and plays it (libmpg123 and SDL2 audio on Linux, the ACM
// codec and waveOut on Windows), or, under show time, reports the position that show time gives.
#pragma once

#include <cstdint>

#include "platform/win32.h"

typedef uint64_t QWORD;
typedef DWORD HSTREAM;

// What an invalid handle answers to both queries, as the original library documents it.
constexpr DWORD BASS_ERROR_VALUE = 0xFFFFFFFFu;
constexpr QWORD BASS_POSITION_ERROR = 0xFFFFFFFFFFFFFFFFull;

// Opens the output. The show passes device 1, 44100 Hz, flags 0, no window and no device id.
BOOL BASS_Init(int device, DWORD frequency, DWORD flags, HWND window, const void* deviceId);

// Decodes the whole file (a plain relative name: the working directory) to 16-bit stereo at
// 44.1 kHz. Returns 0 when the file is missing or cannot be decoded, after one line on stderr.
HSTREAM BASS_StreamCreateFile(BOOL fromMemory, const void* file, DWORD offset, DWORD length,
                              DWORD flags);

// Starts the output device.
BOOL BASS_Start();

// Starts playing the stream once from its start.
BOOL BASS_StreamPlay(HSTREAM stream, BOOL flush, DWORD flags);

// The byte position of the decoded data being heard now: 0 before playback, never backwards.
// Safe to call from the tick thread. BASS_POSITION_ERROR for an invalid handle.
QWORD BASS_ChannelGetPosition(DWORD channel);

// The peak level of each channel over the 882 frames (20 ms) just before the position:
// left in the low word, right in the high word, each 0..128. BASS_ERROR_VALUE for an invalid
// handle.
DWORD BASS_ChannelGetLevel(DWORD channel);
