/*
 * Defines the clocks and samples; the plain globals start at zero.
 */
#include "timeline/clocks.h"

RelaxedAtomic<float> animTime;
RelaxedAtomic<uint32_t> levelLeft;
RelaxedAtomic<uint32_t> levelRight;
float slideTimer;
uint64_t musicPosition;
