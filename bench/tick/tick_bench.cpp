// The 20 ms tick's timing: our timer thread (absolute deadlines) against SDL_AddTimer at 20 ms,
// each measured for 10 s idle and with both cores kept busy; and the music position against the
// wall clock over the whole show on SDL's dummy output. Each run reports, as counters, the mean
// period, the 99th percentile and the worst of |period - 20 ms|, and the drift of the last call
// from where a perfect 20 ms clock would put it. bench/tick/report prints the comparison.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/bass.h"
#include "platform/music/music_stream.h"
#include "platform/timer/periodic_timer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double periodMs = 20.0;
constexpr int measuredSeconds = 10;

// Call times, appended by whichever timer thread calls.
struct CallLog {
    std::mutex mutex;
    std::vector<Clock::time_point> times;
    void record() {
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(mutex);
        times.push_back(now);
    }
};

// Keeps every core busy while it lives.
class CoreLoad {
public:
    explicit CoreLoad(int threads) {
        for (int i = 0; i < threads; ++i) {
            workers.emplace_back([this] {
                volatile double x = 1.0;
                while (!stopping) {
                    x = std::sqrt(x + 1.0);
                }
            });
        }
    }
    ~CoreLoad() {
        stopping = true;
        for (std::thread& worker : workers) {
            worker.join();
        }
    }

private:
    std::atomic<bool> stopping{false};
    std::vector<std::thread> workers;
};

void reportPeriods(benchmark::State& state, const std::vector<Clock::time_point>& times) {
    std::vector<double> deviations;
    for (size_t i = 1; i < times.size(); ++i) {
        const double period =
            std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count();
        deviations.push_back(std::fabs(period - periodMs));
    }
    const double spanMs =
        std::chrono::duration<double, std::milli>(times.back() - times.front()).count();
    const double calls = static_cast<double>(times.size() - 1);
    std::sort(deviations.begin(), deviations.end());
    state.counters["calls"] = calls;
    state.counters["mean_ms"] = spanMs / calls;
    state.counters["p99_dev_ms"] = deviations[deviations.size() * 99 / 100];
    state.counters["worst_dev_ms"] = deviations.back();
    // Where the last call fell against a perfect clock started at the first.
    state.counters["drift_ms"] = spanMs - calls * periodMs;
}

void BM_TimerThread(benchmark::State& state) {
    for (auto _ : state) {
        CoreLoad load(static_cast<int>(state.range(0)));
        CallLog log;
        {
            PeriodicTimer timer(20 * 1000000, true, [&log] { log.record(); });
            std::this_thread::sleep_for(std::chrono::seconds(measuredSeconds));
        }
        reportPeriods(state, log.times);
    }
}

Uint32 SDLCALL sdlTimerCall(Uint32 interval, void* log) {
    static_cast<CallLog*>(log)->record();
    return interval;
}

void BM_SdlAddTimer(benchmark::State& state) {
    SDL_InitSubSystem(SDL_INIT_TIMER);
    for (auto _ : state) {
        CoreLoad load(static_cast<int>(state.range(0)));
        CallLog log;
        const SDL_TimerID timer = SDL_AddTimer(20, sdlTimerCall, &log);
        std::this_thread::sleep_for(std::chrono::seconds(measuredSeconds));
        SDL_RemoveTimer(timer);
        std::lock_guard<std::mutex> lock(log.mutex);
        reportPeriods(state, log.times);
    }
}

// The music position, sampled every 20 ms by our timer as the tick does, against the wall clock
// since playback was asked for: how the offset at the first tick changed by the end of the show
// (26.4 s) is the drift.
void BM_PositionDrift(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    BASS_Init(1, 44100, 0, nullptr, nullptr);
    BASS_Start();
    for (auto _ : state) {
        const HSTREAM stream = createMusicStream(std::vector<int16_t>(2 * 44100 * 28, 0));
        std::atomic<double> firstMs{std::nan("")};
        std::atomic<double> worstMs{0};
        std::atomic<double> lastMs{0};
        const Clock::time_point start = Clock::now();
        BASS_StreamPlay(stream, FALSE, 0);
        {
            PeriodicTimer timer(20 * 1000000, true, [&] {
                const double heardMs = BASS_ChannelGetPosition(stream) / 176.4;
                const double wallMs =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                lastMs = heardMs - wallMs;
                if (std::isnan(firstMs.load())) {
                    firstMs = lastMs.load();
                }
                if (std::fabs(lastMs) > worstMs) {
                    worstMs = std::fabs(lastMs);
                }
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(26400));
        }
        state.counters["first_offset_ms"] = firstMs.load();
        state.counters["end_offset_ms"] = lastMs.load();
        state.counters["worst_offset_ms"] = worstMs.load();
    }
}

}  // namespace

BENCHMARK(BM_TimerThread)->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SdlAddTimer)->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PositionDrift)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
