/*
 * Builds the whole WAV file in memory, a 44-byte header followed by the samples, and hands it to
 * writeOutputFile in one call. The helpers only append, so the order of the calls is the file's
 * layout.
 */
#include "program/wav_file/wav_file.h"

#include "program/output_file/output_file.h"

namespace {

// Lowest byte first whatever the machine's own order: 44100 (0xAC44) goes out as 44 AC 00 00.
void putLittle32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void putLittle16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Copies exactly four characters without the terminator, so "fmt " needs its trailing space.
void putTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool writeWavFile(const std::string& path, const std::vector<int16_t>& samples, int sampleRate,
                  int channels, std::string& error) {
    const uint64_t dataBytes = static_cast<uint64_t>(samples.size()) * 2;
    // The 32-bit RIFF size counts the 36 header bytes after it plus the data, so the data must
    // leave room for those.
    if (dataBytes > 0xFFFFFFFFull - 36) {
        error = "cannot write " + path + ": the sound is too long for a WAV file";
        return false;
    }
    std::vector<uint8_t> file;
    file.reserve(44 + static_cast<size_t>(dataBytes));
    putTag(file, "RIFF");
    putLittle32(file, static_cast<uint32_t>(36 + dataBytes));
    putTag(file, "WAVE");
    putTag(file, "fmt ");
    putLittle32(file, 16);
    putLittle16(file, 1);  // PCM
    putLittle16(file, static_cast<uint16_t>(channels));
    putLittle32(file, static_cast<uint32_t>(sampleRate));
    putLittle32(file, static_cast<uint32_t>(sampleRate * channels * 2));  // bytes per second
    putLittle16(file, static_cast<uint16_t>(channels * 2));               // block align
    putLittle16(file, 16);                                                // bits per sample
    putTag(file, "data");
    putLittle32(file, static_cast<uint32_t>(dataBytes));
    for (int16_t sample : samples) {
        // The cast keeps the bits of negative samples: -2 becomes 0xFFFE, written FE FF.
        putLittle16(file, static_cast<uint16_t>(sample));
    }
    return writeOutputFile(path, file.data(), file.size(), ExistingFile::replaced, error) ==
           OutputStatus::ok;
}
