/*
 * Counts every request by name before searching the answers, so a lookup that returns null is
 * counted too.
 */
#include "tests/glext/fake_lookup.h"

namespace fake_lookup {
std::map<std::string, PROC> answers;
std::map<std::string, int> lookups;
}  // namespace fake_lookup

PROC WINAPI wglGetProcAddress(LPCSTR name) {
    ++fake_lookup::lookups[name];
    const auto found = fake_lookup::answers.find(name);
    return found == fake_lookup::answers.end() ? nullptr : found->second;
}
