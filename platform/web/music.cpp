// Implements the music library's interface (platform/bass.h) in the browser, with the Linux
// back-end's semantics: the whole file decoded at stream creation (by the browser's own decoder,
// into 16-bit stereo at 44.1 kHz), played once through Web Audio; the position is that of the
// sound being heard, from the audio clock, never past the end; the level is the peak over the
// 20 ms before it (music_level.cpp). Under show time the position follows show time, as on
// Linux, and nothing is heard, unless the viewer plays the sound; the viewer's control of it is
// platform/music_control.h, over the page's sound (page.js).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/bass.h"
#include "platform/music/mpeg_audio.h"
#include "platform/music/music_frames.h"
#include "platform/music/music_level.h"
#include "platform/music_control.h"
#include "platform/show_time.h"
#include "platform/web/page.h"

namespace {

// The page plays one piece of music: the handle is 1 while it exists.
constexpr HSTREAM theStream = 1;
constexpr double nanosecondsPerSecond = 1e9;

int16_t* samples = nullptr;
uint32_t frameCount = 0;
bool playing = false;
int64_t playStartShowTime = 0;
bool heardOnShowTime = false;

bool validHandle(DWORD handle) {
    return handle == theStream && samples != nullptr;
}

uint64_t framesHeard() {
    if (!playing) {
        return 0;
    }
    uint64_t frames = 0;
    if (showTimeEnabled()) {
        frames = musicFramesIn(showTimeNanoseconds() - playStartShowTime);
    } else {
        const double seconds = page_music_seconds_heard();
        frames = seconds > 0.0 ? static_cast<uint64_t>(seconds * musicSampleRate) : 0;
    }
    return frames < frameCount ? frames : frameCount;
}

bool readWholeFile(const char* name, std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) {
        return false;
    }
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    std::fclose(file);
    return true;
}

}  // namespace

// The page's audio output is made when the page is answered (a click allows sound); nothing to
// open here.
BOOL BASS_Init(int, DWORD, DWORD, HWND, const void*) {
    return TRUE;
}

HSTREAM BASS_StreamCreateFile(BOOL fromMemory, const void* file, DWORD offset, DWORD length,
                              DWORD) {
    if (file == nullptr || fromMemory || offset != 0 || length != 0 || samples != nullptr) {
        std::fprintf(stderr, "%s: cannot play the music: only one whole file can be played\n",
                     file == nullptr || fromMemory ? "(no file)" : static_cast<const char*>(file));
        return 0;
    }
    const char* name = static_cast<const char*>(file);
    std::vector<uint8_t> bytes;
    if (!readWholeFile(name, bytes)) {
        std::fprintf(stderr, "%s: cannot play the music: the page could not load it\n", name);
        return 0;
    }
    samples = page_decode_music(bytes.data(), static_cast<uint32_t>(bytes.size()), &frameCount);
    if (samples == nullptr) {
        // The page has said why.
        return 0;
    }
    return theStream;
}

BOOL BASS_Start() {
    return TRUE;
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL, DWORD) {
    if (!validHandle(handle)) {
        return FALSE;
    }
    playing = true;
    playStartShowTime = showTimeNanoseconds();
    if (!showTimeEnabled() || heardOnShowTime) {
        page_play_music();
    }
    return TRUE;
}

void playMusicAloudUnderShowTime() {
    heardOnShowTime = true;
}

void moveMusicTo(int64_t nanoseconds) {
    page_music_move_to(static_cast<double>(nanoseconds) / nanosecondsPerSecond);
}

void pauseMusic(bool paused) {
    page_music_pause(paused);
}

void muteMusic(bool muted) {
    page_music_mute(muted);
}

int64_t musicTimeHeard() {
    return std::llround(page_viewer_seconds_heard() * nanosecondsPerSecond);
}

QWORD BASS_ChannelGetPosition(DWORD handle) {
    if (!validHandle(handle)) {
        return BASS_POSITION_ERROR;
    }
    return framesHeard() * musicBytesPerFrame;
}

DWORD BASS_ChannelGetLevel(DWORD handle) {
    if (!validHandle(handle)) {
        return BASS_ERROR_VALUE;
    }
    return peakLevelWord(samples, frameCount, framesHeard() * musicBytesPerFrame);
}
