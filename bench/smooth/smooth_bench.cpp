// What a smooth frame costs: the show's frame at a busy moment of part one (slide 6 with the
// stars out) drawn in turns plain and smooth, the smooth one with the state between two ticks put
// in place before it and the tick's own put back after (as program/viewer/smooth_frames.cpp does
// each frame); and the blend's own work alone. Runs in the build folder, beside davirize.avfs.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "bench/support/draw_timing.h"
#include "platform/headless/offscreen_context.h"
#include "platform/scripted/scripted.h"
#include "scenes/frame.h"
#include "shell/render_state.h"
#include "shell/startup.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"
#include "timeline/show_blend.h"
#include "timeline/star_burst.h"

namespace {

constexpr int frameWidth = 640;
constexpr int frameHeight = 480;
constexpr int framesPerRun = 300;

bool showReady = false;
ShowState earlierTick;
ShowState laterTick;

// Two ticks in a row in part one with the stars out, the later one in place.
bool ensureShow(benchmark::State& state) {
    if (showReady) {
        return true;
    }
    if (!makeOffscreenContextCurrent(frameWidth, frameHeight)) {
        state.SkipWithError("no offscreen OpenGL context");
        return false;
    }
    useOffscreenContextInScript(true);
    resizeViewport(frameWidth, frameHeight);
    initRenderState();
    demoStartup();
    starClock = 0.0f;
    initStars();
    starsActive = 1;
    for (int update = 0; update < 40; ++update) {
        updateStars();
    }
    animTime = 33.0f;
    levelLeft = 120;
    levelRight = 110;
    currentPart = 1;
    slideIndex = 6;
    fadeLevel = 0;
    earlierTick = keepShowState();
    updateStars();
    animTime = animTime + tickClockIncrement;
    slideTimer = slideTimer + tickClockIncrement;
    levelLeft = 100;
    laterTick = keepShowState();
    showReady = true;
    return true;
}

// The smooth frame's own work: the check that the show is still in the later tick, the state
// between the two put in place, and the tick's own put back.
void placeBlend() {
    benchmark::DoNotOptimize(keepShowState() != laterTick);
    putShownStateInPlace(blendShowStates(earlierTick, laterTick, 0.4f));
}

// Plain and smooth in turns (which one goes first alternates), so that both meet the same load.
void BM_FrameWithAndWithoutBlend(benchmark::State& state) {
    if (!ensureShow(state)) {
        return;
    }
    const std::function<void()> plainFrame = [] { renderFrame(); };
    const std::function<void()> smoothFrame = [] {
        placeBlend();
        renderFrame();
        putTickStateBack();
    };
    std::vector<double> plain, smooth;
    bool plainFirst = true;
    for (auto _ : state) {
        if (plainFirst) {
            plain.push_back(millisecondsToDraw(plainFrame));
            smooth.push_back(millisecondsToDraw(smoothFrame));
        } else {
            smooth.push_back(millisecondsToDraw(smoothFrame));
            plain.push_back(millisecondsToDraw(plainFrame));
        }
        plainFirst = !plainFirst;
    }
    state.counters["plain_median_ms"] = percentile(plain, 50);
    state.counters["smooth_median_ms"] = percentile(smooth, 50);
}
BENCHMARK(BM_FrameWithAndWithoutBlend)
    ->Iterations(framesPerRun)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BlendAlone(benchmark::State& state) {
    if (!ensureShow(state)) {
        return;
    }
    for (auto _ : state) {
        placeBlend();
        putTickStateBack();
    }
}
BENCHMARK(BM_BlendAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
