// davirize-art: paints the show's 35 images and writes them as PNG files.
// Usage: davirize-art OUTPUT_FOLDER FONT_FOLDER
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/art/canvas.h"
#include "tools/art/pictures.h"
#include "tools/art/png_writer.h"
#include "tools/art/text.h"

namespace {

// One picture's recipe: main passes `size` to `paint`, finish applies the key and the row order,
// and `colourType` decides how encodePng stores the pixels.
struct ArtEntry {
    const char* name;
    int size;
    // When false, `key` is ignored and every pixel comes out opaque. Such entries leave the key as
    // `{}`, which is all zeros, so code must test `keyed` before it compares with the key, or
    // plain black would count as a match.
    bool keyed;
    int key[3];
    // Palette entries take an extra pass through reduceColours, since encodePng refuses more than
    // 256 colours.
    PngColourType colourType;
    // Sprites show the file's last row at their top, so upright pictures are stored upside down.
    bool storedFlipped;
    // Takes the canvas size alone. Painters that also need a slide number or a flag are wrapped in
    // a lambda that fixes it.
    std::function<Canvas(int)> paint;
};

// In the order the show loads them.
const ArtEntry kArt[] = {
    {"tekstura.png", 256, false, {}, pngRgb, false, paintTunnelPanels},
    {"pk1.png", 512, true, {42, 42, 42}, pngRgb, true, paintGroupLogo},
    {"yet1.png",
     512,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintIntroSlide(s, 1); }},
    {"yet2.png",
     512,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintIntroSlide(s, 2); }},
    {"yet3.png",
     512,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintIntroSlide(s, 3); }},
    {"yet4.png",
     512,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintIntroSlide(s, 4); }},
    {"yet5.png",
     512,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintIntroSlide(s, 5); }},
    {"gold.png", 256, false, {}, pngRgb, false, paintGoldMap},
    {"silver.png", 256, false, {}, pngRgb, false, paintSilverMap},
    {"gwiazdka.png", 256, true, {255, 0, 180}, pngPalette, true, paintStar},
    {"gw1.png",
     512,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintGreetingsSlide(s, 1); }},
    {"gw2.png",
     512,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintGreetingsSlide(s, 2); }},
    {"gw3.png",
     512,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintGreetingsSlide(s, 3); }},
    {"gw4.png",
     512,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintGreetingsSlide(s, 4); }},
    {"pres1.png",
     512,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintPresentationSlide(s, 1); }},
    {"pres2.png",
     512,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintPresentationSlide(s, 2); }},
    {"pres3.png",
     512,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintPresentationSlide(s, 3); }},
    {"pres4.png",
     512,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintPresentationSlide(s, 4); }},
    {"glint.png", 256, true, {42, 42, 42}, pngGreyAlpha, true, paintGlint},
    {"laska1.png",
     256,
     true,
     {42, 42, 42},
     pngRgb,
     true,
     [](int s) { return paintCane(s, false); }},
    {"laska2.png", 256, true, {42, 42, 42}, pngRgb, true, [](int s) { return paintCane(s, true); }},
    {"dev_n.png", 256, true, {42, 42, 42}, pngRgb, true, paintCentreEmblem},
    {"anim1.png",
     256,
     true,
     {42, 42, 42},
     pngRgba,
     true,
     [](int s) { return paintDancer(s, false); }},
    {"anim2.png",
     256,
     true,
     {42, 42, 42},
     pngRgba,
     true,
     [](int s) { return paintDancer(s, true); }},
    {"anim3.png",
     256,
     true,
     {42, 42, 42},
     pngRgba,
     true,
     [](int s) { return paintSpeaker(s, false); }},
    {"anim4.png",
     256,
     true,
     {42, 42, 42},
     pngRgba,
     true,
     [](int s) { return paintSpeaker(s, true); }},
    {"tekstura2.png", 256, false, {}, pngRgb, false, paintTunnelScales},
    {"rule.png", 512, true, {42, 42, 42}, pngRgb, true, paintRule},
    {"kred1.png", 512, false, {}, pngRgb, true, [](int s) { return paintCreditsCard(s, 1); }},
    {"kred2.png", 512, false, {}, pngRgb, true, [](int s) { return paintCreditsCard(s, 2); }},
    {"kred3.png", 512, false, {}, pngRgb, true, [](int s) { return paintCreditsCard(s, 3); }},
    {"kred4.png", 512, false, {}, pngRgb, true, [](int s) { return paintCreditsCard(s, 4); }},
    {"kred5.png", 512, false, {}, pngRgb, true, [](int s) { return paintCreditsCard(s, 5); }},
    {"bialo.png", 256, false, {}, pngGrey, false, paintWhite},
    {"meter.png", 256, true, {42, 42, 42}, pngPalette, true, paintMeterFace},
};

// Moves every channel one step, so grey stays grey (grey files keep one channel) and no channel
// leaves the byte range.
void nudgeOffKey(uint8_t* pixel) {
    // Each channel differs from the key afterwards, so one call is enough. Key {42, 42, 42}
    // becomes {43, 43, 43}, while {255, 0, 180} becomes {254, 1, 181}: only 255 steps down,
    // because adding one would wrap it to 0.
    for (int c = 0; c < 3; ++c) {
        pixel[c] = static_cast<uint8_t>(pixel[c] < 255 ? pixel[c] + 1 : 254);
    }
}

// Clamps before scaling, because dividing by alpha in finish can land slightly above 1 and the
// cast would then wrap a bright channel to a dark one. Rounds to nearest: 0.5 gives 127.5, stored
// as 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f));
}

// Keyed pictures get hard edges: a pixel is either the key (faint coverage) or the shape's own
// colour at full strength. Blending the shape's edge into the key grey would leave a grey fringe
// that the key no longer matches, drawn opaque over the scene.
RgbaImage finish(const Canvas& canvas, const ArtEntry& entry) {
    RgbaImage image;
    image.width = canvas.size;
    image.height = canvas.size;
    // Sized in full up front, because a flipped picture fills its rows from the last to the first.
    image.pixels.resize(static_cast<size_t>(canvas.size) * canvas.size * 4);
    for (int y = 0; y < canvas.size; ++y) {
        // With 256 rows and flipping on, painted row 0 lands in stored row 255. Only the rows are
        // reversed; x keeps its direction, so lettering is not mirrored.
        int storedRow = entry.storedFlipped ? canvas.size - 1 - y : y;
        for (int x = 0; x < canvas.size; ++x) {
            const Colour& c = canvas.pixels[static_cast<size_t>(y) * canvas.size + x];
            uint8_t* out = &image.pixels[(static_cast<size_t>(storedRow) * canvas.size + x) * 4];
            // The cut is sharp: coverage 0.34 becomes the key, 0.35 becomes a solid pixel. It also
            // keeps the alpha used as a divisor below well away from zero.
            if (entry.keyed && c.a < 0.35f) {
                out[0] = static_cast<uint8_t>(entry.key[0]);
                out[1] = static_cast<uint8_t>(entry.key[1]);
                out[2] = static_cast<uint8_t>(entry.key[2]);
                // Zero alpha marks key pixels for reduceColours, which must leave them exact, and
                // is what the two colour types with alpha store.
                out[3] = 0;
                continue;
            }
            // Unkeyed pictures are opaque: whatever the painter left uncovered reads as black.
            float a = entry.keyed ? c.a : 1.0f;
            // Canvas colours are treated as already multiplied by their alpha, so the division
            // restores the shape's own colour. A white edge pixel at half coverage holds 0.5 with
            // alpha 0.5 and comes out as 255, not as mid grey.
            out[0] = toByte(c.r / a);
            out[1] = toByte(c.g / a);
            out[2] = toByte(c.b / a);
            out[3] = 255;
            // Compared as bytes, after rounding, since a colour slightly off the key as a float
            // can still round onto it.
            bool isKey = out[0] == entry.key[0] && out[1] == entry.key[1] && out[2] == entry.key[2];
            if (entry.keyed && isKey) {
                nudgeOffKey(out);  // an opaque pixel must not vanish
            }
        }
    }
    return image;
}

// Palette images get their colours rounded until at most 256 remain; the key stays exact.
void reduceColours(RgbaImage& image, const ArtEntry& entry) {
    // Each round rounds the image in place to a coarser grid until the colours fit. Step 1 changes
    // nothing, so a picture that already fits keeps its exact colours. Step 128 leaves only 64 and
    // 192 in each channel, at most 8 colours besides the key, so the loop reaches its goal by
    // then.
    for (int step = 1; step <= 128; step *= 2) {
        // One flag for each 24-bit colour, made afresh every round because the rounding changes
        // the colours to be counted.
        std::vector<bool> seen(1 << 24, false);
        int distinct = 0;
        for (size_t i = 0; i < image.pixels.size(); i += 4) {
            uint8_t* p = &image.pixels[i];
            // Key pixels skip the rounding but are still counted below, since the key takes up a
            // palette entry too.
            if (p[3] != 0) {
                for (int c = 0; c < 3; ++c) {
                    // Moves the channel to the middle of its band: at step 4, values 40 to 43 all
                    // become 42. Bands nest as the step doubles, so rounding an already rounded
                    // value gives the same result as rounding the original.
                    p[c] = static_cast<uint8_t>(std::min(255, (p[c] / step) * step + step / 2));
                }
                // Rounding can create the key anew. With key {42, 42, 42}, the step 4 example
                // above turns a dark grey shape into exactly that colour, so the check made in
                // finish has to be repeated here.
                if (p[0] == entry.key[0] && p[1] == entry.key[1] && p[2] == entry.key[2]) {
                    nudgeOffKey(p);
                }
            }
            // Packs red, green and blue into one index below 1 << 24, the size of `seen`.
            size_t colour = (size_t{p[0]} << 16) | (size_t{p[1]} << 8) | p[2];
            if (!seen[colour]) {
                seen[colour] = true;
                ++distinct;
            }
        }
        // The same limit as in encodePng, which identifies colours by RGB alone, as the count here
        // does.
        if (distinct <= 256) {
            return;
        }
    }
}

}  // namespace

// Exit status is 2 for wrong usage and 1 when the fonts cannot be opened or a picture cannot be
// written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: davirize-art OUTPUT_FOLDER FONT_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    // The result is not checked, so an existing folder is fine. If the folder could not be made,
    // the first writeFile fails and reports it.
    mkdir(folder.c_str(), 0755);
    // Has to come before the loop, because many painters set text.
    if (!openFonts(argv[2])) {
        return 1;
    }
    int status = 0;
    for (const ArtEntry& entry : kArt) {
        // The steps depend on this order: finish settles the key and the alpha, which
        // reduceColours relies on, and encodePng needs the reduced colours.
        RgbaImage image = finish(entry.paint(entry.size), entry);
        if (entry.colourType == pngPalette) {
            reduceColours(image, entry);
        }
        std::vector<uint8_t> png;
        std::string path = folder + "/" + entry.name;
        if (!encodePng(image, entry.colourType, png) || !writeFile(path, png)) {
            std::fprintf(stderr, "davirize-art: cannot write %s\n", path.c_str());
            status = 1;
            // Stops at the first failure but still reaches closeFonts. Pictures written before it
            // stay in the folder.
            break;
        }
    }
    closeFonts();
    return status;
}
