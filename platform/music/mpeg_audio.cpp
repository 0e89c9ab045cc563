// Part of the music back-end (platform/bass.h): turning "muzak.mp3" into samples, with
// libmpg123.
#include "platform/music/mpeg_audio.h"

#include <mpg123.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// libmpg123 finds each frame by its sync word, and junk between frames that happens to hold one
// reads as a frame, often of another rate or channel count. A format becomes the stream's once
// it holds for this many frames in a row (0.2 s at 44.1 kHz); a shorter run of another format is
// that junk and is dropped, as players drop it. Only a new format that lasts this long is a
// stream that really changes midway.
constexpr int framesThatSettleAFormat = 8;

struct SoundFormat {
    long rate = 0;
    int channels = 0;
};

bool operator==(const SoundFormat& a, const SoundFormat& b) {
    return a.rate == b.rate && a.channels == b.channels;
}

bool operator!=(const SoundFormat& a, const SoundFormat& b) {
    return !(a == b);
}

// Samples at the file's own format that become at most maxKeptMusicFrames at the show's rate.
size_t keptSamplesAt(const SoundFormat& format) {
    const uint64_t frames = uint64_t{maxKeptMusicFrames} * uint64_t(format.rate) / musicSampleRate;
    return static_cast<size_t>(frames) * static_cast<size_t>(format.channels);
}

// libmpg123 reads through these, from memory (music handed over in memory, a test, a fuzzer)
// or from an open file, so that both go through the same decoding and a long file costs only
// the part of it that is decoded.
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

mpg123_ssize_t readFromFile(void* handle, void* buffer, size_t count) {
    const int descriptor = *static_cast<int*>(handle);
    for (;;) {
        const ssize_t got = read(descriptor, buffer, count);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

off_t seekInFile(void* handle, off_t offset, int whence) {
    return lseek(*static_cast<int*>(handle), offset, whence);
}

struct ByteSource {
    mpg123_ssize_t (*read)(void*, void*, size_t);
    off_t (*seek)(void*, off_t, int);
    void* handle;
};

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

struct DescriptorCloser {
    int descriptor;
    ~DescriptorCloser() { close(descriptor); }
};

// Appends without letting the vector's capacity pass `limit` samples.
void appendWithin(std::vector<int16_t>& samples, const int16_t* data, size_t count, size_t limit) {
    const size_t needed = samples.size() + count;
    if (needed > samples.capacity()) {
        samples.reserve(std::min(limit, std::max(needed, samples.capacity() * 2)));
    }
    samples.insert(samples.end(), data, data + count);
}

// Widens mono to stereo and resamples to the show's rate with cubic (Catmull-Rom)
// interpolation: the only music played here is made at 44.1 kHz stereo, so this serves files
// that someone swapped in.
std::vector<int16_t> toShowFormat(std::vector<int16_t> input, const SoundFormat& format) {
    if (format.rate == musicSampleRate && format.channels == musicChannels) {
        return input;
    }
    const int64_t inputFrames = static_cast<int64_t>(input.size() / format.channels);
    const int64_t outputFrames = inputFrames * musicSampleRate / format.rate;
    std::vector<int16_t> output(static_cast<size_t>(outputFrames) * musicChannels);
    auto sampleAt = [&](int64_t frame, int channel) {
        frame = frame < 0 ? 0 : frame >= inputFrames ? inputFrames - 1 : frame;
        const int source = channel < format.channels ? channel : 0;
        return static_cast<double>(input[static_cast<size_t>(frame) * format.channels + source]);
    };
    for (int64_t frame = 0; frame < outputFrames; ++frame) {
        const int64_t scaled = frame * format.rate;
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

bool openDecoder(mpg123_handle* decoder, const ByteSource& source) {
    // Gapless trimming, no chatter on stderr, and junk of any length skipped between frames. The
    // file's own rate and channels, 16-bit: the conversion to the show's format is done
    // afterwards, since libmpg123 may be built without arbitrary resampling.
    bool ready =
        mpg123_param(decoder, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0) == MPG123_OK &&
        mpg123_param(decoder, MPG123_RESYNC_LIMIT, -1, 0.0) == MPG123_OK &&
        mpg123_format_none(decoder) == MPG123_OK;
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; ready && i < rateCount; ++i) {
        ready = mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO,
                              MPG123_ENC_SIGNED_16) == MPG123_OK;
    }
    return ready &&
           mpg123_replace_reader_handle(decoder, source.read, source.seek, nullptr) == MPG123_OK &&
           mpg123_open_handle(decoder, source.handle) == MPG123_OK;
}

// Decodes frame by frame at the file's own format, until the end or until as much is kept as
// the show could use.
bool decodeFrames(mpg123_handle* decoder, std::vector<int16_t>& samples, SoundFormat& settled,
                  std::string& reason) {
    SoundFormat run;
    int runFrames = 0;
    for (;;) {
        off_t frameNumber = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int result = mpg123_decode_frame(decoder, &frameNumber, &audio, &bytes);
        if (result == MPG123_DONE) {
            break;
        }
        if (result == MPG123_NEW_FORMAT) {
            SoundFormat next;
            int encoding = 0;
            mpg123_getformat(decoder, &next.rate, &next.channels, &encoding);
            if (encoding != MPG123_ENC_SIGNED_16 || (next.channels != 1 && next.channels != 2) ||
                next.rate <= 0) {
                reason = "its sound format is not supported";
                return false;
            }
            if (next != run) {
                // Before a format has settled, only the run in progress is kept.
                if (settled.rate == 0) {
                    samples.clear();
                }
                run = next;
                runFrames = 0;
            }
            continue;
        }
        if (result != MPG123_OK) {
            reason = mpg123_strerror(decoder);
            return false;
        }
        if (++runFrames == framesThatSettleAFormat) {
            if (settled.rate == 0) {
                settled = run;
            } else if (run != settled) {
                reason = "its sound format changes midway";
                return false;
            }
        }
        if (settled.rate != 0 && run != settled) {
            continue;  // junk, unless it lasts
        }
        const size_t limit = keptSamplesAt(run);
        const size_t count = std::min(bytes / sizeof(int16_t), limit - samples.size());
        appendWithin(samples, reinterpret_cast<const int16_t*>(audio), count, limit);
        if (samples.size() == limit) {
            if (settled.rate == 0) {
                settled = run;
            }
            break;
        }
    }
    // A file too short to settle is all one run.
    if (settled.rate == 0) {
        settled = run;
    }
    return true;
}

bool decodeFrom(const ByteSource& source, std::vector<int16_t>& samples, std::string& reason) {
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
    std::vector<int16_t> decoded;
    SoundFormat format;
    if (!openDecoder(decoder, source)) {
        reason = mpg123_strerror(decoder);
        return false;
    }
    if (!decodeFrames(decoder, decoded, format, reason)) {
        return false;
    }
    if (decoded.size() < static_cast<size_t>(format.channels) || format.rate == 0) {
        reason = "no MPEG audio in it";
        return false;
    }
    samples = toShowFormat(std::move(decoded), format);
    if (samples.empty()) {
        reason = "no MPEG audio in it";
        return false;
    }
    return true;
}

}  // namespace

bool decodeMpegAudio(const uint8_t* data, size_t size, std::vector<int16_t>& samples,
                     std::string& reason) {
    MemoryReader reader{data, size, 0};
    return decodeFrom({readFromMemory, seekInMemory, &reader}, samples, reason);
}

bool decodeMpegAudioFile(const char* path, std::vector<int16_t>& samples, std::string& reason) {
    samples.clear();
    // Non-blocking, so that a FIFO does not hold the open until something writes to it; it is
    // refused below like every other kind of file that is not a regular one.
    int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        reason = std::strerror(errno);
        return false;
    }
    DescriptorCloser closer{descriptor};
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > maxMusicFileBytes) {
        reason = "larger than 1 GiB";
        return false;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return decodeFrom({readFromFile, seekInFile, &descriptor}, samples, reason);
}
