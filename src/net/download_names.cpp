/*
 * Breaks the texts of a download request into usable parts: a file name, a content type with its
 * body, answers to two yes-or-no tests, and a path with single forward slashes. The functions keep
 * nothing between calls and return values or their own copies, so the order of calls is free and
 * no lock is needed. A refusal shows as an empty name, not as an error.
 */
#include "net/download_names.h"

namespace {

constexpr std::string_view kContentMarker = "<<CONTENT>>";
constexpr std::string_view kContentEndMarker = "<<CONTENT_END>>";
constexpr std::string_view kDefaultContentType = "application/x-www-form-urlencoded";

bool IsRefusedName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() >= DOWNLOAD_FILE_NAME_LIMIT) return true;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // The byte is compared unsigned: where char is signed, the bytes of a UTF-8 name from 0x80 up
    // would be negative, fall below 0x20 and be refused.
    if (c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f) return true;
  }
  return false;
}

}  // namespace

std::string FileNameFromUrl(std::string_view url) {
  const std::string_view beforeQuery = url.substr(0, url.find('?'));
  const size_t slash = beforeQuery.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return {};
  if (slash + 1 == beforeQuery.size()) return "index.htm";
  const std::string_view name = beforeQuery.substr(slash + 1);
  return IsRefusedName(name) ? std::string() : std::string(name);
}

PostRequest SplitPostMarkers(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const size_t start = text.find(kContentMarker);
  if (start != std::string_view::npos) {
    const size_t typeStart = start + kContentMarker.size();
    // Searched only behind the start marker, so an end marker standing earlier is ignored.
    // "<<CONTENT>>text/xml<<CONTENT_END>>abc" gives "text/xml" and "abc".
    const size_t end = text.find(kContentEndMarker, typeStart);
    if (end != std::string_view::npos) {
      std::string_view type = text.substr(typeStart, end - typeStart);
      type = type.substr(0, type.find_first_of("\r\n"));
      return {std::string(type), std::string(text.substr(end + kContentEndMarker.size()))};
    }
  }
  return {std::string(kDefaultContentType), std::string(text)};
}

bool IsLocalUrl(std::string_view url) {
  for (const std::string_view prefix :
       {"http://localhost:", "https://localhost:", "http://localhost/", "https://localhost/"}) {
    // Each prefix includes the ":" or "/" after the host, so a longer host name that merely begins
    // with "localhost" does not match. The comparison is case-sensitive.
    if (url.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

bool DestinationLeavesGameFolder(std::string_view destination) {
  return destination.find(':') != std::string_view::npos || destination.find("..") != std::string_view::npos;
}

std::string NormaliseSlashes(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == '\\') c = '/';
    // Tested after the conversion and against the last character written, so mixed runs shrink
    // too: "a\/b" becomes "a/b".
    if (c == '/' && !result.empty() && result.back() == '/') continue;
    result.push_back(c);
  }
  return result;
}
