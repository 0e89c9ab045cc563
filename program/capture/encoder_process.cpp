#include "program/capture/encoder_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "program/capture/temporary_files.h"

extern char** environ;

namespace {

// A frame of 640 x 480 RGBA is 1.2 MB; a larger pipe lets the renderer hand over a whole frame
// and go on drawing while the encoder is still busy with the one before.
constexpr int encoderPipeBytes = 4 << 20;

std::string lastLineOf(const std::string& path) {
    std::ifstream log(path);
    std::string line;
    std::string last;
    while (std::getline(log, line)) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

}  // namespace

std::string findProgram(const char* program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        std::string folder = folders.substr(start, end - start);
        if (folder.empty()) {
            folder = ".";
        }
        const std::string candidate = folder + "/" + program;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

bool startEncoder(const std::vector<std::string>& arguments, EncoderProcess& encoder,
                  std::string& error) {
    // A vanished encoder must turn writes into errors, not kill the show. A handler the
    // program installed already lets such a write fail the same way.
    struct sigaction pipeAction;
    if (sigaction(SIGPIPE, nullptr, &pipeAction) == 0 && pipeAction.sa_handler == SIG_DFL) {
        signal(SIGPIPE, SIG_IGN);
    }

    // Beside the sound track, in the user's temporary folder.
    const char* folder = std::getenv("TMPDIR");
    const std::string logFolder = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    std::string pattern = logFolder + "/davirize-ffmpeg-XXXXXX";
    std::vector<char> logTemplate(pattern.begin(), pattern.end());
    logTemplate.push_back('\0');
    int logFd = -1;
    {
        const auto hold = holdTemporaryFiles();
        logFd = mkstemp(logTemplate.data());
        if (logFd < 0) {
            error = "cannot create a log file in " + logFolder + ": " + std::strerror(errno);
            return false;
        }
        noteTemporaryFile(TemporaryFile::encoderLog, logTemplate.data());
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        close(logFd);
        forgetTemporaryFile(TemporaryFile::encoderLog);
        unlink(logTemplate.data());
        return false;
    }
    fcntl(pipeFds[1], F_SETPIPE_SZ, encoderPipeBytes);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, logFd, 1);
    posix_spawn_file_actions_adddup2(&actions, logFd, 2);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 3);

    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // A process group of its own: Ctrl-C in the terminal goes to the show, which ends the run
    // and closes the pipe, rather than killing the encoder under it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    pid_t pid = -1;
    const int spawnError = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    close(logFd);
    if (spawnError != 0) {
        error = "cannot start " + arguments[0] + ": " + std::strerror(spawnError);
        close(pipeFds[1]);
        forgetTemporaryFile(TemporaryFile::encoderLog);
        unlink(logTemplate.data());
        return false;
    }
    noteEncoderProcess(pid);
    encoder.pid = pid;
    encoder.frameFd = pipeFds[1];
    encoder.logPath = logTemplate.data();
    return true;
}

bool writeToEncoder(EncoderProcess& encoder, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = write(encoder.frameFd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

bool finishEncoder(EncoderProcess& encoder, std::string& error) {
    if (encoder.frameFd >= 0) {
        close(encoder.frameFd);
        encoder.frameFd = -1;
    }
    int status = 0;
    bool exitedCleanly = false;
    if (encoder.pid > 0) {
        // Once waited for, its number may be another process's.
        noteEncoderProcess(0);
        while (waitpid(encoder.pid, &status, 0) < 0 && errno == EINTR) {
        }
        exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        encoder.pid = -1;
    }
    if (!exitedCleanly) {
        error = lastLineOf(encoder.logPath);
        if (error.empty()) {
            error = "it stopped without a message";
        }
    }
    if (!encoder.logPath.empty()) {
        forgetTemporaryFile(TemporaryFile::encoderLog);
        unlink(encoder.logPath.c_str());
        encoder.logPath.clear();
    }
    return exitedCleanly;
}
