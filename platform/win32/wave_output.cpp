// waveOut playback and the silent clock (see wave_output.h).
#include "platform/win32/wave_output.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/music/music_frames.h"

namespace {

// Written on the main thread before the tick runs, read by the tick: atomics, so no order
// between the threads is assumed beyond that of each value.
std::atomic<HWAVEOUT> device{nullptr};
std::atomic<bool> playing{false};
std::atomic<uint64_t> playedBytes{0};
std::atomic<int64_t> clockStartTicks{0};  // steady_clock ticks when the silent clock started

// The one header of the whole sound, handed to the device until the process ends (or, for a
// viewer, of the sound from where it last moved to).
WAVEHDR soundHeader;
// The viewer's alone, on the thread that plays.
const int16_t* playedSamples = nullptr;
bool devicePaused = false;

uint64_t silentClockPosition() {
    const int64_t now = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto elapsed = std::chrono::steady_clock::duration(now - clockStartTicks.load());
    // Whole frames only, as a device would count them.
    return musicFramesIn(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) *
           musicBytesPerFrame;
}

uint64_t devicePosition(HWAVEOUT out) {
    MMTIME time;
    std::memset(&time, 0, sizeof time);
    time.wType = TIME_BYTES;
    if (waveOutGetPosition(out, &time, sizeof time) != MMSYSERR_NOERROR) {
        return 0;
    }
    switch (time.wType) {
        case TIME_BYTES:
            return time.u.cb;
        case TIME_SAMPLES:
            return uint64_t(time.u.sample) * musicBytesPerFrame;
        case TIME_MS:
            return musicFramesIn(int64_t(time.u.ms) * 1000000) * musicBytesPerFrame;
        default:
            return 0;
    }
}

}  // namespace

bool openWaveOutput(bool wantDevice) {
    if (!wantDevice || device.load() != nullptr) {
        return device.load() != nullptr;
    }
    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof format);
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = musicChannels;
    format.nSamplesPerSec = musicSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = musicBytesPerFrame;
    format.nAvgBytesPerSec = musicSampleRate * musicBytesPerFrame;
    HWAVEOUT out = nullptr;
    if (waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        return false;
    }
    device.store(out);
    return true;
}

void playWaveOutput(const int16_t* samples, uint64_t bytes) {
    if (playing.load()) {
        return;
    }
    playedBytes.store(bytes);
    playedSamples = samples;
    HWAVEOUT out = device.load();
    bool onDevice = false;
    if (out != nullptr && bytes > 0 && bytes <= 0xFFFFFFFFu) {
        std::memset(&soundHeader, 0, sizeof soundHeader);
        soundHeader.lpData = reinterpret_cast<LPSTR>(const_cast<int16_t*>(samples));
        soundHeader.dwBufferLength = DWORD(bytes);
        onDevice =
            waveOutPrepareHeader(out, &soundHeader, sizeof soundHeader) == MMSYSERR_NOERROR &&
            waveOutWrite(out, &soundHeader, sizeof soundHeader) == MMSYSERR_NOERROR;
    }
    if (!onDevice) {
        device.store(nullptr);
        clockStartTicks.store(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    playing.store(true);
}

uint64_t waveOutputPosition() {
    if (!playing.load()) {
        return 0;
    }
    HWAVEOUT out = device.load();
    const uint64_t position = out != nullptr ? devicePosition(out) : silentClockPosition();
    const uint64_t length = playedBytes.load();
    return position < length ? position : length;
}

void moveWaveOutputTo(uint64_t offset) {
    HWAVEOUT out = device.load();
    if (out == nullptr || !playing.load()) {
        return;
    }
    const uint64_t length = playedBytes.load();
    offset = offset < length ? offset - offset % musicBytesPerFrame : length;
    // The reset hands the queued header back, marked done, and the position starts again at 0.
    waveOutReset(out);
    waveOutUnprepareHeader(out, &soundHeader, sizeof soundHeader);
    if (offset == length) {
        return;
    }
    if (devicePaused) {
        waveOutPause(out);
    }
    std::memset(&soundHeader, 0, sizeof soundHeader);
    soundHeader.lpData =
        reinterpret_cast<LPSTR>(const_cast<int16_t*>(playedSamples)) + static_cast<size_t>(offset);
    soundHeader.dwBufferLength = DWORD(length - offset);
    if (waveOutPrepareHeader(out, &soundHeader, sizeof soundHeader) == MMSYSERR_NOERROR) {
        waveOutWrite(out, &soundHeader, sizeof soundHeader);
    }
}

void muteWaveOutput(bool muted) {
    const HWAVEOUT out = device.load();
    if (out != nullptr) {
        // Both channels, in the low and high words.
        waveOutSetVolume(out, muted ? 0x00000000 : 0xFFFFFFFF);
    }
}

void pauseWaveOutput(bool paused) {
    devicePaused = paused;
    HWAVEOUT out = device.load();
    if (out == nullptr) {
        return;
    }
    if (paused) {
        waveOutPause(out);
    } else {
        waveOutRestart(out);
    }
}
