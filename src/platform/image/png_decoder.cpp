// PNG through libpng's progressive reader, which we hand the file a piece
// at a time. Palettes, tRNS, grey and low bit depths are expanded to 8-bit
// BGRA and 16-bit samples keep their high byte; no gamma conversion is made,
// so the stored values are the drawn values. libpng's alpha is straight; we
// premultiply.
//
// Only the chunks that make the image are handed over (png_chunk_filter.h).
// The file is read to its last row and no further: libpng's sequential
// reader, once the last row is whole, inflates whatever compressed data
// follows it to the stream's end (gigabytes from a few megabytes of a hostile
// file), while the progressive reader stops inflating at the first byte past
// the image, and we stop handing it the file once the last row is in. A
// termination signal stops the decode between rows and between pieces.
#include <png.h>

#include <csetjmp>
#include <memory>
#include <vector>

#include "platform/image/format_decoders.h"
#include "platform/image/png_chunk_filter.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

// How much of the file libpng is handed at once.
constexpr size_t kPieceBytes = size_t{64} << 10;

// Everything that must outlive a longjmp lives outside the frame of setjmp.
struct PngDecodeState {
  std::string errorText;  // libpng's, or ours when `ownReason` is set
  bool ownReason = false;
  png_structp png = nullptr;
  png_infop info = nullptr;
  int lastPass = 0;
  bool lastRowIn = false;
  DecodedImage out;
  ~PngDecodeState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

PngDecodeState& StateOf(png_structp png) { return *static_cast<PngDecodeState*>(png_get_progressive_ptr(png)); }

void OnPngError(png_structp png, png_const_charp message) {
  auto& state = *static_cast<PngDecodeState*>(png_get_error_ptr(png));
  if (!state.ownReason) state.errorText = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Leaves the decode through libpng's error path with our own reason.
[[noreturn]] void Refuse(png_structp png, std::string reason) {
  PngDecodeState& state = StateOf(png);
  state.errorText = std::move(reason);
  state.ownReason = true;
  png_error(png, "refused");
}

void OnPngHeader(png_structp png, png_infop info) {
  PngDecodeState& s = StateOf(png);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  std::string sizeError;
  if (!ImageSizeAllowed(width, height, sizeError)) Refuse(png, sizeError);
  const int colourType = png_get_color_type(png, info);
  const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  s.out.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;

  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (!s.out.hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  s.lastPass = png_set_interlace_handling(png) - 1;
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) Refuse(png, "unsupported PNG layout");
  s.out.frame = FrameBuffer(static_cast<int>(width), static_cast<int>(height), 0);
}

// libpng hands each row of each pass (no new pixels for a row that the pass
// leaves alone); the rows of an interlaced image's passes are combined into
// the image. The last row of the last pass completes the image.
void OnPngRow(png_structp png, png_bytep newRow, png_uint_32 row, int pass) {
  PngDecodeState& s = StateOf(png);
  const auto height = static_cast<png_uint_32>(s.out.frame.height);
  if (row >= height) return;
  auto* to = reinterpret_cast<png_bytep>(s.out.frame.pixels.data() + static_cast<size_t>(row) * s.out.frame.width);
  png_progressive_combine_row(png, to, newRow);
  if (pass == s.lastPass && row == height - 1) {
    // No more pieces are handed over; libpng stops inflating this one at
    // the first byte that would make a row past the last.
    s.lastRowIn = true;
    return;
  }
  if (StopBeforeStep(StoppableWork::ImageDecode)) Refuse(png, std::string(kImageDecodeStopped));
}

bool DecodeInto(PngDecodeState& s, std::span<const uint8_t> bytes, std::string& error) {
  if (setjmp(png_jmpbuf(s.png))) {
    // libpng says "Out of memory" (or "Insufficient memory") where its own
    // request for memory failed: the file is not damaged.
    const bool noMemory = !s.ownReason && (s.errorText.starts_with("Out of memory") ||
                                          s.errorText.starts_with("Insufficient memory"));
    error = s.ownReason ? s.errorText : noMemory ? std::string(kImageOutOfMemory) : "damaged PNG: " + s.errorText;
    return false;
  }
  png_set_progressive_read_fn(s.png, &s, OnPngHeader, OnPngRow, nullptr);
  PngChunkFilter chunks(bytes, kPieceBytes);
  std::span<const uint8_t> piece;
  while (!s.lastRowIn) {
    if (StopBeforeStep(StoppableWork::ImageDecode)) {
      error = kImageDecodeStopped;
      return false;
    }
    if (!chunks.Next(piece, error)) return false;
    if (piece.empty()) break;
    // libpng takes a pointer to bytes it does not change.
    png_process_data(s.png, s.info, const_cast<png_bytep>(piece.data()), piece.size());
  }
  if (!s.lastRowIn) {
    error = "damaged PNG: file ends early";
    return false;
  }
  return true;
}

// The size the header gives, looked at before libpng reads it: libpng's own
// limit would refuse a picture past our bound as a damaged header.
bool HeaderSizeAllowed(std::span<const uint8_t> bytes, std::string& error) {
  constexpr size_t kSizeAt = 16;  // signature, chunk length, "IHDR"
  if (bytes.size() < kSizeAt + 8 || std::string_view(reinterpret_cast<const char*>(bytes.data()) + 12, 4) != "IHDR") {
    return true;  // libpng says what is wrong
  }
  auto bigEndian = [&bytes](size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
  };
  const uint32_t width = bigEndian(kSizeAt), height = bigEndian(kSizeAt + 4);
  // Sizes past 2^31 - 1 break the format's own rule: a damaged header.
  if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return true;
  return ImageSizeAllowed(width, height, error);
}

}  // namespace

std::optional<DecodedImage> DecodePng(std::span<const uint8_t> bytes, std::string& error) {
  if (!HeaderSizeAllowed(bytes, error)) return std::nullopt;
  auto state = std::make_unique<PngDecodeState>();
  state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state.get(), OnPngError, OnPngWarning);
  if (state->png) state->info = png_create_info_struct(state->png);
  if (!state->png || !state->info) {
    error = kImageOutOfMemory;
    return std::nullopt;
  }
  // A second guard: libpng refuses past our sides before it allocates.
  png_set_user_limits(state->png, kMaxImageSide, kMaxImageSide);
  if (!DecodeInto(*state, bytes, error)) return std::nullopt;
  PremultiplyPixels(state->out.frame);
  return std::move(state->out);
}

}  // namespace platform
