#include "platform/sound/loop_tags.h"

#include <cctype>
#include <cstdint>

namespace platform {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// The digits at the start of `text`; 0 when there are none, and kept within
// 32 bits as the game's own reading of these tags is.
int64_t LeadingNumber(std::string_view text) {
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return 0;
  }
  return value;
}

}  // namespace

void ReadLoopTagComment(std::string_view comment, LoopTags& tags) {
  constexpr std::string_view kStart = "LOOPSTART=";
  constexpr std::string_view kLength = "LOOPLENGTH=";
  if (StartsWithNoCase(comment, kStart)) tags.start = LeadingNumber(comment.substr(kStart.size()));
  else if (StartsWithNoCase(comment, kLength)) tags.length = LeadingNumber(comment.substr(kLength.size()));
}

}  // namespace platform
