// Text set in the installed DejaVu fonts through FreeType, rendered into coverage masks.
#pragma once

#include <string>
#include <vector>

#include "tools/art/canvas.h"

enum class Face { sans, sansBold, serifBold, monoBold };

// Opens the fonts from the given folder; false (with one line on standard error) when one is
// missing.
bool openFonts(const std::string& fontFolder);
void closeFonts();

// Width in pixels of the text set at the given pixel size.
float textWidth(Face face, int pixelSize, const std::string& text);
// The largest size up to pixelSize at which the text is no wider than width.
int fittingSize(Face face, int pixelSize, const std::string& text, float width);
// Adds the text's coverage to the mask, centred on centreX, its baseline at baselineY.
void setTextCentred(Mask& mask, Face face, int pixelSize, float centreX, float baselineY,
                    const std::string& text);
// As above, starting at left.
void setText(Mask& mask, Face face, int pixelSize, float left, float baselineY,
             const std::string& text);

// The usual slide lettering: a soft shadow, a dark outline, then the fill.
struct Lettering {
    Paint fill;
    Colour outline;
    int outlineRadius;
    Colour shadow;
    int shadowOffset;
};

void paintLettering(Canvas& canvas, const Mask& text, const Lettering& style);

struct TextLine {
    std::string text;
    Face face;
    int pixelSize;
    Colour top;  // the fill runs from top to bottom of the capitals
    Colour bottom;
};

// Sets the lines centred one under the other in the usual lettering: the first baseline at
// firstBaseline (a fraction of the canvas height), each next one lower by its size x spacing.
// Each line is noted for the contrast check against its outline, the colour right around it.
void paintTextLines(Canvas& canvas, const std::vector<TextLine>& lines, float firstBaseline,
                    float spacing = 1.3f, Colour outline = rgb(12, 10, 40));

// A backing plate for lettering that must read over busy pictures: a rounded box of the ground
// colour inside a thin rim. Lines set on it use the ground as their outline.
void paintPlate(Canvas& canvas, float centreX, float centreY, float halfWidth, float halfHeight,
                Colour ground, Colour rim);
