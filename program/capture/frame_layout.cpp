/*
 * Works out which frames a recording holds, when each falls in show time, how much sound matches
 * them and how a picture sits in the output frame. Frame times and the recorded range both build
 * on the same rounded frame period, so they agree with each other. No state is kept between calls.
 */
#include "program/capture/frame_layout.h"

#include <algorithm>
#include <cstring>

#include "common/shared_state.h"
#include "common/show_facts.h"
#include "platform/music/music_frames.h"

namespace {

constexpr int64_t nanosecondsPerSecond = 1000000000;

// The show's first tick runs 20 ms of show time after start-up, where playback also starts.
constexpr int64_t firstTickNanoseconds = tickPeriodNanoseconds;

}  // namespace

void placePicture(const uint8_t* rgba, int width, int height, int outputWidth, int outputHeight,
                  std::vector<uint8_t>& output) {
    const size_t outputRowBytes = static_cast<size_t>(outputWidth) * 4;
    output.resize(outputRowBytes * static_cast<size_t>(outputHeight));
    const int copyWidth = std::min(width, outputWidth);
    const int copyHeight = std::min(height, outputHeight);
    // The buffer may still hold an earlier frame, so the padding is repainted opaque black
    // whenever the picture leaves some uncovered.
    if (copyWidth != outputWidth || copyHeight != outputHeight) {
        for (size_t i = 0; i < output.size(); i += 4) {
            output[i] = 0;
            output[i + 1] = 0;
            output[i + 2] = 0;
            output[i + 3] = 255;
        }
    }
    // An odd leftover pixel goes to the right or bottom: 5 spare columns give 2 left, 3 right.
    const int left = (outputWidth - copyWidth) / 2;
    const int top = (outputHeight - copyHeight) / 2;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < copyHeight; ++row) {
        // Row 0 of the output's picture area is the picture's top, the last row it was given.
        const uint8_t* source = rgba + static_cast<size_t>(height - 1 - row) * rowBytes;
        uint8_t* target = output.data() + static_cast<size_t>(top + row) * outputRowBytes +
                          static_cast<size_t>(left) * 4;
        std::memcpy(target, source, static_cast<size_t>(copyWidth) * 4);
    }
}

int64_t framePeriodNanoseconds(int framesPerSecond) {
    // Rounds to the nearest nanosecond: 60 frames per second gives 16666667.
    return (nanosecondsPerSecond + framesPerSecond / 2) / framesPerSecond;
}

int64_t lastShownTick() {
    // Tick n hears the music at n ticks' worth of bytes; the first past showEndPosition ends it.
    const uint64_t bytesPerTick = musicFramesIn(tickPeriodNanoseconds) * musicBytesPerFrame;
    // A tick landing exactly on showEndPosition still counts as shown.
    return static_cast<int64_t>(showEndPosition / bytesPerTick);
}

int64_t showEndNanoseconds() {
    // Exclusive end: the time of the first tick that is not shown.
    return (lastShownTick() + 1) * tickPeriodNanoseconds;
}

int64_t frameShowTime(uint64_t frame, int framesPerSecond) {
    return static_cast<int64_t>(frame) * framePeriodNanoseconds(framesPerSecond);
}

RecordedFrames recordedFrames(int64_t fromNanoseconds, int64_t toNanoseconds, int framesPerSecond) {
    const int64_t period = framePeriodNanoseconds(framesPerSecond);
    const int64_t start = std::max(firstTickNanoseconds, fromNanoseconds);
    const int64_t end =
        toNanoseconds > 0 ? std::min(toNanoseconds, showEndNanoseconds()) : showEndNanoseconds();
    RecordedFrames frames;
    // Both ends round up, making the range half-open: with a 20 ms period, 0 to 100 ms gives first
    // 1, pastLast 5 and count 4.
    frames.first = static_cast<uint64_t>((start + period - 1) / period);
    const int64_t pastLast = (end + period - 1) / period;
    // An empty or reversed span gives 0 instead of wrapping around unsigned.
    frames.count = pastLast > int64_t(frames.first) ? uint64_t(pastLast) - frames.first : 0;
    return frames;
}

uint64_t soundFramesOf(uint64_t count, int framesPerSecond) {
    const uint64_t rate = static_cast<uint64_t>(framesPerSecond);
    // Rounded once over the whole count, so per-frame errors cannot add up.
    return (count * musicSampleRate + rate / 2) / rate;
}
