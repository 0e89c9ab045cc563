// The program's emblem: a star at the end of a tunnel, on a dark rounded tile.
#pragma once

#include "tools/art/canvas.h"

// Painted afresh at each size, so small icons stay crisp instead of being scaled down; the
// sixteen-colour version is painted in flat standard colours.
Canvas paintEmblem(int size, bool sixteenColours);
