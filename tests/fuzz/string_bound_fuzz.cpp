// The bounds on what one string may grow to, with a small bound from the
// input's first byte. The rest is split at its zero bytes: a text, a search
// text, a replacement and the strings the variable store answers with.
// Checks: a cut keeps the longest start of whole tokens and characters
// within the bound; a bounded replacement is the start of the unbounded one
// and stops soon after the bound; a bounded expansion that notes its cut
// instead of reporting it stays within the bound, and one it does not note
// is the whole expansion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "interpreter/string_edit.h"
#include "runtime/error_report_host.h"
#include "runtime/text_tokens.h"
#include "text/escape_expansion.h"
#include "text/text_cut.h"
#include "text/text_host.h"

namespace {

class SilentReportHost final : public ErrorReportHost {
 public:
  int32_t SceneNumber() override { return 0; }
};

class FuzzTextHost final : public TextHost {
 public:
  explicit FuzzTextHost(const std::vector<std::string>& strings) : strings_(strings) {}
  int32_t GetNumber(int32_t id) override { return id % 1000; }
  std::string GetString(int32_t id) override {
    if (strings_.empty()) return "<<ERROR>>";
    return strings_[static_cast<uint32_t>(id) % strings_.size()];
  }

 private:
  const std::vector<std::string>& strings_;
};

std::vector<std::string> SplitAtZeros(const uint8_t* data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 6) parts.emplace_back();
    else parts.back().push_back(static_cast<char>(data[i]));
  }
  return parts;
}

// Inputs this long are also expanded without a bound, to compare.
constexpr size_t LONGEST_COMPARED_INPUT = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    InstallErrorReportHost(std::make_unique<SilentReportHost>());
    return true;
  }();
  (void)installed;
  if (size == 0) return 0;
  const size_t bound = data[0];
  std::vector<std::string> parts = SplitAtZeros(data + 1, size - 1);
  parts.resize(std::max<size_t>(parts.size(), 3));
  const std::string& text = parts[0];
  const std::string& search = parts[1];
  const std::string& replacement = parts[2];

  std::string cut = text;
  const bool wasCut = CutToWholeUnits(cut, bound);
  if (wasCut != (text.size() > bound)) std::abort();
  if (cut.size() > bound || text.compare(0, cut.size(), cut) != 0) std::abort();
  if (cut.size() != WholeUnitsWithin(text, bound)) std::abort();

  const std::string whole = ReplaceEveryOccurrence(text, search, replacement, static_cast<size_t>(-1));
  const std::string bounded = ReplaceEveryOccurrence(text, search, replacement, bound);
  if (whole.compare(0, bounded.size(), bounded) != 0) std::abort();
  if (whole.size() <= bound && bounded != whole) std::abort();
  if (bounded.size() > bound + text.size() + replacement.size()) std::abort();

  const std::vector<std::string> strings(parts.begin() + 3, parts.end());
  InstallTextHost(std::make_unique<FuzzTextHost>(strings));
  bool expansionCut = false;
  const std::string expanded =
      ExpandEscapeCodes(text, 3, 2, 1, false, false, std::nullopt, std::nullopt, false, bound, &expansionCut);
  if (expanded.size() > bound) std::abort();
  if (size <= LONGEST_COMPARED_INPUT && !expansionCut) {
    const std::string full = ExpandEscapeCodes(text, 3, 2, 1, false, false, std::nullopt, std::nullopt, false,
                                               EXPANSION_UNBOUNDED);
    if (expanded != full) std::abort();
  }
  InstallTextHost(nullptr);
  return 0;
}
