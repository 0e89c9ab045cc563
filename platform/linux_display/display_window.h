// What both Linux displays share about a window: the 4:3 fit of a fullscreen picture (the
// desktop's fullscreen, the headless run's client inside the recording's size).
#pragma once

// The largest size of aspect 4:3 inside width x height.
void largestFourByThree(int width, int height, int* fitWidth, int* fitHeight);
