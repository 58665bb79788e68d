// Fuzz target: the loop tags, both where they are read: from a decoder's
// comment ("LOOPSTART=", "LOOPLENGTH=") and from the first bytes of a music
// file's image. Neither reads past its text, and a comment that is no loop
// tag leaves the tags alone.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/sound/loop_tags.h"
#include "sound/sound_manager.h"

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view comment(reinterpret_cast<const char*>(data), size);
  platform::LoopTags tags;
  tags.start = -7;
  tags.length = -7;
  platform::ReadLoopTagComment(comment, tags);
  const bool start = StartsWithNoCase(comment, "LOOPSTART=");
  const bool length = StartsWithNoCase(comment, "LOOPLENGTH=");
  if ((!start && tags.start != -7) || (!length && tags.length != -7)) std::abort();

  static Vizu_SoundManager manager;
  manager.ReadOggLoopTags(1, data, size);
  return 0;
}
