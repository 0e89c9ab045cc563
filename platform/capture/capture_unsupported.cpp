// The capture contract (platform/capture/capture.h) where there is no headless display to
// record from: the Windows build plays the show in its window only.
#include "platform/capture/capture.h"

#include <cstdio>

void capturePictureSize(const CaptureSettings& settings, int* width, int* height) {
    *width = settings.outputWidth;
    *height = settings.outputHeight;
}

bool beginCapture(const CaptureSettings& settings) {
    if (settings.recordFile.empty() && settings.framesDir.empty()) {
        return true;
    }
    std::fprintf(stderr, "davirize: recording is not available in this build\n");
    return false;
}

bool finishCapture(bool) {
    return true;
}
