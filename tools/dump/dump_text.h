#pragma once
// Pieces of the readable text that vizu-dump prints: quoted texts, number
// lists, commands and routes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/data_file_header.h"
#include "data/event_command.h"
#include "data/move_route.h"

// "text" with \, ", control characters and bytes that are not UTF-8 escaped.
std::string Quote(std::string_view text);
std::string Hex(uint32_t value);  // "0x1F"
std::string JoinNumbers(std::span<const int32_t> numbers);
std::string JoinBytes(std::span<const uint8_t> bytes);

// "plain, UTF-8" or "scrambled (seeds 1 2 3), code page": how the header
// of `file` says the file is stored.
std::string DescribeHeader(std::span<const uint8_t> file, const DataFileHeader& header);

// "type 1 anim 3 speed 3 freq 3 options 0 route-options 2 commands [14 (2) "x"]"
std::string DescribeRoute(const MoveRoute& route);
// "code 101 indent 0 args [101, 0] strings ["a"]" and the route if any.
std::string DescribeCommand(const EventCommand& command);
// The command list, one numbered line each, indented by `indent`.
std::string DescribeCommands(const std::vector<EventCommand>& commands, const std::string& indent);

// A comparison operator as a symbol: > >= = <= < != & (7 and above "never").
std::string OperatorSymbol(int32_t op);
