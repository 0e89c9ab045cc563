// The wall time of drawing one frame, glFinish included, so that what the GL queued is counted
// with the frame that queued it: shared by the benchmarks that draw the show's frames.
#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

inline double millisecondsToDraw(const std::function<void()>& drawFrame) {
    const auto start = std::chrono::steady_clock::now();
    drawFrame();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The value `percent` of the way up the sorted values (50: the median).
inline double percentile(std::vector<double> values, int percent) {
    std::sort(values.begin(), values.end());
    return values[values.size() * static_cast<size_t>(percent) / 100];
}
