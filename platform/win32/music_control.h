// The Windows music under a viewer's control (program/viewer/viewer.h). The show samples its
// position from show time meanwhile (music.cpp); the device sounds the music from the moment the
// viewer composed, and the viewer's frames follow a clock of the music played (sound_clock.h).
// Called on the thread that runs the show's loop, after BASS_StreamPlay.
#pragma once

#include <cstdint>

// The sound from `nanoseconds` of show time on, paused or playing as it was.
void moveMusicTo(int64_t nanoseconds);

void pauseMusic(bool paused);

// How far the music has played, in nanoseconds of show time, at the real rate with or without a
// device and past the music's end.
int64_t musicTimeHeard();
