// Writes the fuzz targets' seed inputs: crops of the art's PNGs, and the image data of its small
// ones, when the art has been built, and small files of every kind the unit tests make. Seeds
// stay small (a few KB) so that every target runs thousands of inputs a second.
//
// usage: davirize-fuzz-seeds OUT_DIR ART_DIR   (ART_DIR may be missing)
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <png.h>
#include <zlib.h>

#include "tests/assets/stream_builders.h"
#include "tools/art/png_writer.h"

namespace fs = std::filesystem;

namespace {

// Goes up by one per writeSeed call; main prints the total at the end.
int written = 0;

// Larger seeds slow every mutation down and add nothing the small ones do not reach.
constexpr size_t largestSeed = 8192;

// An existing file of the same name is replaced, so names must differ within a folder.
bool writeSeed(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ++written;
    return bool(out);
}

// The inflate target takes the output size in bytes, up to 4 KB, from its first two bytes.
Bytes withCapacity(const Bytes& stream, size_t capacity) {
    // The capacity is stored low byte first: 600 is 0x0258 and becomes 58 02. Anything above 4095
    // is cut to 0x0FFF, so the 1 << 20 that main passes for the art becomes FF 0F.
    size_t units = std::min<size_t>(capacity, 0x0FFF);
    Bytes seed = {uint8_t(units), uint8_t(units >> 8)};
    seed.insert(seed.end(), stream.begin(), stream.end());
    return seed;
}

// The PNG target takes its limits from its first four bytes: these ask for none of its own, so
// a seed decodes as far as its file does (fuzz/png/png_fuzzer.cpp).
Bytes withOpenLimits(const Bytes& png) {
    Bytes seed = {0xFF, 0xFF, 0xFF, 0xFF};
    seed.insert(seed.end(), png.begin(), png.end());
    return seed;
}

// The texture-load target takes five bytes of choices first (fuzz/texture_load/): keyed or not
// with the show's key colour, into texture 1, the entry stating `more` bytes beyond the file.
Bytes asTextureLoad(const Bytes& png, bool keyed, uint8_t more = 0) {
    Bytes seed = {uint8_t((keyed ? 1 : 0) | (more ? 2 : 0)), 42, 42, 42, more};
    seed.insert(seed.end(), png.begin(), png.end());
    return seed;
}

// The middle 64 x 64 pixels of an art file, written again by the art's own writer in the file's
// colour type, so with the filters and compression the art gets. A whole image (256 x 256 or
// 512 x 512) costs the decoder 16 to 64 times as much as the crop and reaches nothing more; the
// crops of all 35 fit the targets' 8 KB. Empty when the file is not one libpng and the art's
// writer take.
constexpr int cropSide = 64;

Bytes artCrop(const Bytes& png) {
    int width = 0;
    int height = 0;
    Bytes rgba;  // bottom row first
    if (png.size() < 26 || !decodeWithLibpng(png, &width, &height, &rgba) || width < cropSide ||
        height < cropSide) {
        return {};
    }
    RgbaImage crop;
    crop.width = cropSide;
    crop.height = cropSide;
    const int left = (width - cropSide) / 2;
    const int top = (height - cropSide) / 2;
    for (int y = 0; y < cropSide; ++y) {
        const size_t row = size_t(height - 1 - (top + y)) * size_t(width);  // top row first
        const auto start = rgba.begin() + std::ptrdiff_t((row + size_t(left)) * 4);
        crop.pixels.insert(crop.pixels.end(), start, start + cropSide * 4);
    }
    Bytes encoded;
    const auto colourType = PngColourType(png[25]);  // IHDR's colour type
    return encodePng(crop, colourType, encoded) && encoded.size() + 5 <= largestSeed ? encoded
                                                                                     : Bytes();
}

// Joins the bodies of the PNG's IDAT chunks, in file order, into the one zlib stream they were cut
// from. Checksums are not looked at. Input too short for a chunk, or without IDAT, gives an empty
// stream.
Bytes imageDataOf(const Bytes& png) {
    Bytes stream;
    // The first chunk follows the 8-byte signature. A chunk is 4 bytes of length, 4 of type, the
    // body and 4 of checksum, so 12 bytes must remain before its length is read.
    for (size_t offset = 8; offset + 12 <= png.size();) {
        size_t length = size_t(png[offset]) << 24 | size_t(png[offset + 1]) << 16 |
                        size_t(png[offset + 2]) << 8 | png[offset + 3];
        // The loop's condition keeps this subtraction from going below zero. Comparing with what
        // is left, rather than adding the length to the offset, cannot overflow; a chunk that
        // claims more than the file holds ends the walk.
        if (length > png.size() - offset - 12) {
            break;
        }
        if (std::memcmp(&png[offset + 4], "IDAT", 4) == 0) {
            stream.insert(stream.end(), png.begin() + offset + 8,
                          png.begin() + offset + 8 + length);
        }
        // A 13-byte IHDR body at offset 8 puts the next chunk at 8 + 12 + 13 = 33.
        offset += 12 + length;
    }
    return stream;
}

// Builds an image with one byte per sample, rows packed without gaps: 9 by 7 in RGB takes 189
// samples.
LibpngImage smallImage(int width, int height, int colourType) {
    LibpngImage image;
    image.width = width;
    image.height = height;
    image.colourType = colourType;
    // Grey and palette images both fall through to one channel.
    int channels = colourType == PNG_COLOR_TYPE_RGB          ? 3
                   : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                   : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                                             : 1;
    for (int i = 0; i < width * height * channels; ++i) {
        // Palette samples are indices and must stay below the five entries set below; other
        // samples step by 37 and wrap at 256, so neighbours differ and the row filters have
        // something to work on.
        image.samples.push_back(uint8_t(colourType == PNG_COLOR_TYPE_PALETTE ? i % 5 : i * 37));
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // Five entries of three bytes each. The transparency list is shorter than the palette:
        // entry 0 is fully clear, entry 1 half clear, and PNG takes the rest as opaque.
        image.palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 42, 42, 42};
        image.transparency = {0, 128};
    }
    return image;
}

// MP3 frames as the scanner sees them: headers with silent bodies, an encoder-tag frame with its
// delays, an ID3v2 tag in front, junk between.
Bytes mp3Frame(uint8_t versionBits, uint8_t bitrateIndex, uint8_t rateIndex, bool mono,
               bool padding) {
    // Both tables start with a zero and stop at index 10, so callers must pass a bitrate index
    // from 1 to 10 and a rate index from 0 to 2. Index 0 would give a frame too short for its own
    // header.
    static const uint16_t bitratesMpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160};
    static const uint16_t bitratesMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96};
    static const uint32_t ratesMpeg1[] = {44100, 48000, 32000};
    const bool mpeg1 = versionBits == 3;
    // Version bits 3 are MPEG-1 at the full rate, 2 are MPEG-2 at half, and 0 are MPEG-2.5 at a
    // quarter: 32000 becomes 8000.
    const uint32_t rate = ratesMpeg1[rateIndex] >> (mpeg1 ? 0 : versionBits == 2 ? 1 : 2);
    const uint32_t kbps = (mpeg1 ? bitratesMpeg1 : bitratesMpeg2)[bitrateIndex];
    // An MPEG-1 frame holds 1152 samples and the others 576, hence the two factors. At 32 kbps and
    // 44100 Hz that is 4608000 / 44100, cut to 104 bytes, or 105 with padding.
    const uint32_t bytes = (mpeg1 ? 144000 : 72000) * kbps / rate + (padding ? 1 : 0);
    Bytes frame(bytes, 0);
    frame[0] = 0xFF;
    frame[1] = uint8_t(0xE0 | versionBits << 3 | 1 << 1 | 1);  // Layer III, no CRC
    frame[2] = uint8_t(bitrateIndex << 4 | rateIndex << 2 | (padding ? 2 : 0));
    // The top two bits are the channel mode: 3 for mono, 1 for joint stereo.
    frame[3] = uint8_t(mono ? 0xC0 : 0x40);
    return frame;
}

// Writes the tag over the frame's silent body. The two flags must match the frame's header,
// because they decide where a reader looks for the tag. An MPEG-1 stereo frame needs at least 180
// bytes; the one passed here has 417.
Bytes withEncoderTag(Bytes frame, bool mpeg1, bool mono) {
    const size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    size_t at = 4 + sideInfo;
    const uint8_t tag[] = {'I', 'n', 'f', 'o', 0, 0, 0, 0x0F};  // frames, bytes, TOC, quality
    std::copy(std::begin(tag), std::end(tag), frame.begin() + at);
    // Steps over the tag's name and flags, the frame count, the byte count, the 100-byte table and
    // the quality. Those fields are announced by the flags but keep the frame's zeros.
    at += 8 + 4 + 4 + 100 + 4;
    const char* version = "LAME3.100";
    std::copy(version, version + 9, frame.begin() + at);
    // Two 12-bit numbers share three bytes: 0x240 is 576 and 0x4D2 is 1234.
    frame[at + 21] = 0x24;  // delay 576, padding 1234
    frame[at + 22] = 0x04;
    frame[at + 23] = 0xD2;
    return frame;
}

// Runs once for each of the two folders whose targets read MP3 data, so both get the same five
// files.
void writeMp3Seeds(const fs::path& folder) {
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    const Bytes stereo = mp3Frame(3, 1, 0, false, false);
    const Bytes padded = mp3Frame(3, 1, 0, false, true);
    writeSeed(folder, "mpeg1_stereo.mp3", join({stereo, padded, stereo}));
    writeSeed(folder, "mpeg1_tagged.mp3",
              join({withEncoderTag(mp3Frame(3, 9, 0, false, false), true, false), stereo, stereo}));
    writeSeed(folder, "mpeg2_mono_tagged.mp3",
              join({withEncoderTag(mp3Frame(2, 10, 1, true, false), false, true),
                    mp3Frame(2, 2, 1, true, false), mp3Frame(2, 2, 1, true, false)}));
    writeSeed(folder, "mpeg25.mp3",
              join({mp3Frame(0, 4, 2, true, false), mp3Frame(0, 4, 2, true, false)}));
    // The size field counts only the 6 bytes after the 10-byte header. Flag 0x10 announces a
    // footer, and the ten zeros joined behind the tag take up its place.
    const Bytes id3 = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 6, 'T', 'I', 'T', '2', 0, 0};
    writeSeed(folder, "id3_junk.mp3",
              join({id3, Bytes(10, 0), {0xFF, 0xFB, 0x00}, stereo, stereo, {'T', 'A', 'G'}}));
}

// Whole streams for the Linux decoder: enough frames of one format to settle it (eight), at the
// rates that need resampling, with a lone frame of another format between, with a real change of
// format, and with noise in the frames' bodies.
void writeMpegAudioSeeds(const fs::path& folder) {
    // Appends to the stream passed as the last argument, so nested calls read from the inside out:
    // format_change.mp3 is ten stereo frames, then ten mono ones.
    auto repeat = [](const Bytes& frame, int count, Bytes all = {}) {
        for (int i = 0; i < count; ++i) {
            all.insert(all.end(), frame.begin(), frame.end());
        }
        return all;
    };
    const Bytes stereo44 = mp3Frame(3, 1, 0, false, false);
    const Bytes mono48 = mp3Frame(3, 1, 1, true, false);
    const Bytes mono8 = mp3Frame(0, 1, 2, true, false);
    const Bytes mono22 = mp3Frame(2, 2, 0, true, false);
    writeSeed(folder, "mpeg25_8kHz_mono.mp3", repeat(mono8, 40));
    writeSeed(folder, "mpeg1_48kHz_mono.mp3", repeat(mono48, 20));
    writeSeed(folder, "mpeg2_22kHz_mono.mp3", repeat(mono22, 20));
    writeSeed(folder, "lone_frame_between.mp3",
              repeat(stereo44, 10, repeat(mono48, 1, repeat(stereo44, 10))));
    writeSeed(folder, "format_change.mp3", repeat(mono22, 10, repeat(stereo44, 10)));
    // A fixed seed makes the noise the same on every run.
    std::mt19937 random(2);
    Bytes noisy = repeat(stereo44, 12);
    for (size_t i = 0; i < noisy.size(); ++i) {
        // The first four bytes of each 104-byte frame are its header and stay as they are, so the
        // frames can still be found; only the bodies turn to noise.
        if (i % stereo44.size() >= 4) {
            noisy[i] = uint8_t(random());
        }
    }
    writeSeed(folder, "noisy_bodies.mp3", noisy);
}

// Command lines, one argument after another, each ended by a zero byte.
void writeCommandLineSeeds(const fs::path& folder) {
    const std::vector<std::vector<std::string>> lines = {
        {"--window"},
        {"--fullscreen", "--help"},
        {"--record", "show.mp4", "--fps", "50", "--size", "1280x720"},
        {"--frames=out", "--size=640x480", "--fps=25"},
        {"--record=a.webm", "--frames", "x"},
        {"--size", "16x16", "--window", "--fullscreen"},
        {"--fps", "1000", "--record", "dir/.mkv"},
        {"-h", "--bogus", "--size", "x480"},
    };
    int number = 0;
    for (const auto& line : lines) {
        Bytes bytes;
        for (const std::string& argument : line) {
            bytes.insert(bytes.end(), argument.begin(), argument.end());
            bytes.push_back(0);
        }
        // The zero after the last argument is dropped, so zeros only separate: "--window" alone is
        // 8 bytes. Every line above has an argument, so there is always a byte to remove.
        bytes.pop_back();
        writeSeed(folder, "line" + std::to_string(number++), bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: davirize-fuzz-seeds OUT_DIR ART_DIR\n");
        return 2;
    }
    fs::path out = argv[1];
    fs::path pngs = out / "png";
    fs::path streams = out / "inflate";
    fs::path archives = out / "archive";
    fs::path textureLoads = out / "texture_load";
    fs::path mp3s = out / "mp3_stream_info";
    fs::path mpegAudio = out / "mpeg_audio";
    fs::path commandLines = out / "options";
    std::error_code status;
    for (const fs::path& folder :
         {pngs, streams, archives, textureLoads, mp3s, mpegAudio, commandLines}) {
        fs::create_directories(folder, status);
        if (!fs::is_directory(folder, status)) {
            std::fprintf(stderr, "davirize-fuzz-seeds: cannot create %s\n", folder.c_str());
            return 1;
        }
    }

    // The art, and its image data as bare zlib streams.
    std::vector<std::pair<std::string, Bytes>> artFiles;
    int crops = 0;
    for (const auto& entry : fs::directory_iterator(argv[2], status)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        Bytes png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string name = entry.path().filename().string();
        Bytes crop = artCrop(png);
        if (!crop.empty()) {
            writeSeed(pngs, name, withOpenLimits(crop));
            writeSeed(textureLoads, name, asTextureLoad(crop, crops++ % 2 == 0));
        }
        if (png.size() > largestSeed) {
            continue;
        }
        writeSeed(streams, name + ".zlib", withCapacity(imageDataOf(png), 1 << 20));
        artFiles.emplace_back(name, png);
    }

    // Every colour type and filter, split and decorated image data.
    const int colourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE,
                               PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB_ALPHA};
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                           PNG_FILTER_PAETH};
    for (int colourType : colourTypes) {
        for (int filter : filters) {
            Bytes png = encodeWithLibpng(smallImage(9, 7, colourType), filter, 6);
            const std::string name =
                "type" + std::to_string(colourType) + "_filter" + std::to_string(filter) + ".png";
            writeSeed(pngs, name, withOpenLimits(png));
            if (filter == PNG_FILTER_PAETH) {
                writeSeed(textureLoads, name, asTextureLoad(png, colourType % 2 == 0));
            }
        }
    }
    // A file whose entry states more bytes than it holds: the decoder gets zeros after IEND.
    writeSeed(textureLoads, "zero_tail.png",
              asTextureLoad(
                  encodeWithLibpng(smallImage(5, 5, PNG_COLOR_TYPE_RGB_ALPHA), PNG_ALL_FILTERS, 6),
                  true, 40));
    Bytes rows(4 * 8, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i] = i % 4 == 0 ? 1 : uint8_t(i * 3);
    }
    Bytes stream = zlibCompress(rows, 9);
    writeSeed(pngs, "split_idat.png",
              withOpenLimits(pngWithSplitData(pngHeaderData(1, 8, 8, 2), stream, {1, 0, 2, 1, 1})));
    writeSeed(
        pngs, "ancillary.png",
        withOpenLimits(pngFile(
            {{"IHDR", pngHeaderData(3, 8, 8, 0)}, {"tEXt", {'k', 0, 'v'}}, {"IDAT", stream}})));
    writeSeed(pngs, "palette_trns.png",
              withOpenLimits(pngFile({{"IHDR", pngHeaderData(4, 8, 8, 3)},
                                      {"PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                      {"tRNS", {0}},
                                      {"IDAT", zlibCompress(Bytes(40, 1), 1)},
                                      {"IEND", {}}})));

    // zlib streams of several kinds at several settings.
    std::mt19937 random(1);
    Bytes noise(600);
    for (uint8_t& byte : noise) {
        byte = uint8_t(random());
    }
    Bytes text;
    const char* words = "the tunnel of gold and silver stars turns ";
    while (text.size() < 4000) {
        text.insert(text.end(), words, words + std::strlen(words));
    }
    struct {
        const char* name;
        int level;
        int strategy;
    } settings[] = {{"stored", 0, Z_DEFAULT_STRATEGY},
                    {"fast", 1, Z_DEFAULT_STRATEGY},
                    {"best", 9, Z_DEFAULT_STRATEGY},
                    {"huffman", 6, Z_HUFFMAN_ONLY},
                    {"rle", 6, Z_RLE},
                    {"fixed", 6, Z_FIXED}};
    for (const auto& setting : settings) {
        for (const auto& data : {std::make_pair("noise", noise), std::make_pair("text", text)}) {
            Bytes compressed = zlibCompress(data.second, setting.level, setting.strategy);
            std::string name = std::string(data.first) + "_" + setting.name;
            writeSeed(streams, name + ".zlib", withCapacity(compressed, data.second.size()));
            writeSeed(streams, name + "_short.zlib",
                      withCapacity(compressed, data.second.size() / 2));
        }
    }

    // Small archives: several entries, the last one a real PNG when the art exists.
    Bytes png = artFiles.empty()
                    ? encodeWithLibpng(smallImage(4, 4, PNG_COLOR_TYPE_RGB), PNG_FILTER_NONE, 6)
                    : artFiles.front().second;
    if (png.size() > 8000) {
        png = encodeWithLibpng(smallImage(4, 4, PNG_COLOR_TYPE_RGB), PNG_FILTER_NONE, 6);
    }
    writeSeed(archives, "three.avfs",
              archiveOf({{"a.png", text}, {"empty.png", {}}, {"tekstura.png", png}}));
    writeSeed(archives, "one.avfs", archiveOf({{"tekstura.png", png}}));
    writeSeed(archives, "none.avfs", archiveOf({}));
    // Entries that state more bytes than their streams hold (the rest reads as zeros), fewer
    // (refused), and names the asset tool refuses to write files under.
    writeSeed(archives, "stated_sizes.avfs",
              archiveOf({{"a.png", text, uint32_t(text.size() + 100)},
                         {"tekstura.png", png, uint32_t(png.size() / 2)}}));
    writeSeed(
        archives, "names.avfs",
        archiveOf({{"../a.png", {'x'}}, {"a.png", {'y'}}, {"c:\\x\x1b[1m", {}}, {"a.png", {'z'}}}));
    writeMp3Seeds(mp3s);
    writeMp3Seeds(mpegAudio);
    writeMpegAudioSeeds(mpegAudio);
    writeCommandLineSeeds(commandLines);
    std::printf("wrote %d seeds into %s\n", written, out.c_str());
    return 0;
}
