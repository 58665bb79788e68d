// Any bytes as text to expand and convert. The input is split at its zero
// bytes: the first part is the text, the others are the strings the variable
// store answers with (so a second pass expands fuzzed text too) and the
// affixes. Checks: the expander writes only whole tokens, full mode leaves
// no carriage return, and nothing reads or writes out of bounds. A message's
// expansion (its bound, with the strings answered many times over, so that a
// few codes insert far more than the bound) stays within its bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runtime/error_report_host.h"
#include "runtime/text_tokens.h"
#include "text/escape_expansion.h"
#include "text/escape_scan.h"
#include "text/text_host.h"
#include "text/text_icons.h"
#include "text/token_conversions.h"

namespace {

class SilentReportHost final : public ErrorReportHost {
 public:
  int32_t SceneNumber() override { return 0; }
};

// Numbers from the address; strings from the input's parts, a number cell
// now and then ("<<ERROR>>").
class FuzzTextHost final : public TextHost {
 public:
  FuzzTextHost(const std::vector<std::string>& strings, int repeats) : strings_(strings), repeats_(repeats) {}
  int32_t GetNumber(int32_t id) override { return id % 1000; }
  std::string GetString(int32_t id) override {
    const auto index = static_cast<uint32_t>(id) % (strings_.size() + 1);
    if (index == strings_.size()) return "<<ERROR>>";
    std::string text;
    for (int i = 0; i < repeats_; ++i) text += strings_[index];
    return text;
  }
  std::string GetPictureName(int32_t number) override { return GetString(number); }

 private:
  const std::vector<std::string>& strings_;
  int repeats_;
};

// How many times over a message's expansion gets each string: enough that a
// string of a few hundred bytes passes the bound in one code.
constexpr int MESSAGE_STRING_REPEATS = 256;

std::vector<std::string> SplitAtZeros(const uint8_t* data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 6) parts.emplace_back();
    else parts.back().push_back(static_cast<char>(data[i]));
  }
  return parts;
}

// Every 0x01 of `text` begins a token that fits.
bool OnlyWholeTokens(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) != TOKEN_START) {
      ++i;
      continue;
    }
    const size_t token = TokenLengthAt(text, i);
    if (token == 0) return false;
    i += token;
  }
  return true;
}

void Convert(const std::string& text) {
  (void)UpgradeOldTokens(text);
  (void)TokensToEscapeText(text);
  (void)UnescapeBackslashTokens(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    InstallErrorReportHost(std::make_unique<SilentReportHost>());
    return true;
  }();
  (void)installed;
  const std::vector<std::string> parts = SplitAtZeros(data, size);
  const std::string& text = parts[0];
  const std::vector<std::string> strings(parts.begin() + 1, parts.end());
  InstallTextHost(std::make_unique<FuzzTextHost>(strings, 1));

  // The checks hold for what the expander writes: with no 0x01 and no
  // carriage return coming in, none may come out but its own whole tokens.
  bool clean = true;
  for (const std::string& part : parts)
    if (part.find('\x01') != std::string::npos || part.find('\r') != std::string::npos) clean = false;

  (void)ScanEscapeCodes(text, false);
  (void)ScanEscapeCodes(text, true);
  Convert(text);
  const std::string prefix = strings.empty() ? "" : strings.back();
  for (bool valuesOnly : {false, true}) {
    for (bool readFirstLine : {false, true}) {
      const std::string out = ExpandEscapeCodes(text, 3, 2, 1, valuesOnly, readFirstLine, prefix, "\\E", readFirstLine);
      if (clean && !OnlyWholeTokens(out)) std::abort();
      if (clean && !valuesOnly && out.find('\r') != std::string::npos) std::abort();
      Convert(out);
    }
  }
  InstallTextHost(std::make_unique<FuzzTextHost>(strings, MESSAGE_STRING_REPEATS));
  const std::string message =
      ExpandEscapeCodes(text, 3, 2, 1, false, true, prefix, "\\E", true, MESSAGE_TEXT_MAX_BYTES);
  if (message.size() > MESSAGE_TEXT_MAX_BYTES) std::abort();
  if (clean && (!OnlyWholeTokens(message) || message.find('\r') != std::string::npos)) std::abort();
  (void)ParseIconList(text);
  (void)PickIconFiles(parts);
  InstallTextHost(nullptr);
  return 0;
}
