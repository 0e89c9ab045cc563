// The window classes of the stand-in (RegisterClassA and friends in window_classes.cpp), as its
// CreateWindowExA looks them up.
#pragma once

#include "platform/win32.h"

// The window procedure of a registered class; null when no such class is registered.
WNDPROC classWindowProcedure(LPCSTR className);

// Forgets every class (resetWin32Standin).
void forgetWindowClasses();
