// Implements the window-class part of platform/win32.h for every backend built on the stand-in
// core: RegisterClassA, UnregisterClassA, LoadIconA, LoadCursorA, GetModuleHandleA.
#include "platform/win32_standin/window_classes.h"

#include <map>
#include <string>

namespace {

struct RegisteredClass {
    WNDPROC procedure;
    HINSTANCE instance;
};

std::map<std::string, RegisteredClass> registeredClasses;
WORD nextAtom = 0xC000;

// One module, one icon and one cursor: the handles only need to be distinct and non-null.
char moduleToken;
char iconToken;
char cursorToken;

}  // namespace

WNDPROC classWindowProcedure(LPCSTR className) {
    if (className == nullptr) {
        return nullptr;
    }
    auto found = registeredClasses.find(className);
    return found == registeredClasses.end() ? nullptr : found->second.procedure;
}

WORD WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr) {
        return 0;
    }
    if (!registeredClasses
             .emplace(windowClass->lpszClassName,
                      RegisteredClass{windowClass->lpfnWndProc, windowClass->hInstance})
             .second) {
        return 0;
    }
    return nextAtom++;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    if (className == nullptr) {
        return FALSE;
    }
    auto found = registeredClasses.find(className);
    if (found == registeredClasses.end() || found->second.instance != instance) {
        return FALSE;
    }
    registeredClasses.erase(found);
    return TRUE;
}

// The window shows the program's icon whichever icon the class names (platform/sdl/).
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    return reinterpret_cast<HICON>(&iconToken);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    return reinterpret_cast<HCURSOR>(&cursorToken);
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    return moduleName == nullptr ? reinterpret_cast<HMODULE>(&moduleToken) : nullptr;
}
