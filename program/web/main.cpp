// The browser's entry point: reads the page's options, as the program reads its command line on
// Linux, and runs the show's WinMain. The page fetches the two data files meanwhile: the question
// is asked at once, and the show's window waits for them (page_show_canvas).
#include <cmath>

#include "common/shared_state.h"
#include "common/show_facts.h"
#include "platform/music/mpeg_audio.h"
#include "platform/web/page.h"
#include "platform/web/web_display.h"
#include "platform/win32.h"
#include "platform/win32_standin/message_boxes.h"
#include "program/viewer/music_clock.h"
#include "program/viewer/smooth_frames.h"
#include "program/viewer/viewer.h"

namespace {

// Under show time the music position of tick n is n ticks of music, and the tick whose position
// passes showEndPosition ends the show: the last moment that can be held is the tick before it.
constexpr uint32_t musicBytesPerTick = musicSampleRate * musicBytesPerFrame / ticksPerSecond;
static_assert(musicSampleRate * musicBytesPerFrame % ticksPerSecond == 0,
              "a tick holds a whole number of music bytes");
constexpr int lastHeldTick = static_cast<int>(showEndPosition / musicBytesPerTick);

}  // namespace

int main() {
    int startAnswer = 0;
    bool viewer = false;
    double atSeconds = -1.0;
    char atText[64] = {};
    if (!page_read_options(&startAnswer, &viewer, &atSeconds, atText, sizeof atText, ticksPerSecond,
                           lastHeldTick)) {
        page_end(2);
        return 2;
    }
    page_set_start_question(startQuestionText);
    if (startAnswer != 0) {
        answerMessageBoxInAdvance(startQuestionText, startAnswer);
    }
    const int64_t atTick = atSeconds >= 0.0 ? std::llround(atSeconds * ticksPerSecond) : -1;
    if (page_smooth_asked()) {
        enableSmoothFrames();
        if (!viewer && atTick < 0) {
            followMusicWithShowTime();
        }
    }
    if (viewer) {
        // ?viewer&at= starts paused at that moment; the viewer can play on from there.
        startViewer(atTick);
    } else if (atTick >= 0) {
        holdShowAt(atTick, atText);
    }
    char commandLine[] = "";
    const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOW);
    page_end(exitCode);
    return exitCode;
}
