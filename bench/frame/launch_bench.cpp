// Launch to first picture: from the moment the program is started to the moment its window on
// the X server first holds a picture that is not black, as a person in front of the screen sees
// it. The show (`davirize --window`, in the build folder beside its data files, with whatever
// sound the machine has) and the peer (first_picture_peer: SDL video, a window, a context, one
// grey frame) are launched in turns on the X server of DISPLAY, so both meet the same load.
//
// The picture is seen through the X DAMAGE extension: every new top-level window is watched, and
// at each report of drawing its pixels are read back and looked at.
//   launch_bench SHOW PEER [benchmark options]   (DISPLAY set; bench/frame/report starts Xvfb)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string showProgram;
std::string peerProgram;

constexpr int giveUpAfterMilliseconds = 20000;

using Clock = std::chrono::steady_clock;

// A window read back while it is being unmapped or destroyed is not an error worth stopping for.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// One connection for the whole run: Xvfb starts over (and refuses connections for a moment) each
// time its last client leaves, which would otherwise happen between two launches.
Display* display = nullptr;
int damageEvent = 0;

bool connectOnce(std::string* error) {
    if (display != nullptr) {
        return true;
    }
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        *error = "no X display (set DISPLAY)";
        return false;
    }
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        *error = "the X server has no DAMAGE extension";
        return false;
    }
    XSetErrorHandler(ignoreXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    return true;
}

bool showsSomething(Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    bool lit = false;
    for (int y = 0; y < image->height && !lit; y += 2) {
        for (int x = 0; x < image->width && !lit; x += 2) {
            lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
        }
    }
    XDestroyImage(image);
    return lit;
}

pid_t launch(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

void endChild(pid_t child) {
    kill(child, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < 300; ++waited) {
        if (waitpid(child, &status, WNOHANG) == child) {
            return;
        }
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
}

// Milliseconds from the launch to the first picture, or a negative number with the reason.
double millisecondsToFirstPicture(const std::string& program,
                                  const std::vector<std::string>& arguments, std::string* error) {
    if (!connectOnce(error)) {
        return -1;
    }
    const Window root = DefaultRootWindow(display);
    // Whatever earlier launches left behind is not this launch's picture.
    XSync(display, True);

    const Clock::time_point start = Clock::now();
    const pid_t child = launch(program, arguments);
    if (child < 0) {
        *error = "cannot start " + program;
        return -1;
    }
    double elapsed = -1;
    const int connection = ConnectionNumber(display);
    while (elapsed < 0) {
        while (XPending(display) > 0 && elapsed < 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (event.type == damageEvent + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                XDamageSubtract(display, damage.damage, None, None);
                if (showsSomething(damage.drawable)) {
                    elapsed =
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                }
            }
        }
        if (elapsed >= 0) {
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            *error = program + " ended before it showed a picture";
            return -1;
        }
        const double waited =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (waited > giveUpAfterMilliseconds) {
            endChild(child);
            *error = program + " showed no picture within 20 s";
            return -1;
        }
        pollfd readable = {connection, POLLIN, 0};
        poll(&readable, 1, 5);
    }
    endChild(child);
    return elapsed;
}

double percentile(std::vector<double> values, int percent) {
    std::sort(values.begin(), values.end());
    return values[values.size() * static_cast<size_t>(percent) / 100];
}

// One launch of each per iteration; which goes first alternates.
void BM_LaunchToFirstPictureAgainstPeer(benchmark::State& state) {
    std::vector<double> show, peer;
    bool showFirst = true;
    for (auto _ : state) {
        std::string error;
        double showMs = 0;
        double peerMs = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == showFirst) {
                showMs = millisecondsToFirstPicture(showProgram, {"--window"}, &error);
            } else {
                peerMs = millisecondsToFirstPicture(peerProgram, {}, &error);
            }
            if (!error.empty()) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        showFirst = !showFirst;
        show.push_back(showMs);
        peer.push_back(peerMs);
        state.SetIterationTime(showMs / 1000.0);
    }
    state.counters["show_median_ms"] = percentile(show, 50);
    state.counters["show_p90_ms"] = percentile(show, 90);
    state.counters["peer_median_ms"] = percentile(peer, 50);
    state.counters["ratio"] = percentile(show, 50) / percentile(peer, 50);
}
BENCHMARK(BM_LaunchToFirstPictureAgainstPeer)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: launch_bench SHOW PEER [benchmark options]\n");
        return 2;
    }
    showProgram = argv[1];
    peerProgram = argv[2];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
