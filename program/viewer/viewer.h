// The viewer: pause, seek, step and screenshots of the running show, for people who want to stop
// on a frame. It is opt-in (--viewer on the desktop and on Windows, ?viewer on the page); without
// it nothing here runs and the show behaves as it always has.
//
// The viewer runs the show on show time: every tick is composed at its own moment, with the music
// position that moment gives, so the frame at tick n is the same however it is reached (playing,
// seeking either way, stepping) and the same as frame n of a recording. Going back restores the
// state kept before the first tick and composes forward again without drawing. The viewer holds
// no show logic: the show keeps and restores its own state (timeline/show_state.h), show time
// runs the show's ticks (platform/show_time.h), and the music back-end pauses and moves its sound
// (platform/music_control.h).
//
// The front (front.cpp) is where it meets the show and the backends: it hands the viewer its keys
// from DispatchMessageA and, after each frame, takes the screenshot asked for, presents the
// frame, composes the ticks the music has reached (viewerAfterFrame) and shows the status.
// Everything here runs on the thread that runs the show's loop, and ticks run only when it asks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32.h"

// Turns the viewer on, with show time and the music heard; call before WinMain (on Windows the
// front does, at the show's first routed call). A startTick of 0 or more starts paused at that
// tick, from the first frame on; below 0 the show plays from its start.
void startViewer(int64_t startTick = -1);
bool viewerStarted();

// After every frame: the first one keeps the state every seek back returns to; while playing,
// composes every tick the music has reached. At the show's end the viewer holds the last frame,
// paused, instead of ending the show.
void viewerAfterFrame();

// Offers a key message (WM_KEYDOWN or WM_KEYUP with its virtual key) to the viewer: Space pauses
// and resumes, Left and Right seek a second, with Shift one tick (pausing first), and so do
// `.` and `,` (a tick, pausing first, as video players step frames); Home goes back to the start
// and End to the held end; S asks for a screenshot, F or F11 for fullscreen and back; M mutes
// the music (it keeps its place), L loops the show instead of holding its end, H or ? shows the
// keys on the picture. True when the viewer took it; the show never sees it.
bool viewerTakesKey(UINT message, WPARAM virtualKey);

// The same actions, for the page's control bar.
void viewerSetPaused(bool paused);
void viewerTogglePause();
// Composes the show at `tick` (clamped to the show's start and end) and moves the music there.
void viewerSeekToTick(int64_t tick);
void viewerSeekBy(int64_t ticks);
// Pauses, then moves by `ticks`.
void viewerStep(int64_t ticks);
void viewerRequestScreenshot();
// Composes to the held end (finding it first when it is not yet known) and holds there, paused.
void viewerSeekToEnd();
void viewerToggleMute();
void viewerToggleLoop();
void viewerToggleHelp();
void viewerRequestFullscreenToggle();

int64_t viewerTick();
bool viewerPaused();
// The moment the next frame shows, in nanoseconds of show time: the tick's own, except while a
// smooth run plays (program/viewer/smooth_frames.h), where it is the moment heard, between the
// tick composed and the one before it.
int64_t viewerFrameMoment();
// The last tick before the show's end, once composing has reached it; -1 until then.
int64_t viewerLastTick();

bool viewerMuted();
bool viewerLooping();
bool viewerHelpShown();

// True once per request: the frame drawn now is the one to save, named screenshotFileName.
bool viewerTakeScreenshotRequest();
// True once per request: the window goes fullscreen, or back.
bool viewerTakeFullscreenRequest();

// Counts what people did (every key the viewer took, every control of the bar): the front shows
// the status on the picture for a moment after each (program/viewer/overlay.h).
uint64_t viewerActions();
// The status on the picture follows the actions unless a run turns it off: a run that compares
// every frame it presents with a recording.
void viewerShowStatusOnPicture(bool shown);
bool viewerStatusOnPicture();

// True once after each change of tick or of pause, for a title or a control bar to follow.
bool viewerStatusChanged();

// "12.34 s", or "12.34 s, paused".
std::string viewerStatusText();
// The status as the picture shows it: viewerStatusText, then ", muted" and ", loop" when so.
std::string viewerPictureText();
// The keys, a line each, for the help on the picture.
extern const char* const viewerHelpLines[];
extern const int viewerHelpLineCount;
// "davirize-12.34s.png": the show time of the frame, in whole hundredths.
std::string screenshotFileName(int64_t tick);
