#include "program/linux/headless_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/archive_images.h"
#include "assets/png.h"
#include "assets/texture_table.h"
#include "common/shared_state.h"
#include "common/show_facts.h"
#include "program/linux/data_file_check.h"
#include "platform/headless/offscreen_context.h"
#include "platform/music/mpeg_audio.h"
#include "platform/win32.h"

namespace {

bool refuse(const std::string& message) {
    std::fprintf(stderr, "davirize: %s\n", message.c_str());
    return false;
}

bool archiveUsable() {
    std::string problem = dataFileProblem(archiveFileName);
    return problem.empty() || refuse(problem);
}

bool musicLastsTheShow() {
    std::string problem = dataFileProblem(musicFileName);
    if (!problem.empty()) {
        return refuse(problem);
    }
    std::vector<int16_t> samples;
    std::string reason;
    if (!decodeMpegAudioFile(musicFileName, samples, reason)) {
        return refuse(std::string(musicFileName) + " " + reason);
    }
    // The show ends once the position passes showEndPosition; the position stops at the music's
    // last byte, so shorter music would hold the show on its last slide for ever.
    const uint64_t musicBytes = uint64_t(samples.size()) * sizeof(int16_t);
    if (musicBytes <= showEndPosition) {
        const double bytesPerSecond = double(musicSampleRate) * musicBytesPerFrame;
        char message[160];
        std::snprintf(message, sizeof message, "%s ends at %.1f s, before the show's end at %.1f s",
                      musicFileName, double(musicBytes) / bytesPerSecond,
                      double(showEndPosition) / bytesPerSecond);
        return refuse(message);
    }
    return true;
}

// The side the run's textures may have. Without a context the images are checked against the
// pixel budgets alone; the picture-size check then stops the run.
uint32_t largestTextureSide() {
    if (!makeOffscreenContextCurrent(16, 16)) {
        return pngDefaultLimits.largestSide;
    }
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    releaseOffscreenContext();
    return side > 0 ? uint32_t(side) : pngDefaultLimits.largestSide;
}

// The show loads each image once, into a number of its own, so the archive's budget is spent as
// the table goes.
bool imagesLoadable() {
    const uint32_t largestSide = largestTextureSide();
    uint64_t pixelsLeft = archivePixelBudget;
    std::vector<std::string> notLoaded;
    for (const TextureSource& texture : textureTable) {
        DecodedImage* image = decodeArchiveImage(texture.archiveName, largestSide, pixelsLeft);
        if (!image) {
            notLoaded.push_back(texture.archiveName);
            continue;
        }
        pixelsLeft -= uint64_t(image->width) * uint64_t(image->height);
        freeDecodedImage(image);
    }
    return notLoaded.empty() || refuse(describeImagesNotLoaded(notLoaded, textureCount));
}

}  // namespace

bool headlessDataFilesUsable() {
    return archiveUsable() && musicLastsTheShow() && imagesLoadable();
}

bool headlessPictureSizeSupported(int clientWidth, int clientHeight) {
    const int largestSide = offscreenLargestSide();
    if (largestSide == 0) {
        return false;  // offscreenLargestSide said why
    }
    if (clientWidth > largestSide || clientHeight > largestSide) {
        return refuse("cannot render a " + std::to_string(clientWidth) + " x " +
                      std::to_string(clientHeight) + " picture: this OpenGL draws at most " +
                      std::to_string(largestSide) + " pixels a side");
    }
    return true;
}
