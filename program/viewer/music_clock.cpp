// Implements program/viewer/music_clock.h over the music's own clock (platform/music_control.h).
#include "program/viewer/music_clock.h"

#include "platform/music_control.h"
#include "platform/show_time.h"

namespace {

bool following = false;

}  // namespace

void followMusicWithShowTime() {
    enableShowTime();
    playMusicAloudUnderShowTime();
    following = true;
}

bool showTimeFollowsMusic() {
    return following;
}

void catchUpWithMusic() {
    if (following) {
        advanceShowTimeTo(musicTimeHeard());
    }
}
