#include "shell/tools/debug_log_text.h"

#include <algorithm>

#include "runtime/replace_all.h"
#include "text/token_conversions.h"

bool IsDoubleByteLead(int codePage, unsigned char byte) {
  switch (codePage) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return false;
  }
}

std::string DebugLogTail(std::string_view log, int codePage) {
  size_t start = log.size() > DEBUG_WINDOW_TAIL_BYTES ? log.size() - DEBUG_WINDOW_TAIL_BYTES : 0;
  if (start > 0) {
    // A byte below 0x40 is never the second byte of a character in these
    // code pages, so characters can be counted from the last one before
    // the cut (a line end, as a rule) instead of from the log's start.
    size_t position = start;
    while (position > 0 && static_cast<unsigned char>(log[position - 1]) >= 0x40) --position;
    while (position < start) position += IsDoubleByteLead(codePage, static_cast<unsigned char>(log[position])) ? 2 : 1;
    start = std::min(position, log.size());
  }
  std::string_view tail = log.substr(start);
  tail = tail.substr(0, tail.find('\0'));
  return UnescapeBackslashTokens(std::string(tail));
}

std::string DebugLogFileText(std::string_view log) {
  // Again and again until none is left: "\r\r\n" ends as "\n".
  std::string text(log);
  while (text.find("\r\n") != std::string::npos) text = ReplaceAll(text, "\r\n", "\n");
  return UnescapeBackslashTokens(std::move(text));
}
