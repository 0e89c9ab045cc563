// Part of the music back-end (platform/bass.h): BASS_ChannelGetLevel's arithmetic.
#include "platform/music/music_level.h"

#include "platform/music/mpeg_audio.h"

// Finds each channel's largest magnitude in the frames just before the position, scales both down
// and packs them into one word, keeping no state between calls.
uint32_t peakLevelWord(const int16_t* samples, uint64_t frameCount, uint64_t positionBytes) {
    const uint64_t positionFrame = positionBytes / musicBytesPerFrame;
    // Unsigned subtraction would wrap near the start: frame 1000 begins at 118, but frame 100
    // begins at 0.
    const uint64_t beginFrame =
        positionFrame > levelWindowFrames ? positionFrame - levelWindowFrames : 0;
    // A position a full window or more past the end leaves the loop nothing to visit, giving 0.
    const uint64_t endFrame = positionFrame < frameCount ? positionFrame : frameCount;
    // Magnitudes in 32 bits, so that -32768 counts as 32768 and full scale reaches 128.
    uint32_t peakLeft = 0;
    uint32_t peakRight = 0;
    for (uint64_t frame = beginFrame; frame < endFrame; ++frame) {
        const int32_t left = samples[frame * musicChannels];
        const int32_t right = samples[frame * musicChannels + 1];
        const uint32_t magnitudeLeft = static_cast<uint32_t>(left < 0 ? -left : left);
        const uint32_t magnitudeRight = static_cast<uint32_t>(right < 0 ? -right : right);
        peakLeft = magnitudeLeft > peakLeft ? magnitudeLeft : peakLeft;
        peakRight = magnitudeRight > peakRight ? magnitudeRight : peakRight;
    }
    // Division truncates: 32767 gives 127, 255 gives 0.
    return peakLeft / levelScaleDivisor | (peakRight / levelScaleDivisor) << 16;
}
