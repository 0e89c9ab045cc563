// Every shell test starts from a fresh scripted platform and the shell's start values.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/scripted/scripted.h"
#include "shell/display.h"
#include "common/shared_state.h"
#include "shell/main_loop.h"

class ShellTest : public testing::Test {
protected:
    void SetUp() override {
        resetScriptedPlatform();
        fullscreen = false;
        windowActive = true;
        std::memset(keyDown, 0, sizeof(keyDown));
        std::memset(keyPressed, 0, sizeof(keyPressed));
        quitRequested = 0;
        moduleHandle = nullptr;
        windowHandle = nullptr;
        deviceContext = nullptr;
        renderingContext = nullptr;
    }
    void TearDown() override { resetScriptedPlatform(); }

    static int runShow() { return WinMain(nullptr, nullptr, nullptr, 0); }

    // The names of the calls recorded after the first call of `from` (exclusive) and before the
    // first later call of `until`.
    static std::vector<std::string> callsBetween(const std::string& from,
                                                 const std::string& until) {
        std::vector<std::string> names = scriptedCallNames();
        std::vector<std::string> between;
        bool started = false;
        for (const std::string& name : names) {
            if (started && name == until) {
                break;
            }
            if (started) {
                between.push_back(name);
            }
            started = started || name == from;
        }
        return between;
    }

    static const ScriptedCall* firstCall(const std::string& function) {
        for (const ScriptedCall& call : scriptedCalls()) {
            if (call.function == function) {
                return &call;
            }
        }
        return nullptr;
    }
};
