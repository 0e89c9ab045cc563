// Implements MessageBoxA of platform/win32.h for every backend built on the stand-in core: a box
// answered in advance returns its answer without showing; any other is the backend's to show
// (messageBox, platform/backend.h).
#include "platform/win32_standin/message_boxes.h"

#include <map>
#include <string>

#include "platform/backend.h"
#include "platform/win32.h"

namespace {

std::map<std::string, int> answersInAdvance;

}  // namespace

void answerMessageBoxInAdvance(const char* text, int answer) {
    answersInAdvance[text] = answer;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (!backend::admitCall("MessageBoxA", {handleArgument(owner), textArgument(text),
                                            textArgument(caption), flagsArgument(type)})) {
        return 0;
    }
    auto answer = answersInAdvance.find(text == nullptr ? "" : text);
    if (answer != answersInAdvance.end()) {
        return answer->second;
    }
    return backend::messageBox(text, caption, type);
}
