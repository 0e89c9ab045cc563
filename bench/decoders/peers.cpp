/*
 * Hands a zlib stream or a PNG in memory to one library per function and returns the number of
 * bytes it yields, with 0 for failure, so a caller can check it against the expected size. The
 * inflaters and two of the PNG decoders write straight into the caller's buffer and refuse data
 * that exceeds its capacity. Those two reverse the rows by choosing where each is written, while
 * stb_image flips its own allocation.
 */
#include "bench/decoders/peers.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <libdeflate.h>
#include <png.h>
#include <spng.h>
#include <stb/stb_image.h>
#include <zlib.h>

size_t zlibInflate(const uint8_t* stream, size_t size, uint8_t* output, size_t capacity) {
    // On entry `length` is the room available; uncompress replaces it with the count actually
    // written.
    uLongf length = capacity;
    return uncompress(output, &length, stream, uLong(size)) == Z_OK ? length : 0;
}

size_t libdeflateInflate(const uint8_t* stream, size_t size, uint8_t* output, size_t capacity) {
    // One decompressor for the run, as a program using libdeflate would keep.
    static libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    // Passing `produced` lets libdeflate accept output shorter than `capacity`; with a null
    // pointer it would demand an exact fit.
    size_t produced = 0;
    libdeflate_result result =
        libdeflate_zlib_decompress(decompressor, stream, size, output, capacity, &produced);
    return result == LIBDEFLATE_SUCCESS ? produced : 0;
}

namespace {

struct ReadCursor {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // Comparing with the bytes that remain avoids an overflowing offset + length. png_error does
    // not return, so the copy never runs short.
    if (cursor->size - cursor->offset < length) {
        png_error(png, "short");
    }
    std::memcpy(data, cursor->data + cursor->offset, length);
    cursor->offset += length;
}

}  // namespace

size_t libpngDecode(const uint8_t* data, size_t size, uint8_t* output, size_t capacity) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ReadCursor cursor = {data, size, 0};
    std::vector<png_bytep> rows;
    // libpng reports errors by jumping back here, including the one raised in readFromMemory, so
    // this must precede the reading calls.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_read_fn(png, &cursor, readFromMemory);
    png_read_info(png, info);
    // Palette, grey and transparency chunks are widened to RGBA; the 0xFF filler goes only to
    // images without alpha. The update call then applies this to the row layout.
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    size_t bytes = size_t(width) * height * 4;
    if (bytes > capacity) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        // With 3 rows of width 2, row 0 goes to offset 16 and row 2 to offset 0.
        rows[y] = output + size_t(height - 1 - y) * width * 4;  // bottom row first
    }
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return bytes;
}

size_t spngDecode(const uint8_t* data, size_t size, uint8_t* output, size_t capacity) {
    spng_ctx* context = spng_ctx_new(0);
    spng_set_png_buffer(context, data, size);
    spng_ihdr header;
    size_t bytes = 0;
    if (spng_get_ihdr(context, &header) == 0 &&
        spng_decoded_image_size(context, SPNG_FMT_RGBA8, &bytes) == 0 && bytes <= capacity &&
        spng_decode_image(context, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_PROGRESSIVE) == 0) {
        size_t stride = size_t(header.width) * 4;
        for (uint32_t y = 0; y < header.height; ++y) {
            uint8_t* row = output + size_t(header.height - 1 - y) * stride;
            // The last row's call returns the nonzero end-of-image code, so a nonzero result is
            // accepted there.
            if (spng_decode_row(context, row, stride) != 0 && y + 1 != header.height) {
                bytes = 0;
                break;
            }
        }
    } else {
        bytes = 0;
    }
    spng_ctx_free(context);
    return bytes;
}

size_t stbDecode(const uint8_t* data, size_t size) {
    stbi_set_flip_vertically_on_load(1);
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 requests RGBA; `channels` receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    stbi_image_free(pixels);
    return pixels ? size_t(width) * height * 4 : 0;
}
