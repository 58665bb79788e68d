// Fuzz target: the reply's Content-Length as the HTTP request reads it:
// leading decimal digits only, at most 18 of them, never negative.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/http/http_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view value(reinterpret_cast<const char*>(data), size);
  const auto length = platform::ParseContentLength(value);
  size_t digits = 0;
  while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') ++digits;
  if (digits == 0 || digits > 18) {
    if (length) std::abort();
    return 0;
  }
  int64_t expected = 0;
  std::from_chars(value.data(), value.data() + digits, expected);
  if (!length || *length != expected || *length < 0) std::abort();
  return 0;
}
