// Bringing decoded music to the playback format (see pcm_convert.h).
#include "platform/win32/pcm_convert.h"

// Walks the output frames, finds where each falls in the source and blends the two source frames
// around that place. Input it cannot use gives an empty result.
std::vector<int16_t> toPlaybackFormat(const int16_t* samples, uint64_t frames, uint32_t channels,
                                      uint32_t rate) {
    std::vector<int16_t> stereo;
    if ((channels != 1 && channels != 2) || rate == 0 || samples == nullptr || frames == 0) {
        return stereo;
    }
    auto sampleAt = [&](uint64_t frame, uint32_t channel) -> int32_t {
        return samples[frame * channels + (channels == 2 ? channel : 0)];
    };
    const uint64_t outFrames = rate == PLAYBACK_RATE ? frames : frames * PLAYBACK_RATE / rate;
    stereo.resize(outFrames * 2);
    for (uint64_t out = 0; out < outFrames; ++out) {
        // Source position of this output frame in 1/PLAYBACK_RATE steps: whole frame and rest.
        const uint64_t scaled = out * rate;
        const uint64_t frame = scaled / PLAYBACK_RATE;
        const int64_t rest = int64_t(scaled % PLAYBACK_RATE);
        // The last source frame has no successor and is blended with itself, so nothing is read
        // past the end.
        const uint64_t next = frame + 1 < frames ? frame + 1 : frame;
        for (uint32_t channel = 0; channel < 2; ++channel) {
            const int64_t a = sampleAt(frame, channel);
            const int64_t b = sampleAt(next, channel);
            // At 22050 Hz, output frame 1 has scaled 22050, so frame 0 and rest 22050: halfway
            // between source frames 0 and 1.
            stereo[out * 2 + channel] = int16_t(a + (b - a) * rest / int64_t(PLAYBACK_RATE));
        }
    }
    return stereo;
}
