#pragma once

// The overlay of parts one and two: black bands, the meter face and the two level bars.
void renderLevelMeter();
