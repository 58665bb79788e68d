#pragma once
// Open iconv converters, kept per thread (an iconv descriptor may not be used
// by two threads at once) and per code page, closed when the thread ends.
#include <iconv.h>

#include <string>
#include <string_view>

namespace platform::encoding_detail {

struct CodePageConverters {
  iconv_t toUtf8 = reinterpret_cast<iconv_t>(-1);
  iconv_t fromUtf8 = reinterpret_cast<iconv_t>(-1);
  bool Available() const { return toUtf8 != reinterpret_cast<iconv_t>(-1) && fromUtf8 != reinterpret_cast<iconv_t>(-1); }
};

// The converters of `codePage` for the calling thread, opened on first use.
// Both are in their initial shift state only after ResetShiftState.
const CodePageConverters& ConvertersFor(int codePage);

void ResetShiftState(iconv_t converter);

// Decodes `bytes` of an available code page with the C library's converter
// alone, as CodePageToUtf8 would without its memo.
std::string ConvertToUtf8(int codePage, std::string_view bytes);

}  // namespace platform::encoding_detail
