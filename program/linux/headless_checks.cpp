#include "program/linux/headless_checks.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "assets/archive_images.h"
#include "assets/png.h"
#include "assets/texture_table.h"
#include "common/shared_state.h"
#include "common/show_facts.h"
#include "program/capture/capture.h"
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

}  // namespace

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

bool headlessDataFilesUsable() {
    return archiveUsable() && musicLastsTheShow();
}

namespace {

constexpr uint64_t unlimited = std::numeric_limits<uint64_t>::max();

// What the program maps after these checks besides the picture's buffers: the tick thread with
// its stack and allocation arena, the textures, the sound track, the encoder's pipe. Measured on
// 15 cores, the largest mapping of a whole 64 x 48 run lies 70 MiB above the mapping after the
// checks, frames or video; the rest is a margin for another machine's threads.
constexpr uint64_t growthAfterChecks = uint64_t{128} << 20;

// The process's address space now, and the most it has had, from /proc/self/status.
uint64_t addressSpaceField(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name) {
        uint64_t kilobytes = 0;
        if (name == field && status >> kilobytes) {
            return kilobytes * 1024;
        }
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

struct ContextTrial {
    int crashSignal = 0;       // the signal that ended the child, 0 when it exited
    uint64_t bytesMapped = 0;  // the address space making the context took
};

// Mesa's llvmpipe maps an allocation arena and a stack for each of its threads as the context is
// made, about 2 GiB on 15 cores, and under a limit too tight for them it may crash (a
// segmentation fault, an abort on a double free) instead of failing. A child process makes the
// context first and says what it took.
ContextTrial tryContextInChild() {
    ContextTrial trial;
    int channel[2];
    if (pipe(channel) != 0) {
        return trial;
    }
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        // The run's own signal handlers are not the child's, nor is anything it would say: a
        // context that fails as a failure should is left to the run's own attempt to report.
        for (int number = 1; number < NSIG; ++number) {
            std::signal(number, SIG_DFL);
        }
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        const uint64_t before = addressSpaceField("VmSize:");
        (void)offscreenLargestSide();
        const uint64_t taken = addressSpaceField("VmPeak:") - before;
        _exit(write(channel[1], &taken, sizeof taken) == ssize_t(sizeof taken) ? 0 : 1);
    }
    close(channel[1]);
    uint64_t taken = 0;
    ssize_t got = -1;
    while (child > 0 && (got = read(channel[0], &taken, sizeof taken)) < 0 && errno == EINTR) {
    }
    close(channel[0]);
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (child > 0 && WIFSIGNALED(status)) {
        trial.crashSignal = WTERMSIG(status);
    }
    trial.bytesMapped = got == ssize_t(sizeof taken) ? taken : 0;
    return trial;
}

// A number from a file of the kernel's, or `otherwise` when it holds none ("max").
uint64_t numberIn(const std::string& path, uint64_t otherwise) {
    std::ifstream file(path);
    uint64_t value = 0;
    return file >> value ? value : otherwise;
}

// The memory a cgroup (version 2) and each above it still allow: their limit less their use.
uint64_t controlGroupRoom() {
    std::ifstream membership("/proc/self/cgroup");
    std::string line;
    std::string group;
    while (std::getline(membership, line)) {
        if (line.compare(0, 3, "0::") == 0) {
            group = line.substr(3);
        }
    }
    uint64_t room = unlimited;
    while (!group.empty() && group[0] == '/') {
        const std::string folder = "/sys/fs/cgroup" + (group == "/" ? std::string() : group);
        const uint64_t most = numberIn(folder + "/memory.max", unlimited);
        if (most != unlimited) {
            const uint64_t used = numberIn(folder + "/memory.current", 0);
            room = std::min(room, most > used ? most - used : 0);
        }
        if (group == "/") {
            break;
        }
        const size_t slash = group.find_last_of('/');
        group = slash == 0 ? "/" : group.substr(0, slash);
    }
    return room;
}

// Memory the system can give without swapping (MemAvailable), within the control group's limit.
uint64_t memoryAvailable() {
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    uint64_t kilobytes = 0;
    std::string unit;
    uint64_t available = unlimited;
    while (meminfo >> name >> kilobytes >> unit) {
        if (name == "MemAvailable:") {
            available = kilobytes * 1024;
        }
    }
    return std::min(available, controlGroupRoom());
}

std::string gibibytes(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GiB", double(bytes) / double(uint64_t{1} << 30));
    return text;
}

}  // namespace

bool headlessMemorySuffices(int clientWidth, int clientHeight, const CaptureSettings& settings) {
    // The framebuffer's colour and depth (llvmpipe keeps both in the process, four bytes a pixel
    // each), the frame read back from it, and what the capture keeps for its frames.
    const uint64_t pictureBytes = uint64_t(clientWidth) * uint64_t(clientHeight) * 4;
    const uint64_t needed = 3 * pictureBytes + captureBufferBytes(settings) + growthAfterChecks;
    const std::string what = "cannot render a " + std::to_string(clientWidth) + " x " +
                             std::to_string(clientHeight) + " picture into " +
                             std::to_string(settings.outputWidth) + " x " +
                             std::to_string(settings.outputHeight) + " frames";

    rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const ContextTrial trial = tryContextInChild();
        const std::string limitText =
            "the address-space limit (ulimit -v " + std::to_string(limit.rlim_cur / 1024) + ")";
        if (trial.crashSignal != 0) {
            return refuse(what + ": the OpenGL driver crashed (" + strsignal(trial.crashSignal) +
                          ") starting under " + limitText);
        }
        const uint64_t mapped = addressSpaceField("VmSize:");
        const uint64_t left = limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
        if (trial.bytesMapped + needed > left) {
            return refuse(what + ": that takes about " + gibibytes(trial.bytesMapped + needed) +
                          " of address space, " + gibibytes(trial.bytesMapped) +
                          " of it the OpenGL driver's, and " + limitText + " leaves " +
                          gibibytes(left));
        }
    }
    const uint64_t available = memoryAvailable();
    if (needed > available) {
        return refuse(what + ": that takes about " + gibibytes(needed) + " of memory, and " +
                      gibibytes(available) + " is available");
    }
    return true;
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

namespace {

// The side the run's textures may have. Without a context (the checks before have said why) the
// images are checked against the pixel budgets alone.
uint32_t largestTextureSide() {
    if (!makeOffscreenContextCurrent(16, 16)) {
        return pngDefaultLimits.largestSide;
    }
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    releaseOffscreenContext();
    return side > 0 ? uint32_t(side) : pngDefaultLimits.largestSide;
}

}  // namespace

// The show loads each image once, into a number of its own, so the archive's budget is spent as
// the table goes.
bool headlessImagesLoadable() {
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
