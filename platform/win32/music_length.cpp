// Implements platform/win32/music_length.h.
#include "platform/win32/music_length.h"

#include <cstdio>

#include "common/shared_state.h"
#include "platform/music/mpeg_audio.h"

std::string musicEndsEarly(const char* name, uint64_t musicBytes) {
    // Reaching the end exactly still counts as too short, because the position must pass
    // showEndPosition.
    if (musicBytes > showEndPosition) {
        return std::string();
    }
    // Sample rate times frame size: 44100 frames of 4 bytes make 176400 bytes a second.
    const double bytesPerSecond = double(musicSampleRate) * musicBytesPerFrame;
    char line[160];
    std::snprintf(line, sizeof line, "%s ends at %.1f s, before the show's end at %.1f s", name,
                  double(musicBytes) / bytesPerSecond, double(showEndPosition) / bytesPerSecond);
    return line;
}
