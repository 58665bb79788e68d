/*
 * Appends the download and system commands, passing flags and texts through unchanged.
 */
#include "event_script_system.h"

#include "data/event_command_codes.h"

EventScript& Download(EventScript& script, const std::string& url, const std::string& destination, int32_t flags,
                      int32_t result, int32_t options, const std::string& body) {
  std::vector<int32_t> arguments = {flags, result};
  // Only -1 drops the third operand; options of 0 are still written. The three strings are passed
  // in either case.
  if (options != DOWNLOAD_NO_OPTIONS) arguments.push_back(options);
  return script.Command(CMD_DOWNLOAD, std::move(arguments), {url, destination, body});
}

EventScript& SystemOperation(EventScript& script, int32_t operation, const std::string& text) {
  return script.Command(CMD_SYSTEM, {operation}, {text});
}
