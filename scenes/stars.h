// The star burst of slide 6 as part one draws it; the stars themselves move on the tick
// (timeline/star_burst.h).
#pragma once

// Draws every star as a small sprite at its place, with the burst's alpha.
void drawStars();
