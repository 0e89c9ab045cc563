/*
 * Measures a capture by the show time its frames cover and reports that against real time on
 * standard error. Starting fixes the target, the rate, the clock and whether a terminal is
 * listening; updates then redraw one line in place, and finishing completes that line before the
 * summary. An open-line flag in the shared state tells the other calls whether a newline is still
 * owed, so starting must come first.
 */
#include "program/capture/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int barWidth = 30;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// The rate must be above zero, as show time is frames divided by it. For example, 660 frames at 60
// fps are 11 s; of 26.4 s expected that is a share of 0.4167, and 12.5 cells are cut to 12 '#' and
// 18 dots.
std::string progressBarText(uint64_t framesDone, int framesPerSecond, double realSeconds,
                            double expectedSeconds) {
    const double showSeconds = static_cast<double>(framesDone) / framesPerSecond;
    // Capped at 1, since a larger share would make the count of dots negative. With no expected
    // length the bar is simply full.
    const double share = expectedSeconds > 0 ? std::min(1.0, showSeconds / expectedSeconds) : 1.0;
    const int filled = static_cast<int>(share * barWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(barWidth - filled), '.');
    char text[160];
    std::snprintf(text, sizeof text, "[%s] %llu frames, %.1f s of the show, %.2fx real time",
                  bar.c_str(), static_cast<unsigned long long>(framesDone), showSeconds,
                  realSeconds > 0 ? showSeconds / realSeconds : 0.0);
    return text;
}

std::string finalLineText(const std::string& target, uint64_t framesDone, int framesPerSecond,
                          double realSeconds) {
    const double showSeconds = static_cast<double>(framesDone) / framesPerSecond;
    char text[160];
    std::snprintf(text, sizeof text,
                  "%llu frames at %d fps (%.2f s of the show) in %.1f s, %.2fx real time",
                  static_cast<unsigned long long>(framesDone), framesPerSecond, showSeconds,
                  realSeconds, realSeconds > 0 ? showSeconds / realSeconds : 0.0);
    // The target is joined on outside the fixed buffer, so a long path is never cut short.
    return "davirize: recorded " + target + ": " + text;
}

void startProgress(Progress& progress, const std::string& target, int framesPerSecond,
                   double expectedSeconds) {
    progress.target = target;
    progress.framesPerSecond = framesPerSecond;
    progress.expectedSeconds = expectedSeconds;
    progress.onTerminal = isatty(STDERR_FILENO) == 1;
    progress.lineOpen = false;
    progress.started = std::chrono::steady_clock::now();
    progress.lastDrawn = progress.started;
}

void updateProgress(Progress& progress, uint64_t framesDone) {
    if (!progress.onTerminal) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // The first update draws at once because no line is open yet; later ones within 100 ms of the
    // last drawing are dropped.
    if (progress.lineOpen && now - progress.lastDrawn < std::chrono::milliseconds(100)) {
        return;
    }
    progress.lastDrawn = now;
    std::fprintf(stderr, "\r%s",
                 progressBarText(framesDone, progress.framesPerSecond,
                                 secondsSince(progress.started), progress.expectedSeconds)
                     .c_str());
    std::fflush(stderr);
    progress.lineOpen = true;
}

void endProgressLine(Progress& progress) {
    if (progress.lineOpen) {
        std::fputc('\n', stderr);
        progress.lineOpen = false;
    }
}

void finishProgress(Progress& progress, uint64_t framesDone) {
    // Drawn without the 100 ms limit, so the last bar shows the final count even if the latest
    // update was skipped.
    if (progress.onTerminal) {
        progress.lineOpen = true;
        progress.lastDrawn = {};
        std::fprintf(stderr, "\r%s",
                     progressBarText(framesDone, progress.framesPerSecond,
                                     secondsSince(progress.started), progress.expectedSeconds)
                         .c_str());
        endProgressLine(progress);
    }
    std::fprintf(stderr, "%s\n",
                 finalLineText(progress.target, framesDone, progress.framesPerSecond,
                               secondsSince(progress.started))
                     .c_str());
    std::fflush(stderr);
}
