// Implements MessageBoxA of platform/win32.h for every backend built on the stand-in core: a box
// answered in advance returns its answer without showing; any other is the backend's to show
// (showUnansweredMessageBox, backend_hooks.h).
#include "platform/win32_standin/message_boxes.h"

#include <map>
#include <string>

#include "platform/win32.h"
#include "platform/win32_standin/backend_hooks.h"

namespace {

std::map<std::string, int> answersInAdvance;

}  // namespace

void answerMessageBoxInAdvance(const char* text, int answer) {
    answersInAdvance[text] = answer;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    auto answer = answersInAdvance.find(text == nullptr ? "" : text);
    if (answer != answersInAdvance.end()) {
        return answer->second;
    }
    return showUnansweredMessageBox(text, caption, type);
}
