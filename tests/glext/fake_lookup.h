// The procedure-address lookup for these tests: answers from a table that each test fills, and
// counts how often each name was asked for. It replaces the platform's wglGetProcAddress at link
// time, so the slots under test are exactly the ones the program uses.
#pragma once

#include <map>
#include <string>

#include "platform/win32.h"

namespace fake_lookup {

// Name to address; a name not in the table is looked up as missing (null).
extern std::map<std::string, PROC> answers;
extern std::map<std::string, int> lookups;

template <typename Function>
void provide(const char* name, Function* function) {
    answers[name] = reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(function));
}

}  // namespace fake_lookup
