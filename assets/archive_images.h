// The archive's images decoded under absolute budgets, for the texture loader and for the checks
// a headless run makes before it records. Nothing here knows of OpenGL: a caller that draws the
// images passes its largest texture side.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/png.h"

// All the archive's images together, as the show holds them: 16 Mi pixels, 64 MiB of RGBA. The
// show's 35 images come to about 6 Mi pixels, so there is room for the art to grow; a hostile
// archive gets at most four images at the PNG decoder's pixel budget decoded and held, instead of
// 35 times whatever each entry claims.
constexpr uint64_t archivePixelBudget = uint64_t(16) << 20;

// Entry `name` of "davirize.avfs" decoded, when it is at most `largestSide` pixels a side and
// `pixelsLeft` pixels in all (and within the decoder's own pixel budget); null when the entry is
// missing, does not decode, or asks for more. The caller releases it with freeDecodedImage.
DecodedImage* decodeArchiveImage(const char* name, uint32_t largestSide, uint64_t pixelsLeft);

// The same from an archive already open for reading (positioned anywhere); a null archive, one
// that could not be opened, holds no entries.
DecodedImage* decodeArchiveImageFrom(FILE* archive, const char* name, uint32_t largestSide,
                                     uint64_t pixelsLeft);

// The line that says which images could not be loaded out of `imageCount`, without the
// program's name: "3 of 35 images could not be loaded: a.png, b.png, c.png".
std::string describeImagesNotLoaded(const std::vector<std::string>& names, int imageCount);
