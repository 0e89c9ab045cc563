// Part of the music back-end (platform/bass.h): its slow first steps, done ahead on a thread.
#include "platform/music/music_preparation.h"

#include <thread>
#include <utility>

#include "platform/music/mpeg_audio.h"
#include "platform/music/music_output.h"

namespace {

// One worker decodes the music file, then opens the output, leaving both results in a single
// static record for the take functions. The fields have no lock: joining the worker is what orders
// its writes before their reads.
struct Preparation {
    std::thread worker;
    bool started = false;
    std::string fileName;
    bool decoded = false;
    bool decodingTaken = false;
    std::vector<int16_t> samples;
    std::string reason;
    bool outputOpened = false;
    // A run that ends before the music is asked for (no display) still waits for the thread.
    ~Preparation() {
        if (worker.joinable()) {
            worker.join();
        }
    }
};

Preparation preparation;

void waitForPreparation() {
    if (preparation.worker.joinable()) {
        preparation.worker.join();
    }
}

}  // namespace

void prepareMusicInBackground(const char* fileName) {
    // Assigning over a std::thread that is still joinable would terminate the program, so later
    // calls do nothing.
    if (preparation.started || fileName == nullptr) {
        return;
    }
    preparation.started = true;
    // Copied before the worker starts, so the caller's string need not outlive this call and the
    // name can be compared without waiting.
    preparation.fileName = fileName;
    preparation.worker = std::thread([] {
        preparation.decoded = decodeMpegAudioFile(preparation.fileName.c_str(), preparation.samples,
                                                  preparation.reason);
        preparation.outputOpened = openMusicOutput();
    });
}

bool takePreparedOutput(bool* opened) {
    if (!preparation.started) {
        return false;
    }
    waitForPreparation();
    *opened = preparation.outputOpened;
    return true;
}

bool takePreparedDecoding(const char* fileName, bool* decoded, std::vector<int16_t>* samples,
                          std::string* reason) {
    // A refusal returns without waiting and leaves the caller's variables untouched.
    if (!preparation.started || preparation.decodingTaken || fileName == nullptr ||
        preparation.fileName != fileName) {
        return false;
    }
    waitForPreparation();
    // The moves below give the samples away, so a second request is refused. True means a result
    // was handed over, even a failed decoding.
    preparation.decodingTaken = true;
    *decoded = preparation.decoded;
    *samples = std::move(preparation.samples);
    *reason = std::move(preparation.reason);
    return true;
}
