/*
 * Paints anti-aliased shapes and coverage masks onto a square canvas. The shape fills pair a
 * signed distance with a bounding box and pass both to fillShape, which turns the distance at each
 * pixel centre into coverage. fillShape, fillAll and paintMask all end in blendPixel, where
 * straight paint becomes premultiplied colour. Masks take a separate path: dilate, blur and shift
 * leave their input alone and return a new mask of the same size, until paintMask lays one down.
 */
#include "tools/art/canvas.h"

#include <algorithm>
#include <cmath>

namespace {

const float kPi = 3.14159265358979f;

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// Signed distance to a closed polygon: the nearest edge gives the size, the crossing count gives
// the sign.
float polygonDistance(float x, float y, const std::vector<float>& xs,
                      const std::vector<float>& ys) {
    float best = 1e30f;
    bool inside = false;
    size_t count = xs.size();
    // j trails i by one and starts at the last vertex, so the closing edge is measured too.
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        best = std::min(best, segmentDistance(x, y, xs[j], ys[j], xs[i], ys[i]));
        // The same strict test on both ends makes a vertex level with the point count once where
        // the outline passes through that level, and a horizontal edge never gets to the division
        // by ys[j] - ys[i].
        bool crosses = (ys[i] > y) != (ys[j] > y);
        if (crosses && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i]) {
            inside = !inside;
        }
    }
    return inside ? -best : best;
}

}  // namespace

Colour rgb(int r, int g, int b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Colour mix(Colour from, Colour to, float t) {
    t = clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Canvas makeCanvas(int size, Colour fill) {
    Canvas canvas;
    canvas.size = size;
    Colour premultiplied = {fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a};
    canvas.pixels.assign(static_cast<size_t>(size) * size, premultiplied);
    return canvas;
}

void blendPixel(Canvas& canvas, int x, int y, Colour paint, float coverage) {
    if (x < 0 || y < 0 || x >= canvas.size || y >= canvas.size) {
        return;
    }
    float a = clamp01(paint.a * coverage);
    if (a <= 0.0f) {
        return;
    }
    Colour& d = canvas.pixels[static_cast<size_t>(y) * canvas.size + x];
    // Multiplying by a premultiplies the paint. Half-covered opaque red on a transparent pixel
    // gives r = 0.5, a = 0.5; a second such layer gives 0.5 + 0.5 * 0.5 = 0.75 for both.
    d.r = clamp01(paint.r) * a + d.r * (1.0f - a);
    d.g = clamp01(paint.g) * a + d.g * (1.0f - a);
    d.b = clamp01(paint.b) * a + d.b * (1.0f - a);
    d.a = a + d.a * (1.0f - a);
}

void fillAll(Canvas& canvas, const Paint& paint) {
    for (int y = 0; y < canvas.size; ++y) {
        for (int x = 0; x < canvas.size; ++x) {
            blendPixel(canvas, x, y, paint(x + 0.5f, y + 0.5f), 1.0f);
        }
    }
}

void fillShape(Canvas& canvas, const Distance& distance, const Paint& paint, float left, float top,
               float right, float bottom) {
    // The soft edge reaches half a pixel past the shape, so the box is widened before it is
    // clipped to the canvas.
    int x0 = std::max(0, static_cast<int>(std::floor(left)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(top)) - 1);
    int x1 = std::min(canvas.size - 1, static_cast<int>(std::ceil(right)) + 1);
    int y1 = std::min(canvas.size - 1, static_cast<int>(std::ceil(bottom)) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            // A centre on the edge has distance 0 and coverage 0.5; coverage is full from -0.5
            // inward and gone from 0.5 outward.
            float coverage = clamp01(0.5f - distance(px, py));
            if (coverage > 0.0f) {
                blendPixel(canvas, x, y, paint(px, py), coverage);
            }
        }
    }
}

Paint solid(Colour colour) {
    return [colour](float, float) { return colour; };
}

Paint verticalGradient(Colour top, Colour bottom, float y0, float y1) {
    // When y0 equals y1 the quotient is infinite or NaN; mix clamps it, which leaves a hard step
    // from top to bottom.
    return [=](float, float y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}

float circleDistance(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

float roundedBoxDistance(float x, float y, float cx, float cy, float halfWidth, float halfHeight,
                         float radius) {
    // Folds the point into one quarter and measures from the centre of the corner's circle. With
    // half sizes 10 and radius 2, the box centre gives -8 - 2 = -10, and the square corner gives
    // hypot(2, 2) - 2 = 0.83, outside.
    float qx = std::fabs(x - cx) - halfWidth + radius;
    float qy = std::fabs(y - cy) - halfHeight + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float segmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    float dx = bx - ax;
    float dy = by - ay;
    float lengthSquared = dx * dx + dy * dy;
    // Clamping t to the segment gives round ends; a segment of zero length is measured as the
    // point (ax, ay).
    float t =
        lengthSquared > 0.0f ? clamp01(((x - ax) * dx + (y - ay) * dy) / lengthSquared) : 0.0f;
    return std::hypot(x - (ax + dx * t), y - (ay + dy * t));
}

float starDistance(float x, float y, float cx, float cy, float outerRadius, float innerRadius,
                   int points, float turn) {
    std::vector<float> xs;
    std::vector<float> ys;
    // Outer and inner corners alternate: 5 points make 10 vertices, 36 degrees apart. y grows
    // downwards, hence the minus sign on the cosine, and a positive turn goes clockwise.
    for (int i = 0; i < points * 2; ++i) {
        float angle = turn + kPi * i / points;
        float radius = (i % 2 == 0) ? outerRadius : innerRadius;
        xs.push_back(cx + std::sin(angle) * radius);
        ys.push_back(cy - std::cos(angle) * radius);
    }
    return polygonDistance(x, y, xs, ys);
}

void fillCircle(Canvas& canvas, float cx, float cy, float radius, const Paint& paint) {
    fillShape(
        canvas, [=](float x, float y) { return circleDistance(x, y, cx, cy, radius); }, paint,
        cx - radius, cy - radius, cx + radius, cy + radius);
}

void fillRing(Canvas& canvas, float cx, float cy, float radius, float halfThickness,
              const Paint& paint) {
    float outer = radius + halfThickness;
    fillShape(
        canvas,
        [=](float x, float y) {
            // Folding the distance around the circle's line leaves a band: radius 10 and half
            // thickness 2 give 0 at 8 and 12, and -2 at 10.
            return std::fabs(circleDistance(x, y, cx, cy, radius)) - halfThickness;
        },
        paint, cx - outer, cy - outer, cx + outer, cy + outer);
}

void fillRoundedBox(Canvas& canvas, float cx, float cy, float halfWidth, float halfHeight,
                    float radius, const Paint& paint) {
    fillShape(
        canvas,
        [=](float x, float y) {
            return roundedBoxDistance(x, y, cx, cy, halfWidth, halfHeight, radius);
        },
        paint, cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight);
}

void strokeSegment(Canvas& canvas, float ax, float ay, float bx, float by, float halfThickness,
                   const Paint& paint) {
    fillShape(
        canvas,
        [=](float x, float y) { return segmentDistance(x, y, ax, ay, bx, by) - halfThickness; },
        paint, std::min(ax, bx) - halfThickness, std::min(ay, by) - halfThickness,
        std::max(ax, bx) + halfThickness, std::max(ay, by) + halfThickness);
}

void fillStar(Canvas& canvas, float cx, float cy, float outerRadius, float innerRadius, int points,
              const Paint& paint, float turn) {
    // The box is that of the outer circle, so it holds the star at any turn as long as innerRadius
    // is no larger than outerRadius. The vertices are rebuilt for every pixel visited.
    fillShape(
        canvas,
        [=](float x, float y) {
            return starDistance(x, y, cx, cy, outerRadius, innerRadius, points, turn);
        },
        paint, cx - outerRadius, cy - outerRadius, cx + outerRadius, cy + outerRadius);
}

Mask makeMask(int size) {
    Mask mask;
    mask.size = size;
    mask.coverage.assign(static_cast<size_t>(size) * size, 0.0f);
    return mask;
}

Mask dilate(const Mask& mask, int radius) {
    Mask grown = makeMask(mask.size);
    int n = mask.size;
    // The pen's own edge is soft too, so outlines stay anti-aliased.
    int side = 2 * radius + 1;
    std::vector<float> pen(static_cast<size_t>(side) * side);
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            // With radius 2 the weight is 1 at the centre, 0.5 two pixels along an axis, and 0 at
            // the corner (2, 2), where 2.5 - 2.83 is negative.
            pen[(dy + radius) * side + dx + radius] =
                clamp01(radius + 0.5f - std::hypot(float(dx), float(dy)));
        }
    }
    // Only rows and columns near something covered can change.
    int left = n, top = n, right = -1, bottom = -1;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (mask.coverage[static_cast<size_t>(y) * n + x] > 0.0f) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    for (int y = std::max(0, top - radius); y <= std::min(n - 1, bottom + radius); ++y) {
        for (int x = std::max(0, left - radius); x <= std::min(n - 1, right + radius); ++x) {
            float best = 0.0f;
            // With coverage no higher than 1 no product can exceed 1, so the search stops after
            // the row that reaches it.
            for (int dy = -radius; dy <= radius && best < 1.0f; ++dy) {
                int sy = y + dy;
                if (sy < 0 || sy >= n) {
                    continue;
                }
                const float* source = &mask.coverage[static_cast<size_t>(sy) * n];
                // Points at the middle of the pen's row, so weights[dx] is valid for negative dx.
                const float* weights = &pen[(dy + radius) * side + radius];
                for (int dx = std::max(-radius, -x); dx <= std::min(radius, n - 1 - x); ++dx) {
                    best = std::max(best, source[x + dx] * weights[dx]);
                }
            }
            grown.coverage[static_cast<size_t>(y) * n + x] = best;
        }
    }
    return grown;
}

// Averages along rows, then along columns of that result, which equals a square average at fewer
// reads. With radius 1, a lone pixel of 1 becomes 1/3 on three pixels, then 1/9 on a 3 by 3 block.
Mask blur(const Mask& mask, int radius) {
    int n = mask.size;
    Mask across = makeMask(n);
    Mask result = makeMask(n);
    float weight = 1.0f / (2 * radius + 1);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float sum = 0.0f;
            for (int d = -radius; d <= radius; ++d) {
                // Past the border the edge pixel is repeated, so a fully covered mask does not
                // fade there.
                int sx = std::min(n - 1, std::max(0, x + d));
                sum += mask.coverage[static_cast<size_t>(y) * n + sx];
            }
            across.coverage[static_cast<size_t>(y) * n + x] = sum * weight;
        }
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float sum = 0.0f;
            for (int d = -radius; d <= radius; ++d) {
                int sy = std::min(n - 1, std::max(0, y + d));
                sum += across.coverage[static_cast<size_t>(sy) * n + x];
            }
            result.coverage[static_cast<size_t>(y) * n + x] = sum * weight;
        }
    }
    return result;
}

// Positive dx moves right and positive dy down; what leaves the mask is lost and the strip
// uncovered stays 0.
Mask shift(const Mask& mask, int dx, int dy) {
    int n = mask.size;
    Mask moved = makeMask(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            int sx = x - dx;
            int sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < n && sy < n) {
                moved.coverage[static_cast<size_t>(y) * n + x] =
                    mask.coverage[static_cast<size_t>(sy) * n + sx];
            }
        }
    }
    return moved;
}

void paintMask(Canvas& canvas, const Mask& mask, const Paint& paint) {
    // Sizes may differ: the two are aligned at the top left, and each keeps its own row length in
    // the index.
    int n = std::min(canvas.size, mask.size);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float coverage = mask.coverage[static_cast<size_t>(y) * mask.size + x];
            if (coverage > 0.0f) {
                blendPixel(canvas, x, y, paint(x + 0.5f, y + 0.5f), coverage);
            }
        }
    }
}
