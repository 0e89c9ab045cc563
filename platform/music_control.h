// The music under the viewer's control (program/viewer/viewer.h), implemented by each music
// back-end: platform/music/ on Linux, platform/win32/ on Windows, platform/web/ on the page.
// Under show time the show samples the position from show time; the viewer has the music heard
// all the same, moves it to the moment it composed, pauses it, and takes its clock from what has
// been heard. Called on the thread that runs the show's loop.
#pragma once

#include <cstdint>

// Opens the sound output under show time too, and plays the music through it; call before
// BASS_Init. (The Windows back-end always sounds the music.)
void playMusicAloudUnderShowTime();

// The sound from `nanoseconds` of show time on, paused or playing as it was.
void moveMusicTo(int64_t nanoseconds);

void pauseMusic(bool paused);

// Silences the sound, or sounds it again; the music keeps its place and its clock either way, and
// a move or a pause leaves it as muted as it was.
void muteMusic(bool muted);

// How far the music has been heard, as nanoseconds of show time, at the real rate with or without
// a device (where none sounds it, or where no music plays at all, a clock of the wall's time
// stands in, moved and paused as the music would be) and past the music's end.
int64_t musicTimeHeard();
