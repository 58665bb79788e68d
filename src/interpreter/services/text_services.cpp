/*
 * Lets the commands expand escape codes through a replaceable object, whose default passes the
 * whole request to the text subsystem.
 */
#include "interpreter/services/text_services.h"

#include "interpreter/services/service_slot.h"
#include "text/escape_expansion.h"

std::string TextServices::ExpandEscapeCodes(const std::string& text, int32_t mapEventId, int32_t commonEventId,
                                            int32_t mapId, bool valuesOnly, bool addAffixes,
                                            const std::optional<std::string>& prefix,
                                            const std::optional<std::string>& suffix, bool readFirstLine,
                                            size_t maxBytes, bool* cut) {
  // Without the :: this would call the method itself again. All eleven arguments are passed on, so
  // defaults filled in at the caller's side reach the free function as given.
  return ::ExpandEscapeCodes(text, mapEventId, commonEventId, mapId, valuesOnly, addAffixes, prefix, suffix,
                             readFirstLine, maxBytes, cut);
}

TextServices& TheTextServices() { return ServiceSlot<TextServices>::Get(); }

void InstallTextServices(std::unique_ptr<TextServices> services) {
  ServiceSlot<TextServices>::Install(std::move(services));
}
