// The scripted platform for tests: the backend of the stand-in core without a window system
// (platform/backend.h), with platform/bass.h and timeSetEvent, so a program linking it has the
// whole of platform/win32.h, the core's own code for the window, message, device-context and WGL
// calls. It answers message boxes as the test says, makes any single call fail on demand, queues
// the messages the test posts and records every call with its arguments. Music and timer calls
// are recorded and do nothing, so the tick never runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

struct ScriptedCall {
    std::string function;
    // Texts as given (a resource number as #32512), numbers in decimal, flags and handles in hex
    // (the core's handles: windows 0x1001..., device contexts 0x2001..., rendering contexts
    // 0x3001..., the module 0x4001), null as null.
    std::vector<std::string> arguments;
};

struct ScriptedMessageBox {
    std::string text;
    std::string caption;
    UINT type;
};

// Forgets every call, answer, failure, message, class and window; the cursor count goes back to 0.
void resetScriptedPlatform();

// The answers of the next message boxes, in order. A box without an answer left returns IDYES
// for MB_YESNO and IDOK otherwise.
void answerMessageBoxes(std::vector<int> answers);

// Makes the next call of that function (by its Win32 name, "CreateWindowExA") fail in the way the
// function reports failure. Later calls succeed again.
void failNextCall(const std::string& function);

// Queues a message for the show's window (the last window made, or before any the one to come);
// PeekMessageA takes it.
void postScriptedMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Runs after each recorded call, with that call: the place where a test acts at a given moment.
void setScriptedCallHook(std::function<void(const ScriptedCall&)> hook);

// With the offscreen context on, wglMakeCurrent makes a real OpenGL context (an offscreen
// framebuffer of the window's client size) current, so the show's GL calls take effect.
void useOffscreenContextInScript(bool on);

const std::vector<ScriptedCall>& scriptedCalls();
std::vector<std::string> scriptedCallNames();
std::vector<ScriptedMessageBox> scriptedMessageBoxes();
int countScriptedCalls(const std::string& function);

// What the show handed over most recently.
const WNDCLASSA& lastRegisteredClass();
const DEVMODEA& lastDisplayModeRequest();
const PIXELFORMATDESCRIPTOR& lastPixelFormatDescriptor();

// The ShowCursor display counter: below 0 the cursor is hidden.
int scriptedCursorCount();

// A loop that nothing ends gets WM_QUIT with this exit code after this many SwapBuffers calls.
constexpr int scriptedRunawayFrames = 100000;
constexpr int scriptedRunawayExitCode = 99;
