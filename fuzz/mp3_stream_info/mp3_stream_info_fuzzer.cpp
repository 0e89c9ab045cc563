// The Windows back-end's MP3 frame scanner on any file: false or a stream whose frames lie inside
// the file, and a trim inside the decoded samples, never a read outside the bytes given.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win32/mp3_stream_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so that the address sanitizer sees a byte read past the end.
    std::vector<uint8_t> bytes(data, data + size);
    Mp3StreamInfo info;
    if (!readMp3StreamInfo(bytes.data(), bytes.size(), &info)) {
        return 0;
    }
    if (info.audioOffset > info.audioEnd || info.audioEnd > size || info.audioFrames == 0 ||
        (info.channels != 1 && info.channels != 2) || info.sampleRate == 0) {
        std::abort();
    }
    const uint64_t frames = uint64_t(info.audioFrames) * info.samplesPerFrame;
    for (uint64_t decoded : {uint64_t(0), frames / 2, frames, frames + 5000}) {
        PcmTrim trim = gaplessTrim(info, decoded);
        if (trim.skipFrames + trim.keepFrames > decoded && trim.keepFrames != 0) {
            std::abort();
        }
    }
    return 0;
}
