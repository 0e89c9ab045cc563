/*
 * Turns painted canvases into the bytes of one icon file, held in memory. Each canvas is first
 * encoded by itself: its pixels are matched to a fixed palette and its coverage is cut to a
 * one-bit mask. Only then is the directory written, because its entries need the length of each
 * encoded image. The images follow in the same order as their entries, which is what makes the
 * running offsets right.
 */
#include "tools/icon/ico_writer.h"

#include <cmath>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The 16 colours every Windows palette display has, in their usual order.
const Rgb kStandardColours[16] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// 256 colours: a 6 x 6 x 6 cube and a ramp of 40 greys between its levels.
std::vector<Rgb> fixedPalette256() {
    // Cube entries come first, at index 36r + 6g + b, then the greys 6 to 244 from index 216. The
    // total must stay 256, since the header promises a full palette.
    std::vector<Rgb> palette;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                palette.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)});
            }
        }
    }
    for (int i = 0; i < 40; ++i) {
        uint8_t grey = static_cast<uint8_t>(6 + i * 6 + i / 8);
        palette.push_back({grey, grey, grey});
    }
    return palette;
}

// Returns the index with the smallest weighted squared distance. Ties keep the lower index: grey
// 153 is both cube entry 129 and ramp entry 240, and 129 wins.
int nearest(const std::vector<Rgb>& palette, int r, int g, int b) {
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        long dr = r - palette[i].r, dg = g - palette[i].g, db = b - palette[i].b;
        // Green counts most and blue least, roughly as the eye weighs them.
        long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Low byte first, as icon files require; higher bits of v are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Undoes the premultiplication, so 0.3 at alpha 0.6 gives 0.5 and is stored as 128. Alpha must not
// be zero; the caller passes only 0.5 or more.
uint8_t channel(float premultiplied, float alpha) {
    return static_cast<uint8_t>(std::lround(std::fmin(1.0f, premultiplied / alpha) * 255.0f));
}

// BITMAPINFOHEADER, palette, colour rows and mask rows, both bottom row first.
std::vector<uint8_t> encodeImage(const IconImage& image) {
    const Canvas& canvas = *image.canvas;
    int n = canvas.size;
    int bpp = image.bitsPerPixel;
    std::vector<Rgb> palette =
        bpp == 4 ? std::vector<Rgb>(kStandardColours, kStandardColours + 16) : fixedPalette256();
    // Rows are padded to whole 4-byte units: 48 pixels at 4 bits take 24 bytes, and their mask
    // takes 8, of which 6 carry pixels.
    int colourRowBytes = ((n * bpp + 31) / 32) * 4;
    int maskRowBytes = ((n + 31) / 32) * 4;
    std::vector<uint8_t> colourRows(static_cast<size_t>(colourRowBytes) * n, 0);
    std::vector<uint8_t> maskRows(static_cast<size_t>(maskRowBytes) * n, 0);
    for (int y = 0; y < n; ++y) {
        int storedRow = n - 1 - y;
        for (int x = 0; x < n; ++x) {
            const Colour& c = canvas.pixels[static_cast<size_t>(y) * n + x];
            int index = 0;
            // A set mask bit means transparent, with the leftmost pixel in the top bit. The index
            // stays 0, black in both palettes, so drawing leaves the background unchanged there.
            if (c.a < 0.5f) {
                maskRows[storedRow * maskRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                index = nearest(palette, channel(c.r, c.a), channel(c.g, c.a), channel(c.b, c.a));
            }
            if (bpp == 4) {
                // Two pixels share a byte, the left one in the high half; OR works because the
                // rows start zeroed.
                colourRows[storedRow * colourRowBytes + x / 2] |=
                    static_cast<uint8_t>(x % 2 == 0 ? index << 4 : index);
            } else {
                colourRows[storedRow * colourRowBytes + x] = static_cast<uint8_t>(index);
            }
        }
    }
    std::vector<uint8_t> out;
    put32(out, 40);     // biSize
    put32(out, n);      // biWidth
    put32(out, 2 * n);  // biHeight: colour rows and mask rows together
    put16(out, 1);      // biPlanes
    put16(out, bpp);    // biBitCount
    put32(out, 0);      // biCompression: BI_RGB
    put32(out, static_cast<uint32_t>(colourRows.size() + maskRows.size()));  // biSizeImage
    put32(out, 0);                                                           // biXPelsPerMeter
    put32(out, 0);                                                           // biYPelsPerMeter
    put32(out, 0);                                                           // biClrUsed: all 2^bpp
    put32(out, 0);                                                           // biClrImportant
    for (const Rgb& colour : palette) {
        // Palette entries are stored blue first, with a zero fourth byte.
        out.insert(out.end(), {colour.b, colour.g, colour.r, 0});
    }
    out.insert(out.end(), colourRows.begin(), colourRows.end());
    out.insert(out.end(), maskRows.begin(), maskRows.end());
    return out;
}

}  // namespace

std::vector<uint8_t> encodeIco(const std::vector<IconImage>& images) {
    std::vector<std::vector<uint8_t>> encoded;
    for (const IconImage& image : images) {
        encoded.push_back(encodeImage(image));
    }
    std::vector<uint8_t> out;
    put16(out, 0);  // idReserved
    put16(out, 1);  // idType: icon
    put16(out, static_cast<uint32_t>(images.size()));
    // The first image starts after the 6-byte header and 16 bytes per entry: 54 for three images.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        int n = images[i].canvas->size;
        int bpp = images[i].bitsPerPixel;
        // A size of 256 wraps to 0, which the format reads as 256.
        out.push_back(static_cast<uint8_t>(n));                  // bWidth
        out.push_back(static_cast<uint8_t>(n));                  // bHeight
        out.push_back(static_cast<uint8_t>(bpp == 4 ? 16 : 0));  // bColorCount: 0 means 256
        out.push_back(0);                                        // bReserved
        put16(out, 1);                                           // wPlanes
        put16(out, bpp);                                         // wBitCount
        put32(out, static_cast<uint32_t>(encoded[i].size()));    // dwBytesInRes
        put32(out, offset);                                      // dwImageOffset
        offset += static_cast<uint32_t>(encoded[i].size());
    }
    for (const std::vector<uint8_t>& image : encoded) {
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}
