// Whether the decoded music lasts the show, as the Windows back-end decides before it plays a
// file. The schedule ends the show only once the position passes showEndPosition
// (common/shared_state.h), and the position stops at the music's last byte: shorter music would
// hold the show on its last slide for ever. Plain arithmetic, built and tested on Linux too.
#pragma once

#include <cstdint>
#include <string>

// Empty when `musicBytes` of 16-bit stereo at 44.1 kHz reach past the show's end; otherwise the
// one line that says so, "muzak.mp3 ends at 8.3 s, before the show's end at 26.4 s".
std::string musicEndsEarly(const char* name, uint64_t musicBytes);
