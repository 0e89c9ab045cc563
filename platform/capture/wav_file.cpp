/*
 * Builds a 44-byte header and the sample bytes in memory, low byte first on any machine, then
 * writes both to the file. The length is checked before anything else, so a sound that is too long
 * creates no file. When a write fails, the file is closed but not removed.
 */
#include "platform/capture/wav_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void putLittle32(std::vector<uint8_t>& out, uint32_t value) {
    // 44100 is 0xAC44 and goes out as 44 AC 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void putLittle16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool writeWavFile(const std::string& path, const std::vector<int16_t>& samples, int sampleRate,
                  int channels, std::string& error) {
    const uint64_t dataBytes = static_cast<uint64_t>(samples.size()) * 2;
    // The RIFF length counts 36 header bytes plus the data, and the sum must fit in 32 bits.
    if (dataBytes > 0xFFFFFFFFull - 36) {
        error = "the sound is too long for a WAV file";
        return false;
    }
    std::vector<uint8_t> header;
    putTag(header, "RIFF");
    putLittle32(header, static_cast<uint32_t>(36 + dataBytes));
    putTag(header, "WAVE");
    putTag(header, "fmt ");
    putLittle32(header, 16);
    putLittle16(header, 1);  // PCM
    putLittle16(header, static_cast<uint16_t>(channels));
    putLittle32(header, static_cast<uint32_t>(sampleRate));
    // Stereo at 44100 Hz gives 176400 here and 4 for the block.
    putLittle32(header, static_cast<uint32_t>(sampleRate * channels * 2));  // bytes per second
    putLittle16(header, static_cast<uint16_t>(channels * 2));               // block align
    putLittle16(header, 16);                                                // bits per sample
    putTag(header, "data");
    putLittle32(header, static_cast<uint32_t>(dataBytes));

    std::vector<uint8_t> body;
    body.reserve(static_cast<size_t>(dataBytes));
    for (int16_t sample : samples) {
        // The cast keeps the bits: -2 becomes 0xFFFE, stored as FE FF.
        putLittle16(body, static_cast<uint16_t>(sample));
    }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
                   std::fwrite(body.data(), 1, body.size(), file) == body.size();
    // Buffered bytes may go out only now, so a full disk can first show here.
    if (std::fclose(file) != 0) {
        written = false;
    }
    if (!written) {
        error = std::strerror(errno);
    }
    return written;
}
