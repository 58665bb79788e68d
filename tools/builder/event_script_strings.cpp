/*
 * Appends the string command and the three database commands. Callers first build a flags word,
 * with StringFlags or DatabaseFlags::Word, and the functions then place it among operands and
 * strings whose positions stay fixed.
 */
#include "event_script_strings.h"

#include "data/event_command_codes.h"

// Only the source kind is masked; operation and bits must already sit in their final positions, as
// in 1 with 0x100 giving 0x101.
int32_t StringFlags(int32_t sourceKind, int32_t operation, int32_t bits) {
  return (sourceKind & 0xF) | operation | bits;
}

EventScript& SetString(EventScript& script, int32_t target, int32_t flags, const std::string& literal,
                       int32_t sourceVariable, const std::string& replacement, std::optional<int32_t> encoding) {
  std::vector<int32_t> arguments = {target, flags, sourceVariable};
  // An encoding of 0 is still written, because only its presence is tested.
  if (encoding) arguments.push_back(*encoding);
  // The literal is stored even when empty, so that a replacement is found at index 1.
  std::vector<std::string> strings = {literal};
  if (!replacement.empty()) strings.push_back(replacement);
  return script.Command(CMD_SET_STRING, std::move(arguments), std::move(strings));
}

// Database 2, operation 1 and a type by name give 0x200 | 0x1000 | 0x10000 = 0x11200.
int32_t DatabaseFlags::Word() const {
  return (mode & 0xF) | (assign & 0xF) << 4 | (database & 0xF) << 8 | (operation & 0xF) << 12 |
         (typeByName ? 1 << 16 : 0) | (dataByName ? 1 << 17 : 0) | (itemByName ? 1 << 18 : 0);
}

namespace {

// Unused names are stored too, which keeps type, data and item at indexes 1 to 3.
std::vector<std::string> Texts(const std::string& first, const DatabaseNames& names) {
  return {first, names.type, names.data, names.item};
}

}  // namespace

EventScript& DatabaseCell(EventScript& script, int32_t type, int32_t data, int32_t item, const DatabaseFlags& flags,
                          int32_t operand, const std::string& text, const DatabaseNames& names) {
  return script.Command(CMD_DATABASE, {type, data, item, flags.Word(), operand}, Texts(text, names));
}

EventScript& DatabaseCsv(EventScript& script, int32_t type, int32_t data, const DatabaseFlags& flags, int32_t count,
                         const std::string& path, const DatabaseNames& names) {
  // The 0 fills the item's place so that the flags stay the fourth operand, as in DatabaseCell.
  return script.Command(CMD_DATABASE_CSV, {type, data, 0, flags.Word(), count}, Texts(path, names));
}

EventScript& DatabaseEntries(EventScript& script, int32_t type, int32_t data, const DatabaseFlags& flags,
                             int32_t count, const DatabaseNames& names) {
  return script.Command(CMD_DATABASE_INSERT, {type, data, 0, flags.Word(), count}, Texts("", names));
}
