// The peers, each driven to the same result as the show's decoders: inflated bytes into a
// caller's buffer, or RGBA pixels bottom row first.
#pragma once

#include <cstddef>
#include <cstdint>

size_t zlibInflate(const uint8_t* stream, size_t size, uint8_t* output, size_t capacity);
size_t libdeflateInflate(const uint8_t* stream, size_t size, uint8_t* output, size_t capacity);

// Each returns the bytes of pixels produced (0 on failure) into `output` of `capacity` bytes.
size_t libpngDecode(const uint8_t* png, size_t size, uint8_t* output, size_t capacity);
size_t spngDecode(const uint8_t* png, size_t size, uint8_t* output, size_t capacity);
// stb_image allocates its own result; it is copied nowhere and released at once.
size_t stbDecode(const uint8_t* png, size_t size);
