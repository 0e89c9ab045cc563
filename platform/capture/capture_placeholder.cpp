#include "platform/capture/capture.h"

// Placeholder until capture lands: frames are rendered and dropped.
bool beginCapture(const CaptureSettings&) { return true; }
bool finishCapture(bool) { return true; }
