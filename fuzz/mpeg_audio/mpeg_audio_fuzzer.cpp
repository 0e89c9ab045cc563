// The Linux music back-end's decoding of any bytes, as BASS_StreamCreateFile decodes a file:
// either whole stereo frames at the show's rate, no more than it keeps, or nothing and a reason;
// never a read outside the bytes given.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/music/mpeg_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so that the address sanitizer sees a byte read past the end.
    std::vector<uint8_t> bytes(data, data + size);
    std::vector<int16_t> samples = {1, 2, 3};
    std::string reason;
    if (decodeMpegAudio(bytes.data(), bytes.size(), samples, reason)) {
        if (samples.empty() || samples.size() % musicChannels != 0 ||
            samples.size() > maxKeptMusicFrames * musicChannels) {
            std::abort();
        }
    } else if (!samples.empty() || reason.empty()) {
        std::abort();
    }
    return 0;
}
