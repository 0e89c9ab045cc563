// The viewer on the real show, headless: the frame at a tick is the same byte for byte however the
// viewer reaches it (playing, seeking either way, stepping, playing on after a seek), and the same
// as that tick's frame in a recording the program made (the fixture's folder of PNG frames); and
// without the viewer, its keys change no frame of the show.
//
// Each test is one run of the show, driven from the frame sink, inside the front's SwapBuffers
// (program/viewer/front.cpp), which composes after it: the display is chosen once per process and
// the show's start-up runs once, so CTest runs each test in a process of its own. The music is
// this test's own clock (platform/music_control.h), a tick a frame while playing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/png.h"
#include "common/show_facts.h"
#include "platform/headless/headless.h"
#include "platform/music_control.h"
#include "platform/show_time.h"
#include "platform/win32.h"
#include "platform/win32_standin/message_boxes.h"
#include "platform/win32_standin/message_queue.h"
#include "program/capture/png_frames.h"
#include "program/output_file/output_file.h"
#include "program/viewer/overlay.h"
#include "program/viewer/viewer.h"
#include "shell/display.h"

namespace {

constexpr int width = 160;
constexpr int height = 120;
// The last tick before the one that ends the show: where the viewer holds.
constexpr int64_t heldEndTick = 1318;
// Far more frames than any script here takes: a run that gets there is stuck, and is closed.
constexpr uint64_t framesAllowed = 6000;

// Windows virtual-key codes.
constexpr WPARAM keyShift = 0x10;
constexpr WPARAM keyEscape = 0x1B;
constexpr WPARAM keySpace = 0x20;
constexpr WPARAM keyHome = 0x24;
constexpr WPARAM keyLeft = 0x25;
constexpr WPARAM keyRight = 0x27;
constexpr WPARAM keyS = 'S';

// Inside part two, paused there by a seek. The two tests that save one run side by side in one
// working folder, so each saves its own moment: with one moment, both would expect its first free
// name, and one would read the other's file.
constexpr int64_t screenshotTick = 700;
constexpr int64_t statusScreenshotTick = 710;

bool showRunInThisProcess = false;

using Pixels = std::vector<uint8_t>;

// The recording leaves out the frame drawn before the first tick, so its file k shows the state
// after tick k + 1.
std::string recordedFramePath(int64_t tick) {
    return std::string(DAVIRIZE_RECORDING_DIR) + "/" +
           frameFileName(static_cast<uint64_t>(tick - 1));
}

// The picture in a PNG file of width x height, bottom row first as the framebuffer gives it;
// empty when the file is missing or does not decode.
Pixels readPicture(const std::string& path) {
    Pixels picture;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return picture;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    std::fclose(file);
    std::unique_ptr<DecodedImage, void (*)(DecodedImage*)> image(
        decodePng(bytes.data(), bytes.size()), freeDecodedImage);
    if (image && image->width == width && image->height == height) {
        const uint8_t* pixels = decodedPixels(image.get());
        picture.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    }
    return picture;
}

// The recorded frame of `tick`. The last one read is kept: a paused viewer shows one tick for many
// frames.
const Pixels& recordedFrame(int64_t tick) {
    static int64_t keptTick = -1;
    static Pixels kept;
    if (tick != keptTick) {
        keptTick = tick;
        kept = readPicture(recordedFramePath(tick));
    }
    return kept;
}

// The recording is RGB: the framebuffer's alpha, whatever the last blend left, is never shown.
bool sameColours(const uint8_t* shown, const Pixels& recorded) {
    for (size_t pixel = 0; pixel < recorded.size(); pixel += 4) {
        if (shown[pixel] != recorded[pixel] || shown[pixel + 1] != recorded[pixel + 1] ||
            shown[pixel + 2] != recorded[pixel + 2]) {
            return false;
        }
    }
    return true;
}

// Every frame of a run against the recording: the ticks whose frame differs, and those the
// recording lacks.
struct RecordingCheck {
    std::set<int64_t> differing;
    std::set<int64_t> missing;
    uint64_t framesCompared = 0;
    uint64_t framesMisSized = 0;

    // False for a frame of another size, which nothing else should look at.
    bool look(int64_t tick, const uint8_t* rgba, int frameWidth, int frameHeight) {
        if (frameWidth != width || frameHeight != height) {
            ++framesMisSized;
            return false;
        }
        if (tick < 1) {
            return true;  // drawn before the first tick: not in a recording
        }
        const Pixels& recorded = recordedFrame(tick);
        if (recorded.empty()) {
            missing.insert(tick);
        } else if (!sameColours(rgba, recorded)) {
            differing.insert(tick);
        }
        ++framesCompared;
        return true;
    }

    void expectAllSame() const {
        EXPECT_EQ(framesMisSized, 0u) << "frames of another size than " << width << " x " << height;
        EXPECT_TRUE(missing.empty())
            << missing.size() << " ticks have no readable recorded frame"
            << ", the first " << *missing.begin() << ": " << recordedFramePath(*missing.begin());
        EXPECT_TRUE(differing.empty()) << differing.size() << " ticks differ from the recording"
                                       << ", the first " << *differing.begin();
    }
};

void postKey(UINT message, WPARAM key) {
    postWindowMessage(windowHandle, message, key, 0);
}

void pressKey(WPARAM key) {
    postKey(WM_KEYDOWN, key);
    postKey(WM_KEYUP, key);
}

void pressWithShift(WPARAM key) {
    postKey(WM_KEYDOWN, keyShift);
    pressKey(key);
    postKey(WM_KEYUP, keyShift);
}

// Runs the show's WinMain headless at width x height, each finished frame handed to `sink`.
int runShow(bool viewerMovesShowTime, FrameSink sink, void* user) {
    showRunInThisProcess = true;
    enableShowTime();
    useHeadlessDisplay(width, height, ticksPerSecond);
    setSwapMovesShowTime(!viewerMovesShowTime);
    answerMessageBoxInAdvance(startQuestionText, IDNO);
    setFrameSink(sink, user);
    char commandLine[] = "";
    const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOW);
    setFrameSink(nullptr, nullptr);
    return exitCode;
}

// The music of the test's own: a clock that moves one tick per frame while playing, so playing
// is the same on every run.
struct TestMusic {
    int64_t heard = 0;
    bool paused = false;
    bool muted = false;
} music;

}  // namespace

void playMusicAloudUnderShowTime() {}
void moveMusicTo(int64_t moment) {
    music.heard = moment;
}
void pauseMusic(bool paused) {
    music.paused = paused;
}
void muteMusic(bool muted) {
    music.muted = muted;
}
int64_t musicTimeHeard() {
    return music.heard;
}

namespace {

// Ticks in each part: before the star burst, inside it, inside the fades into parts two and
// three, and the held end; tick 0 is the start that Home and a seek back return to.
const int64_t targetTicks[] = {0, 60, 170, 230, 600, 625, 900, 1180, 1200, heldEndTick};

// One step of a script: runs after a frame has been looked at, before the next is drawn, and
// again after each frame until it says it is done. The frames drawn after a step ran count as
// arrivals of its path at its target when they show that tick (anyTarget: at every target).
struct Step {
    std::string path;  // empty for the steps that only get a path to its starting tick
    int64_t target;
    std::function<bool()> act;
};
constexpr int64_t anyTarget = -1;

Step prepare(std::function<void()> act) {
    return Step{"", 0, [act] {
                    act();
                    return true;
                }};
}

Step arrive(const std::string& path, int64_t target, std::function<void()> act) {
    return Step{path, target, [act] {
                    act();
                    return true;
                }};
}

// The ways to a tick after the first playthrough: each starts at a tick of its own, reached by a
// seek, and goes from there to the target. A path applies to a target when its start is another
// tick inside the show.
struct Path {
    const char* name;
    int64_t (*start)(int64_t target);
    void (*land)(int64_t target);
    bool playsOn;  // lands by playing: the target comes a frame at a time, then it pauses
};

const Path paths[] = {
    {"seek forward from the start", [](int64_t) -> int64_t { return 0; },
     [](int64_t target) { viewerSeekToTick(target); }, false},
    {"seek back from the end", [](int64_t) { return heldEndTick; },
     [](int64_t target) { viewerSeekToTick(target); }, false},
    {"one second on (Right)", [](int64_t target) { return target - ticksPerSecond; },
     [](int64_t) { pressKey(keyRight); }, false},
    {"one second back (Left)", [](int64_t target) { return target + ticksPerSecond; },
     [](int64_t) { pressKey(keyLeft); }, false},
    {"step forward (Shift+Right)", [](int64_t target) { return target - 1; },
     [](int64_t) { pressWithShift(keyRight); }, false},
    {"step back", [](int64_t target) { return target + 1; }, [](int64_t) { viewerStep(-1); },
     false},
    {"play on after a seek (Space)", [](int64_t target) { return target - 25; },
     [](int64_t) { pressKey(keySpace); }, true},
};

bool applies(const Path& path, int64_t target) {
    const int64_t start = path.start(target);
    return start >= 0 && start <= heldEndTick && start != target;
}

void appendSteps(std::deque<Step>& script, const Path& path, int64_t target) {
    const int64_t start = path.start(target);
    script.push_back(prepare([start] { viewerSeekToTick(start); }));
    script.push_back(arrive(path.name, target, [&path, target] { path.land(target); }));
    if (path.playsOn) {
        script.push_back(Step{path.name, target, [target] { return viewerTick() >= target; }});
        script.push_back(prepare([] { viewerSetPaused(true); }));
    }
}

// What one path showed on arriving at its target.
struct Arrival {
    Pixels rgba;
    bool paused;
    int64_t musicHeard;
};

struct ViewerRun {
    std::deque<Step> script;
    // Of the step that ran last; before the first, the viewer plays from the start.
    std::string path = "play";
    int64_t target = anyTarget;
    std::map<std::pair<int64_t, std::string>, Arrival> arrivals;
    RecordingCheck recording;
    uint64_t frames = 0;
    bool escapePressed = false;
};

bool isTarget(int64_t tick) {
    for (int64_t target : targetTicks) {
        if (target == tick) {
            return true;
        }
    }
    return false;
}

void viewerFrame(const uint8_t* rgba, int frameWidth, int frameHeight, void* user) {
    ViewerRun& run = *static_cast<ViewerRun*>(user);
    ++run.frames;
    // The tick this frame shows: nothing has moved the viewer since it was drawn.
    const int64_t tick = viewerTick();
    const bool sized = run.recording.look(tick, rgba, frameWidth, frameHeight);
    const bool arrived = sized && !run.path.empty() &&
                         (run.target == anyTarget ? isTarget(tick) : tick == run.target);
    if (arrived && run.arrivals.count({tick, run.path}) == 0) {
        run.arrivals[{tick, run.path}] =
            Arrival{Pixels(rgba, rgba + static_cast<size_t>(width) * height * 4), viewerPaused(),
                    music.heard};
    }

    if (run.frames == framesAllowed) {
        ADD_FAILURE() << "the script did not finish in " << framesAllowed << " frames";
        postWindowMessage(windowHandle, WM_CLOSE, 0, 0);
    } else if (!run.script.empty()) {
        Step& step = run.script.front();
        run.path = step.path;
        run.target = step.target;
        if (step.act()) {
            run.script.pop_front();
        }
    } else if (!run.escapePressed) {
        // Escape is the show's: the viewer lets it through and the run ends.
        pressKey(keyEscape);
        run.escapePressed = true;
    }

    // The front composes once this returns.
    if (!music.paused) {
        music.heard += tickPeriodNanoseconds;
    }
}

// The file a screenshot of `tick` is to be saved as (the first free of its names in the working
// folder), removed again however the test ends.
struct Screenshot {
    std::string path;
    explicit Screenshot(int64_t tick) {
        const std::string name = screenshotFileName(tick);
        for (int number = 1; path.empty() || std::ifstream(path).good(); ++number) {
            path = numberedFileName(name, number);
        }
    }
    ~Screenshot() { std::remove(path.c_str()); }
};

TEST(ViewerOnTheShowTest, EveryPathToATickShowsTheRecordedFrameOfThatTick) {
    if (showRunInThisProcess) {
        GTEST_SKIP() << "one run of the show per process; CTest runs each test on its own";
    }
    ViewerRun run;
    // From the start the viewer plays, until it holds the end.
    run.script.push_back(
        Step{"play", anyTarget, [] { return viewerPaused() && viewerLastTick() >= 0; }});
    for (int64_t target : targetTicks) {
        for (const Path& path : paths) {
            if (applies(path, target)) {
                appendSteps(run.script, path, target);
            }
        }
    }
    // Home goes back to the start from the end.
    run.script.push_back(prepare([] { viewerSeekToTick(heldEndTick); }));
    run.script.push_back(arrive("Home", 0, [] { pressKey(keyHome); }));
    // S saves the next frame, in the working folder, under the first free name of its moment.
    const Screenshot screenshot(screenshotTick);
    run.script.push_back(prepare([] {
        viewerSetPaused(true);
        viewerSeekToTick(screenshotTick);
    }));
    run.script.push_back(prepare([] { pressKey(keyS); }));

    startViewer();
    // Every frame presented is compared with the recording: no status on the picture.
    viewerShowStatusOnPicture(false);
    const int exitCode = runShow(true, viewerFrame, &run);

    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(run.escapePressed) << run.script.size() << " steps never ran";
    EXPECT_EQ(viewerLastTick(), heldEndTick);
    run.recording.expectAllSame();
    EXPECT_GT(run.recording.framesCompared, static_cast<uint64_t>(heldEndTick));
    const Pixels saved = readPicture(screenshot.path);
    EXPECT_FALSE(saved.empty()) << "no readable " << width << " x " << height << " picture in "
                                << screenshot.path;
    EXPECT_TRUE(!saved.empty() && sameColours(saved.data(), recordedFrame(screenshotTick)))
        << screenshot.path << " is not the recorded frame of tick " << screenshotTick;

    for (int64_t target : targetTicks) {
        const auto played = run.arrivals.find({target, "play"});
        ASSERT_NE(played, run.arrivals.end()) << "playing never showed tick " << target;
        std::vector<std::string> pathNames;
        for (const Path& path : paths) {
            if (applies(path, target)) {
                pathNames.push_back(path.name);
            }
        }
        if (target == 0) {
            pathNames.push_back("Home");
        }
        for (const std::string& name : pathNames) {
            const auto arrival = run.arrivals.find({target, name});
            if (arrival == run.arrivals.end()) {
                ADD_FAILURE() << name << " never showed tick " << target;
                continue;
            }
            EXPECT_TRUE(arrival->second.rgba == played->second.rgba)
                << name << " to tick " << target << " shows another frame than playing did";
            // A seek or step leaves the music paused at the moment shown.
            if (arrival->second.paused) {
                EXPECT_EQ(arrival->second.musicHeard, target * tickPeriodNanoseconds)
                    << name << " to tick " << target;
            }
        }
    }
}

// The status on the picture, after a key: a frame presented with it, the screenshot of that frame
// without it, and the frames after it fades as plain as the recording.
struct StatusRun {
    int stage = 0;
    uint64_t frames = 0;
    bool shownOnPresentedFrame = false;
    bool presentedDiffered = false;
    bool fadedFrameSame = false;
    std::chrono::steady_clock::time_point waitStart;
};

void statusFrame(const uint8_t* rgba, int frameWidth, int frameHeight, void* user) {
    StatusRun& run = *static_cast<StatusRun*>(user);
    ++run.frames;
    const bool plain = frameWidth == width && frameHeight == height &&
                       sameColours(rgba, recordedFrame(statusScreenshotTick));
    switch (run.stage) {
        case 0:  // paused at the tick, then a key that shows the status, and S
            viewerSetPaused(true);
            viewerSeekToTick(statusScreenshotTick);
            pressKey('M');
            pressKey(keyS);
            run.stage = 1;
            break;
        case 1:  // the messages have reached the viewer once this frame was drawn
            if (viewerActions() >= 2) {
                run.stage = 2;
            }
            break;
        case 2:  // drawn after both keys: the status is on it
            run.shownOnPresentedFrame = textOnLastFrame();
            run.presentedDiffered = !plain;
            run.waitStart = std::chrono::steady_clock::now();
            run.stage = 3;
            break;
        case 3:  // until it has faded, for as long as the status lasts and a margin
            if (!textOnLastFrame()) {
                run.fadedFrameSame = plain;
                run.stage = 4;
            } else if (std::chrono::steady_clock::now() - run.waitStart >
                       std::chrono::seconds(60)) {
                ADD_FAILURE() << "the status never faded";
                run.stage = 4;
            }
            break;
        case 4:
            pressKey(keyEscape);
            run.stage = 5;
            break;
        default:
            break;
    }
    if (run.frames == framesAllowed * 100) {
        ADD_FAILURE() << "the script did not finish";
        postWindowMessage(windowHandle, WM_CLOSE, 0, 0);
    }
}

TEST(ViewerOnTheShowTest, StatusOnThePictureIsNeverInAScreenshotAndFadesToThePlainFrame) {
    if (showRunInThisProcess) {
        GTEST_SKIP() << "one run of the show per process; CTest runs each test on its own";
    }
    const Screenshot screenshot(statusScreenshotTick);
    StatusRun run;
    startViewer();
    const int exitCode = runShow(true, statusFrame, &run);

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(run.stage, 5);
    EXPECT_TRUE(music.muted);
    EXPECT_TRUE(run.shownOnPresentedFrame) << "no status on the frame after the keys";
    EXPECT_TRUE(run.presentedDiffered) << "the status drew nothing on the picture";
    EXPECT_TRUE(run.fadedFrameSame) << "the frame after the status faded is not the plain frame";
    const Pixels saved = readPicture(screenshot.path);
    EXPECT_TRUE(!saved.empty() && sameColours(saved.data(), recordedFrame(statusScreenshotTick)))
        << screenshot.path << " is not the recorded frame of tick " << statusScreenshotTick;
}

struct KeyEvent {
    uint64_t frame;
    UINT message;
    WPARAM key;
};

// The viewer's keys, tapped and held, in each part of the show.
const KeyEvent keyEvents[] = {
    {40, WM_KEYDOWN, keySpace},  {40, WM_KEYUP, keySpace},    {180, WM_KEYDOWN, keyRight},
    {180, WM_KEYUP, keyRight},   {200, WM_KEYDOWN, keyLeft},  {230, WM_KEYUP, keyLeft},
    {300, WM_KEYDOWN, keyShift}, {300, WM_KEYDOWN, keyRight}, {300, WM_KEYUP, keyRight},
    {301, WM_KEYDOWN, keyLeft},  {301, WM_KEYUP, keyLeft},    {302, WM_KEYUP, keyShift},
    {610, WM_KEYDOWN, keyHome},  {610, WM_KEYUP, keyHome},    {620, WM_KEYDOWN, 'S'},
    {620, WM_KEYUP, 'S'},        {900, WM_KEYDOWN, keySpace}, {960, WM_KEYUP, keySpace},
    {1190, WM_KEYDOWN, keyHome}, {1190, WM_KEYUP, keyHome},   {1300, WM_KEYDOWN, keySpace},
    {1300, WM_KEYUP, keySpace},
};

struct PlainRun {
    RecordingCheck recording;
    uint64_t frames = 0;
};

// Without the viewer each swap moves show time one tick: frame n shows tick n.
void plainFrame(const uint8_t* rgba, int frameWidth, int frameHeight, void* user) {
    PlainRun& run = *static_cast<PlainRun*>(user);
    run.recording.look(static_cast<int64_t>(run.frames), rgba, frameWidth, frameHeight);
    for (const KeyEvent& event : keyEvents) {
        if (event.frame == run.frames) {
            postKey(event.message, event.key);
        }
    }
    if (++run.frames == framesAllowed) {
        ADD_FAILURE() << "the show did not end by itself in " << framesAllowed << " frames";
        postWindowMessage(windowHandle, WM_CLOSE, 0, 0);
    }
}

TEST(ShowWithoutViewerTest, ViewerKeysChangeNoFrame) {
    if (showRunInThisProcess) {
        GTEST_SKIP() << "one run of the show per process; CTest runs each test on its own";
    }
    // The front offers the keys to no viewer: every key reaches the show.
    PlainRun run;
    const int exitCode = runShow(false, plainFrame, &run);

    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(viewerStarted());
    // The frame before the first tick, then one a tick up to the end.
    EXPECT_EQ(run.frames, static_cast<uint64_t>(heldEndTick) + 1);
    run.recording.expectAllSame();
}

}  // namespace
