// Implements program/viewer/viewer.h.
#include "program/viewer/viewer.h"

#include <cinttypes>
#include <cstdio>

#include "common/shared_state.h"
#include "common/show_facts.h"
#include "platform/music_control.h"
#include "platform/show_time.h"
#include "program/viewer/smooth_frames.h"
#include "timeline/show_state.h"

namespace {

// Windows virtual-key codes.
constexpr WPARAM keyShift = 0x10;
constexpr WPARAM keySpace = 0x20;
constexpr WPARAM keyEnd = 0x23;
constexpr WPARAM keyHome = 0x24;
constexpr WPARAM keyLeft = 0x25;
constexpr WPARAM keyRight = 0x27;
constexpr WPARAM keyF11 = 0x7A;
constexpr WPARAM keyComma = 0xBC;   // VK_OEM_COMMA
constexpr WPARAM keyPeriod = 0xBE;  // VK_OEM_PERIOD
constexpr WPARAM keySlash = 0xBF;   // VK_OEM_2: ? with Shift
constexpr WPARAM keyF = 'F';
constexpr WPARAM keyH = 'H';
constexpr WPARAM keyL = 'L';
constexpr WPARAM keyM = 'M';
constexpr WPARAM keyS = 'S';

constexpr int64_t ticksPerSeek = ticksPerSecond;

bool started = false;
ShowState startState;
bool startKept = false;
int64_t pausedStartTick = -1;

int64_t currentTick = 0;
int64_t lastTick = -1;
bool paused = false;
bool shiftDown = false;
bool screenshotWanted = false;
bool fullscreenWanted = false;
bool muted = false;
bool looping = false;
bool helpShown = false;
bool statusOnPicture = true;
uint64_t actions = 0;
bool statusChanged = true;

int64_t momentOf(int64_t tick) {
    return tick * tickPeriodNanoseconds;
}

// The first action or frame comes after the show's start-up and before any tick: the state then
// is the start every seek back returns to.
void keepStartOnce() {
    if (!startKept) {
        startState = keepShowState();
        startKept = true;
    }
}

void holdAtEnd() {
    if (!paused) {
        paused = true;
        pauseMusic(true);
    }
    statusChanged = true;
}

// Runs the next tick. The tick that ends the show is taken back: the viewer holds the frame
// before it, so that a seek back is still possible. Nothing else can set the end flag meanwhile,
// since the loop that would is waiting for this call.
bool composeNextTick() {
    if (lastTick >= 0 && currentTick >= lastTick) {
        return false;
    }
    const bool endedBefore = quitRequested != 0;
    const ShowState beforeTick = keepShowState();
    advanceShowTimeExactlyTo(momentOf(currentTick + 1));
    if (!endedBefore && quitRequested != 0) {
        restoreShowState(beforeTick);
        lastTick = currentTick;
        return false;
    }
    ++currentTick;
    return true;
}

// Composes forward to `tick` in one step of show time, which hands the ticks to the tick thread
// once. A step that runs into the end, while the end is still unknown, is taken back: the show is
// composed again up to where the step began and then a tick at a time, to find the last tick
// before the end.
void composeTowards(int64_t tick) {
    if (lastTick >= 0) {
        advanceShowTimeExactlyTo(momentOf(tick));
        currentTick = tick;
        return;
    }
    const bool endedBefore = quitRequested != 0;
    const int64_t stepStart = currentTick;
    advanceShowTimeExactlyTo(momentOf(tick));
    if (endedBefore || quitRequested == 0) {
        currentTick = tick;
        return;
    }
    restoreShowState(startState);
    rewindShowTime();
    advanceShowTimeExactlyTo(momentOf(stepStart));
    currentTick = stepStart;
    while (currentTick < tick && composeNextTick()) {
    }
}

// Composes forward to `tick`, or to the end when it comes first; false when the end stopped it.
bool composeUntil(int64_t tick) {
    const bool beyondEnd = lastTick >= 0 && tick > lastTick;
    if (beyondEnd) {
        tick = lastTick;
    }
    if (tick > currentTick) {
        composeTowards(tick);
    }
    return !beyondEnd && currentTick >= tick;
}

}  // namespace

void startViewer(int64_t startTick) {
    enableShowTime();
    playMusicAloudUnderShowTime();
    started = true;
    pausedStartTick = startTick;
    startKept = false;
    currentTick = 0;
    lastTick = -1;
    paused = false;
    shiftDown = false;
    screenshotWanted = false;
    fullscreenWanted = false;
    muted = false;
    looping = false;
    helpShown = false;
    actions = 0;
    statusChanged = true;
}

bool viewerStarted() {
    return started;
}

void viewerAfterFrame() {
    if (!started) {
        return;
    }
    keepStartOnce();
    if (pausedStartTick >= 0) {
        const int64_t tick = pausedStartTick;
        pausedStartTick = -1;
        viewerSetPaused(true);
        viewerSeekToTick(tick);
    }
    if (paused) {
        return;
    }
    // A smooth frame shows the moment heard between the tick before it and the tick after it, so
    // play composes one tick past that moment.
    const int64_t heard = musicTimeHeard();
    const int64_t target = heard / tickPeriodNanoseconds + (smoothFramesEnabled() ? 1 : 0);
    if (target > currentTick) {
        const bool reachedTarget = composeUntil(target);
        statusChanged = true;
        if (!reachedTarget && looping) {
            viewerSeekToTick(0);
        } else if (!reachedTarget) {
            holdAtEnd();
        }
    }
}

void viewerSetPaused(bool pause) {
    if (!started || pause == paused) {
        return;
    }
    keepStartOnce();
    // Play at the held end starts the show again, as a player does at the end of a recording.
    if (!pause && lastTick >= 0 && currentTick >= lastTick) {
        viewerSeekToTick(0);
    }
    paused = pause;
    if (!paused) {
        // The sound resumes at the tick shown, not where the output happened to stop.
        moveMusicTo(momentOf(currentTick));
    }
    pauseMusic(paused);
    statusChanged = true;
}

void viewerTogglePause() {
    viewerSetPaused(!paused);
}

void viewerSeekToTick(int64_t tick) {
    if (!started) {
        return;
    }
    keepStartOnce();
    if (tick < 0) {
        tick = 0;
    }
    if (lastTick >= 0 && tick > lastTick) {
        tick = lastTick;
    }
    if (tick < currentTick) {
        restoreShowState(startState);
        rewindShowTime();
        currentTick = 0;
    }
    if (!composeUntil(tick) && !paused) {
        holdAtEnd();
    }
    moveMusicTo(momentOf(currentTick));
    statusChanged = true;
}

void viewerSeekBy(int64_t ticks) {
    viewerSeekToTick(currentTick + ticks);
}

void viewerStep(int64_t ticks) {
    viewerSetPaused(true);
    viewerSeekBy(ticks);
}

void viewerRequestScreenshot() {
    screenshotWanted = started;
}

void viewerSeekToEnd() {
    if (!started) {
        return;
    }
    keepStartOnce();
    // A second at a time, as playing would: the step that runs into the end finds the last tick.
    while (lastTick < 0 && composeUntil(currentTick + ticksPerSeek)) {
    }
    viewerSeekToTick(lastTick);
    holdAtEnd();
}

void viewerToggleMute() {
    muted = !muted;
    muteMusic(muted);
    statusChanged = true;
}

void viewerToggleLoop() {
    looping = !looping;
    statusChanged = true;
}

void viewerToggleHelp() {
    helpShown = !helpShown;
}

void viewerRequestFullscreenToggle() {
    fullscreenWanted = started;
}

namespace {

// The keys that act once, when pressed.
struct KeyAction {
    WPARAM key;
    void (*act)();
};
const KeyAction keyDownActions[] = {
    {keyComma, [] { viewerStep(-1); }},
    {keyPeriod, [] { viewerStep(1); }},
    {keyEnd, viewerSeekToEnd},
    {keyF, viewerRequestFullscreenToggle},
    {keyF11, viewerRequestFullscreenToggle},
    {keyM, viewerToggleMute},
    {keyL, viewerToggleLoop},
    {keyH, viewerToggleHelp},
    {keySlash, viewerToggleHelp},
};

const KeyAction* keyDownActionOf(WPARAM virtualKey) {
    for (const KeyAction& action : keyDownActions) {
        if (action.key == virtualKey) {
            return &action;
        }
    }
    return nullptr;
}

}  // namespace

bool viewerTakesKey(UINT message, WPARAM virtualKey) {
    if (!started || (message != WM_KEYDOWN && message != WM_KEYUP)) {
        return false;
    }
    const bool down = message == WM_KEYDOWN;
    if (virtualKey != keyShift && down) {
        ++actions;
    }
    if (const KeyAction* action = keyDownActionOf(virtualKey)) {
        if (down) {
            action->act();
        }
        return true;
    }
    switch (virtualKey) {
        case keyShift:
            // The show may look at Shift too; the viewer only listens.
            shiftDown = down;
            return false;
        case keySpace:
            if (down) {
                viewerTogglePause();
            }
            return true;
        case keyLeft:
        case keyRight:
            if (down) {
                const int64_t direction = virtualKey == keyLeft ? -1 : 1;
                if (shiftDown) {
                    viewerStep(direction);
                } else {
                    viewerSeekBy(direction * ticksPerSeek);
                }
            }
            return true;
        case keyHome:
            if (down) {
                viewerSeekToTick(0);
            }
            return true;
        case keyS:
            if (down) {
                viewerRequestScreenshot();
            }
            return true;
        default:
            return false;
    }
}

int64_t viewerTick() {
    return currentTick;
}

bool viewerPaused() {
    return paused;
}

int64_t viewerFrameMoment() {
    const int64_t composed = momentOf(currentTick);
    if (paused || !smoothFramesEnabled()) {
        return composed;
    }
    const int64_t heard = musicTimeHeard();
    return heard < composed ? heard : composed;
}

int64_t viewerLastTick() {
    return lastTick;
}

bool viewerMuted() {
    return muted;
}

bool viewerLooping() {
    return looping;
}

bool viewerHelpShown() {
    return helpShown;
}

bool viewerTakeFullscreenRequest() {
    const bool wanted = fullscreenWanted;
    fullscreenWanted = false;
    return wanted;
}

uint64_t viewerActions() {
    return actions;
}

void viewerShowStatusOnPicture(bool shown) {
    statusOnPicture = shown;
}

bool viewerStatusOnPicture() {
    return statusOnPicture;
}

bool viewerTakeScreenshotRequest() {
    const bool wanted = screenshotWanted;
    screenshotWanted = false;
    return wanted;
}

bool viewerStatusChanged() {
    const bool changed = statusChanged;
    statusChanged = false;
    return changed;
}

namespace {

// Ticks as seconds in whole hundredths: a tick is exactly two of them.
std::string secondsText(int64_t tick, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, tick / ticksPerSecond,
                  tick % ticksPerSecond * (100 / ticksPerSecond));
    return text;
}

}  // namespace

std::string viewerStatusText() {
    return secondsText(currentTick, "%" PRId64 ".%02" PRId64 " s") + (paused ? ", paused" : "");
}

std::string viewerPictureText() {
    return viewerStatusText() + (muted ? ", muted" : "") + (looping ? ", loop" : "");
}

const char* const viewerHelpLines[] = {
    "Space          pause / play",     "Left Right     1 s back / on",
    ", .            1 tick back / on", "Shift+Left     1 tick back",
    "Shift+Right    1 tick on",        "Home End       start / end",
    "L              loop at the end",  "M              mute",
    "S              screenshot",       "F F11          fullscreen",
    "H ?            this help",        "Escape         quit",
};
const int viewerHelpLineCount = sizeof viewerHelpLines / sizeof viewerHelpLines[0];

std::string screenshotFileName(int64_t tick) {
    return secondsText(tick, "davirize-%" PRId64 ".%02" PRId64 "s.png");
}
