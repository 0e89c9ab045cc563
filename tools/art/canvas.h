// A square painting surface with anti-aliased shapes, shared by the art and the icon generators.
#pragma once

#include <functional>
#include <vector>

struct Colour {
    float r, g, b, a;
};

Colour rgb(int r, int g, int b, float a = 1.0f);
Colour mix(Colour from, Colour to, float t);

// Pixels hold premultiplied colour, so shapes painted onto a transparent canvas keep their true
// edge colour when the result is laid over a key colour or a background later.
struct Canvas {
    int size = 0;
    std::vector<Colour> pixels;  // top row first; (0, 0) is the top-left pixel's corner
};

// Where a paint comes from: the straight (not premultiplied) colour at a pixel centre.
using Paint = std::function<Colour(float x, float y)>;
// Signed distance in pixels from a point to a shape's edge, negative inside.
using Distance = std::function<float(float x, float y)>;

Canvas makeCanvas(int size, Colour fill = {0, 0, 0, 0});

// Lays paint over the pixel with the given coverage (0..1), source over destination.
void blendPixel(Canvas& canvas, int x, int y, Colour paint, float coverage);
void fillAll(Canvas& canvas, const Paint& paint);
// Fills where the distance is negative, with a one-pixel soft edge; only pixels inside the
// bounding box (left, top, right, bottom) are visited.
void fillShape(Canvas& canvas, const Distance& distance, const Paint& paint, float left, float top,
               float right, float bottom);
Paint solid(Colour colour);
Paint verticalGradient(Colour top, Colour bottom, float y0, float y1);

// Distances for the usual shapes.
float circleDistance(float x, float y, float cx, float cy, float radius);
float roundedBoxDistance(float x, float y, float cx, float cy, float halfWidth, float halfHeight,
                         float radius);
float segmentDistance(float x, float y, float ax, float ay, float bx, float by);
// A star with the given number of points, the first pointing straight up.
float starDistance(float x, float y, float cx, float cy, float outerRadius, float innerRadius,
                   int points, float turn = 0.0f);

void fillCircle(Canvas& canvas, float cx, float cy, float radius, const Paint& paint);
void fillRing(Canvas& canvas, float cx, float cy, float radius, float halfThickness,
              const Paint& paint);
void fillRoundedBox(Canvas& canvas, float cx, float cy, float halfWidth, float halfHeight,
                    float radius, const Paint& paint);
void strokeSegment(Canvas& canvas, float ax, float ay, float bx, float by, float halfThickness,
                   const Paint& paint);
void fillStar(Canvas& canvas, float cx, float cy, float outerRadius, float innerRadius, int points,
              const Paint& paint, float turn = 0.0f);

// A coverage mask of the canvas size, for text and glows.
struct Mask {
    int size = 0;
    std::vector<float> coverage;
};

Mask makeMask(int size);
// Grows the mask by radius pixels (round pen); the result is the outline region plus the mask.
Mask dilate(const Mask& mask, int radius);
Mask blur(const Mask& mask, int radius);
Mask shift(const Mask& mask, int dx, int dy);
void paintMask(Canvas& canvas, const Mask& mask, const Paint& paint);
