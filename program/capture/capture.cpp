// The capture contract (program/capture/capture.h) on POSIX systems: ffmpeg as a child process
// for videos, PNG files (program/png_file/) for frame folders.
#include "program/capture/capture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <vector>

#include "common/show_facts.h"
#include "program/capture/encoder_process.h"
#include "program/capture/frame_layout.h"
#include "program/capture/interruption_line.h"
#include "program/capture/output_lock.h"
#include "program/capture/png_frames.h"
#include "program/capture/progress.h"
#include "program/capture/signal_name.h"
#include "program/capture/temporary_files.h"
#include "platform/headless/headless.h"
#include "platform/music/mpeg_audio.h"
#include "platform/music/music_frames.h"
#include "program/output_file/output_file.h"
#include "platform/show_time.h"
#include "program/wav_file/wav_file.h"
#include "platform/win32.h"

namespace {

// The show's first tick runs 20 ms of show time after start-up, where playback also starts.
// Frames drawn before it show the picture without the tick's clocks and fade (the opening white
// flash comes with the first tick), so a recording starts with the first frame after it, and its
// sound from the same moment.
constexpr int64_t firstTickNanoseconds = tickPeriodNanoseconds;

const char* const dataFiles[] = {archiveFileName, musicFileName};

// The sound of a frames run, beside its frames.
constexpr char framesSoundName[] = "audio.wav";

enum class CaptureMode { none, video, frames };

struct Capture {
    CaptureSettings settings;
    CaptureMode mode = CaptureMode::none;
    EncoderProcess encoder;
    std::string partialVideoPath;         // the video while it is written; renamed when complete
    std::string soundPath;                // the decoded music, removed at the end
    std::vector<uint8_t> frame;           // top-first RGBA of the output size
    RecordedFrames frames;                // the frames the run will keep, known before it starts
    std::atomic<uint64_t> framesDone{0};  // also read by abandonCapture's thread
    Progress progress;
};

Capture capture;

// Set from a signal handler; read when something fails or the run ends.
volatile std::sig_atomic_t receivedSignal = 0;

// What abandonCapture needs, in fixed buffers: it runs on another thread while the show's thread
// may be anywhere, so it reads nothing that thread changes as it goes.
struct AbandonedOutput {
    std::atomic<CaptureMode> mode{CaptureMode::none};
    char name[PATH_MAX] = {};  // the recording's name, or the frames folder
};
AbandonedOutput abandoned;

// Show time of the first picture a recording keeps. T means the same moment everywhere: the
// picture after tick 50 T, which the viewer shows at "T s" and the page at ?at=T. A whole
// recording starts with the first tick, whose picture is the first with the opening flash.
int64_t recordingStartNanoseconds() {
    return std::max(firstTickNanoseconds, capture.settings.fromNanoseconds);
}

// Show time from which a recording keeps no picture; 0 when it runs until the show ends.
int64_t recordingEndNanoseconds() {
    return capture.settings.toNanoseconds;
}

void publishForAbandonment() {
    const std::string& name = capture.mode == CaptureMode::video ? capture.settings.recordFile
                                                                 : capture.settings.framesDir;
    std::snprintf(abandoned.name, sizeof abandoned.name, "%s", name.c_str());
    abandoned.mode = capture.mode;
}

// The sound of `pictures` frames from the first one recorded: the decoded music heard from that
// picture on (playback starts at show time 0), exactly as long as the frames, with silence after
// the music's end. A run at a low rate shows its last picture for a whole period, which may
// reach past the music's last sample.
bool decodeSoundTrack(uint64_t pictures, std::vector<int16_t>& samples, std::string& reason) {
    if (!decodeMpegAudioFile(musicFileName, samples, reason)) {
        return false;
    }
    const int framesPerSecond = capture.settings.framesPerSecond;
    const uint64_t available = samples.size() / musicChannels;
    const uint64_t start =
        std::min(musicFramesIn(frameShowTime(capture.frames.first, framesPerSecond)), available);
    const uint64_t length = soundFramesOf(pictures, framesPerSecond);
    const uint64_t end = std::min(start + length, available);
    samples.erase(samples.begin() + static_cast<std::ptrdiff_t>(end * musicChannels),
                  samples.end());
    samples.erase(samples.begin(),
                  samples.begin() + static_cast<std::ptrdiff_t>(start * musicChannels));
    samples.resize(static_cast<size_t>(length * musicChannels), 0);
    return true;
}

void removeTemporaryFiles() {
    // Through the folders they were made in (temporary_files.h): the user may have renamed the
    // output's folder during the run.
    if (!capture.partialVideoPath.empty()) {
        removeTemporaryFile(TemporaryFile::partialVideo);
        capture.partialVideoPath.clear();
    }
    if (!capture.soundPath.empty()) {
        removeTemporaryFile(TemporaryFile::soundTrack);
        capture.soundPath.clear();
    }
    unlockRecording();
}

void reportError(const std::string& message) {
    endProgressLine(capture.progress);
    std::fprintf(stderr, "davirize: %s\n", message.c_str());
    std::fflush(stderr);
}

std::string framesLeftText() {
    return std::to_string(capture.framesDone) + " frames are in " + capture.settings.framesDir;
}

void reportInterruption(const std::string& outcome) {
    endProgressLine(capture.progress);
    std::fflush(stderr);
    sayInterruptionOnce("interrupted by " + signalName(receivedSignal) + "; " + outcome);
}

// A frame that cannot be delivered ends the run at once: nothing later could make the output
// whole, and the show would otherwise play on for its full length into nowhere. The tick thread
// is still running, so leave without running static destructors under its feet.
[[noreturn]] void failDuringShow(const std::string& message) {
    if (receivedSignal != 0) {
        // The terminal's Ctrl-C reaches ffmpeg too, which then stops taking frames: the signal,
        // not ffmpeg, is why the run ends.
        std::string encoderError;
        if (capture.mode == CaptureMode::video) {
            finishEncoder(capture.encoder, encoderError);
        }
        reportInterruption(capture.mode == CaptureMode::video
                               ? capture.settings.recordFile + " was not written"
                               : framesLeftText());
    } else if (capture.mode == CaptureMode::video) {
        std::string encoderError;
        finishEncoder(capture.encoder, encoderError);
        reportError(message + (encoderError.empty() ? "" : ": ffmpeg says: " + encoderError));
    } else {
        reportError(message);
    }
    removeTemporaryFiles();
    _exit(1);
}

void deliverFrame(const uint8_t* rgba, int width, int height) {
    const int64_t shown = showTimeNanoseconds();
    if (shown < recordingStartNanoseconds()) {
        return;
    }
    if (recordingEndNanoseconds() != 0 && shown >= recordingEndNanoseconds()) {
        // The range is done: the loop ends as it does at the show's own end, drawing nothing more.
        PostQuitMessage(0);
        return;
    }
    placePicture(rgba, width, height, capture.settings.outputWidth, capture.settings.outputHeight,
                 capture.frame);
    if (capture.mode == CaptureMode::video) {
        if (!writeToEncoder(capture.encoder, capture.frame.data(), capture.frame.size())) {
            failDuringShow("cannot record " + capture.settings.recordFile +
                           ": ffmpeg stopped taking frames");
        }
    } else {
        const std::string path =
            capture.settings.framesDir + "/" + frameFileName(capture.framesDone);
        std::string error;
        if (!writePngFrame(path, capture.frame.data(), capture.settings.outputWidth,
                           capture.settings.outputHeight, error)) {
            failDuringShow(error);
        }
    }
    ++capture.framesDone;
    updateProgress(capture.progress, capture.framesDone);
}

// The frame and its encoding are checked to fit before the run (captureBufferBytes); memory that
// runs out all the same, taken by something else meanwhile, fails the run as a write would.
void frameSink(const uint8_t* rgba, int width, int height, void*) {
    try {
        deliverFrame(rgba, width, height);
    } catch (const std::bad_alloc&) {
        failDuringShow("out of memory for a " + std::to_string(capture.settings.outputWidth) +
                       " x " + std::to_string(capture.settings.outputHeight) + " frame; " +
                       (capture.mode == CaptureMode::video
                            ? capture.settings.recordFile + " was not written"
                            : framesLeftText()));
    }
}

bool dataFilesPresent() {
    for (const char* name : dataFiles) {
        if (access(name, R_OK) != 0) {
            char folder[4096];
            const char* here = getcwd(folder, sizeof folder) ? folder : ".";
            reportError(std::string("cannot record: ") + name + " is missing in " + here);
            return false;
        }
    }
    return true;
}

std::string extensionOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::string();
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

// Codec options by container; empty when the container is not one we write.
// The MP4 is the file people upload and send, so it is sized for that: CRF 23 with x264's fast
// preset. Measured on the whole show at 640 x 480 (the tunnel's fine lines move every frame, so
// the content is costly): veryfast at CRF 18 gave 25.5 MB, SSIM 0.981 and 10.6 s of encoder
// time; fast at CRF 23 gives 15.5 MB, SSIM 0.970 and 16.7 s, with no difference to be seen
// from the frames even at twice the size; CRF 26 (10.5 MB) starts to smear the tunnel's lines
// and CRF 30 (6 MB) plainly does. The medium preset saves 2 % more for a third more encoder
// time, and veryfast needs CRF 21 (18.9 MB) for the same SSIM. The renderer sets the pace: held
// to two cores, a whole recording took 15 s (1.8 times the show's speed) with either setting.
std::vector<std::string> codecArguments(const std::string& extension) {
    if (extension == "mp4") {
        return {"-c:v",      "libx264",    "-preset", "fast", "-crf", "23",
                "-pix_fmt",  "yuv420p",    "-c:a",    "aac",  "-b:a", "192k",
                "-movflags", "+faststart", "-f",      "mp4"};
    }
    if (extension == "mkv") {
        return {"-c:v", "ffv1", "-pix_fmt", "bgr0", "-c:a", "flac", "-f", "matroska"};
    }
    if (extension == "webm") {
        return {"-c:v",     "libvpx-vp9", "-crf", "31",      "-b:v", "0",    "-row-mt", "1",
                "-pix_fmt", "yuv420p",    "-c:a", "libopus", "-b:a", "160k", "-f",      "webm"};
    }
    return {};
}

// Claims a new file beside the output, proving the folder writable before the show starts.
// ffmpeg writes into it, and it takes the output's name only when the recording is complete.
// Another run writing the same recording holds its lock, and this one is refused.
bool claimPartialVideo(const std::string& outputPath) {
    std::string error;
    if (checkOutputPlace(outputPath, ExistingFile::replaced, error) != OutputStatus::ok ||
        !lockRecording(outputPath, error)) {
        reportError(error);
        return false;
    }
    const auto hold = holdTemporaryFiles();
    if (!createFileBeside(outputPath, capture.partialVideoPath, error)) {
        capture.partialVideoPath.clear();
        reportError(error);
        return false;
    }
    noteTemporaryFile(TemporaryFile::partialVideo, capture.partialVideoPath);
    return true;
}

// The sizes the encoders take: libx264 refuses a side above 16384, and ffmpeg refuses any
// picture whose padded area, (width + 128) x (height + 128), reaches INT_MAX / 8.
std::string encoderSizeProblem(const std::string& extension, int width, int height) {
    const uint64_t paddedArea = uint64_t(width + 128) * uint64_t(height + 128);
    if (paddedArea >= uint64_t(INT_MAX) / 8) {
        return "ffmpeg takes pictures of up to about 268 million pixels";
    }
    if (extension == "mp4" && (width > 16384 || height > 16384)) {
        return "the H.264 encoder takes sides of up to 16384";
    }
    return std::string();
}

// The sound of every frame the run will record, written before the first is drawn.
bool writeSoundTrack() {
    std::vector<int16_t> samples;
    std::string reason;
    if (!decodeSoundTrack(capture.frames.count, samples, reason)) {
        reportError("cannot record: muzak.mp3 " + reason);
        return false;
    }
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/davirize-XXXXXX.wav";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    {
        const auto hold = holdTemporaryFiles();
        const int fd = mkstemps(path.data(), 4);
        if (fd < 0) {
            reportError("cannot record: no temporary file for the sound: " +
                        std::string(std::strerror(errno)));
            return false;
        }
        close(fd);
        capture.soundPath = path.data();
        noteTemporaryFile(TemporaryFile::soundTrack, capture.soundPath);
    }
    std::string error;
    if (!writeWavFile(capture.soundPath, samples, musicSampleRate, musicChannels, error)) {
        reportError("cannot record: " + error);
        removeTemporaryFiles();
        return false;
    }
    return true;
}

// The sound of a frames run, as long as its frames, so the two can be joined later.
bool writeFramesSound() {
    const std::string path = capture.settings.framesDir + "/" + framesSoundName;
    std::vector<int16_t> samples;
    std::string error;
    if (!decodeSoundTrack(capture.framesDone, samples, error)) {
        reportError("cannot write " + path + ": " + error);
        return false;
    }
    if (!writeWavFile(path, samples, musicSampleRate, musicChannels, error)) {
        reportError(error);
        return false;
    }
    return true;
}

bool beginVideo() {
    const CaptureSettings& settings = capture.settings;
    const std::vector<std::string> codec = codecArguments(extensionOf(settings.recordFile));
    if (codec.empty()) {
        reportError("cannot record " + settings.recordFile +
                    ": the name must end in .mp4, .mkv or .webm");
        return false;
    }
    if (settings.outputWidth % 2 != 0 || settings.outputHeight % 2 != 0) {
        reportError("cannot record " + settings.recordFile + ": video sizes must be even, not " +
                    std::to_string(settings.outputWidth) + "x" +
                    std::to_string(settings.outputHeight));
        return false;
    }
    const std::string sizeProblem = encoderSizeProblem(extensionOf(settings.recordFile),
                                                       settings.outputWidth, settings.outputHeight);
    if (!sizeProblem.empty()) {
        reportError("cannot record " + settings.recordFile + " at " +
                    std::to_string(settings.outputWidth) + "x" +
                    std::to_string(settings.outputHeight) + ": " + sizeProblem);
        return false;
    }
    const std::string ffmpeg = findProgram("ffmpeg");
    if (ffmpeg.empty()) {
        reportError("cannot record: the ffmpeg program is not installed (Debian package ffmpeg)");
        return false;
    }
    if (!dataFilesPresent() || !claimPartialVideo(settings.recordFile) || !writeSoundTrack()) {
        removeTemporaryFiles();
        return false;
    }

    // Picture and sound both start with the first frame recorded, and the sound is as long as
    // the frames; -shortest only keeps a stream from outlasting the other should the show end
    // early. The bit-exact flags keep version strings and dates out of the file, so the same run
    // gives the same bytes.
    std::vector<std::string> arguments = {
        ffmpeg,
        "-hide_banner",
        "-nostats",
        "-loglevel",
        "error",
        "-y",
        "-f",
        "rawvideo",
        "-pix_fmt",
        "rgba",
        "-video_size",
        std::to_string(settings.outputWidth) + "x" + std::to_string(settings.outputHeight),
        "-framerate",
        std::to_string(settings.framesPerSecond),
        "-i",
        "pipe:3",
        "-f",
        "wav",
        "-i",
        capture.soundPath,
        "-map",
        "0:v:0",
        "-map",
        "1:a:0",
        "-shortest",
        "-map_metadata",
        "-1",
        "-fflags",
        "+bitexact",
        "-flags:v",
        "+bitexact",
        "-flags:a",
        "+bitexact"};
    arguments.insert(arguments.end(), codec.begin(), codec.end());
    arguments.push_back(capture.partialVideoPath);

    std::string error;
    if (!startEncoder(arguments, capture.encoder, error)) {
        reportError("cannot record: " + error);
        removeTemporaryFiles();
        return false;
    }
    return true;
}

// Whether `name` is one a frames run writes: a frame's, exactly as frameFileName spells it, or
// the sound's. Other files in the folder are the user's, however they are named.
bool isFramesRunName(const std::string& name) {
    if (name == framesSoundName) {
        return true;
    }
    const std::string prefix = "frame_";
    const std::string suffix = ".png";
    if (name.size() <= prefix.size() + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    return frameFileName(std::stoull(digits)) == name;
}

// The names in `folder` that an earlier frames run wrote, sorted; false with the reason when the
// folder cannot be listed.
bool earlierRunNames(const std::string& folder, std::vector<std::string>& names,
                     std::string& error) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    while (dirent* entry = readdir(listing)) {
        if (isFramesRunName(entry->d_name)) {
            names.push_back(entry->d_name);
        }
    }
    closedir(listing);
    std::sort(names.begin(), names.end());
    return true;
}

// Removes an earlier run's frames and sound for --force. Every name is checked before any is
// removed, so a run refused here leaves the earlier one whole; what is removed is never what a
// link points to.
bool removeEarlierRun(const std::string& folder, const std::vector<std::string>& names,
                      std::string& error) {
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            error = path + " is not a regular file; it is never replaced";
            return false;
        }
    }
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        if (unlink(path.c_str()) != 0 && errno != ENOENT) {
            error = "cannot remove " + path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// The frames folder is made, or taken over, only after every check: a refused run leaves no
// folder behind. A folder holding an earlier run's frames or sound is refused, or emptied of
// them with --force, so that old and new frames never mix.
bool beginFrames() {
    const std::string& folder = capture.settings.framesDir;
    if (!dataFilesPresent()) {
        return false;
    }
    struct stat info;
    if (lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
        stat(folder.c_str(), &info) != 0) {
        reportError("cannot write frames to " + folder + ": it is a link to nothing");
        return false;
    }
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        reportError("cannot write frames to " + folder + ": " + std::strerror(errno));
        return false;
    }
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        reportError("cannot write frames to " + folder + ": it is not a folder");
        return false;
    }
    if (access(folder.c_str(), W_OK) != 0) {
        reportError("cannot write frames to " + folder + ": " + std::strerror(errno));
        return false;
    }
    // Before looking for earlier frames: a run writing into the folder now is not an earlier
    // run, and --force must not take its frames away.
    std::string lockError;
    if (!lockFramesFolder(folder, lockError)) {
        reportError(lockError);
        return false;
    }
    std::vector<std::string> earlier;
    std::string error;
    if (!earlierRunNames(folder, earlier, error)) {
        reportError("cannot write frames to " + folder + ": " + error);
        unlockFramesFolder();
        return false;
    }
    if (!earlier.empty() && !capture.settings.force) {
        // A frame is named when there is one; the sound alone is named as what it is.
        const auto frame =
            std::find_if(earlier.begin(), earlier.end(),
                         [](const std::string& name) { return name != framesSoundName; });
        reportError("cannot write frames to " + folder +
                    (frame != earlier.end()
                         ? ": it holds frames of an earlier run (" + *frame +
                               "); use --force to replace them"
                         : std::string(": it holds the sound of an earlier run (") +
                               framesSoundName + "); use --force to replace it"));
        unlockFramesFolder();
        return false;
    }
    if (!removeEarlierRun(folder, earlier, error)) {
        reportError("cannot write frames to " + folder + ": " + error);
        unlockFramesFolder();
        return false;
    }
    return true;
}

}  // namespace

void captureSignalReceived(int signalNumber) {
    receivedSignal = signalNumber;
}

uint64_t captureBufferBytes(const CaptureSettings& settings) {
    const uint64_t frameBytes =
        uint64_t(settings.outputWidth) * uint64_t(settings.outputHeight) * 4;
    // A video's frame goes down ffmpeg's pipe as it is; a PNG frame is encoded into memory first,
    // and a picture that does not compress encodes to about as many bytes as its pixels.
    return settings.recordFile.empty() && !settings.framesDir.empty() ? 2 * frameBytes : frameBytes;
}

bool beginCapture(const CaptureSettings& settings) {
    capture.settings = settings;
    if (settings.framesPerSecond < 1 || settings.outputWidth < 4 || settings.outputHeight < 3) {
        reportError("cannot record: the frame rate and size must be positive");
        return false;
    }
    capture.frames =
        recordedFrames(settings.fromNanoseconds, settings.toNanoseconds, settings.framesPerSecond);
    // The options refuse such a range; a recording of nothing is no recording.
    if (capture.frames.count == 0 &&
        (!settings.recordFile.empty() || !settings.framesDir.empty())) {
        reportError("cannot record: the range holds no frame");
        return false;
    }
    if (!settings.recordFile.empty()) {
        capture.mode = CaptureMode::video;
        if (!beginVideo()) {
            return false;
        }
    } else if (!settings.framesDir.empty()) {
        capture.mode = CaptureMode::frames;
        if (!beginFrames()) {
            return false;
        }
    } else {
        return true;
    }
    const double expectedSeconds =
        static_cast<double>(capture.frames.count) / settings.framesPerSecond;
    startProgress(capture.progress,
                  capture.mode == CaptureMode::video ? settings.recordFile : settings.framesDir,
                  settings.framesPerSecond, expectedSeconds);
    publishForAbandonment();
    setFrameSink(frameSink, nullptr);
    if (settings.fromNanoseconds > 0) {
        setShowTimeStart(recordingStartNanoseconds());
    }
    return true;
}

bool finishCapture(bool showEndedByItself) {
    if (capture.mode == CaptureMode::none) {
        return true;
    }
    setFrameSink(nullptr, nullptr);
    const CaptureSettings& settings = capture.settings;
    bool complete = true;
    if (capture.mode == CaptureMode::video) {
        std::string error;
        if (!finishEncoder(capture.encoder, error)) {
            reportError("cannot record " + settings.recordFile + ": ffmpeg failed: " + error);
            complete = false;
        } else if (!showEndedByItself) {
            if (receivedSignal != 0) {
                reportInterruption(settings.recordFile + " was not written");
            } else {
                reportError("the show was stopped before its end; " + settings.recordFile +
                            " was not written");
            }
            complete = false;
        } else if (moveIntoPlace(capture.partialVideoPath, settings.recordFile,
                                 ExistingFile::replaced, error) != OutputStatus::ok) {
            reportError(error);
            complete = false;
        } else {
            forgetTemporaryFile(TemporaryFile::partialVideo);
            capture.partialVideoPath.clear();
        }
        removeTemporaryFiles();
    } else if (!showEndedByItself) {
        if (receivedSignal != 0) {
            reportInterruption(framesLeftText());
        } else {
            reportError("the show was stopped before its end; " + framesLeftText());
        }
        complete = false;
    } else if (capture.framesDone == 0) {
        reportError("no frame was drawn; nothing was written to " + settings.framesDir);
        complete = false;
    } else {
        complete = writeFramesSound();
    }
    unlockFramesFolder();
    if (complete) {
        finishProgress(capture.progress, capture.framesDone);
    }
    abandoned.mode = CaptureMode::none;
    capture.mode = CaptureMode::none;
    return complete;
}

namespace {

// A frame being written when the run is abandoned is a hidden temporary file of the output-file
// module in the frames folder. This run holds the folder's lock, so every such file is its own.
// The folder is the one the run locked, wherever it has been moved to since.
void removePartialFrames() {
    const int locked = lockedFramesFolder();
    const int listed = locked < 0 ? -1 : fcntl(locked, F_DUPFD_CLOEXEC, 0);
    DIR* listing = listed < 0 ? nullptr : fdopendir(listed);
    if (listing == nullptr) {
        if (listed >= 0) {
            close(listed);
        }
        return;
    }
    const int folderFd = dirfd(listing);
    while (dirent* entry = readdir(listing)) {
        if (std::strncmp(entry->d_name, ".davirize.partial-", 18) == 0) {
            unlinkat(folderFd, entry->d_name, 0);
        }
    }
    closedir(listing);
}

}  // namespace

bool abandonCaptureFor(const std::string& cause) {
    const CaptureMode mode = abandoned.mode;
    removeTemporaryFilesAtOnce();
    if (mode == CaptureMode::frames) {
        removePartialFrames();
    }
    if (mode == CaptureMode::none) {
        return false;
    }
    const std::string outcome =
        mode == CaptureMode::video
            ? std::string(abandoned.name) + " was not written"
            : std::to_string(capture.framesDone) + " frames are in " + abandoned.name;
    // A progress bar may be open on the terminal: the line starts on a line of its own.
    sayInterruptionOnce(std::string(capture.progress.onTerminal ? "\n" : "") + cause + "; " +
                        outcome);
    return true;
}

bool abandonCapture(int signalNumber) {
    return abandonCaptureFor("interrupted by " + signalName(signalNumber));
}
