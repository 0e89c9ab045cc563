// Compiled into the program itself, not into a library (viewer_calls.h says why).
#include "platform/show_state.h"
#include "platform/win32/viewer_calls.h"

const ShowStateCalls programShowState = {keepShowState, restoreShowState};
