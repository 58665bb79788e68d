#pragma once
// The operations the event commands call on the text subsystem. The default
// services call it; a test installs its own to record the calls.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "text/escape_expansion.h"

class TextServices {
 public:
  virtual ~TextServices() = default;
  // The text with its escape codes replaced in the context of the given map
  // event, common event and map, at most `maxBytes` long (a cut is reported,
  // or with `cut` given, noted there).
  virtual std::string ExpandEscapeCodes(const std::string& text, int32_t mapEventId, int32_t commonEventId,
                                        int32_t mapId, bool valuesOnly = false, bool addAffixes = false,
                                        const std::optional<std::string>& prefix = std::nullopt,
                                        const std::optional<std::string>& suffix = std::nullopt,
                                        bool readFirstLine = false, size_t maxBytes = STRING_MAX_BYTES,
                                        bool* cut = nullptr);
};

TextServices& TheTextServices();
// Installs `services`; nullptr goes back to the default ones.
void InstallTextServices(std::unique_ptr<TextServices> services);
