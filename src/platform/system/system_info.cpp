/*
 * Turns environment variables and the text of /proc files into a language name and byte counts.
 * For the language, MessageLocale picks the locale string, LanguageCode cuts it down to its
 * letters and a table gives the name. For memory, ReadSmallFile fetches the text, and the two
 * parsers look up their figures in it through FindKilobyteField. Inside, a missing figure is an
 * empty optional; callers get 0 or an empty string instead.
 */
#include "platform/system/system_info.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <utility>

namespace platform {
namespace {

// ---- Language ------------------------------------------------------------

struct LanguageName {
  std::string_view code;  // ISO 639-1, lower case
  std::string_view name;  // as the game data and its messages expect it
};

// Codes must be lower case here, since LanguageCode lowers its result before the comparison.
// Norwegian has three entries because nb, nn and no are all in use.
constexpr std::array kLanguageNames{
    LanguageName{"ar", "Arabic"},     LanguageName{"ca", "Catalan"},    LanguageName{"cs", "Czech"},
    LanguageName{"da", "Danish"},     LanguageName{"de", "German"},     LanguageName{"el", "Greek"},
    LanguageName{"en", "English"},    LanguageName{"es", "Spanish"},    LanguageName{"fi", "Finnish"},
    LanguageName{"fr", "French"},     LanguageName{"he", "Hebrew"},     LanguageName{"hu", "Hungarian"},
    LanguageName{"id", "Indonesian"}, LanguageName{"it", "Italian"},    LanguageName{"ja", "Japanese"},
    LanguageName{"ko", "Korean"},     LanguageName{"ms", "Malay"},      LanguageName{"nb", "Norwegian"},
    LanguageName{"nl", "Dutch"},      LanguageName{"nn", "Norwegian"},  LanguageName{"no", "Norwegian"},
    LanguageName{"pl", "Polish"},     LanguageName{"pt", "Portuguese"}, LanguageName{"ro", "Romanian"},
    LanguageName{"ru", "Russian"},    LanguageName{"sv", "Swedish"},    LanguageName{"th", "Thai"},
    LanguageName{"tr", "Turkish"},    LanguageName{"uk", "Ukrainian"},  LanguageName{"vi", "Vietnamese"},
    LanguageName{"zh", "Chinese"},
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Plain arithmetic rather than std::tolower, whose result depends on the C locale and which is
// undefined for negative char values.
char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The language part of "language[_territory][.codeset][@modifier]", lower
// case; "" when it is not made of two or three letters.
std::string LanguageCode(std::string_view locale) {
  const size_t end = locale.find_first_of("_.@-");
  // With no separator, end is npos and substr takes the whole string: "fr" stays "fr", while
  // "ja_JP.UTF-8" gives "ja" and "pt-BR" gives "pt".
  const std::string_view code = locale.substr(0, end);
  if (code.size() < 2 || code.size() > 3) return {};
  std::string lower;
  for (char c : code) {
    if (!IsAsciiLetter(c)) return {};
    lower.push_back(ToLowerAscii(c));
  }
  return lower;
}

// ---- Memory --------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The value of the first line "key: <number> kB" in bytes. No value when
// the key is missing or its line is damaged (no number, another unit, a
// figure too large to hold in bytes).
std::optional<uint64_t> FindKilobyteField(std::string_view text, std::string_view key) {
  while (!text.empty()) {
    const size_t lineEnd = text.find('\n');
    const std::string_view line = text.substr(0, lineEnd);
    // A last line without a line break leaves the rest empty, which ends the loop.
    text = lineEnd == std::string_view::npos ? std::string_view{} : text.substr(lineEnd + 1);

    // The length test comes first so that line[key.size()] is in range. Matching from the line's
    // start keeps "SwapCached:" from answering for "Cached", and the colon rules out longer names
    // that begin with the key.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') continue;

    const std::string_view value = TrimBlanks(line.substr(key.size() + 1));
    uint64_t kilobytes = 0;
    // from_chars skips no leading blanks, hence the trim before it. It reports a figure beyond 64
    // bits as an error, and a minus sign too, as the target is unsigned. A damaged line ends the
    // search; later lines with the same key are not tried.
    const auto [numberEnd, error] = std::from_chars(value.data(), value.data() + value.size(), kilobytes);
    if (error != std::errc{}) return std::nullopt;
    const std::string_view unit = TrimBlanks(value.substr(static_cast<size_t>(numberEnd - value.data())));
    if (unit != "kB") return std::nullopt;
    // Checked before multiplying, because unsigned overflow would wrap to a small figure. The
    // largest count accepted is 2^54 - 1 kB; 2048 kB gives 2097152 bytes.
    if (kilobytes > std::numeric_limits<uint64_t>::max() / 1024) return std::nullopt;
    return kilobytes * 1024;
  }
  return std::nullopt;
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
  // Compares against max - b, which cannot wrap, whereas testing a + b afterwards would look at a
  // sum already wrapped.
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// The files under /proc report a size of 0, so they are read to their end;
// anything past the limit is not one of the small files meant here.
constexpr size_t kProcFileLimit = 1 << 20;

std::string ReadSmallFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (!in) return text;
  std::array<char, 4096> chunk;
  while (text.size() < kProcFileLimit) {
    in.read(chunk.data(), chunk.size());
    // A short last read sets the stream's fail state but still delivers bytes, so the count
    // decides, not the stream. The next read then gets 0 and ends the loop.
    const std::streamsize got = in.gcount();
    if (got <= 0) break;
    text.append(chunk.data(), static_cast<size_t>(got));
  }
  if (text.size() > kProcFileLimit) text.resize(kProcFileLimit);
  return text;
}

}  // namespace

EnvironmentLookup RealEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    // Copied into a string, since a later change to the environment may invalidate the pointer
    // getenv returns. A variable set to "" comes back as an empty string, not as no value.
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
  };
}

std::string MessageLocale(const EnvironmentLookup& environment) {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::optional<std::string> value = environment(variable);
    if (value && !value->empty()) return std::move(*value);
  }
  return {};
}

std::string LanguageNameOfLocale(std::string_view locale) {
  const std::string code = LanguageCode(locale);
  // A locale that LanguageCode refuses gives an empty code, which equals no entry and so falls
  // through to the empty result.
  for (const LanguageName& entry : kLanguageNames) {
    if (entry.code == code) return std::string(entry.name);
  }
  return {};
}

std::string SystemLanguageName(const EnvironmentLookup& environment) {
  const std::string locale = MessageLocale(environment);
  // Cuts only the codeset and modifier, so "C.UTF-8" becomes "C" and counts as English. A real
  // locale whose language is not in the table still gives "", not "English".
  const std::string_view name = std::string_view(locale).substr(0, locale.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "English";
  return LanguageNameOfLocale(locale);
}

std::string SystemLanguageName() { return SystemLanguageName(RealEnvironment()); }

uint64_t ParseAvailableMemory(std::string_view meminfo) {
  // Tests whether the figure is present, not whether it is nonzero: a reported 0 kB is returned as
  // 0 without trying the fallback.
  if (const auto available = FindKilobyteField(meminfo, "MemAvailable")) return *available;
  // Kernels before 3.14 have no MemAvailable; free memory plus the page
  // cache, which the kernel gives back on demand, comes closest.
  const auto free = FindKilobyteField(meminfo, "MemFree");
  // MemFree is required for the fallback, while a missing Cached merely adds 0.
  if (!free) return 0;
  return SaturatingAdd(*free, FindKilobyteField(meminfo, "Cached").value_or(0));
}

ProcessMemory ParseProcessMemory(std::string_view status) {
  // Each lookup scans the text from its start, so the order of the lines does not matter and a
  // damaged line zeroes only its own figure.
  ProcessMemory memory;
  memory.residentBytes = FindKilobyteField(status, "VmRSS").value_or(0);
  memory.peakResidentBytes = FindKilobyteField(status, "VmHWM").value_or(0);
  memory.virtualBytes = FindKilobyteField(status, "VmSize").value_or(0);
  memory.peakVirtualBytes = FindKilobyteField(status, "VmPeak").value_or(0);
  memory.swappedBytes = FindKilobyteField(status, "VmSwap").value_or(0);
  return memory;
}

uint64_t ReadAvailableMemory(const std::filesystem::path& meminfo) {
  return ParseAvailableMemory(ReadSmallFile(meminfo));
}

// The file is read once and all the figures are parsed from that one text.
ProcessMemory ReadProcessMemory(const std::filesystem::path& status) {
  return ParseProcessMemory(ReadSmallFile(status));
}

}  // namespace platform
