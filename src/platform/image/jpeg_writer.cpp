#include "platform/image/jpeg_writer.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <functional>

#include "platform/image/replacing_file.h"

namespace platform {
namespace {

// libjpeg reports errors through error_exit, which must not return; we jump
// back to the setjmp in WriteJpegStream with the message kept.
struct JpegErrorState {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = "";
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  auto* state = reinterpret_cast<JpegErrorState*>(info->err);
  (*info->err->format_message)(info, state->message);
  std::longjmp(state->jump, 1);
}

// Every libjpeg call happens here; it holds no object with a destructor, as
// an error leaves it by a long jump.
bool WriteJpegStream(std::FILE* out, const FrameView& image, int quality, JpegChroma chroma,
                     JpegErrorState& state) {
  jpeg_compress_struct info;
  info.err = jpeg_std_error(&state.manager);
  state.manager.error_exit = OnJpegError;
  if (setjmp(state.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  // Pixels are 0xAARRGGBB words: in memory B, G, R, then alpha, which is skipped.
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (chroma == JpegChroma::Half2x1) {
    // The defaults halve the colour planes both ways; keep their full height.
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const uint32_t* row = image.pixels + static_cast<size_t>(info.next_scanline) * image.stridePixels;
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(row))};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

namespace {

bool IsEmptyImage(const FrameView& image) {
  return image.pixels == nullptr || image.width <= 0 || image.height <= 0 || image.stridePixels < image.width;
}

std::function<bool(std::FILE*, std::string&)> JpegWrite(const FrameView& image, int quality, JpegChroma chroma) {
  return [&image, quality, chroma](std::FILE* out, std::string& reason) {
    JpegErrorState state;
    if (WriteJpegStream(out, image, std::clamp(quality, 1, 100), chroma, state)) return true;
    reason = state.message;
    return false;
  };
}

}  // namespace

bool SaveJpeg(const FrameView& image, const std::filesystem::path& file, int quality, std::string& error,
              JpegChroma chroma) {
  if (IsEmptyImage(image)) {
    error = "cannot write " + file.string() + ": the image is empty";
    return false;
  }
  return WriteReplacingFile(file, JpegWrite(image, quality, chroma), error);
}

bool SaveJpegIn(const FrameView& image, int folderFd, const std::string& name, int quality, std::string& error,
                JpegChroma chroma) {
  if (IsEmptyImage(image)) {
    error = "cannot write " + name + ": the image is empty";
    return false;
  }
  return WriteReplacingFileIn(folderFd, name, JpegWrite(image, quality, chroma), error);
}

}  // namespace platform
