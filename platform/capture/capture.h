// Recording a headless run: every finished frame goes to a video (through the ffmpeg program) or
// to numbered PNG files. main() starts the capture before WinMain and finishes it afterwards.
#pragma once

#include <string>

struct CaptureSettings {
    std::string recordFile;  // .mp4, .mkv or .webm; empty when not recording a video
    std::string framesDir;   // numbered PNG frames instead; empty when not writing frames
    int framesPerSecond = 60;
    int outputWidth = 640;  // the picture is the largest 4:3 size that fits, padded with black
    int outputHeight = 480;
};

// Prepares the output and installs the frame sink. False after one error line on stderr.
bool beginCapture(const CaptureSettings& settings);

// Closes the output after the show has ended. Returns false, after one error line, when the
// output could not be completed; a half-written file is then removed.
bool finishCapture(bool showEndedByItself);
