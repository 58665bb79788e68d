#pragma once
// Layouts of the string command (122) and the database commands (250, 251,
// 252) for the event-script builder: free functions that append them to an
// EventScript.
#include <cstdint>
#include <optional>
#include <string>

#include "event_script.h"

// The flags word of 122: source kind (0 literal, 1 variable, 2 variable or
// its address, 3 typed), operation (0x100 append ... 0xE00 Base64, 0x40000
// strip tokens, 0x40100 last character) and further bits (0x10 target
// indirect, 0x1000 cancellable input, 0x2000 input starts with the target).
int32_t StringFlags(int32_t sourceKind, int32_t operation, int32_t bits = 0);

// target <- operation(source): `literal` is the source of kind 0,
// `sourceVariable` operand 3 (the source variable, or the input's maximum
// length), `replacement` the replace text; `encoding` operand 4 when given.
EventScript& SetString(EventScript& script, int32_t target, int32_t flags, const std::string& literal = {},
                       int32_t sourceVariable = 0, const std::string& replacement = {},
                       std::optional<int32_t> encoding = std::nullopt);

// The flags word of the database commands: database (0 variable, 1 system,
// 2 user), operation, mode and assignment kind of 250, names by bits 16..18.
struct DatabaseFlags {
  int32_t database = 0;
  int32_t operation = 0;
  int32_t mode = 0;
  int32_t assign = 0;
  bool typeByName = false, dataByName = false, itemByName = false;
  int32_t Word() const;
};

// Names used instead of numbers (with the name bits of the flags).
struct DatabaseNames {
  std::string type, data, item;
};

// 250: the cell (type, data, item) and the operand or target address; `text`
// is mode 2's text.
EventScript& DatabaseCell(EventScript& script, int32_t type, int32_t data, int32_t item, const DatabaseFlags& flags,
                          int32_t operand, const std::string& text = {}, const DatabaseNames& names = {});
// 251: `count` entries from `data` of `type` to or from file `path`.
EventScript& DatabaseCsv(EventScript& script, int32_t type, int32_t data, const DatabaseFlags& flags, int32_t count,
                         const std::string& path, const DatabaseNames& names = {});
// 252: insert or remove `count` entries at `data`, or copy entry `count`
// there (operation 0, 1, 2).
EventScript& DatabaseEntries(EventScript& script, int32_t type, int32_t data, const DatabaseFlags& flags,
                             int32_t count, const DatabaseNames& names = {});
