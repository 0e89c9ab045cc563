// The scripted platform for tests: implements the whole of platform/win32.h and platform/bass.h
// without a window system. It answers message boxes as the test says, makes any single call fail
// on demand, queues the messages the test posts and records every call with its arguments.
// Music and timer calls are recorded and do nothing, so the tick never runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

struct ScriptedCall {
    std::string function;
    std::vector<std::string> arguments;  // texts as given, numbers in decimal, flags in hex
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

// Queues a message for the show's window (the last window made); PeekMessageA takes it.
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
