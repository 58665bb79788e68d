// JPEG through libjpeg(-turbo), decoded straight to BGRA words. libjpeg
// reports errors by calling a function that must not return, so ours jumps
// back to the decoder with the library's message; the progress hook jumps
// back the same way to refuse a file of endless scans or to stop for a
// termination signal.
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/format_decoders.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

// The whole-image buffer of a multi-scan file holds 64 coefficients of two
// bytes for every 8 x 8 block of every component, padded to the
// component's sampling factors, as libjpeg allocates it.
int64_t CoefficientBufferBytes(const jpeg_decompress_struct& info) {
  auto roundUp = [](int64_t n, int64_t step) { return step > 0 ? (n + step - 1) / step * step : n; };
  int64_t bytes = 0;
  for (int i = 0; i < info.num_components; ++i) {
    const jpeg_component_info& c = info.comp_info[i];
    bytes += roundUp(c.width_in_blocks, c.h_samp_factor) * roundUp(c.height_in_blocks, c.v_samp_factor) *
             static_cast<int64_t>(sizeof(JBLOCK));
  }
  return bytes;
}

struct JpegErrorTrap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
  std::string refusal;  // our own reason, when it is not the library's error
};

void OnJpegError(j_common_ptr info) {
  auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
  info->err->format_message(info, trap->message);
  std::longjmp(trap->jump, 1);
}

// Every string is whole before the jump: no destructor is left to skip.
[[noreturn]] void Refuse(j_common_ptr info, std::string_view reason) {
  auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
  trap->refusal.assign(reason);
  std::longjmp(trap->jump, 1);
}

// libjpeg calls this before it takes in each row of blocks of a scan and
// before it gives out each row of pixels.
void OnJpegProgress(j_common_ptr common) {
  static const std::string tooManyScans = "JPEG has more than " + std::to_string(kMostJpegScans) + " scans";
  const auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number > kMostJpegScans) Refuse(common, tooManyScans);
  if (StopBeforeStep(StoppableWork::ImageDecode)) Refuse(common, kImageDecodeStopped);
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
  jpeg_progress_mgr progress{};
  DecodedImage out;
};

bool DecodeInto(JpegDecodeState& s, std::span<const uint8_t> bytes, std::string& error) {
  s.info.err = jpeg_std_error(&s.trap.manager);
  s.trap.manager.error_exit = OnJpegError;
  s.trap.manager.emit_message = OnJpegMessage;
  if (setjmp(s.trap.jump)) {
    // The library's own request for memory failed: the file is not damaged.
    const bool noMemory = s.trap.refusal.empty() && s.trap.manager.msg_code == JERR_OUT_OF_MEMORY;
    error = !s.trap.refusal.empty() ? s.trap.refusal
            : noMemory              ? std::string(kImageOutOfMemory)
                                    : std::string("damaged JPEG: ") + s.trap.message;
    return false;
  }
  jpeg_create_decompress(&s.info);
  s.progress.progress_monitor = OnJpegProgress;
  s.info.progress = &s.progress;
  jpeg_mem_src(&s.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&s.info, TRUE);
  if (s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK) {
    error = s.info.jpeg_color_space == JCS_CMYK ? "unsupported JPEG colour space (CMYK)"
                                                : "unsupported JPEG colour space (YCCK)";
    return false;
  }
  if (!ImageSizeAllowed(s.info.image_width, s.info.image_height, error)) return false;
  // A file of several scans is first read whole into coefficients, kept
  // beside the image: both count against the bound of one image's memory.
  if (jpeg_has_multiple_scans(&s.info)) {
    const int64_t imageBytes = int64_t{s.info.image_width} * s.info.image_height * 4;
    if (imageBytes + CoefficientBufferBytes(s.info) > kMaxImagePixels * 4) {
      error = "image is too large (" + std::to_string(s.info.image_width) + " x " +
              std::to_string(s.info.image_height) + ", in several scans)";
      return false;
    }
  }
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
