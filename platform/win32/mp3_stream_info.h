// What the Windows music back-end must know about an MP3 file before the system's codec decodes
// it: where the audio frames start, their format, and the encoder's delay and padding from the
// encoder tag, so the decoded samples can be trimmed to the same byte positions the Linux
// back-end reports. Plain byte parsing, no system calls: it builds and is tested on Linux too.
#pragma once

#include <cstddef>
#include <cstdint>

struct Mp3StreamInfo {
    size_t audioOffset;        // first audio frame, after any ID3v2 tag and the encoder-tag frame
    size_t audioEnd;           // end of the last whole frame (an ID3v1 tag or junk is left out)
    uint32_t audioFrames;      // frames from audioOffset to audioEnd
    uint32_t sampleRate;       // Hz
    uint32_t channels;         // 1 or 2
    uint32_t samplesPerFrame;  // 1152 (MPEG-1) or 576 (MPEG-2 and 2.5)
    uint32_t firstFrameBytes;  // length of the first audio frame
    uint32_t bitrateKbps;      // of the first audio frame
    bool hasEncoderDelays;     // the encoder tag carries the delay and padding below
    uint32_t encoderDelay;     // samples the encoder put before the music
    uint32_t encoderPadding;   // samples it put after the music
};

// Scans the file. False when no run of valid Layer III frames is found.
bool readMp3StreamInfo(const uint8_t* data, size_t size, Mp3StreamInfo* info);

// The part of the decoded frames (audioFrames decoded from audioOffset, decodedFrames sample
// frames in all) that is the music, in sample frames.
struct PcmTrim {
    uint64_t skipFrames;
    uint64_t keepFrames;
};
PcmTrim gaplessTrim(const Mp3StreamInfo& info, uint64_t decodedFrames);
