// Part of the music back-end (platform/bass.h): turning "muzak.mp3" into samples, with
// libmpg123.
#include "platform/music/mpeg_audio.h"

#include <mpg123.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Refuses files that would decode to more than this, rather than exhaust memory on a file that
// is not the show's music: about 100 minutes.
constexpr size_t maxDecodedBytes = size_t{1} << 30;

// libmpg123 reads the file from memory through these, so that the same decoder serves a file
// on disk and bytes handed over by a test or a fuzzer.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

mpg123_ssize_t readFromMemory(void* handle, void* buffer, size_t count) {
    MemoryReader& reader = *static_cast<MemoryReader*>(handle);
    const size_t available = reader.size - reader.offset;
    const size_t taken = count < available ? count : available;
    if (taken > 0) {
        std::memcpy(buffer, reader.data + reader.offset, taken);
    }
    reader.offset += taken;
    return static_cast<mpg123_ssize_t>(taken);
}

off_t seekInMemory(void* handle, off_t offset, int whence) {
    MemoryReader& reader = *static_cast<MemoryReader*>(handle);
    long long base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<long long>(reader.offset);
    } else if (whence == SEEK_END) {
        base = static_cast<long long>(reader.size);
    } else if (whence != SEEK_SET) {
        return -1;
    }
    const long long target = base + static_cast<long long>(offset);
    if (target < 0 || target > static_cast<long long>(reader.size)) {
        return -1;
    }
    reader.offset = static_cast<size_t>(target);
    return static_cast<off_t>(target);
}

bool libraryReady() {
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

struct DecoderCloser {
    mpg123_handle* decoder;
    ~DecoderCloser() {
        mpg123_close(decoder);
        mpg123_delete(decoder);
    }
};

// Turns mono into stereo by giving both sides the same sample.
std::vector<int16_t> widenToStereo(const std::vector<int16_t>& mono) {
    std::vector<int16_t> stereo(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) {
        stereo[2 * i] = mono[i];
        stereo[2 * i + 1] = mono[i];
    }
    return stereo;
}

// Resamples interleaved stereo to the show's rate with cubic (Catmull-Rom) interpolation: the
// only music played here is made at 44.1 kHz, so this serves files that someone swapped in.
std::vector<int16_t> resampleStereo(const std::vector<int16_t>& input, long inputRate) {
    const int64_t inputFrames = static_cast<int64_t>(input.size() / musicChannels);
    const int64_t outputFrames = inputFrames * musicSampleRate / inputRate;
    std::vector<int16_t> output(static_cast<size_t>(outputFrames) * musicChannels);
    auto sampleAt = [&](int64_t frame, int channel) {
        frame = frame < 0 ? 0 : frame >= inputFrames ? inputFrames - 1 : frame;
        return static_cast<double>(input[static_cast<size_t>(frame) * musicChannels + channel]);
    };
    for (int64_t frame = 0; frame < outputFrames; ++frame) {
        const int64_t scaled = frame * inputRate;
        const int64_t base = scaled / musicSampleRate;
        const double t = static_cast<double>(scaled % musicSampleRate) / musicSampleRate;
        for (int channel = 0; channel < musicChannels; ++channel) {
            const double p0 = sampleAt(base - 1, channel);
            const double p1 = sampleAt(base, channel);
            const double p2 = sampleAt(base + 1, channel);
            const double p3 = sampleAt(base + 2, channel);
            double value =
                p1 +
                0.5 * t *
                    (p2 - p0 +
                     t * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3 + t * (3.0 * (p1 - p2) + p3 - p0)));
            value = value > 32767.0 ? 32767.0 : value < -32768.0 ? -32768.0 : value;
            output[static_cast<size_t>(frame) * musicChannels + channel] =
                static_cast<int16_t>(std::lround(value));
        }
    }
    return output;
}

bool decodeWith(mpg123_handle* decoder, MemoryReader& reader, std::vector<int16_t>& samples,
                std::string& reason) {
    // Gapless trimming and no chatter on stderr. The file's own rate and channels, 16-bit: the
    // conversion to the show's format is done afterwards, since libmpg123 may be built without
    // arbitrary resampling.
    bool ready =
        mpg123_param(decoder, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0) == MPG123_OK &&
        mpg123_format_none(decoder) == MPG123_OK;
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; ready && i < rateCount; ++i) {
        ready = mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO,
                              MPG123_ENC_SIGNED_16) == MPG123_OK;
    }
    if (!ready ||
        mpg123_replace_reader_handle(decoder, readFromMemory, seekInMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(decoder, &reader) != MPG123_OK) {
        reason = mpg123_strerror(decoder);
        return false;
    }
    long rate = 0;
    int channels = 0;
    unsigned char buffer[16384];
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(decoder, buffer, sizeof buffer, &done);
        if (samples.size() * sizeof(int16_t) + done > maxDecodedBytes) {
            reason = "decodes to more than 1 GiB of sound";
            return false;
        }
        const size_t newSamples = done / sizeof(int16_t);
        if (newSamples > 0) {
            const size_t oldCount = samples.size();
            samples.resize(oldCount + newSamples);
            std::memcpy(samples.data() + oldCount, buffer, newSamples * sizeof(int16_t));
        }
        if (result == MPG123_DONE) {
            break;
        }
        if (result == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0;
            int encoding = 0;
            mpg123_getformat(decoder, &newRate, &newChannels, &encoding);
            if ((rate != 0 && (newRate != rate || newChannels != channels)) ||
                encoding != MPG123_ENC_SIGNED_16 || (newChannels != 1 && newChannels != 2) ||
                newRate <= 0) {
                reason = "its sound format changes midway or is not supported";
                return false;
            }
            rate = newRate;
            channels = newChannels;
            continue;
        }
        if (result != MPG123_OK) {
            reason = mpg123_strerror(decoder);
            return false;
        }
    }
    if (channels == 1) {
        samples = widenToStereo(samples);
    }
    // A stray half frame at the end cannot be played as stereo.
    samples.resize(samples.size() / musicChannels * musicChannels);
    if (rate != 0 && rate != musicSampleRate && !samples.empty()) {
        samples = resampleStereo(samples, rate);
    }
    if (samples.empty()) {
        reason = "no MPEG audio in it";
        return false;
    }
    return true;
}

}  // namespace

bool decodeMpegAudio(const uint8_t* data, size_t size, std::vector<int16_t>& samples,
                     std::string& reason) {
    samples.clear();
    if (!libraryReady()) {
        reason = "the MPEG audio decoder cannot start";
        return false;
    }
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (decoder == nullptr) {
        reason = mpg123_plain_strerror(error);
        return false;
    }
    DecoderCloser closer{decoder};
    MemoryReader reader{data, size, 0};
    if (!decodeWith(decoder, reader, samples, reason)) {
        samples.clear();
        samples.shrink_to_fit();
        return false;
    }
    return true;
}

bool decodeMpegAudioFile(const char* path, std::vector<int16_t>& samples, std::string& reason) {
    samples.clear();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + count);
        if (bytes.size() > maxDecodedBytes) {
            break;
        }
    }
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed) {
        reason = "cannot be read";
        return false;
    }
    if (bytes.size() > maxDecodedBytes) {
        reason = "larger than 1 GiB";
        return false;
    }
    return decodeMpegAudio(bytes.data(), bytes.size(), samples, reason);
}
