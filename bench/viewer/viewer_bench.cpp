// How long the viewer takes to go back from the show's end: a second back from the held last
// tick restores the start and composes the show's own ticks again (the clocks, the schedule, the
// star burst, the music's position and level under show time) up to 1268, on the tick thread as
// every tick runs. Nothing is drawn: the frame after a seek costs what any frame costs. The
// measure is the frame itself: bench/viewer/report prints the seek against the 20 ms of one tick,
// the time a seek may take without a frame being late.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "common/shared_state.h"
#include "common/show_facts.h"
#include "platform/bass.h"
#include "platform/music/music_stream.h"
#include "platform/music_control.h"
#include "platform/show_time.h"
#include "program/viewer/viewer.h"
#include "timeline/star_burst.h"
#include "timeline/tick.h"

namespace {

constexpr int64_t musicSeconds = 28;

// A stream as long as the show's music, with a peak in every tick so the level query reads.
std::vector<int16_t> steadyMusic() {
    std::vector<int16_t> samples(static_cast<size_t>(musicSeconds * 44100 * 2));
    for (size_t i = 0; i < samples.size(); i += 882 * 2) {
        samples[i] = 12000;
        samples[i + 1] = -9000;
    }
    return samples;
}

int64_t heardNanoseconds = 0;

}  // namespace

// The music the viewer follows: a clock the benchmark sets, in place of the sound output's.
void playMusicAloudUnderShowTime() {}
void moveMusicTo(int64_t) {}
void pauseMusic(bool) {}
void muteMusic(bool) {}
int64_t musicTimeHeard() {
    return heardNanoseconds;
}

namespace {

// The show's start-up as far as the ticks need it, then the viewer played to the held end.
int64_t startShowAtItsEnd() {
    static int64_t lastTick = -1;
    if (lastTick >= 0) {
        return lastTick;
    }
    enableShowTime();
    BASS_Init(1, 44100, 0, nullptr, nullptr);
    initStars();
    musicStream = createMusicStream(steadyMusic());
    BASS_Start();
    startTimer();
    BASS_StreamPlay(musicStream, FALSE, 0);
    startViewer();
    viewerAfterFrame();
    heardNanoseconds = musicSeconds * 1000000000;
    viewerAfterFrame();
    lastTick = viewerLastTick();
    return lastTick;
}

void BM_SeekOneSecondBackFromTheEnd(benchmark::State& state) {
    const int64_t lastTick = startShowAtItsEnd();
    if (lastTick < 0) {
        state.SkipWithError("the show never reached its end");
        return;
    }
    for (auto _ : state) {
        viewerSeekToTick(lastTick - ticksPerSecond);
        state.PauseTiming();
        viewerSeekToTick(lastTick);
        state.ResumeTiming();
    }
    state.counters["ticks_composed"] = static_cast<double>(lastTick - ticksPerSecond);
}

BENCHMARK(BM_SeekOneSecondBackFromTheEnd)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
