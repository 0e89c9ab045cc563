// The viewer on Windows (--viewer): the show's timeSetEvent, DispatchMessageA and SwapBuffers
// come here first (platform/win32.h). Without the viewer each is the system's call at once, so the
// run is the one it has always been. With it the show's timer runs on show time (its ticks on a
// thread of their own), the viewer takes its keys before the window sees them, and each frame is
// followed by the viewer's work: a screenshot of the frame drawn, the ticks the music has reached,
// the show time in the window's title.
#pragma once

#include <vector>

// The show's own state functions (platform/show_state.h), which the platform cannot name: the
// show's libraries come before the platform's on the link line. The program's own object defines
// this (program_show_state.cpp), as the runtime's startup names WinMain.
struct ShowStateCalls {
    void (*keep)(std::vector<unsigned char>& kept);
    void (*restore)(const std::vector<unsigned char>& kept);
};
extern const ShowStateCalls programShowState;
