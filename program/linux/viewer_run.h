// The viewer on the desktop (program/viewer/viewer.h), for a run started with --viewer.
#pragma once

// Turns show time on, so that ticks run only when the viewer composes them, keeps the music
// playing aloud through the sound output all the same, fills in the viewer's hooks and offers it
// every key first. Call before WinMain.
void startDesktopViewer();
