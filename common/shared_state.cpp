/*
 * Holds the single definition of both globals; each starts at zero.
 */
#include "common/shared_state.h"

RelaxedAtomic<uint8_t> quitRequested(0);
uint32_t musicStream;
