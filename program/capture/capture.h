// Recording a headless run: every finished frame goes to a video (through the ffmpeg program) or
// to numbered PNG files. main() starts the capture before WinMain and finishes it afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "common/show_facts.h"

struct CaptureSettings {
    std::string recordFile;  // .mp4, .mkv or .webm; empty when not recording a video
    std::string framesDir;   // numbered PNG frames instead; empty when not writing frames
    int framesPerSecond = ticksPerSecond;  // one frame per tick of the show
    int outputWidth =
        showWidth;  // the picture is the largest 4:3 size that fits, padded with black
    int outputHeight = showHeight;
    bool force = false;  // frames may replace the frames of an earlier run in framesDir
    // The span recorded, in show time (whole ticks): the pictures from the one after tick
    // 50 from (a whole recording's first, at least) to the one before tick 50 to, or until the
    // show ends when `to` is 0. Show time goes straight to the first picture, drawing nothing.
    int64_t fromNanoseconds = 0;
    int64_t toNanoseconds = 0;
};

// Prepares the output and installs the frame sink. False after one error line on stderr.
bool beginCapture(const CaptureSettings& settings);

// Tells the capture that the run is being ended by a signal, so that what fails from then on
// (ffmpeg may have received the same signal from the terminal) is reported as the interruption.
// Safe to call from a signal handler.
void captureSignalReceived(int signalNumber);

// Ends the capture at once when the show's thread does not come back after a signal: stops
// ffmpeg, removes every file the capture made and writes the interruption's line, unless the
// show's thread wrote it already. Called from a thread of its own just before the process ends;
// it reads nothing the show's thread changes as it goes. False when no capture had begun (and
// nothing was said).
bool abandonCapture(int signalNumber);

// The same after a failure that nothing can recover from (memory ran out): the one line is
// "CAUSE; " and what is left ("show.mp4 was not written", "3 frames are in DIR").
bool abandonCaptureFor(const std::string& cause);

// Memory a capture of these settings keeps for its frames, beyond what it keeps at any size: the
// output frame, and for PNG frames its encoding. What the display keeps is the display's.
uint64_t captureBufferBytes(const CaptureSettings& settings);

// Closes the output after the show has ended. Returns false, after one error line, when the
// output could not be completed; a half-written file is then removed.
bool finishCapture(bool showEndedByItself);
