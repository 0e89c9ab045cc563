#include "timeline/star_burst.h"

#include <cmath>

#include "timeline/schedule.h"

Star stars[starCount];
float starClock;

namespace {

// The speeds must be the same on every platform, so the burst carries its own copy of the
// classic linear congruential generator (the one behind rand() on the original target) instead
// of the C library's, whose definition differs between platforms. The stars are its only user
// and it is never seeded, so it starts from state 1 on every set-up.
int nextStarRandom(uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

}  // namespace

void initStars() {
    uint32_t randomState = 1;
    for (Star& star : stars) {
        star.x = 0.0f;
        star.y = 0.0f;
        star.z = 0.0f;
        star.speed = static_cast<float>(nextStarRandom(randomState) % 360 + 10);
        star.alpha = 255.0f;
    }
}

// Runs on the tick. The constants 0.1 and 0.01 are single precision and 1.7 double, as the burst
// was tuned with; the angle and radius stay in float, the sine is taken in double.
void updateStars() {
    starClock = starClock + 0.5f;
    const float clock = starClock;
    const float angle = 0.1f * clock;
    for (Star& star : stars) {
        const float radius = star.speed * 0.01f * clock * 0.1f;
        const double phase = static_cast<double>(angle + star.speed);
        star.x = static_cast<float>(std::sin(phase) * radius);
        star.y = static_cast<float>(std::cos(phase) * radius);
        const float alpha = static_cast<float>(star.alpha - 1.7);
        star.alpha = alpha;
        // All stars share one alpha; the flag is cleared by the first update that takes it below
        // zero, but that update still moves every star.
        if (alpha < 0.0f) {
            starsActive = 0;
        }
    }
}
