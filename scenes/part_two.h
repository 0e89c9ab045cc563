#pragma once

// Part two: the tunnel again, swaying and flipping images, a large image and a bouncing one.
void renderPartTwo();
