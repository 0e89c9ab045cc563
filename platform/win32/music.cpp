// The music library's interface (platform/bass.h) on Windows: the file is decoded whole by the
// system's MP3 codec, so that its byte positions match those of the Linux back-end
// (decode_music), and played through waveOut (wave_output). Position and level are taken from
// what is being heard; the level is the Linux back-end's own arithmetic
// (platform/music/music_level.cpp), so the scenes move alike on both systems. Under show time (the
// viewer, smooth frames in a window) the show samples position and level at show time, as a
// recording does, while the device plays where the viewer moves it (platform/music_control.h).
// On Windows the front turns show time on at the show's timer, which the start-up sets before it
// asks for playback (shell/startup.cpp): BASS_StreamPlay finds show time on, and the music's
// moment and its clock start there.
#include "platform/bass.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/music/music_frames.h"
#include "platform/music/music_level.h"
#include "platform/music_control.h"
#include "platform/show_time.h"
#include "platform/win32/decode_music.h"
#include "platform/win32/music_length.h"
#include "platform/win32/sound_clock.h"
#include "platform/win32/wave_output.h"

namespace {

// The decoded music. Made once on the main thread, then read by the tick until the process
// ends: it is never released, so a tick that runs while the program exits still reads valid
// memory.
struct DecodedMusic {
    const int16_t* samples;  // 16-bit stereo at 44.1 kHz
    uint64_t frames;
};

constexpr HSTREAM MUSIC_STREAM = 1;  // the only stream there is
std::atomic<const DecodedMusic*> music{nullptr};
// The tick alone reads the position (its calls never overlap): the last one it was given.
uint64_t lastPosition = 0;

// Under show time: show time at BASS_StreamPlay, and whether it has come. Written by the main
// thread before the first tick runs.
std::atomic<bool> playedUnderShowTime{false};
std::atomic<int64_t> playStartShowNanoseconds{0};
// The clock of the music played, in nanoseconds from the music's start, that the viewer and
// smooth frames follow; main thread only.
SoundClock viewerClock;

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whole frames of show time since playback started, at most the whole music.
uint64_t showTimePosition(uint64_t frames) {
    if (!playedUnderShowTime.load()) {
        return 0;
    }
    const uint64_t played = musicFramesIn(showTimeNanoseconds() - playStartShowNanoseconds.load());
    return (played < frames ? played : frames) * musicBytesPerFrame;
}

// Under show time, the moment's position, as a recording samples it; else what the device plays,
// never running backwards whatever it reports.
uint64_t heardPosition(const DecodedMusic& decoded) {
    if (showTimeEnabled()) {
        return showTimePosition(decoded.frames);
    }
    const uint64_t position = waveOutputPosition();
    if (position > lastPosition) {
        lastPosition = position;
    }
    return lastPosition;
}

const DecodedMusic* musicFor(DWORD handle) {
    return handle == MUSIC_STREAM ? music.load() : nullptr;
}

bool readWholeFile(const char* name, DWORD offset, DWORD length, std::vector<uint8_t>* bytes) {
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) {
        return false;
    }
    bool ok = std::fseek(file, long(offset), SEEK_SET) == 0;
    uint8_t buffer[65536];
    while (ok) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        bytes->insert(bytes->end(), buffer, buffer + got);
        if (got < sizeof buffer) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    if (ok && length != 0 && bytes->size() > length) {
        bytes->resize(length);
    }
    return ok;
}

HSTREAM failStream(const char* name, const char* reason) {
    std::fprintf(stderr, "%s: %s\n", name, reason);
    return 0;
}

// Music that ends before the show is refused as one that cannot be decoded: without a stream the
// show ends by itself at its first ticks (shell/startup.cpp), where with the music it would hold
// its last slide for ever. A GUI program has no console to say why, so a box says it first, above
// the show's window (a fullscreen one too); the line goes to standard error as well.
HSTREAM refuseShortMusic(const std::string& line) {
    std::fprintf(stderr, "davirize: %s\n", line.c_str());
    std::fflush(stderr);
    MessageBoxA(nullptr, line.c_str(), "davirize",
                MB_OK | MB_ICONSTOP | MB_TOPMOST | MB_SETFOREGROUND);
    return 0;
}

}  // namespace

BOOL BASS_Init(int device, DWORD frequency, DWORD flags, HWND window, const void* deviceId) {
    // Device 0 is the library's "no sound"; any other number is the system's default output.
    openWaveOutput(device != 0);
    return TRUE;
}

HSTREAM BASS_StreamCreateFile(BOOL fromMemory, const void* file, DWORD offset, DWORD length,
                              DWORD flags) {
    const char* name = fromMemory ? "music in memory" : static_cast<const char*>(file);
    if (file == nullptr) {
        return failStream("music", "no file given");
    }
    std::vector<uint8_t> bytes;
    if (fromMemory) {
        const uint8_t* start = static_cast<const uint8_t*>(file) + offset;
        bytes.assign(start, start + length);
    } else if (!readWholeFile(name, offset, length, &bytes)) {
        return failStream(name, "cannot be read");
    }

    std::vector<int16_t> stereo;
    const char* reason = "";
    if (!decodeMusic(bytes.data(), bytes.size(), &stereo, &reason)) {
        return failStream(name, reason);
    }
    const std::string endsEarly = musicEndsEarly(name, uint64_t(stereo.size()) * sizeof(int16_t));
    if (!endsEarly.empty()) {
        return refuseShortMusic(endsEarly);
    }

    int16_t* samples = new int16_t[stereo.size()];
    std::memcpy(samples, stereo.data(), stereo.size() * sizeof(int16_t));
    music.store(new DecodedMusic{samples, stereo.size() / 2});
    return MUSIC_STREAM;
}

BOOL BASS_Start() {
    return TRUE;
}

BOOL BASS_StreamPlay(HSTREAM stream, BOOL flush, DWORD flags) {
    // The viewer's clock runs without music too: a show whose music was refused then reaches its
    // end at its first ticks and is held there, as any show's end is, instead of standing at its
    // first frame.
    if (showTimeEnabled()) {
        playStartShowNanoseconds.store(showTimeNanoseconds());
        playedUnderShowTime.store(true);
        viewerClock.pause(false, steadyNanoseconds());
    }
    const DecodedMusic* decoded = musicFor(stream);
    if (decoded == nullptr) {
        return FALSE;
    }
    playWaveOutput(decoded->samples, decoded->frames * 4);
    return TRUE;
}

QWORD BASS_ChannelGetPosition(DWORD channel) {
    const DecodedMusic* decoded = musicFor(channel);
    if (decoded == nullptr) {
        return BASS_POSITION_ERROR;
    }
    return heardPosition(*decoded);
}

DWORD BASS_ChannelGetLevel(DWORD channel) {
    const DecodedMusic* decoded = musicFor(channel);
    if (decoded == nullptr) {
        return BASS_ERROR_VALUE;
    }
    return peakLevelWord(decoded->samples, decoded->frames, heardPosition(*decoded));
}

// waveOut sounds the music in every run.
void playMusicAloudUnderShowTime() {}

void moveMusicTo(int64_t nanoseconds) {
    const int64_t intoMusic = nanoseconds - playStartShowNanoseconds.load();
    viewerClock.moveTo(intoMusic, steadyNanoseconds());
    moveWaveOutputTo(musicFramesIn(intoMusic) * musicBytesPerFrame);
}

void pauseMusic(bool paused) {
    viewerClock.pause(paused, steadyNanoseconds());
    pauseWaveOutput(paused);
}

void muteMusic(bool muted) {
    muteWaveOutput(muted);
}

int64_t musicTimeHeard() {
    return playStartShowNanoseconds.load() + viewerClock.at(steadyNanoseconds());
}
