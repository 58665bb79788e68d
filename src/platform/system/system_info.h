#pragma once
// What the runtime asks of the machine it runs on: the user's language, the
// memory left on the machine and used by this process, and the desktop's
// colour depth. Each figure comes from a parser that takes the text of its
// source, so damaged sources can be fed in directly; the readers of the real
// sources are thin wrappers around those parsers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// ---- Language ------------------------------------------------------------

// Looks up one environment variable; no value when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process's real environment.
EnvironmentLookup RealEnvironment();

// The locale that governs messages, by the usual precedence: LC_ALL, then
// LC_MESSAGES, then LANG; a variable set to "" counts as not set. LANGUAGE is
// a list of translations, not a locale, and is not consulted. "" when none
// is set.
std::string MessageLocale(const EnvironmentLookup& environment);

// The English name of the language of a locale such as "ja_JP.UTF-8" or
// "fr": "Japanese", "French" ... "" for "C", "POSIX", an empty name, and a
// language this table does not know.
std::string LanguageNameOfLocale(std::string_view locale);

// The English name of the user's language: the two above together. The C
// and POSIX locales (also with a codeset, such as "C.UTF-8") and no locale
// at all are the system's plain locale, whose messages are English.
std::string SystemLanguageName(const EnvironmentLookup& environment);
std::string SystemLanguageName();

// ---- Memory --------------------------------------------------------------

// Figures of this process from /proc/self/status, in bytes; 0 when the
// kernel did not give one or the line was damaged.
struct ProcessMemory {
  uint64_t residentBytes = 0;         // VmRSS: in RAM now (the working set)
  uint64_t peakResidentBytes = 0;     // VmHWM: the most ever in RAM
  uint64_t virtualBytes = 0;          // VmSize: the whole address space
  uint64_t peakVirtualBytes = 0;      // VmPeak: the largest address space so far
  uint64_t swappedBytes = 0;          // VmSwap: moved out to swap
};

// Bytes of physical memory that could be given to programs without
// swapping, from the text of /proc/meminfo: MemAvailable when the kernel
// reports it, else MemFree plus Cached. 0 when neither can be read.
uint64_t ParseAvailableMemory(std::string_view meminfo);

// This process's figures from the text of /proc/self/status.
ProcessMemory ParseProcessMemory(std::string_view status);

// The same, read from the files; a missing or unreadable file gives 0.
uint64_t ReadAvailableMemory(const std::filesystem::path& meminfo = "/proc/meminfo");
ProcessMemory ReadProcessMemory(const std::filesystem::path& status = "/proc/self/status");

// ---- Display -------------------------------------------------------------

// Bits per pixel of the desktop. Every desktop this runtime draws on is
// 32-bit; games only ask to tell 16- and 24-bit screens apart.
constexpr int DesktopColourDepth() { return 32; }

}  // namespace platform
