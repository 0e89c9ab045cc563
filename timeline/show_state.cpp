// Implements timeline/show_state.h over the globals of the tick.
#include "timeline/show_state.h"

#include "common/shared_state.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"

// Copies the tick's globals into a plain record, writes such a record back, and compares two
// records. All three expand the same two lists, one of globals and one of star fields, so they
// cover the same values. Values are copied one by one without a lock, so a tick running meanwhile
// could leave a mixture of two moments.
ShowState keepShowState() {
    ShowState state;
#define DAVIRIZE_KEEP_GLOBAL(type, global, kind) state.global = global;
    DAVIRIZE_SHOW_STATE_GLOBALS(DAVIRIZE_KEEP_GLOBAL)
#undef DAVIRIZE_KEEP_GLOBAL
    for (int i = 0; i < starCount; ++i) {
#define DAVIRIZE_KEEP_STAR(type, field) state.stars[i].field = stars[i].field;
        DAVIRIZE_SHOW_STATE_STAR_FIELDS(DAVIRIZE_KEEP_STAR)
#undef DAVIRIZE_KEEP_STAR
    }
    return state;
}

void restoreShowState(const ShowState& state) {
#define DAVIRIZE_RESTORE_GLOBAL(type, global, kind) global = state.global;
    DAVIRIZE_SHOW_STATE_GLOBALS(DAVIRIZE_RESTORE_GLOBAL)
#undef DAVIRIZE_RESTORE_GLOBAL
    for (int i = 0; i < starCount; ++i) {
// A star's speed is not in the list and stays as initStars set it, so later updates continue the
// burst from the restored starClock and alpha.
#define DAVIRIZE_RESTORE_STAR(type, field) stars[i].field = state.stars[i].field;
        DAVIRIZE_SHOW_STATE_STAR_FIELDS(DAVIRIZE_RESTORE_STAR)
#undef DAVIRIZE_RESTORE_STAR
    }
}

bool operator==(const ShowState& a, const ShowState& b) {
// A NaN makes a record unequal even to its own copy, while 0.0 and -0.0 count as equal.
#define DAVIRIZE_SAME_GLOBAL(type, global, kind) \
    if (a.global != b.global) {                  \
        return false;                            \
    }
    DAVIRIZE_SHOW_STATE_GLOBALS(DAVIRIZE_SAME_GLOBAL)
#undef DAVIRIZE_SAME_GLOBAL
    for (int i = 0; i < starCount; ++i) {
// Stars count even while starsActive is 0, so positions left by a finished burst can make two
// records differ.
#define DAVIRIZE_SAME_STAR(type, field)         \
    if (a.stars[i].field != b.stars[i].field) { \
        return false;                           \
    }
        DAVIRIZE_SHOW_STATE_STAR_FIELDS(DAVIRIZE_SAME_STAR)
#undef DAVIRIZE_SAME_STAR
    }
    return true;
}
