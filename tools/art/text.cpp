/*
 * Turns UTF-8 strings into coverage masks through FreeType and paints those masks onto canvases
 * with shadow, outline and fill. Measuring and drawing share one glyph walk, so a centred or
 * fitted line is placed by the same advances that draw it. The library handle and the faces are
 * global state: openFonts must succeed before text is measured or drawn, and closeFonts ends their
 * use. Sizes are in pixels and y grows downwards.
 */
#include "tools/art/text.h"

#include "tools/art/contrast.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

namespace {

FT_Library library = nullptr;
FT_Face faces[4] = {};
// Indexed by the numeric value of Face, like faces above, so the order here must match that enum.
const char* const faceFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif-Bold.ttf",
                                  "DejaVuSansMono-Bold.ttf"};

// The pixel size is state on the shared face, so it is set anew for each layout; the 0 width means
// "same as the height".
FT_Face faceFor(Face face, int pixelSize) {
    FT_Face f = faces[static_cast<int>(face)];
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
    return f;
}

// Decodes one UTF-8 sequence; the texts are ours, so a malformed one is simply skipped.
unsigned nextCodePoint(const std::string& text, size_t& at) {
    unsigned char lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = (lead >= 0xF0) ? 3 : (lead >= 0xE0) ? 2 : 1;
    // Keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. For C3 A9, 0xC3
    // gives 3, then 3 * 64 + 0x29 = 233, which is é.
    unsigned code = lead & (0x3F >> extra);
    for (int i = 0; i < extra && at < text.size(); ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return code;
}

// Walks the glyphs with kerning; draws them into the mask when there is one.
float layOut(Mask* mask, Face face, int pixelSize, float left, float baselineY,
             const std::string& text) {
    FT_Face f = faceFor(face, pixelSize);
    float penX = left;
    FT_UInt previous = 0;
    for (size_t at = 0; at < text.size();) {
        FT_UInt glyph = FT_Get_Char_Index(f, nextCodePoint(text, at));
        if (previous != 0 && glyph != 0 && FT_HAS_KERNING(f)) {
            FT_Vector kerning;
            FT_Get_Kerning(f, previous, glyph, FT_KERNING_DEFAULT, &kerning);
            // FreeType gives kerning and advances in 1/64 pixel; the pen stays fractional so
            // rounding doesn't build up along the line.
            penX += kerning.x / 64.0f;
        }
        previous = glyph;
        if (FT_Load_Glyph(f, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
            continue;
        }
        FT_GlyphSlot slot = f->glyph;
        if (mask != nullptr) {
            int originX = static_cast<int>(penX + 0.5f) + slot->bitmap_left;
            // bitmap_top counts upwards from the baseline, hence the subtraction.
            int originY = static_cast<int>(baselineY + 0.5f) - slot->bitmap_top;
            const FT_Bitmap& bitmap = slot->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    int x = originX + static_cast<int>(column);
                    int y = originY + static_cast<int>(row);
                    if (x < 0 || y < 0 || x >= mask->size || y >= mask->size) {
                        continue;
                    }
                    float value = bitmap.buffer[row * bitmap.pitch + column] / 255.0f;
                    float& cell = mask->coverage[static_cast<size_t>(y) * mask->size + x];
                    // Neighbouring glyphs may overlap, so coverage adds up but stops at 1.
                    cell = std::min(1.0f, cell + value);
                }
            }
        }
        penX += slot->advance.x / 64.0f;
    }
    return penX - left;
}

}  // namespace

// On failure, whatever was already opened stays open until closeFonts.
bool openFonts(const std::string& fontFolder) {
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "davirize-art: FreeType does not start\n");
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        std::string path = fontFolder + "/" + faceFiles[i];
        if (FT_New_Face(library, path.c_str(), 0, &faces[i]) != 0) {
            std::fprintf(stderr, "davirize-art: cannot open font %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// Faces go before the library, because FT_Done_FreeType destroys any still open and their pointers
// would dangle. Clearing the pointers makes a second call harmless.
void closeFonts() {
    for (FT_Face& face : faces) {
        if (face != nullptr) {
            FT_Done_Face(face);
            face = nullptr;
        }
    }
    if (library != nullptr) {
        FT_Done_FreeType(library);
        library = nullptr;
    }
}

float textWidth(Face face, int pixelSize, const std::string& text) {
    return layOut(nullptr, face, pixelSize, 0.0f, 0.0f, text);
}

// Shrinks one pixel at a time and stops at 8, so the text can still be wider than asked.
int fittingSize(Face face, int pixelSize, const std::string& text, float width) {
    while (pixelSize > 8 && textWidth(face, pixelSize, text) > width) {
        --pixelSize;
    }
    return pixelSize;
}

void setTextCentred(Mask& mask, Face face, int pixelSize, float centreX, float baselineY,
                    const std::string& text) {
    float width = textWidth(face, pixelSize, text);
    layOut(&mask, face, pixelSize, centreX - width * 0.5f, baselineY, text);
}

void setText(Mask& mask, Face face, int pixelSize, float left, float baselineY,
             const std::string& text) {
    layOut(&mask, face, pixelSize, left, baselineY, text);
}

void paintLettering(Canvas& canvas, const Mask& text, const Lettering& style) {
    // The shadow is cast from the widened shape, so it shows beyond the outline; painting then
    // runs from back to front.
    Mask outline = style.outlineRadius > 0 ? dilate(text, style.outlineRadius) : text;
    if (style.shadowOffset > 0) {
        Mask shadow = blur(shift(outline, style.shadowOffset, style.shadowOffset), 2);
        paintMask(canvas, shadow, solid(style.shadow));
    }
    if (style.outlineRadius > 0) {
        paintMask(canvas, outline, solid(style.outline));
    }
    paintMask(canvas, text, style.fill);
}

void paintTextLines(Canvas& canvas, const std::vector<TextLine>& lines, float firstBaseline,
                    float spacing, Colour outline) {
    int size = canvas.size;
    float baseline = firstBaseline * size;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        if (i > 0) {
            // The gap depends on the lower line's own size: on a 1000 pixel canvas, a first
            // baseline of 0.25 is 250, and a 40 pixel second line with spacing 1.5 sits at 310.
            baseline += line.pixelSize * spacing;
        }
        // A fresh mask per line lets each gradient run from that line's approximate cap top to its
        // baseline.
        Mask mask = makeMask(size);
        setTextCentred(mask, line.face, line.pixelSize, size * 0.5f, baseline, line.text);
        float capTop = baseline - line.pixelSize * 0.75f;
        Lettering style{verticalGradient(line.top, line.bottom, capTop, baseline), outline,
                        std::max(2, line.pixelSize / 14), rgb(0, 0, 0), std::max(2, size / 120)};
        paintLettering(canvas, mask, style);
        noteText(line.text, line.top, line.bottom, outline);
    }
}

void paintPlate(Canvas& canvas, float centreX, float centreY, float halfWidth, float halfHeight,
                Colour ground, Colour rim) {
    const float radius = halfHeight * 0.6f;
    const float rimWidth = std::max(2.0f, canvas.size / 170.0f);
    // The larger rim box goes first and the ground covers its middle, leaving a ring. Adding
    // rimWidth to the radius too keeps the ring even around the corners.
    fillRoundedBox(canvas, centreX, centreY, halfWidth + rimWidth, halfHeight + rimWidth,
                   radius + rimWidth, solid(rim));
    fillRoundedBox(canvas, centreX, centreY, halfWidth, halfHeight, radius, solid(ground));
}
