// What the browser stage and the web benchmarks (tests/web/, bench/web/) read and set in the
// page from outside: the shared show state the tick writes, the golden frames' way of putting
// the show at a moment, and each frame the page draws, with the state it shows. Linked into the
// page's test twin, davirize-probe (the shipped page does not carry it), and called only from the
// page's script, between frames: when the show holds or between ticks.
#include <emscripten/emscripten.h>

#include "platform/bass.h"
#include "platform/music_control.h"
#include "platform/web/fixed_function.h"
#include "platform/win32.h"
#include "scenes/frame.h"
#include "common/shared_state.h"
#include "timeline/star_burst.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE int davirizeCurrentPart() {
    return currentPart;
}

EMSCRIPTEN_KEEPALIVE int davirizeSlideIndex() {
    return slideIndex;
}

EMSCRIPTEN_KEEPALIVE unsigned davirizeLevelWord() {
    return levelLeft | levelRight << 16;
}

// Seconds of music being heard now, as the tick would sample it.
EMSCRIPTEN_KEEPALIVE double davirizeMusicSeconds() {
    const QWORD position = BASS_ChannelGetPosition(musicStream);
    return position == BASS_POSITION_ERROR ? -1.0 : position / 176400.0;
}

// Seconds of the music heard now, on the clock read at every frame: the viewer's, and the one a
// smooth run's show time follows (musicTimeHeard).
EMSCRIPTEN_KEEPALIVE double davirizeSecondsHeard() {
    return musicTimeHeard() / 1e9;
}

EMSCRIPTEN_KEEPALIVE int davirizeQuitRequested() {
    return quitRequested;
}

// The state of one golden frame (tests/golden/golden_test.cpp sets it the same way): the held
// show draws it from the next frame on.
EMSCRIPTEN_KEEPALIVE void davirizeShowMoment(int part, int slide, float time, unsigned left,
                                             unsigned right, int fade, int starUpdates) {
    starClock = 0.0f;
    initStars();
    for (int update = 0; update < starUpdates; ++update) {
        updateStars();
    }
    animTime = time;
    levelLeft = left;
    levelRight = right;
    currentPart = part;
    slideIndex = slide;
    fadeLevel = fade;
}

// Draws the frame of a moment `count` times, each drawn to the end (a one-pixel read waits for
// the renderer), and writes each frame's milliseconds to `milliseconds`: the browser's side of
// the frame benchmark (bench/web/), the same measure as bench/frame/ takes natively.
EMSCRIPTEN_KEEPALIVE void davirizeTimeFrames(int part, int slide, float time, unsigned left,
                                             unsigned right, int fade, int starUpdates, int count,
                                             double* milliseconds) {
    davirizeShowMoment(part, slide, time, left, right, fade, starUpdates);
    GLubyte pixel[4];
    for (int frame = 0; frame < count; ++frame) {
        const double start = emscripten_get_now();
        renderFrame();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        milliseconds[frame] = emscripten_get_now() - start;
    }
}

// What the fixed-function layer has asked of WebGL so far (platform/web/fixed_function.h), four
// counts in this order: draw calls, buffer uploads, bytes uploaded, state changes.
EMSCRIPTEN_KEEPALIVE void davirizeWebGLWork(uint32_t* counts) {
    const WebGLWork& work = webglWork();
    counts[0] = work.drawCalls;
    counts[1] = work.bufferUploads;
    counts[2] = work.bytesUploaded;
    counts[3] = work.stateChanges;
}
}

// Each frame the loop draws goes to the recorder of presented frames (tests/web/
// presented_frames.mjs) while one listens: the state the frame shows (a smooth frame's own
// moment, between two ticks), taken as the drawing starts, before the tick's own state is put
// back. The probe's link wraps renderFrame (tests/web/CMakeLists.txt), so the page's loop calls
// this in its place.
// clang-format off
EM_JS(void, tellFrameDrawn, (double position, int part, float clock, unsigned level), {
    const listener = Module['davirizeFrameDrawn'];
    if (listener) listener(position, part, clock, level);
});
// clang-format on

extern "C" {

void __real__Z11renderFramev();

void __wrap__Z11renderFramev() {
    const double position = static_cast<double>(musicPosition);
    const int part = currentPart;
    const float clock = animTime;
    const unsigned level = levelLeft | levelRight << 16;
    __real__Z11renderFramev();
    tellFrameDrawn(position, part, clock, level);
}
}
