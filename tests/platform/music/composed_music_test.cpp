// The show's music as people hear it: the built "muzak.mp3", decoded by the show's own decoder,
// measured against the schedule it is cut to. These are properties of our own data file, so a
// change of the composer that loses one of them fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/music/mpeg_audio.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double framesPerSecond = musicSampleRate;
constexpr uint32_t partTwoStart = 0x001F82DC;
constexpr uint32_t partThreeStart = 0x003F1000;
constexpr uint32_t showEnd = 0x00470000;

size_t frameAt(uint32_t position) {
    return position / musicBytesPerFrame;
}

const std::vector<int16_t>& music() {
    static const std::vector<int16_t> samples = [] {
        std::vector<int16_t> decoded;
        std::string reason;
        if (!decodeMpegAudioFile(DAVIRIZE_MUSIC_PATH, decoded, reason)) {
            ADD_FAILURE() << DAVIRIZE_MUSIC_PATH << ": " << reason;
        }
        return decoded;
    }();
    return samples;
}

size_t frameCount() {
    return music().size() / musicChannels;
}

double sampleAt(size_t frame, int channel) {
    return music()[frame * musicChannels + channel] / 32768.0;
}

// Mean power of both channels over [begin, end), in dB relative to a full-scale square wave.
double levelDb(size_t begin, size_t end) {
    double sum = 0;
    for (size_t frame = begin; frame < end; ++frame) {
        sum += sampleAt(frame, 0) * sampleAt(frame, 0) + sampleAt(frame, 1) * sampleAt(frame, 1);
    }
    const double power = sum / (2.0 * static_cast<double>(end - begin));
    return power > 0 ? 10.0 * std::log10(power) : -200.0;
}

TEST(ComposedMusicTest, DiesAwayBeforeTheShowEndsAndStopsSoonAfter) {
    ASSERT_FALSE(music().empty());
    const size_t tenthOfASecond = musicSampleRate / 10;
    const size_t end = frameAt(showEnd);
    // The music must run past the end position, or the show would never reach it.
    ASSERT_GT(frameCount(), end);
    EXPECT_LT(frameCount() - end, static_cast<size_t>(musicSampleRate / 2))
        << "the file runs on long after the show";
    EXPECT_LT(levelDb(end - tenthOfASecond, end), -50.0) << "the 100 ms before the show ends";
    EXPECT_LT(levelDb(frameCount() - tenthOfASecond, frameCount()), -50.0)
        << "the file's last 100 ms";
}

TEST(ComposedMusicTest, CarriesNoDcOffsetInAnyPart) {
    ASSERT_FALSE(music().empty());
    struct Span {
        const char* name;
        size_t begin, end;
    };
    const Span spans[] = {
        {"the whole file", 0, frameCount()},
        {"part one", 0, frameAt(partTwoStart)},
        {"part two", frameAt(partTwoStart), frameAt(partThreeStart)},
        {"part three", frameAt(partThreeStart), frameAt(showEnd)},
    };
    for (const Span& span : spans) {
        for (int channel = 0; channel < musicChannels; ++channel) {
            double sum = 0;
            for (size_t frame = span.begin; frame < span.end; ++frame) {
                sum += sampleAt(frame, channel);
            }
            const double mean = sum / static_cast<double>(span.end - span.begin);
            EXPECT_LT(std::fabs(mean), 0.002) << span.name << ", channel " << channel;
        }
    }
}

// Onsets: where the energy of a frequency band jumps. A kick shows in the low band, a snare or a
// stab in the middle, hats and crashes in the high band; a hit that none of the bands hears over
// what already sounds there is no accent.

// A second-order Butterworth section (low- or high-pass), as in the audio EQ cookbook.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double process(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

Biquad butterworth(bool highPass, double cornerHz) {
    const double w = 2.0 * pi * cornerHz / framesPerSecond;
    const double c = std::cos(w);
    const double alpha = std::sin(w) / std::sqrt(2.0);
    const double a0 = 1.0 + alpha;
    const double b0 = (highPass ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
    return {b0, highPass ? -2.0 * b0 : 2.0 * b0, b0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

constexpr int bandCount = 3;
constexpr double lowBandTopHz = 200.0;
constexpr double highBandBottomHz = 2500.0;
constexpr size_t wholeBand = bandCount;

// Running sums of each band's power (both channels), and of the whole signal's, so that the
// energy of any span is one subtraction.
struct BandEnergy {
    std::vector<double> sums[bandCount + 1];

    BandEnergy() {
        for (std::vector<double>& s : sums) {
            s.assign(frameCount() + 1, 0.0);
        }
        for (int channel = 0; channel < musicChannels; ++channel) {
            Biquad low = butterworth(false, lowBandTopHz);
            Biquad middleHigh = butterworth(true, lowBandTopHz);
            Biquad middleLow = butterworth(false, highBandBottomHz);
            Biquad high = butterworth(true, highBandBottomHz);
            double run[bandCount + 1] = {};
            for (size_t frame = 0; frame < frameCount(); ++frame) {
                const double x = sampleAt(frame, channel);
                const double bands[bandCount + 1] = {
                    low.process(x), middleLow.process(middleHigh.process(x)), high.process(x), x};
                for (size_t band = 0; band <= bandCount; ++band) {
                    run[band] += bands[band] * bands[band];
                    sums[band][frame + 1] += run[band];
                }
            }
        }
    }

    double mean(size_t band, long begin, long end) const {
        begin = std::max(0L, begin);
        end = std::min(static_cast<long>(frameCount()), end);
        if (end <= begin) {
            return 0.0;
        }
        return (sums[band][end] - sums[band][begin]) / (2.0 * (end - begin));
    }

    // How far the energy of the 10 ms from `frame` on rises over the 30 ms before it, in dB. A
    // floor at -50 dBFS keeps a band that is all but silent from counting as a rise.
    double riseDb(size_t band, long frame) const {
        constexpr long after = musicSampleRate / 100;
        constexpr long before = 3 * after;
        constexpr double floorPower = 1e-5;
        return 10.0 * std::log10((mean(band, frame, frame + after) + floorPower) /
                                 (mean(band, frame - before, frame) + floorPower));
    }
};

struct Onset {
    double offsetMs;  // from the moment looked at
    double riseDb;
};

// The strongest rise within 50 ms either side of `seconds`, in any band or (wholeBand) in the
// whole signal.
Onset strongestOnsetNear(const BandEnergy& energy, double seconds, bool wholeSignal) {
    const long centre = std::lround(seconds * framesPerSecond);
    const long reach = musicSampleRate / 20;
    Onset best = {0.0, -1000.0};
    for (long frame = centre - reach; frame <= centre + reach; ++frame) {
        for (size_t band = wholeSignal ? wholeBand : 0;
             band < (wholeSignal ? wholeBand + 1 : bandCount); ++band) {
            const double rise = energy.riseDb(band, frame);
            if (rise > best.riseDb) {
                best = {1000.0 * (frame - centre) / framesPerSecond, rise};
            }
        }
    }
    return best;
}

// Where the show changes a picture: its schedule's positions (timeline/schedule.cpp). The tick
// looks at the position every 20 ms, so a change made by the tick's position step is seen on
// average half a tick after its position; the switch to part three, which the tick makes from
// the position the previous tick sampled, a whole tick later still.
struct Change {
    const char* name;
    uint32_t position;
    bool flash;
};
const Change changes[] = {
    {"slide 1", 0x00028200, false},   {"slide 2", 0x000305E8, false},
    {"slide 3", 0x00040400, false},   {"slide 4", 0x0004FC00, false},
    {"slide 5", 0x00067A00, false},   {"slide 6", 0x0007F200, false},
    {"slide 7", 0x000FDA00, false},   {"slide 8", 0x0010CC00, false},
    {"slide 9", 0x00124A00, false},   {"slide 10", 0x0012C800, false},
    {"slide 11", 0x0013C200, false},  {"slide 12", 0x0014C400, false},
    {"slide 13", 0x00163A00, false},  {"slide 14", 0x0016B840, false},
    {"slide 15", 0x0017B200, false},  {"slide 16", 0x001BA9FC, false},
    {"part two", partTwoStart, true}, {"part three", partThreeStart, true},
    {"credits 2", 0x00409000, false}, {"credits 3", 0x00419000, false},
    {"credits 4", 0x00431000, false}, {"credits 5", 0x00458000, false},
};

double seenSeconds(const Change& change) {
    const double halfTick = 0.010;
    const double lag = change.position == partThreeStart ? 3 * halfTick : halfTick;
    return change.position / (framesPerSecond * musicBytesPerFrame) + lag;
}

const BandEnergy& bandEnergy() {
    static const BandEnergy energy;
    return energy;
}

// The strongest onset near each change is the change's own accent: at most 20 ms from where the
// change is seen, and a clear one (the band's energy at least four times what it was).
TEST(ComposedMusicTest, EverySlideChangeAndFlashFallsOnAnAccent) {
    ASSERT_FALSE(music().empty());
    for (const Change& change : changes) {
        const Onset onset = strongestOnsetNear(bandEnergy(), seenSeconds(change), false);
        std::printf("%-11s seen at %7.3f s: onset %+5.1f ms, rise %4.1f dB\n", change.name,
                    seenSeconds(change), onset.offsetMs, onset.riseDb);
        EXPECT_LE(std::fabs(onset.offsetMs), 20.0) << change.name;
        EXPECT_GE(onset.riseDb, 6.0) << change.name;
    }
}

// A white flash opens a part with a hit over everything: the whole signal's energy, not just one
// band's, jumps at least sixteenfold.
TEST(ComposedMusicTest, EachWhiteFlashIsAHitOverEverything) {
    ASSERT_FALSE(music().empty());
    for (const Change& change : changes) {
        if (change.flash) {
            const Onset onset = strongestOnsetNear(bandEnergy(), seenSeconds(change), true);
            EXPECT_LE(std::fabs(onset.offsetMs), 20.0) << change.name;
            EXPECT_GE(onset.riseDb, 12.0) << change.name;
        }
    }
}

}  // namespace
