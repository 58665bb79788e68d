/*
 * Encodes a computed pixel pattern to JPEG in memory with libjpeg, and tells how many scans a
 * layout leads to. Both entry points set up their compressor through the same function, so the
 * count agrees with the file written. The scan script is a vector owned by the entry point, as
 * libjpeg is handed a bare pointer to it.
 */
#include "test_jpegs.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace render_testing {
namespace {

// Sets up `info`, made by the caller, for `layout`; `script` keeps the scan
// script alive until the compression ends.
void Configure(jpeg_compress_struct& info, const JpegLayout& layout, std::vector<jpeg_scan_info>& script) {
  info.image_width = static_cast<JDIMENSION>(layout.width);
  info.image_height = static_cast<JDIMENSION>(layout.height);
  info.input_components = layout.components;
  info.in_color_space = layout.components == 1 ? JCS_GRAYSCALE : layout.components == 3 ? JCS_RGB : JCS_CMYK;
  // The defaults depend on the input colour space, so that is set first; they also reset the other
  // parameters, so quality, stored colour space and progression come after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  if (layout.storedAsYcck) jpeg_set_colorspace(&info, JCS_YCCK);
  if (layout.progressive) jpeg_simple_progression(&info);
  if (!layout.scans.empty()) {
    script.clear();
    for (const JpegScan& scan : layout.scans) {
      jpeg_scan_info s{};
      s.comps_in_scan = static_cast<int>(scan.components.size());
      for (size_t i = 0; i < scan.components.size(); ++i) s.component_index[i] = scan.components[i];
      s.Ss = scan.firstCoefficient, s.Se = scan.lastCoefficient, s.Ah = scan.previousBit, s.Al = scan.lowBit;
      script.push_back(s);
    }
    // Taken once the vector is full, since growing could move its storage. It replaces any script
    // made by jpeg_simple_progression.
    info.scan_info = script.data();
    info.num_scans = static_cast<int>(script.size());
  }
}

}  // namespace

Bytes EncodeJpeg(const JpegLayout& layout) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);  // a mistake in a test's layout ends the test program
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the memory itself and leaves it to the caller to free.
  jpeg_mem_dest(&info, &buffer, &size);
  std::vector<jpeg_scan_info> script;
  Configure(info, layout, script);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(layout.width) * layout.components);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < layout.width; ++x) {
      for (int c = 0; c < layout.components; ++c) {
        // Each component has its own slopes and start, wrapping at 256: x 2, y 1, c 1 gives 8 + 4
        // + 40 = 52.
        row[static_cast<size_t>(x) * layout.components + c] = static_cast<JSAMPLE>((x * (3 + c) + y * (5 - c) + 40 * c) & 0xFF);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// The compressor is set up but never started, so no pixels are needed.
int JpegScanCount(const JpegLayout& layout) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  std::vector<jpeg_scan_info> script;
  Configure(info, layout, script);
  const int scans = info.num_scans > 0 ? info.num_scans : 1;  // no script: one scan of every component
  jpeg_destroy_compress(&info);
  return scans;
}

}  // namespace render_testing
