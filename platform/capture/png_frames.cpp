/*
 * Encodes one RGBA picture as an RGB PNG under a temporary name and renames it once it is
 * complete, so a failed encode leaves nothing new under the final name. Rows are written in the
 * order given, top row first. Failures come back as false with the reason in the caller's error
 * string.
 */
#include "platform/capture/png_frames.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

// Six digits are a minimum: 7 gives frame_000007.png, while 1000000 takes seven digits and no
// longer sorts by name after 999999.
std::string frameFileName(uint64_t frameNumber) {
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06llu.png",
                  static_cast<unsigned long long>(frameNumber));
    return name;
}

namespace {

// libpng reports errors by longjmp; keep everything that needs cleaning up outside the jump.
bool encodePng(FILE* file, const uint8_t* rgba, int width, int height, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // Built before setjmp, so a jump back does not skip the vector's construction and the return
    // there still frees it.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        rows[static_cast<size_t>(row)] =
            const_cast<png_bytep>(rgba + static_cast<size_t>(row) * static_cast<size_t>(width) * 4);
    }
    // Answers 0 at first; an error in a later libpng call lands here again with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "the PNG encoder failed";
        return false;
    }
    png_init_io(png, file);
    // A frame sequence is large and short-lived: fast compression, a frame is about as small.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    // Declares three channels although the rows hold four bytes a pixel; the filler setting below
    // reconciles the two.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The picture is opaque; its alpha byte is dropped.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePngFrame(const std::string& path, const uint8_t* rgba, int width, int height,
                   std::string& error) {
    const std::string temporaryPath = path + ".partial";
    FILE* file = std::fopen(temporaryPath.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool written = encodePng(file, rgba, width, height, error);
    // Closing flushes buffered data, so a full disk may show only here. The file is closed even
    // after a failed encode, whose own message is then kept.
    if (std::fclose(file) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (written && std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) {
        std::remove(temporaryPath.c_str());
    }
    return written;
}
