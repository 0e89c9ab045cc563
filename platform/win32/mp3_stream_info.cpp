// The MP3 framing that the Windows music back-end needs (see mp3_stream_info.h).
#include "platform/win32/mp3_stream_info.h"

#include <cstring>

namespace {

// Every synthesis filterbank of Layer III delays its output by 528 samples, plus one for the
// polyphase window: the encoder tag's delay does not count them, so the trim adds them, as
// gapless decoders do.
constexpr uint32_t DECODER_DELAY = 529;

// Layer III bitrates in kbit/s by bitrate index; index 0 (free format) and 15 are not accepted.
constexpr uint16_t BITRATES_MPEG1[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                         112, 128, 160, 192, 224, 256, 320, 0};
constexpr uint16_t BITRATES_MPEG2[16] = {0,  8,  16, 24,  32,  40,  48,  56,
                                         64, 80, 96, 112, 128, 144, 160, 0};
constexpr uint32_t SAMPLE_RATES_MPEG1[3] = {44100, 48000, 32000};

struct FrameHeader {
    bool mpeg1;
    bool crcProtected;
    uint32_t sampleRate;
    uint32_t channels;
    uint32_t bitrateKbps;
    uint32_t frameBytes;
    uint32_t samplesPerFrame;
};

uint32_t readBigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A Layer III frame header at p (4 bytes available), or false.
bool parseFrameHeader(const uint8_t* p, FrameHeader* header) {
    const uint32_t word = readBigEndian32(p);
    if ((word >> 21) != 0x7FF) {  // frame sync
        return false;
    }
    const uint32_t version = (word >> 19) & 3;  // 0: MPEG-2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
    const uint32_t layer = (word >> 17) & 3;    // 1: Layer III
    const uint32_t bitrateIndex = (word >> 12) & 15;
    const uint32_t rateIndex = (word >> 10) & 3;
    const uint32_t padding = (word >> 9) & 1;
    const uint32_t channelMode = (word >> 6) & 3;  // 3: mono
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return false;
    }
    header->mpeg1 = version == 3;
    header->crcProtected = ((word >> 16) & 1) == 0;
    header->sampleRate = SAMPLE_RATES_MPEG1[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    header->channels = channelMode == 3 ? 1 : 2;
    header->bitrateKbps = (header->mpeg1 ? BITRATES_MPEG1 : BITRATES_MPEG2)[bitrateIndex];
    header->samplesPerFrame = header->mpeg1 ? 1152 : 576;
    const uint32_t slotsPerKbit = header->mpeg1 ? 144000 : 72000;
    header->frameBytes = slotsPerKbit * header->bitrateKbps / header->sampleRate + padding;
    return true;
}

// Length of an ID3v2 tag at the start of the file (its size is four 7-bit bytes), or 0.
size_t id3v2Length(const uint8_t* data, size_t size) {
    if (size < 10 || std::memcmp(data, "ID3", 3) != 0) {
        return 0;
    }
    const uint8_t* s = data + 6;
    if ((s[0] | s[1] | s[2] | s[3]) & 0x80) {
        return 0;
    }
    const size_t body = size_t(s[0]) << 21 | size_t(s[1]) << 14 | size_t(s[2]) << 7 | s[3];
    const bool hasFooter = (data[5] & 0x10) != 0;
    return 10 + body + (hasFooter ? 10 : 0);
}

// The Xing / Info tag lives in the first frame, right after its side information; its LAME
// extension holds the delay and padding. Returns whether the frame is such a tag frame.
bool readEncoderTag(const uint8_t* frame, const FrameHeader& header, Mp3StreamInfo* info) {
    const uint32_t sideInfoBytes =
        header.mpeg1 ? (header.channels == 1 ? 17 : 32) : (header.channels == 1 ? 9 : 17);
    size_t at = 4 + (header.crcProtected ? 2 : 0) + sideInfoBytes;
    const size_t end = header.frameBytes;
    if (at + 8 > end) {
        return false;
    }
    if (std::memcmp(frame + at, "Xing", 4) != 0 && std::memcmp(frame + at, "Info", 4) != 0) {
        return false;
    }
    const uint32_t flags = readBigEndian32(frame + at + 4);
    at += 8;
    // Optional fields, in this order: frame count, byte count, seek table, quality.
    at += (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    // LAME extension: 9 bytes of encoder version, then revision, lowpass, peak, two gains,
    // flags, bitrate, and at offset 21 the delay and padding as two 12-bit numbers.
    if (at + 24 <= end) {
        const uint8_t* delays = frame + at + 21;
        info->hasEncoderDelays = true;
        info->encoderDelay = uint32_t(delays[0]) << 4 | delays[1] >> 4;
        info->encoderPadding = uint32_t(delays[1] & 15) << 8 | delays[2];
    }
    return true;
}

}  // namespace

bool readMp3StreamInfo(const uint8_t* data, size_t size, Mp3StreamInfo* info) {
    *info = Mp3StreamInfo{};
    if (data == nullptr) {
        return false;
    }
    // Find the first frame whose successor is a frame of the same format: a lone sync word in
    // a tag or in junk is not taken for the start.
    size_t at = id3v2Length(data, size);
    FrameHeader first{};
    for (;; ++at) {
        if (at >= size || size - at < 4) {
            return false;
        }
        if (!parseFrameHeader(data + at, &first) || first.frameBytes > size - at) {
            continue;
        }
        const size_t next = at + first.frameBytes;
        FrameHeader second{};
        if (next == size ||
            (size - next >= 4 && parseFrameHeader(data + next, &second) &&
             second.sampleRate == first.sampleRate && second.channels == first.channels)) {
            break;
        }
    }

    info->sampleRate = first.sampleRate;
    info->channels = first.channels;
    info->samplesPerFrame = first.samplesPerFrame;
    info->audioOffset = at;
    if (readEncoderTag(data + at, first, info)) {
        // The tag frame holds no sound: the audio starts after it.
        at += first.frameBytes;
        info->audioOffset = at;
    }

    // Count the whole frames that follow, of the same format, up to the first thing that is not.
    bool firstAudioFrame = true;
    while (size - at >= 4) {
        FrameHeader header{};
        if (!parseFrameHeader(data + at, &header) || header.frameBytes > size - at ||
            header.sampleRate != first.sampleRate || header.channels != first.channels) {
            break;
        }
        if (firstAudioFrame) {
            info->firstFrameBytes = header.frameBytes;
            info->bitrateKbps = header.bitrateKbps;
            firstAudioFrame = false;
        }
        at += header.frameBytes;
        ++info->audioFrames;
    }
    info->audioEnd = at;
    return info->audioFrames > 0;
}

PcmTrim gaplessTrim(const Mp3StreamInfo& info, uint64_t decodedFrames) {
    if (!info.hasEncoderDelays) {
        return PcmTrim{0, decodedFrames};
    }
    const uint64_t begin = uint64_t(info.encoderDelay) + DECODER_DELAY;
    const uint64_t total = uint64_t(info.audioFrames) * info.samplesPerFrame;
    // The music ends padding samples before the last frame's end, shifted by the decoder delay;
    // a decoder that gave fewer samples than that ends the music where its output ends.
    uint64_t end = total + DECODER_DELAY >= info.encoderPadding
                       ? total + DECODER_DELAY - info.encoderPadding
                       : 0;
    if (end > decodedFrames) {
        end = decodedFrames;
    }
    if (begin >= end) {
        return PcmTrim{0, 0};
    }
    return PcmTrim{begin, end - begin};
}
