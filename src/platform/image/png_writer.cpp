/*
 * Encodes premultiplied ARGB frames as 8-bit RGBA PNG, into a file or into a byte vector. Both
 * entry points refuse an empty image, clamp the compression level to 0..9 and allocate one row
 * buffer, then share WritePngStream, which converts and writes row by row. The text of a libpng
 * error travels through PngErrorState to the caller's error string.
 */
#include "platform/image/png_writer.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/image/premultiplied.h"
#include "platform/image/replacing_file.h"

namespace platform {
namespace {

struct PngErrorState {
  // A fixed array needs no destructor, so the long jump can skip none; longer messages are cut to
  // 255 characters.
  char message[256] = "";
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

// One row of premultiplied ARGB words to straight R, G, B, A bytes.
void ConvertRow(const uint32_t* pixels, int width, uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    // Straight 0x80FF4020 becomes the bytes FF, 40, 20, 80; shifting makes this independent of the
    // machine's byte order.
    const uint32_t p = Unpremultiply(pixels[x]);
    out[4 * x + 0] = static_cast<uint8_t>(p >> 16);
    out[4 * x + 1] = static_cast<uint8_t>(p >> 8);
    out[4 * x + 2] = static_cast<uint8_t>(p);
    out[4 * x + 3] = static_cast<uint8_t>(p >> 24);
  }
}

// Every libpng call happens here. libpng reports errors by a long jump back
// to the setjmp below, so this function holds no object with a destructor;
// the row buffer belongs to the caller.
bool WritePngStream(FILE* out, const FrameView& image, int compressionLevel, uint8_t* row,
                    PngErrorState& state) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, IgnorePngWarning);
  if (png == nullptr) {
    std::snprintf(state.message, sizeof state.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(state.message, sizeof state.message, "out of memory");
    return false;
  }
  // Set before the first writing call, since OnPngError jumps here. Neither png nor info changes
  // afterwards, so both are still valid for the cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_compression_level(png, compressionLevel);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    // The stride counts pixels, not bytes, and may exceed the width: with a stride of 128, row 2
    // starts at word 256.
    ConvertRow(image.pixels + static_cast<size_t>(y) * image.stridePixels, image.width, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool SavePng(const FrameView& image, const std::filesystem::path& file, int compressionLevel,
             std::string& error) {
  if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 || image.stridePixels < image.width) {
    error = "cannot write " + file.string() + ": the image is empty";
    return false;
  }
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 4);
  return WriteReplacingFile(
      file,
      [&](std::FILE* out, std::string& reason) {
        PngErrorState state;
        if (WritePngStream(out, image, std::clamp(compressionLevel, 0, 9), row.data(), state)) return true;
        reason = state.message;
        return false;
      },
      error);
}

std::vector<uint8_t> EncodePngBytes(const FrameView& image, int compressionLevel, std::string& error) {
  if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 || image.stridePixels < image.width) {
    error = "cannot encode an empty image";
    return {};
  }
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  if (out == nullptr) {
    error = "out of memory";
    return {};
  }
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 4);
  PngErrorState state;
  const bool written = WritePngStream(out, image, std::clamp(compressionLevel, 0, 9), row.data(), state);
  // Closing flushes the stream and settles buffer and size, so it must come before either is read.
  std::fclose(out);
  std::vector<uint8_t> bytes;
  if (written) {
    bytes.assign(reinterpret_cast<uint8_t*>(buffer), reinterpret_cast<uint8_t*>(buffer) + size);
  } else {
    // The vector stays empty here, which is how the caller sees the failure.
    error = state.message;
  }
  // open_memstream allocates the buffer with malloc and leaves freeing it to us, whether or not
  // the encoding succeeded.
  std::free(buffer);
  return bytes;
}

}  // namespace platform
