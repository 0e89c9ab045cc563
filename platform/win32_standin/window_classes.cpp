// Implements the window-class part of platform/win32.h for every backend built on the stand-in
// core: RegisterClassA, UnregisterClassA, LoadIconA, LoadCursorA, GetModuleHandleA.
#include "platform/win32_standin/window_classes.h"

#include <map>
#include <string>

#include "platform/backend.h"

namespace {

struct RegisteredClass {
    WNDPROC procedure;
    HINSTANCE instance;
};

std::map<std::string, RegisteredClass> registeredClasses;
WORD nextAtom = 0xC000;

// One module, one icon and one cursor: numbers, as the core's other handles are
// (window_records.h), in thousands of their own.
const HMODULE moduleHandle = reinterpret_cast<HMODULE>(0x4001);
const HICON iconHandle = reinterpret_cast<HICON>(0x5001);
const HCURSOR cursorHandle = reinterpret_cast<HCURSOR>(0x5002);

}  // namespace

WNDPROC classWindowProcedure(LPCSTR className) {
    if (className == nullptr) {
        return nullptr;
    }
    auto found = registeredClasses.find(className);
    return found == registeredClasses.end() ? nullptr : found->second.procedure;
}

void forgetWindowClasses() {
    registeredClasses.clear();
    nextAtom = 0xC000;
}

WORD WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    if (!backend::admitCall("RegisterClassA", {structureArgument(windowClass)}) ||
        windowClass == nullptr || windowClass->lpszClassName == nullptr ||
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
    if (!backend::admitCall("UnregisterClassA",
                            {textArgument(className), handleArgument(instance)}) ||
        className == nullptr) {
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
    if (!backend::admitCall("LoadIconA", {handleArgument(instance), textArgument(name)})) {
        return nullptr;
    }
    return iconHandle;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (!backend::admitCall("LoadCursorA", {handleArgument(instance), textArgument(name)})) {
        return nullptr;
    }
    return cursorHandle;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (!backend::admitCall("GetModuleHandleA", {textArgument(moduleName)})) {
        return nullptr;
    }
    return moduleName == nullptr ? moduleHandle : nullptr;
}
