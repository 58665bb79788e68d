#include "interpreter/services/text_services.h"

#include "text/escape_expansion.h"

std::string TextServices::ExpandEscapeCodes(const std::string& text, int32_t mapEventId, int32_t commonEventId,
                                            int32_t mapId, bool valuesOnly, bool addAffixes,
                                            const std::optional<std::string>& prefix,
                                            const std::optional<std::string>& suffix, bool readFirstLine) {
  return ::ExpandEscapeCodes(text, mapEventId, commonEventId, mapId, valuesOnly, addAffixes, prefix, suffix,
                             readFirstLine);
}

namespace {
std::unique_ptr<TextServices>& InstalledTextServices() {
  static std::unique_ptr<TextServices> services = std::make_unique<TextServices>();
  return services;
}
}  // namespace

TextServices& TheTextServices() { return *InstalledTextServices(); }

void InstallTextServices(std::unique_ptr<TextServices> services) {
  InstalledTextServices() = services ? std::move(services) : std::make_unique<TextServices>();
}
