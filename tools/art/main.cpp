// davirize-art: paints the show's 35 images and writes them as PNG files.
// Usage: davirize-art OUTPUT_FOLDER FONT_FOLDER [--contrast]
// --contrast also prints every text's contrast against its ground.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/art/canvas.h"
#include "tools/art/contrast.h"
#include "tools/art/pictures.h"
#include "tools/art/png_writer.h"
#include "tools/art/text.h"

namespace {

struct ArtEntry {
    const char* name;
    int size;
    bool keyed;
    int key[3];
    PngColourType colourType;
    // Sprites show the file's last row at their top, so upright pictures are stored upside down.
    bool storedFlipped;
    std::function<Canvas(int)> paint;
    // The fade overlay's alpha when the picture is first shown; its text must stay legible
    // under it. Pictures that open a part come in under a flash no ink outlasts: 0.
    int flash;
};

using Painter = std::function<Canvas(int)>;

Painter intro(int index) {
    return [index](int size) { return paintIntroSlide(size, index); };
}
Painter presentation(int index) {
    return [index](int size) { return paintPresentationSlide(size, index); };
}
Painter greetings(int index) {
    return [index](int size) { return paintGreetingsSlide(size, index); };
}
Painter credits(int index) {
    return [index](int size) { return paintCreditsCard(size, index); };
}
Painter dancer(bool armsUp) {
    return [armsUp](int size) { return paintDancer(size, armsUp); };
}
Painter speaker(bool loud) {
    return [loud](int size) { return paintSpeaker(size, loud); };
}
Painter cane(bool mirrored) {
    return [mirrored](int size) { return paintCane(size, mirrored); };
}

// In the order the show loads them. The flashes: the first slide comes 46 ticks into the opening
// fade (alpha 21), the second and third credits 27 and 45 ticks into part three's (115, 25).
const ArtEntry kArt[] = {
    {"tekstura.png", 256, false, {}, pngRgb, false, paintTunnelPanels, 0},
    {"pk1.png", 512, true, {42, 42, 42}, pngRgb, true, paintGroupLogo, 0},
    {"yet1.png", 512, true, {42, 42, 42}, pngRgb, true, intro(1), 21},
    {"yet2.png", 512, true, {42, 42, 42}, pngRgb, true, intro(2), 0},
    {"yet3.png", 512, true, {42, 42, 42}, pngRgb, true, intro(3), 0},
    {"yet4.png", 512, true, {42, 42, 42}, pngRgb, true, intro(4), 0},
    {"yet5.png", 512, true, {42, 42, 42}, pngRgb, true, intro(5), 0},
    {"gold.png", 256, false, {}, pngRgb, false, paintGoldMap, 0},
    {"silver.png", 256, false, {}, pngRgb, false, paintSilverMap, 0},
    {"gwiazdka.png", 256, true, {255, 0, 180}, pngPalette, true, paintStar, 0},
    {"gw1.png", 512, true, {42, 42, 42}, pngRgb, true, greetings(1), 0},
    {"gw2.png", 512, true, {42, 42, 42}, pngRgb, true, greetings(2), 0},
    {"gw3.png", 512, true, {42, 42, 42}, pngRgb, true, greetings(3), 0},
    {"gw4.png", 512, true, {42, 42, 42}, pngRgb, true, greetings(4), 0},
    {"pres1.png", 512, true, {42, 42, 42}, pngRgb, true, presentation(1), 0},
    {"pres2.png", 512, true, {42, 42, 42}, pngRgb, true, presentation(2), 0},
    {"pres3.png", 512, true, {42, 42, 42}, pngRgb, true, presentation(3), 0},
    {"pres4.png", 512, true, {42, 42, 42}, pngRgb, true, presentation(4), 0},
    {"glint.png", 256, true, {42, 42, 42}, pngGreyAlpha, true, paintGlint, 0},
    {"laska1.png", 256, true, {42, 42, 42}, pngRgb, true, cane(false), 0},
    {"laska2.png", 256, true, {42, 42, 42}, pngRgb, true, cane(true), 0},
    {"dev_n.png", 256, true, {42, 42, 42}, pngRgb, true, paintCentreEmblem, 0},
    {"anim1.png", 256, true, {42, 42, 42}, pngRgba, true, dancer(false), 0},
    {"anim2.png", 256, true, {42, 42, 42}, pngRgba, true, dancer(true), 0},
    {"anim3.png", 256, true, {42, 42, 42}, pngRgba, true, speaker(false), 0},
    {"anim4.png", 256, true, {42, 42, 42}, pngRgba, true, speaker(true), 0},
    {"tekstura2.png", 256, false, {}, pngRgb, false, paintTunnelScales, 0},
    {"rule.png", 512, true, {42, 42, 42}, pngRgb, true, paintRule, 0},
    {"kred1.png", 512, false, {}, pngRgb, true, credits(1), 0},
    {"kred2.png", 512, false, {}, pngRgb, true, credits(2), 115},
    {"kred3.png", 512, false, {}, pngRgb, true, credits(3), 25},
    {"kred4.png", 512, false, {}, pngRgb, true, credits(4), 0},
    {"kred5.png", 512, false, {}, pngRgb, true, credits(5), 0},
    {"bialo.png", 256, false, {}, pngGrey, false, paintBackground, 0},
    {"meter.png", 256, true, {42, 42, 42}, pngPalette, true, paintMeterFace, 0},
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

// Every text must keep 4.5:1 against its ground, also under the flash it is first shown in; a
// shortfall fails the painting. With `report`, a table of all texts goes to standard output.
bool textIsLegible(bool report) {
    bool legible = true;
    for (const TextNote& note : textNotes()) {
        const float plain = worstContrast(note, 0);
        const float flashed = worstContrast(note, note.flash);
        if (plain < kLegibleContrast || flashed < kLegibleContrast) {
            std::fprintf(stderr, "davirize-art: %s: \"%s\" has %.2f:1 (%.2f:1 under flash %d)\n",
                         note.picture.c_str(), note.text.c_str(), plain, flashed, note.flash);
            legible = false;
        }
        if (report) {
            std::printf("%-14s %-28s %6.2f:1  flash %3d: %6.2f:1  legible up to flash %d\n",
                        note.picture.c_str(), note.text.c_str(), plain, note.flash, flashed,
                        strongestLegibleFlash(note));
        }
    }
    return legible;
}

}  // namespace

int main(int argc, char** argv) {
    const bool report = argc == 4 && std::string(argv[3]) == "--contrast";
    if (argc != 3 && !report) {
        std::fprintf(stderr, "usage: davirize-art OUTPUT_FOLDER FONT_FOLDER [--contrast]\n");
        return 2;
    }
    std::string folder = argv[1];
    mkdir(folder.c_str(), 0755);
    if (!openFonts(argv[2])) {
        return 1;
    }
    int status = 0;
    for (const ArtEntry& entry : kArt) {
        beginPicture(entry.name, entry.flash);
        RgbaImage image = finish(entry.paint(entry.size), entry);
        if (entry.colourType == pngPalette) {
            reduceColours(image, entry);
        }
        std::vector<uint8_t> png;
        std::string path = folder + "/" + entry.name;
        if (!encodePng(image, entry.colourType, png) || !writeFile(path, png)) {
            std::fprintf(stderr, "davirize-art: cannot write %s\n", path.c_str());
            status = 1;
            break;
        }
    }
    closeFonts();
    if (status == 0 && !textIsLegible(report)) {
        status = 1;
    }
    return status;
}
