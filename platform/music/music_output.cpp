// Part of the music back-end (platform/bass.h): the output, over SDL2 audio.
#include "platform/music/music_output.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "platform/music/mpeg_audio.h"
#include "platform/music/music_frames.h"

namespace {

constexpr Uint16 outputBufferFrames = 1024;

SDL_AudioDeviceID device = 0;

// Frames between the one the callback hands over and the one being heard at that moment: what
// the output path still holds ahead of it. SDL reports the device buffer it uses; SDL's ALSA
// back-end keeps two such periods and calls for the next when one is free, so one buffer is still
// queued when a callback runs; PulseAudio and PipeWire are asked for a target of one buffer. What a
// sound server or the hardware adds beyond that is not reported through SDL and stays uncounted.
// The disk and dummy drivers take each buffer at once and then wait its length: nothing is
// queued ahead.
uint64_t outputLatencyFrames = 0;

std::atomic<bool> outputMuted{false};

// What plays: written on the main thread with the device locked, read by the device's callback.
const int16_t* playingSamples = nullptr;
uint64_t playingFrameCount = 0;
uint64_t framesHanded = 0;

// Where playback stood at the latest callback: the buffer handed then starts sounding at that
// moment and sounds for its length. The callback writes these under a sequence count and the
// tick reads them without a lock, trying again when a callback was writing meanwhile.
std::atomic<uint32_t> anchorSequence{0};
std::atomic<uint64_t> anchorFrame{0};
std::atomic<uint64_t> anchorFrames{0};
std::atomic<int64_t> anchorNanoseconds{0};
std::atomic<bool> anchorSet{false};

// The latest answer, so that the position never runs backwards.
std::atomic<uint64_t> framesHeardReported{0};
// playingFrameCount for the tick's thread.
std::atomic<uint64_t> playingFrameCountForPosition{0};

// SDL's dummy driver paces its callbacks with relative sleeps of whole milliseconds, so on a busy
// machine it hands over sound ever later and falls behind the wall clock (by 10 % and more here).
// Its device is imaginary and so is its clock: on it, what has been heard is the frame the clock
// last started from plus what the real rate gives for the time since, and the callbacks only keep
// it company. The clock stands (its start -1) until playback starts and while paused.
std::atomic<bool> onDummyDriver{false};
bool outputStarted = false;
bool outputPaused = false;
std::atomic<uint64_t> dummyStartFrame{0};
std::atomic<int64_t> dummyStartNanoseconds{-1};
std::atomic<uint64_t> dummyFrameCount{0};

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void publishAnchor(uint64_t frame, uint64_t frames, int64_t nanoseconds) {
    anchorSequence.fetch_add(1);
    anchorFrame.store(frame);
    anchorFrames.store(frames);
    anchorNanoseconds.store(nanoseconds);
    anchorSet.store(true);
    anchorSequence.fetch_add(1);
}

void SDLCALL fillOutput(void*, Uint8* stream, int length) {
    const uint64_t wanted = static_cast<uint64_t>(length) / musicBytesPerFrame;
    uint64_t handed = 0;
    if (playingSamples != nullptr && framesHanded < playingFrameCount) {
        const uint64_t left = playingFrameCount - framesHanded;
        handed = left < wanted ? left : wanted;
        SDL_memcpy(stream, playingSamples + framesHanded * musicChannels,
                   static_cast<size_t>(handed * musicBytesPerFrame));
    }
    const uint64_t sounding = outputMuted.load() ? 0 : handed;
    SDL_memset(stream + sounding * musicBytesPerFrame, 0,
               static_cast<size_t>(length - sounding * musicBytesPerFrame));
    // The silence after the end sounds too: the whole buffer counts, so that what is heard
    // reaches the end once the latency has passed.
    if (playingSamples != nullptr) {
        publishAnchor(framesHanded, wanted, steadyNanoseconds());
        framesHanded += handed;
    }
}

bool openDevice() {
    SDL_AudioSpec obtained;
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = musicSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = musicChannels;
    wanted.samples = outputBufferFrames;
    wanted.callback = fillOutput;
    // No changes allowed: SDL converts to whatever the device wants.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        return false;
    }
    outputLatencyFrames = musicOutputLatencyFrames(SDL_GetCurrentAudioDriver(), obtained.samples);
    return true;
}

// ALSA prints its own lines for every card it cannot find while SDL looks for one; whether there
// is a device is said once, in the program's words, below.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

uint64_t musicOutputLatencyFrames(const char* driver, uint64_t bufferFrames) {
    if (driver == nullptr || SDL_strcmp(driver, "disk") == 0 || SDL_strcmp(driver, "dummy") == 0) {
        return 0;
    }
    return bufferFrames;
}

// The audio part of SDL alone (not SDL_InitSubSystem, which also starts the event subsystem), so
// that it may run on a thread of its own while the main thread starts video.
bool openMusicOutput() {
    if (device != 0) {
        return true;
    }
    snd_lib_error_set_handler(quietAlsaError);
    const bool opened = SDL_AudioInit(nullptr) == 0 && openDevice();
    snd_lib_error_set_handler(nullptr);
    if (!opened) {
        // No sound device (a server, CI): the dummy driver keeps time without one.
        SDL_AudioQuit();
        if (SDL_AudioInit("dummy") != 0 || !openDevice()) {
            return false;
        }
        std::fprintf(stderr, "davirize: no sound device found; the show runs silent\n");
    }
    onDummyDriver = SDL_strcmp(SDL_GetCurrentAudioDriver(), "dummy") == 0;
    return true;
}

void startMusicOutput() {
    if (device != 0) {
        SDL_PauseAudioDevice(device, 0);
        if (!outputStarted && playingSamples != nullptr) {
            dummyStartNanoseconds = steadyNanoseconds();
        }
        outputStarted = true;
        outputPaused = false;
    }
}

void playOnMusicOutput(const int16_t* samples, uint64_t frameCount) {
    if (device == 0) {
        return;
    }
    SDL_LockAudioDevice(device);
    playingSamples = samples;
    playingFrameCount = frameCount;
    framesHanded = 0;
    playingFrameCountForPosition.store(frameCount);
    anchorSet.store(false);
    framesHeardReported.store(0);
    dummyFrameCount = frameCount;
    dummyStartFrame = 0;
    dummyStartNanoseconds = outputStarted && !outputPaused ? steadyNanoseconds() : -1;
    SDL_UnlockAudioDevice(device);
}

void moveMusicOutputTo(uint64_t frame) {
    if (device == 0) {
        return;
    }
    SDL_LockAudioDevice(device);
    framesHanded = frame < playingFrameCount ? frame : playingFrameCount;
    // The next callback anchors the position again; until then it is the frame moved to.
    anchorSet.store(false);
    framesHeardReported.store(framesHanded);
    dummyStartFrame = framesHanded;
    const bool running = outputStarted && !outputPaused && playingSamples != nullptr;
    dummyStartNanoseconds = running ? steadyNanoseconds() : -1;
    SDL_UnlockAudioDevice(device);
}

void muteMusicOutput(bool muted) {
    outputMuted.store(muted);
}

void pauseMusicOutput(bool pause) {
    if (device == 0 || !outputStarted || pause == outputPaused) {
        return;
    }
    if (pause) {
        // No callback runs once the device is paused: what it was handed and has not sounded is
        // handed again on resume, from the frame heard now.
        const uint64_t heard = musicOutputFramesHeard();
        SDL_PauseAudioDevice(device, 1);
        outputPaused = true;
        moveMusicOutputTo(heard);
    } else {
        outputPaused = false;
        moveMusicOutputTo(musicOutputFramesHeard());
        SDL_PauseAudioDevice(device, 0);
    }
}

namespace {

uint64_t framesHeardOnDummy() {
    const int64_t start = dummyStartNanoseconds;
    const uint64_t frames =
        dummyStartFrame + (start < 0 ? 0 : musicFramesIn(steadyNanoseconds() - start));
    const uint64_t frameCount = dummyFrameCount;
    return frames < frameCount ? frames : frameCount;
}

}  // namespace

uint64_t musicOutputFramesHeard() {
    if (onDummyDriver) {
        return framesHeardOnDummy();
    }
    uint64_t frame = 0;
    uint64_t frames = 0;
    int64_t since = 0;
    for (;;) {
        const uint32_t before = anchorSequence.load();
        if (before % 2 != 0) {
            continue;
        }
        if (!anchorSet.load()) {
            return framesHeardReported.load();
        }
        frame = anchorFrame.load();
        frames = anchorFrames.load();
        since = anchorNanoseconds.load();
        if (anchorSequence.load() == before) {
            break;
        }
    }
    uint64_t played = musicFramesIn(steadyNanoseconds() - since);
    if (played > frames) {
        played = frames;
    }
    // The output still held outputLatencyFrames ahead of this buffer when it was handed over.
    const uint64_t sounded = frame + played;
    uint64_t heard = sounded > outputLatencyFrames ? sounded - outputLatencyFrames : 0;
    if (heard > playingFrameCountForPosition.load()) {
        heard = playingFrameCountForPosition.load();
    }
    uint64_t reported = framesHeardReported.load();
    while (heard > reported && !framesHeardReported.compare_exchange_weak(reported, heard)) {
    }
    return heard > reported ? heard : reported;
}

const char* musicOutputDriver() {
    return device != 0 ? SDL_GetCurrentAudioDriver() : nullptr;
}
