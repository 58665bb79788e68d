/*
 * Puts a refusal into English, such as "file too large to play: a.ogg (300 bytes, more than the
 * 200 a file of its kind holds)".
 */
#include "platform/files/file_size_refusal.h"

namespace platform {

std::string EnglishRefusalText(const FileSizeRefusal& refusal) {
  std::string text = (refusal.streamed ? "file too large to play: " : "file too large to read whole: ") + refusal.gamePath;
  if (refusal.overBound) {
    text += " (" + std::to_string(refusal.overBound->size) + " bytes, more than the " +
            std::to_string(refusal.overBound->largest) + " a file of its kind holds)";
  }
  return text;
}

}  // namespace platform
