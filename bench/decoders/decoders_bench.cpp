// Own inflate and PNG decoding against the usual libraries, group by group on the same inputs,
// and the 35 textures loaded from the archive into a headless GL context.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "assets/inflate.h"
#include "assets/png.h"
#include "assets/texture_table.h"
#include "assets/textures.h"
#include "bench/decoders/corpus.h"
#include "bench/decoders/peers.h"
#include "platform/headless/offscreen_context.h"
#include "platform/win32.h"

namespace {

std::vector<uint8_t>& outputBuffer(size_t size) {
    static std::vector<uint8_t> buffer;
    if (buffer.size() < size) {
        buffer.resize(size);
    }
    return buffer;
}

size_t largest(const CorpusGroup& group, bool pixels) {
    size_t size = 0;
    for (const CorpusImage& image : group.images) {
        size = std::max(size, pixels ? image.pixelBytes : image.rawSize);
    }
    return size + 64;
}

using InflateFunction = size_t (*)(const uint8_t*, size_t, uint8_t*, size_t);

size_t ownInflate(const uint8_t* stream, size_t size, uint8_t* output, size_t capacity) {
    size_t produced = 0;
    return inflateBuffer(stream, size, output, capacity, &produced) ? produced : 0;
}

void inflateGroup(benchmark::State& state, const CorpusGroup* group, InflateFunction inflate) {
    std::vector<uint8_t>& output = outputBuffer(largest(*group, false));
    size_t total = 0;
    for (auto _ : state) {
        for (const CorpusImage& image : group->images) {
            size_t produced =
                inflate(image.stream.data(), image.stream.size(), output.data(), output.size());
            if (produced != image.rawSize) {
                state.SkipWithError("wrong size");
                return;
            }
            total += produced;
        }
    }
    state.SetBytesProcessed(int64_t(total));
}

size_t ownDecode(const uint8_t* png, size_t size, uint8_t*, size_t) {
    DecodedImage* image = decodePng(png, size);
    size_t bytes = image ? size_t(image->width) * image->height * 4 : 0;
    freeDecodedImage(image);
    return bytes;
}

size_t stbDecodeInto(const uint8_t* png, size_t size, uint8_t*, size_t) {
    return stbDecode(png, size);
}

void decodeGroup(benchmark::State& state, const CorpusGroup* group, InflateFunction decode) {
    std::vector<uint8_t>& output = outputBuffer(largest(*group, true));
    size_t total = 0;
    for (auto _ : state) {
        for (const CorpusImage& image : group->images) {
            size_t produced =
                decode(image.png.data(), image.png.size(), output.data(), output.size());
            if (produced != image.pixelBytes) {
                state.SkipWithError("wrong size");
                return;
            }
            total += produced;
        }
    }
    state.SetBytesProcessed(int64_t(total));
}

// The texture table: name, number, keyed, key colour.
// All 35 textures as start-up loads them: archive lookup, decode, key, upload; glFinish makes
// the uploads count.
void loadAllTextures(benchmark::State& state) {
    for (auto _ : state) {
        for (const TextureSource& row : textureTable) {
            loadTexture(row.archiveName, row.textureNumber, row.keyed, row.keyRed, row.keyGreen,
                        row.keyBlue);
        }
        glFinish();
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // As during the show's start-up: a warm heap, so that large buffers freed after one image
    // are not returned to the system and paid for again, page by page, by the next. Every
    // decoder here, own and peers, allocates through it.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    static std::vector<CorpusGroup> groups;
    try {
        groups = loadCorpus(DAVIRIZE_BUILD_DIR);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "decoders_bench: %s\n", error.what());
        return 1;
    }
    for (const CorpusGroup& group : groups) {
        const CorpusGroup* g = &group;
        benchmark::RegisterBenchmark(("inflate/" + group.name + "/own").c_str(), inflateGroup, g,
                                     ownInflate);
        benchmark::RegisterBenchmark(("inflate/" + group.name + "/zlib").c_str(), inflateGroup, g,
                                     zlibInflate);
        benchmark::RegisterBenchmark(("inflate/" + group.name + "/libdeflate").c_str(),
                                     inflateGroup, g, libdeflateInflate);
        if (!group.pngFiles) {
            continue;
        }
        benchmark::RegisterBenchmark(("png/" + group.name + "/own").c_str(), decodeGroup, g,
                                     ownDecode);
        benchmark::RegisterBenchmark(("png/" + group.name + "/libpng").c_str(), decodeGroup, g,
                                     libpngDecode);
        benchmark::RegisterBenchmark(("png/" + group.name + "/libspng").c_str(), decodeGroup, g,
                                     spngDecode);
        benchmark::RegisterBenchmark(("png/" + group.name + "/stb_image").c_str(), decodeGroup, g,
                                     stbDecodeInto);
    }
    // The show opens its archive by its bare name, so the run happens beside it.
    bool haveArchive = chdir(DAVIRIZE_BUILD_DIR) == 0 && access("davirize.avfs", R_OK) == 0;
    if (haveArchive && makeOffscreenContextCurrent(64, 64)) {
        benchmark::RegisterBenchmark("textures/35_from_archive", loadAllTextures)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
