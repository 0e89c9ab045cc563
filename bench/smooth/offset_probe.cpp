// The picture's offset against the sound in a window: the show runs as `davirize --window` does
// (with --smooth or without), and for each frame presented in part one the moment of the music
// the picture shows (the music position of the state drawn) is set against the moment heard once
// the frame is presented. Prints one JSON line of figures; bench/smooth/report runs it under its
// own X server, once each way.
//
//   offset_probe plain|smooth     (DISPLAY set; in the folder that holds the show's data)
//
// The two calls it watches are wrapped at link time (bench/smooth/CMakeLists.txt), so the show
// and the front run exactly as in the program.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/show_facts.h"
#include "platform/backend_viewer.h"
#include "platform/bass.h"
#include "platform/music/music_frames.h"
#include "platform/music/music_preparation.h"
#include "platform/music_control.h"
#include "platform/sdl/sdl_hints.h"
#include "platform/win32_standin/message_boxes.h"
#include "program/viewer/music_clock.h"
#include "program/viewer/smooth_frames.h"
#include "timeline/clocks.h"

namespace {

constexpr int64_t nanosecondsPerSecond = 1000000000;
constexpr int64_t measuredFrom = 1 * nanosecondsPerSecond;
constexpr int64_t measuredUntil = 11 * nanosecondsPerSecond;

int64_t shownMoment = -1;
std::vector<double> offsetsMs;

}  // namespace

extern "C" void __real__Z11renderFramev();
extern "C" BOOL __real__Z11SwapBuffersP5HDC__(HDC dc);

extern "C" void __wrap__Z11renderFramev() {
    // While a frame is drawn the state in place is the frame's own, smooth or not.
    const uint64_t position = musicPosition;
    shownMoment = position == BASS_POSITION_ERROR
                      ? -1
                      : static_cast<int64_t>(position / musicBytesPerFrame * nanosecondsPerSecond /
                                             musicSampleRate);
    __real__Z11renderFramev();
}

extern "C" BOOL __wrap__Z11SwapBuffersP5HDC__(HDC dc) {
    const BOOL presented = __real__Z11SwapBuffersP5HDC__(dc);
    const int64_t heard = musicTimeHeard();
    if (shownMoment >= 0 && heard >= measuredFrom && heard < measuredUntil) {
        offsetsMs.push_back(double(shownMoment - heard) / 1e6);
    }
    if (heard >= measuredUntil) {
        PostQuitMessage(0);
    }
    return presented;
}

int main(int argc, char** argv) {
    const bool smooth = argc == 2 && std::strcmp(argv[1], "smooth") == 0;
    if (argc != 2 || (!smooth && std::strcmp(argv[1], "plain") != 0)) {
        std::fprintf(stderr, "usage: offset_probe plain|smooth\n");
        return 2;
    }
    setDesktopDisplayHints();
    if (!openDesktopDisplay()) {
        std::fprintf(stderr, "offset_probe: no display\n");
        return 1;
    }
    prepareMusicInBackground(musicFileName);
    if (smooth) {
        enableSmoothFrames();
        followMusicWithShowTime();
    }
    answerMessageBoxInAdvance(startQuestionText, IDNO);
    char commandLine[] = "";
    WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOW);
    if (offsetsMs.empty()) {
        std::fprintf(stderr, "offset_probe: no frame was presented in part one\n");
        return 1;
    }
    std::sort(offsetsMs.begin(), offsetsMs.end());
    double sum = 0;
    for (double offset : offsetsMs) {
        sum += offset;
    }
    const auto at = [](double fraction) {
        return offsetsMs[static_cast<size_t>(fraction * double(offsetsMs.size() - 1))];
    };
    std::printf(
        "{\"mode\": \"%s\", \"frames\": %zu, \"mean_ms\": %.3f, \"min_ms\": %.3f, "
        "\"p1_ms\": %.3f, \"median_ms\": %.3f, \"p99_ms\": %.3f, \"max_ms\": %.3f}\n",
        argv[1], offsetsMs.size(), sum / double(offsetsMs.size()), offsetsMs.front(), at(0.01),
        at(0.5), at(0.99), offsetsMs.back());
    return 0;
}
