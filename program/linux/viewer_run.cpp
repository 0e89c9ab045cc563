// Implements program/linux/viewer_run.h. Compiled into the program itself, as main() is: the
// show's own state functions (platform/show_state.h) live in the show's libraries, which come
// before the platform's on the link line, so only the program's objects may refer to them.
#include "program/linux/viewer_run.h"

#include "platform/music/music_control.h"
#include "platform/show_state.h"
#include "platform/show_time.h"
#include "program/viewer/viewer.h"
#include "platform/win32_standin/message_queue.h"

void startDesktopViewer() {
    enableShowTime();
    playMusicAloudUnderShowTime();

    ViewerHooks hooks;
    hooks.keepShowState = keepShowState;
    hooks.restoreShowState = restoreShowState;
    hooks.rewindShowTime = rewindShowTime;
    hooks.advanceShowTimeTo = advanceShowTimeTo;
    hooks.moveMusicTo = moveMusicTo;
    hooks.pauseMusic = pauseMusic;
    hooks.musicTimeHeard = musicTimeHeard;
    startViewer(hooks);

    filterKeyMessages(viewerTakesKey);
}
