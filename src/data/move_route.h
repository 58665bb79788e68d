#pragma once
// A move route: six setting bytes and a list of route commands. Map pages
// carry one, and an event command may carry one. The same byte form is used
// in data files and in saves.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class RecordSink;
class RecordSource;

// Indexes of the route's setting bytes.
enum MoveRouteSetting : int32_t {
  ROUTE_MOVE_TYPE = 0,        // MoveType: 0 none, 1 custom route, 2 random, 3 toward the player
  ROUTE_ANIMATION_SPEED = 1,
  ROUTE_MOVE_SPEED = 2,
  ROUTE_MOVE_FREQUENCY = 3,
  ROUTE_CHARACTER_OPTIONS = 4,  // five option bits; bit 2 fixes the direction
  ROUTE_OPTIONS = 5,            // bit 0: the route starts again when it ends
};

// A route may hold at most this many commands.
inline constexpr int32_t MAX_ROUTE_COMMANDS = 65'536;
// The stored text length byte holds the length plus one, and the argument
// count is one byte: longer texts and lists are cut when written.
inline constexpr size_t MAX_ROUTE_TEXT_BYTES = 254;
inline constexpr size_t MAX_ROUTE_ARGUMENTS = 255;

struct MoveRouteCommand {
  uint8_t code = 0;
  std::vector<int32_t> arguments;
  std::string text;

  // Reads one command; false when the data ran out.
  bool Read(RecordSource& source);
  // Writes it, the arguments and text cut to what the form can hold (the
  // text on a character boundary of its stored encoding).
  void Write(RecordSink& sink) const;
};

struct MoveRoute {
  std::array<uint8_t, 6> settings = {0, 3, 3, 3, 3, 2};
  std::vector<MoveRouteCommand> commands;

  // Reads a route; false when the data ran out or the command count is
  // negative or above MAX_ROUTE_COMMANDS (the settings read so far stay).
  bool Read(RecordSource& source);
  // The route at the data-file cursor, or (fromSave) at the save cursor.
  bool Read(bool fromSave);
  void Write(RecordSink& sink) const;
  // Appends the route at the save cursor (in the measuring pass only the
  // position advances).
  void WriteSave() const;
};

// The order in which the settings are stored: the first stored byte is
// setting 1, the fourth setting 0.
inline constexpr std::array<int32_t, 6> ROUTE_SETTING_FILE_ORDER = {1, 2, 3, 0, 4, 5};
