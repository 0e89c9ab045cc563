// The progress of a capture on standard error: a bar redrawn in place when standard error is a
// terminal, nothing but the final line otherwise (logs and pipes get no carriage returns).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The show ends by itself about 26.4 s after playback starts; the bar is only a guide, so a
// capture that runs longer simply shows a full bar.
constexpr double wholeShowSeconds = 26.4;

struct Progress {
    std::string target;  // where the capture goes, named in the final line
    int framesPerSecond = 60;
    double expectedSeconds = wholeShowSeconds;  // what a full bar stands for
    bool onTerminal = false;
    bool lineOpen = false;  // a bar is drawn and not yet ended by a newline
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastDrawn;
};

// A recording of part of the show expects less than the whole show.
void startProgress(Progress& progress, const std::string& target, int framesPerSecond,
                   double expectedSeconds = wholeShowSeconds);
// Called after every frame; redraws at most ten times a second.
void updateProgress(Progress& progress, uint64_t framesDone);
// Ends an open bar with a newline, so that an error line starts on a line of its own.
void endProgressLine(Progress& progress);
// The final line: what was written, where, and how fast.
void finishProgress(Progress& progress, uint64_t framesDone);

// The text of the bar and of the final line, for the given counts and seconds of real time.
std::string progressBarText(uint64_t framesDone, int framesPerSecond, double realSeconds,
                            double expectedSeconds = wholeShowSeconds);
std::string finalLineText(const std::string& target, uint64_t framesDone, int framesPerSecond,
                          double realSeconds);
