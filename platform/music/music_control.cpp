// Implements platform/music_control.h on Linux over the sound output (music_output.h). An object
// of its own, apart from the library's interface (bass.cpp), so that a test of the viewer can
// bring a clock of its own instead.
#include "platform/music_control.h"

#include <chrono>

#include "platform/music/music_frames.h"
#include "platform/music/music_output.h"
#include "platform/music/music_stream.h"

namespace {

constexpr int64_t nanosecondsPerSecond = 1000000000;

int64_t nanosecondsOf(uint64_t frames) {
    return static_cast<int64_t>(frames / musicSampleRate) * nanosecondsPerSecond +
           static_cast<int64_t>(frames % musicSampleRate) * nanosecondsPerSecond / musicSampleRate;
}

// Where no music plays (a file that cannot be decoded), the viewer still needs a clock that runs
// at the real rate: the wall clock's, moved and paused as the music would be. It runs from the
// first time it is asked.
struct SilentClock {
    int64_t from = 0;
    int64_t since = -1;  // the steady clock's reading when it last started; -1 while stopped
    bool paused = false;

    static int64_t steadyNow() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    int64_t read() {
        if (since < 0 && !paused) {
            since = steadyNow();
        }
        return since < 0 ? from : from + (steadyNow() - since);
    }
    void moveTo(int64_t nanoseconds) {
        from = nanoseconds;
        since = paused ? -1 : steadyNow();
    }
    void pause(bool pause) {
        from = read();
        paused = pause;
        since = paused ? -1 : steadyNow();
    }
};

SilentClock silentClock;

}  // namespace

void playMusicAloudUnderShowTime() {
    playMusicOutputUnderShowTime();
}

void moveMusicTo(int64_t nanoseconds) {
    int64_t playStart = 0;
    if (musicOnOutput(&playStart)) {
        moveMusicOutputTo(musicFramesIn(nanoseconds - playStart));
    }
    silentClock.moveTo(nanoseconds);
}

void pauseMusic(bool paused) {
    pauseMusicOutput(paused);
    silentClock.pause(paused);
}

// The silent clock needs no muting: it never sounds.
void muteMusic(bool muted) {
    muteMusicOutput(muted);
}

int64_t musicTimeHeard() {
    int64_t playStart = 0;
    if (!musicOnOutput(&playStart)) {
        return silentClock.read();
    }
    return playStart + nanosecondsOf(musicOutputFramesHeard());
}
