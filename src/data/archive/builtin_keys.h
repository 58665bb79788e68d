#pragma once
// The built-in keys: one small setting file, "vizu-keys.conf", installed
// beside the program and read by the runtime and the game builder alike
// (the file itself documents its lines). Its values are never written to a
// log or into an error text.
//
// Key texts of the archive variants 10, 11 and 12 are derived from the
// variant's secret S: S, ".", and the 8 lower-case hex digits of the CRC-32
// of S followed by the variant number in decimal. "abc" for variant 10 gives
// "abc." and the hex digits of CRC-32("abc10"). Other variants (1000, and
// loose data) use the key text that the game's list file names.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

inline constexpr std::string_view kBuiltinKeysFileName = "vizu-keys.conf";
inline constexpr size_t kPaddingTextLength = 8;
inline constexpr size_t kMaxVariantSecretLength = 54;  // with "." and 8 digits, within 63 bytes

struct BuiltinKeys {
  std::string paddingText;
  std::array<std::string, 3> variantSecrets;  // variants 10, 11, 12
};

// The places of "vizu-keys.conf" for a program in `programFolder`, in the
// order they are tried: beside the program (as in the build tree), then
// "../share/vizu" from it, where the install puts it for PREFIX/bin.
std::vector<std::filesystem::path> BuiltinKeysPlaces(const std::filesystem::path& programFolder);
// The first of the running program's places that holds the file; the first
// place when none does.
std::filesystem::path BuiltinKeysFile();
// Tells a user that a program in `programFolder` found the file in none of
// its places: each place in order, and which of them a build and the install
// put the file in (one sentence without its full stop).
std::string MissingBuiltinKeysText(const std::filesystem::path& programFolder);

// nullopt, with a reason naming the line but not its value, when the file is
// missing, a line is unknown or malformed, or a value is missing or invalid.
std::optional<BuiltinKeys> LoadBuiltinKeys(const std::filesystem::path& file, std::string& error);
// The running program's keys: from `file` when it is not empty (a tool's
// --keys), else from the first of the program's places that holds the file.
// nullopt with the reason otherwise; when no place holds the file, the
// reason is MissingBuiltinKeysText's.
std::optional<BuiltinKeys> LoadProgramBuiltinKeys(const std::filesystem::path& file, std::string& error);
std::optional<BuiltinKeys> ParseBuiltinKeys(std::string_view text, std::string& error);

// Whether the variant derives its own key text (10, 11, 12).
bool VariantDerivesKey(int variant);
std::string DeriveVariantKeyText(int variant, const BuiltinKeys& keys);

// The key text start-up hands to the archive reader for a probed variant:
// derived for 10, 11 and 12, else the list file's key text; at most 63 bytes.
std::string ArchiveKeyTextForVariant(int variant, std::string_view listKeyText, const BuiltinKeys& keys);

}  // namespace archive
