// The music under a viewer's control (program/viewer/viewer.h). Under show time the show samples
// the position from show time and, unless asked otherwise, nothing is heard; a viewer has the
// music played aloud all the same, moves it to the moment it composed, pauses it, and takes its
// clock from what has been heard.
#pragma once

#include <cstdint>

// Opens the sound output under show time too, and plays the music through it; call before
// BASS_Init.
void playMusicAloudUnderShowTime();

// The sound from `nanoseconds` of show time on, paused or playing as it was.
void moveMusicTo(int64_t nanoseconds);

void pauseMusic(bool paused);

// How far the music has been heard, as nanoseconds of show time (whole frames of it). On SDL's
// dummy driver, where there is no device, it moves at the real rate all the same, and so it does
// where no music plays at all (the wall clock's time, moved and paused as the music would be).
int64_t musicTimeHeard();
