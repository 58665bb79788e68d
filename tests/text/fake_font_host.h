#pragma once
// A font-cache host with a fake kit: the installed faces are a set the test
// chooses, every font made is recorded, faces can be made to fail, and the
// basic settings are plain fields.
#include <set>
#include <string>
#include <vector>

#include "text/font_cache_host.h"

namespace text_testing {

struct FakeFontKit {
  // Basic settings.
  int8_t charCodeType = 1;
  int8_t smoothing = 0;
  std::string slotFaceNames[4];
  // The kit.
  std::set<std::string> installed;
  std::set<std::string> failingFaces;  // CreateFont fails for these
  int failuresLeft = -1;               // > 0: fail only this many times, then succeed
  bool failForMemory = false;          // the failures are for want of memory
  std::vector<platform::FontSpec> made;
  int nextHandle = 1;
  int deleteAlls = 0;
  int defaultSize = 0, defaultThickness = 0;
  std::string defaultFace = "(unset)";
  SystemFontFields system;
};

class FakeFontHost final : public FontCacheHost {
 public:
  explicit FakeFontHost(FakeFontKit& kit) : kit_(kit) {}
  int8_t CharCodeType() override { return kit_.charCodeType; }
  int8_t FontSmoothing() override { return kit_.smoothing; }
  std::string SlotFaceName(int32_t slot) override { return slot >= 0 && slot < 4 ? kit_.slotFaceNames[slot] : ""; }
  SystemFontFieldsRef SystemFonts() override { return SystemFontFieldsRef::Of(kit_.system); }
  void SetDefaultFontSize(int32_t size) override { kit_.defaultSize = size; }
  void SetDefaultFontThickness(int32_t thickness) override { kit_.defaultThickness = thickness; }
  void SetDefaultFontFace(const std::string& face) override { kit_.defaultFace = face; }
  bool IsFaceInstalled(const std::string& face) override { return kit_.installed.count(face) > 0; }
  int32_t CreateFont(const platform::FontSpec& spec) override {
    if (kit_.failingFaces.count(spec.face) && kit_.failuresLeft != 0) {
      if (kit_.failuresLeft > 0) --kit_.failuresLeft;
      return -1;
    }
    kit_.made.push_back(spec);
    return kit_.nextHandle++;
  }
  bool LastFontFailedForMemory() override { return kit_.failForMemory; }
  void DeleteAllFonts() override { ++kit_.deleteAlls; }

 private:
  FakeFontKit& kit_;
};

}  // namespace text_testing
