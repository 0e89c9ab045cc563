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

// The most of a file's sound that decoding keeps; the rest is not decoded. The show hears only
// its first 26.4 s, and a recording is as long as the show, so a longer file (a whole song
// swapped in) plays as it always did, while ten hours of it cannot take the machine's memory:
// three minutes of the show's format are 32 MB. Converting from another rate holds the file's
// own samples beside these for a moment, at most 48/44.1 as many.
constexpr size_t maxKeptMusicFrames = size_t{3} * 60 * musicSampleRate;

// Files larger than this are refused before anything is read from them.
constexpr uint64_t maxMusicFileBytes = uint64_t{1} << 30;

// Decodes the bytes of an MPEG audio file. On failure returns false, leaves `samples` empty and
// says why in `reason` (a short phrase without the file name).
bool decodeMpegAudio(const uint8_t* data, size_t size, std::vector<int16_t>& samples,
                     std::string& reason);

// Decodes the file at `path`, as above, reading only as much of it as is decoded. Anything but a
// regular file of at most maxMusicFileBytes is refused before it is read (a FIFO without
// waiting for a writer).
bool decodeMpegAudioFile(const char* path, std::vector<int16_t>& samples, std::string& reason);
