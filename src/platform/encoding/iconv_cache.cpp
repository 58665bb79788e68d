/*
 * Looks up a pair of iconv descriptors by code page number in a thread-local map and opens both
 * directions on the first request for that number. A pair that fails to open is stored too, so
 * asking again costs only a look-up.
 */
#include "platform/encoding/iconv_cache.h"

#include <string>
#include <unordered_map>

namespace platform::encoding_detail {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

class ConverterCache {
 public:
  ConverterCache() = default;
  // The map holds raw descriptors, and a copy would close each of them twice.
  ConverterCache(const ConverterCache&) = delete;
  ConverterCache& operator=(const ConverterCache&) = delete;
  ~ConverterCache() {
    for (auto& [codePage, converters] : byCodePage_) {
      if (converters.toUtf8 != kNoConverter) iconv_close(converters.toUtf8);
      if (converters.fromUtf8 != kNoConverter) iconv_close(converters.fromUtf8);
    }
  }

  const CodePageConverters& Get(int codePage) {
    auto found = byCodePage_.find(codePage);
    if (found != byCodePage_.end()) return found->second;
    // The C library knows the Windows code pages as "CP<number>"; CP932 (and
    // not SHIFT_JIS) is the one that matches Windows on characters such as
    // the wave dash.
    const std::string name = "CP" + std::to_string(codePage);
    CodePageConverters converters;
    converters.toUtf8 = iconv_open("UTF-8", name.c_str());
    converters.fromUtf8 = iconv_open(name.c_str(), "UTF-8");
    // One direction alone counts as a failure: the half that opened is closed here and both fields
    // return to -1, so the destructor skips them.
    if (!converters.Available()) {
      if (converters.toUtf8 != kNoConverter) iconv_close(converters.toUtf8);
      if (converters.fromUtf8 != kNoConverter) iconv_close(converters.fromUtf8);
      converters = {};
    }
    // Map elements stay put on a rehash, so references handed out earlier remain good until the
    // thread ends.
    return byCodePage_.emplace(codePage, converters).first->second;
  }

 private:
  std::unordered_map<int, CodePageConverters> byCodePage_;
};

}  // namespace

const CodePageConverters& ConvertersFor(int codePage) {
  thread_local ConverterCache cache;
  return cache.Get(codePage);
}

void ResetShiftState(iconv_t converter) { iconv(converter, nullptr, nullptr, nullptr, nullptr); }

}  // namespace platform::encoding_detail
