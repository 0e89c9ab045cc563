// The Linux entry point: reads the options, chooses the desktop or the headless display, and
// runs the show's WinMain, inside a capture when the run is headless.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "common/shared_state.h"
#include "common/show_facts.h"
#include "program/capture/capture.h"
#include "program/capture/interruption_line.h"
#include "program/capture/signal_name.h"
#include "platform/headless/headless.h"
#include "program/linux/data_file_check.h"
#include "program/linux/headless_checks.h"
#include "program/linux/data_folder.h"
#include "program/linux/options.h"
#include "program/linux/run_ending.h"
#include "program/linux/standard_output.h"
#include "platform/linux_display/display_window.h"
#include "platform/music/music_preparation.h"
#include "platform/sdl/sdl_hints.h"
#include "platform/show_time.h"
#include "program/viewer/music_clock.h"
#include "program/viewer/smooth_frames.h"
#include "program/viewer/viewer.h"
#include "platform/win32.h"
#include "platform/win32_standin/message_boxes.h"
#include "platform/win32_standin/message_queue.h"

namespace {

std::string defaultRecording = "davirize.mp4";

bool displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

std::string outputName(const CaptureSettings& settings) {
    return settings.recordFile.empty() ? settings.framesDir + "/" : settings.recordFile;
}

int runHeadless(const ProgramOptions& options, bool displayMissing) {
    announceRunWritesOutput();
    CaptureSettings settings;
    settings.recordFile = options.recordFile;
    settings.framesDir = options.framesDir;
    if (settings.recordFile.empty() && settings.framesDir.empty()) {
        settings.recordFile = defaultRecording;
    }
    settings.framesPerSecond = options.framesPerSecond;
    settings.outputWidth = options.width;
    settings.outputHeight = options.height;
    settings.force = options.force;
    settings.fromNanoseconds = options.fromTick * tickPeriodNanoseconds;
    settings.toNanoseconds = options.toTick * tickPeriodNanoseconds;
    int clientWidth = 0;
    int clientHeight = 0;
    largestFourByThree(options.width, options.height, &clientWidth, &clientHeight);

    // Before anything is written: a headless run with an image missing would record it blank,
    // one whose music ends early would never end, and one whose picture does not fit in memory
    // would fail in its first frame.
    if (!headlessDataFilesUsable() ||
        !headlessMemorySuffices(clientWidth, clientHeight, settings) ||
        !headlessPictureSizeSupported(clientWidth, clientHeight) || !headlessImagesLoadable()) {
        return 1;
    }

    enableShowTime();
    if (options.smooth) {
        enableSmoothFrames();
    }
    useHeadlessDisplay(clientWidth, clientHeight, options.framesPerSecond);
    // Nobody is there to look at a fullscreen: the show gets its window.
    answerMessageBoxInAdvance(startQuestionText, IDNO);
    // A refused capture says so in its one line; what runs is announced once it runs.
    if (!beginCapture(settings)) {
        return 1;
    }
    std::fprintf(
        stderr, "davirize: %s: rendering headless at %d x %d, %d frames per second, into %s\n",
        displayMissing ? "no display (DISPLAY and WAYLAND_DISPLAY are unset)" : "capture requested",
        clientWidth, clientHeight, options.framesPerSecond, outputName(settings).c_str());

    char commandLine[] = "";
    const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOW);
    // Headless there is no Escape and no close box: only the show's own end stops the loop, or
    // a signal (run_ending.h).
    const bool endedByItself = quitRequested != 0 && !runEndRequested();
    // The capture says where its output went.
    const int runExitCode = finishCapture(endedByItself) ? exitCode : 1;
    settleRun(runExitCode);
    return runExitCode;
}

int runDesktop(const ProgramOptions& options) {
    // Both checked before the window: the show opens them with fopen, which would wait for ever
    // on a named pipe; and music that ends before the show would hold its last slide for ever,
    // in a window, in fullscreen and in the viewer alike.
    if (!dataFilesAreRegularFiles() || !musicLastsTheShow()) {
        return 1;
    }
    // A run that cannot show its window says which display it could not open, before anything
    // is drawn to nobody.
    setDesktopDisplayHints();
    if (!openDesktopDisplay()) {
        return 1;
    }
    // The music's decoding and the search for a sound device run beside the question, the window
    // and the textures, instead of after them.
    prepareMusicInBackground(musicFileName);

    if (options.smooth) {
        enableSmoothFrames();
        if (!options.viewer) {
            followMusicWithShowTime();
        }
    }
    if (options.viewer) {
        startViewer();
    }
    if (options.startAnswer == ProgramOptions::StartAnswer::Window) {
        answerMessageBoxInAdvance(startQuestionText, IDNO);
    } else if (options.startAnswer == ProgramOptions::StartAnswer::Fullscreen) {
        answerMessageBoxInAdvance(startQuestionText, IDYES);
    }
    char commandLine[] = "";
    int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOW);
    // The signal closed the window as its close box would; the run still ends as every
    // interrupted run does.
    if (runEndRequested()) {
        sayInterruptionOnce("interrupted by " + signalName(runEndingSignal()));
        exitCode = 1;
    }
    settleRun(exitCode);
    return exitCode;
}

int runProgram(int argc, char** argv) {
    ProgramOptions options;
    std::string error;
    if (!parseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "davirize: %s\n%s", error.c_str(), usageHint());
        return 2;
    }
    if (options.help) {
        return writeStandardOutput(usageText()) ? 0 : 1;
    }
    if (options.version) {
        const std::string text = std::string(versionText()) + dataFolderLineFromHere() + "\n";
        return writeStandardOutput(text.c_str()) ? 0 : 1;
    }
    // The viewer is for watching: a run without a display would record itself instead.
    if (options.viewer && !displayAvailable()) {
        std::fprintf(stderr,
                     "davirize: --viewer needs a display (DISPLAY and WAYLAND_DISPLAY are "
                     "unset)\n%s",
                     usageHint());
        return 2;
    }
    installRunEnding();
    if (!enterDataFolder({&options.recordFile, &options.framesDir, &defaultRecording})) {
        return 1;
    }

    const bool captureRequested = !options.recordFile.empty() || !options.framesDir.empty();
    const bool displayMissing = !displayAvailable();
    return captureRequested || displayMissing ? runHeadless(options, displayMissing)
                                              : runDesktop(options);
}

}  // namespace

int main(int argc, char** argv) {
    // No allocation failure ends the run as a crash: the capture removes what it began, and one
    // line says why (run_ending.h).
    try {
        return runProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        endRunOutOfMemory();
    }
}
