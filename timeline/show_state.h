// The state the show's ticks build up, kept whole and put back, so that a viewer can go back to an
// earlier tick and compose any later one from it.
//
// Every global the tick writes is named once, in the list below; the record, keeping, restoring
// and comparing are expanded from it, so a global added to the list cannot be left out of a seek.
// What start-up sets once and no tick changes (the star speeds, the music's stream) is not kept.
// Called on the thread that calls the ticks' callers, while no tick runs.
#pragma once

#include <cstdint>

#include "timeline/star_burst.h"

// ENTRY(type, global, kind): each global of the tick, with the plain type it is kept as, and how a
// frame between two ticks shows it (timeline/show_blend.h): `blends` moves in proportion between
// the two ticks, `switches` is the earlier tick's until the later tick's moment has come.
#define DAVIRIZE_SHOW_STATE_GLOBALS(ENTRY)  \
    ENTRY(float, animTime, blends)          \
    ENTRY(float, slideTimer, blends)        \
    ENTRY(uint64_t, musicPosition, blends)  \
    ENTRY(uint32_t, levelLeft, blends)      \
    ENTRY(uint32_t, levelRight, blends)     \
    ENTRY(int32_t, currentPart, switches)   \
    ENTRY(int32_t, slideIndex, switches)    \
    ENTRY(int32_t, fadeLevel, blends)       \
    ENTRY(uint8_t, starsActive, switches)   \
    ENTRY(uint8_t, quitRequested, switches) \
    ENTRY(float, starClock, blends)

// The part of each star that the tick moves; every field blends.
#define DAVIRIZE_SHOW_STATE_STAR_FIELDS(ENTRY) \
    ENTRY(float, x)                            \
    ENTRY(float, y)                            \
    ENTRY(float, alpha)

struct KeptStar {
#define DAVIRIZE_KEPT_FIELD(type, field) type field;
    DAVIRIZE_SHOW_STATE_STAR_FIELDS(DAVIRIZE_KEPT_FIELD)
#undef DAVIRIZE_KEPT_FIELD
};

struct ShowState {
#define DAVIRIZE_KEPT_GLOBAL(type, global, kind) type global;
    DAVIRIZE_SHOW_STATE_GLOBALS(DAVIRIZE_KEPT_GLOBAL)
#undef DAVIRIZE_KEPT_GLOBAL
    KeptStar stars[starCount];
};

ShowState keepShowState();
void restoreShowState(const ShowState& state);

// Field by field, exactly (a float compares by its value, as the tick computed it).
bool operator==(const ShowState& a, const ShowState& b);
inline bool operator!=(const ShowState& a, const ShowState& b) {
    return !(a == b);
}
