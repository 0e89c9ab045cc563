#include "timeline/schedule.h"

RelaxedAtomic<int32_t> currentPart{1};
RelaxedAtomic<int32_t> slideIndex{0};
RelaxedAtomic<int32_t> fadeLevel{256};
RelaxedAtomic<uint8_t> starsActive{0};
