#pragma once

// Part one: the tunnel, the level quads, the centre image, the sixteen slides and the star burst.
void renderPartOne();
