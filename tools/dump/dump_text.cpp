/*
 * Turns values and parsed game structures into single-line pieces of text for the dump. The
 * command functions build on each other: a command list describes each command, a command
 * describes its route, and both pass their numbers to JoinNumbers and their texts to Quote.
 * Nothing is kept between calls.
 */
#include "dump/dump_text.h"

#include <array>
#include <charconv>

#include "data/event_command_codes.h"
#include "runtime/utf8_text.h"

// to_chars writes lower-case digits and no terminating zero, hence the loop up to `end`. 31
// becomes "1f" and then "0x1F"; there is no padding, so 5 gives "0x5". A 32-bit value needs at
// most 8 of the 16 places, so the conversion cannot run out of room.
std::string Hex(uint32_t value) {
  std::array<char, 16> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
  std::string text = "0x";
  for (const char* c = digits.data(); c != end; ++c) text += static_cast<char>(std::toupper(*c));
  return text;
}

std::string Quote(std::string_view text) {
  // Judged once for the whole text: a single invalid sequence makes every byte from 0x80 up appear
  // escaped, even those that would form valid characters.
  const bool validUtf8 = IsValidUtf8(text);
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !validUtf8)) {
      // substr(2) cuts the "0x" that Hex puts in front, so byte 0x1B becomes \x1B and a tab \x9.
      out += "\\x" + Hex(byte).substr(2);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JoinNumbers(std::span<const int32_t> numbers) {
  std::string out;
  for (size_t i = 0; i < numbers.size(); ++i) out += (i ? ", " : "") + std::to_string(numbers[i]);
  return out;
}

std::string JoinBytes(std::span<const uint8_t> bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    // to_string takes the byte as an integer, so 65 prints as "65" and not as the letter A.
    out += std::to_string(bytes[i]);
  }
  return out;
}

std::string DescribeHeader(std::span<const uint8_t> file, const DataFileHeader& header) {
  const bool plain = IsPlainFile(file, header);
  std::string text = plain ? "plain" : "scrambled";
  // A plain file's seed bytes only matter for its check byte.
  if (AnySeedSet(file, header) && (!plain || header.checkOffset >= 0)) {
    const auto seeds = SeedsOf(file, header);
    text += " (seeds " + JoinBytes(seeds) + ")";
  }
  return text + (MarksUtf8(file, header) ? ", UTF-8" : ", code page");
}

std::string DescribeRoute(const MoveRoute& route) {
  const auto& s = route.settings;
  std::string text = "type " + std::to_string(s[ROUTE_MOVE_TYPE]) + " anim " + std::to_string(s[ROUTE_ANIMATION_SPEED]) +
                     " speed " + std::to_string(s[ROUTE_MOVE_SPEED]) + " freq " +
                     std::to_string(s[ROUTE_MOVE_FREQUENCY]) + " options " +
                     std::to_string(s[ROUTE_CHARACTER_OPTIONS]) + " route-options " + std::to_string(s[ROUTE_OPTIONS]) +
                     " commands [";
  for (size_t i = 0; i < route.commands.size(); ++i) {
    const MoveRouteCommand& c = route.commands[i];
    if (i) text += ", ";
    text += std::to_string(c.code) + " (" + JoinNumbers(c.arguments) + ")";
    if (!c.text.empty()) {
      text += ' ';
      text += Quote(c.text);
    }
  }
  return text + "]";
}

std::string DescribeCommand(const EventCommand& command) {
  // A code without a name gives an empty view, and the command then shows its number alone.
  const std::string_view name = EventCommandName(command.code());
  std::string text = "code " + std::to_string(command.code()) + (name.empty() ? "" : " " + std::string(name)) +
                     " indent " + std::to_string(command.indent) +
                     " args [" + JoinNumbers(command.arguments) + "]";
  if (!command.strings.empty()) {
    text += " strings [";
    for (size_t i = 0; i < command.strings.size(); ++i) text += (i ? ", " : "") + Quote(command.strings[i]);
    text += "]";
  }
  // An empty `route` leaves this part out; otherwise its first element is described.
  if (!command.route.empty()) text += " route {" + DescribeRoute(command.route.front()) + "}";
  return text;
}

// `indent` precedes the heading, and each command gets two more spaces. An empty list still prints
// "commands (0):".
std::string DescribeCommands(const std::vector<EventCommand>& commands, const std::string& indent) {
  std::string text = indent + "commands (" + std::to_string(commands.size()) + "):\n";
  for (size_t i = 0; i < commands.size(); ++i)
    text += indent + "  " + std::to_string(i) + ": " + DescribeCommand(commands[i]) + "\n";
  return text;
}

std::string OperatorSymbol(int32_t op) {
  static constexpr std::array<const char*, 7> symbols = {">", ">=", "=", "<=", "<", "!=", "&"};
  // The range test guards the array index, so a negative operator also gives "never".
  return op >= 0 && op < 7 ? symbols[static_cast<size_t>(op)] : "never";
}
