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

// ENTRY(type, global): each global of the tick, with the plain type it is kept as.
#define DAVIRIZE_SHOW_STATE_GLOBALS(ENTRY) \
    ENTRY(float, animTime)                 \
    ENTRY(float, slideTimer)               \
    ENTRY(uint64_t, musicPosition)         \
    ENTRY(uint32_t, levelLeft)             \
    ENTRY(uint32_t, levelRight)            \
    ENTRY(int32_t, currentPart)            \
    ENTRY(int32_t, slideIndex)             \
    ENTRY(int32_t, fadeLevel)              \
    ENTRY(uint8_t, starsActive)            \
    ENTRY(uint8_t, quitRequested)          \
    ENTRY(float, starClock)

// The part of each star that the tick moves.
#define DAVIRIZE_SHOW_STATE_STAR_FIELDS(ENTRY) \
    ENTRY(float, x)                            \
    ENTRY(float, y)                            \
    ENTRY(float, alpha)

struct KeptStar {
#define DAVIRIZE_KEPT_FIELD(type, field) type field;
    DAVIRIZE_SHOW_STATE_STAR_FIELDS(DAVIRIZE_KEPT_FIELD)
};

struct ShowState {
    DAVIRIZE_SHOW_STATE_GLOBALS(DAVIRIZE_KEPT_FIELD)
    KeptStar stars[starCount];
#undef DAVIRIZE_KEPT_FIELD
};

ShowState keepShowState();
void restoreShowState(const ShowState& state);

// Field by field, exactly (a float compares by its value, as the tick computed it).
bool operator==(const ShowState& a, const ShowState& b);
inline bool operator!=(const ShowState& a, const ShowState& b) {
    return !(a == b);
}
