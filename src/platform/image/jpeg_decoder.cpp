// JPEG through libjpeg(-turbo), decoded straight to BGRA words. libjpeg
// reports errors by calling a function that must not return, so ours jumps
// back to the decoder with the library's message.
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

#include "platform/image/format_decoders.h"

namespace platform {
namespace {

struct JpegErrorTrap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
};

void OnJpegError(j_common_ptr info) {
  auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
  info->err->format_message(info, trap->message);
  std::longjmp(trap->jump, 1);
}

// Level -1 is a warning about corrupt data (a truncated file among them):
// libjpeg would go on with grey pixels, we refuse the image instead.
void OnJpegMessage(j_common_ptr info, int level) {
  if (level < 0) OnJpegError(info);
}

// Everything that must outlive a longjmp lives here, outside the frame that
// setjmp returns into, so no destructor is skipped.
struct JpegDecodeState {
  jpeg_decompress_struct info;
  JpegErrorTrap trap;
  DecodedImage out;
};

bool DecodeInto(JpegDecodeState& s, std::span<const uint8_t> bytes, std::string& error) {
  s.info.err = jpeg_std_error(&s.trap.manager);
  s.trap.manager.error_exit = OnJpegError;
  s.trap.manager.emit_message = OnJpegMessage;
  if (setjmp(s.trap.jump)) {
    error = std::string("damaged JPEG: ") + s.trap.message;
    return false;
  }
  jpeg_create_decompress(&s.info);
  jpeg_mem_src(&s.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&s.info, TRUE);
  if (s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK) {
    error = "unsupported JPEG colour space (CMYK)";
    return false;
  }
  if (!ImageSizeAllowed(s.info.image_width, s.info.image_height, error)) return false;
  s.info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&s.info);
  s.out.frame = FrameBuffer(static_cast<int>(s.info.output_width), static_cast<int>(s.info.output_height), 0);
  while (s.info.output_scanline < s.info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(s.out.frame.pixels.data() +
                                              static_cast<size_t>(s.info.output_scanline) * s.out.frame.width);
    jpeg_read_scanlines(&s.info, &row, 1);
  }
  jpeg_finish_decompress(&s.info);
  return true;
}

}  // namespace

std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes, std::string& error) {
  auto state = std::make_unique<JpegDecodeState>();
  const bool ok = DecodeInto(*state, bytes, error);
  jpeg_destroy_decompress(&state->info);
  if (!ok) return std::nullopt;
  // libjpeg fills the fourth byte with 0xFF: every pixel is opaque.
  state->out.hasAlpha = false;
  return std::move(state->out);
}

}  // namespace platform
