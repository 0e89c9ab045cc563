#include "program/capture/png_frames.h"

#include <dirent.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "program/output_file/output_file.h"

std::string frameFileName(uint64_t frameNumber) {
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06llu.png",
                  static_cast<unsigned long long>(frameNumber));
    return name;
}

namespace {

bool isFrameName(const char* name) {
    const size_t length = std::strlen(name);
    return length > 10 && std::strncmp(name, "frame_", 6) == 0 &&
           std::strcmp(name + length - 4, ".png") == 0;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* encoded = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    encoded->insert(encoded->end(), data, data + length);
}

void flushNothing(png_structp) {}

// libpng reports errors by longjmp and would print them itself: keep them quiet, the caller
// prints the one line.
void quietError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) {}

// Into memory, so that writing the file is one plain write whose failure carries the system's
// reason. Everything that needs cleaning up stays outside the jump.
bool encodePng(std::vector<uint8_t>& encoded, const uint8_t* rgba, int width, int height,
               std::string& error) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        rows[static_cast<size_t>(row)] =
            const_cast<png_bytep>(rgba + static_cast<size_t>(row) * static_cast<size_t>(width) * 4);
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "the PNG encoder failed";
        return false;
    }
    png_set_write_fn(png, &encoded, appendBytes, flushNothing);
    // A frame sequence is large and short-lived: fast compression, a frame is about as small.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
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

bool folderHoldsFrames(const std::string& folder, std::string& first) {
    DIR* listing = opendir(folder.c_str());
    if (!listing) {
        return false;
    }
    bool found = false;
    while (dirent* entry = readdir(listing)) {
        if (isFrameName(entry->d_name)) {
            first = entry->d_name;
            found = true;
            break;
        }
    }
    closedir(listing);
    return found;
}

bool removeEarlierFrames(const std::string& folder, std::string& error) {
    DIR* listing = opendir(folder.c_str());
    if (!listing) {
        error = std::strerror(errno);
        return false;
    }
    bool removed = true;
    while (dirent* entry = readdir(listing)) {
        if (!isFrameName(entry->d_name)) {
            continue;
        }
        const std::string path = folder + "/" + entry->d_name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            error = path + " is not a regular file; it is never replaced";
            removed = false;
            break;
        }
        if (unlink(path.c_str()) != 0) {
            error = "cannot remove " + path + ": " + std::strerror(errno);
            removed = false;
            break;
        }
    }
    closedir(listing);
    return removed;
}

bool encodePngFrame(std::vector<uint8_t>& encoded, const uint8_t* rgba, int width, int height,
                    std::string& error) {
    return encodePng(encoded, rgba, width, height, error);
}

bool writePngFrame(const std::string& path, const uint8_t* rgba, int width, int height,
                   std::string& error) {
    std::vector<uint8_t> encoded;
    if (!encodePng(encoded, rgba, width, height, error)) {
        error = "cannot write " + path + ": " + error;
        return false;
    }
    return writeOutputFile(path, encoded.data(), encoded.size(), ExistingFile::replaced, error) ==
           OutputStatus::ok;
}
