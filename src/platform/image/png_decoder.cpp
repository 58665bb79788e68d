// PNG through libpng's row reader. Palettes, tRNS, grey and low bit depths
// are expanded to 8-bit BGRA and 16-bit samples keep their high byte; no
// gamma conversion is made, so the stored values are the drawn values.
// libpng's alpha is straight; we premultiply. A termination signal stops the
// decode between rows.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/image/format_decoders.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

struct PngInput {
  std::span<const uint8_t> bytes;
  size_t position = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  if (count > in->bytes.size() - in->position) png_error(png, "file ends early");
  std::memcpy(out, in->bytes.data() + in->position, count);
  in->position += count;
}

struct PngErrorText {
  std::string text;
};

void OnPngError(png_structp png, png_const_charp message) {
  static_cast<PngErrorText*>(png_get_error_ptr(png))->text = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng calls this after each row of each pass; a stop leaves through the
// error path with our reason.
void AfterPngRow(png_structp png, png_uint_32, int) {
  if (StopBeforeStep(StoppableWork::ImageDecode)) png_error(png, kImageDecodeStopped.data());
}

// Everything that must outlive a longjmp lives outside the frame of setjmp.
struct PngDecodeState {
  PngInput input;
  PngErrorText error;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  DecodedImage out;
  ~PngDecodeState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool DecodeInto(PngDecodeState& s, std::string& error) {
  if (setjmp(png_jmpbuf(s.png))) {
    error = s.error.text == kImageDecodeStopped ? s.error.text : "damaged PNG: " + s.error.text;
    return false;
  }
  png_set_read_fn(s.png, &s.input, ReadFromMemory);
  png_set_read_status_fn(s.png, AfterPngRow);
  png_read_info(s.png, s.info);
  const png_uint_32 width = png_get_image_width(s.png, s.info);
  const png_uint_32 height = png_get_image_height(s.png, s.info);
  if (!ImageSizeAllowed(width, height, error)) return false;
  const int colourType = png_get_color_type(s.png, s.info);
  const bool hasTransparency = png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
  s.out.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;

  png_set_expand(s.png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_strip_16(s.png);
  png_set_gray_to_rgb(s.png);
  png_set_bgr(s.png);
  if (!s.out.hasAlpha) png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  if (png_get_rowbytes(s.png, s.info) != static_cast<size_t>(width) * 4) {
    error = "unsupported PNG layout";
    return false;
  }
  s.out.frame = FrameBuffer(static_cast<int>(width), static_cast<int>(height), 0);
  s.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    s.rows[y] = reinterpret_cast<png_bytep>(s.out.frame.pixels.data() + static_cast<size_t>(y) * width);
  }
  png_read_image(s.png, s.rows.data());
  return true;
}

}  // namespace

std::optional<DecodedImage> DecodePng(std::span<const uint8_t> bytes, std::string& error) {
  auto state = std::make_unique<PngDecodeState>();
  state->input.bytes = bytes;
  state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state->error, OnPngError, OnPngWarning);
  if (state->png) state->info = png_create_info_struct(state->png);
  if (!state->png || !state->info) {
    error = "out of memory for the PNG reader";
    return std::nullopt;
  }
  // Refuse absurd sizes before libpng allocates for them.
  png_set_user_limits(state->png, kMaxImageSide, kMaxImageSide);
  if (!DecodeInto(*state, error)) return std::nullopt;
  PremultiplyPixels(state->out.frame);
  return std::move(state->out);
}

}  // namespace platform
