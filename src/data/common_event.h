#pragma once
// One common event: a numbered command list that events call, or that
// starts by itself when its variable condition holds. Besides the fields the
// runtime uses, the record carries fields the editor keeps; they are read
// and kept so a record survives as it was.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/event_command.h"

// Start kinds (low four bits of the trigger byte).
enum CommonEventStartKind : int32_t {
  COMMON_START_CALLED = 0,
  COMMON_START_AUTO = 1,
  COMMON_START_PARALLEL_IF = 2,
  COMMON_START_PARALLEL = 3,
};

// The record's part markers: a record ends after part n with marker
// PART_END_MARKERS[n-1], or goes on to part n+1 with the next one.
inline constexpr std::array<uint8_t, 5> COMMON_PART_END_MARKERS = {0x8E, 0x8F, 0x90, 0x91, 0x92};

inline constexpr size_t COMMON_KEPT_TEXT_COUNT = 11;
inline constexpr size_t COMMON_KEPT_FLAG_COUNT = 10;
inline constexpr size_t COMMON_KEPT_LIST_COUNT = 10;
inline constexpr size_t COMMON_KEPT_NUMBER_COUNT = 5;
inline constexpr size_t COMMON_KEPT_LONG_TEXT_COUNT = 100;

struct CommonEvent {
  CommonEvent();

  int32_t number = 0;  // always its index in g_commonEvents
  std::string name;
  uint8_t trigger = 0x20;  // start kind | operator << 4
  int32_t conditionVariable = 2'000'000;
  int32_t compareValue = 0;
  std::vector<EventCommand> commands;
  int32_t returnSlot = -1;  // self-variable slot of the result; -1 none

  // Kept fields, in file order.
  std::array<uint8_t, 2> keptBytes = {0, 0};
  std::vector<uint8_t> keptByteList;
  std::string keptByteListText;
  std::vector<std::string> keptTexts;
  std::vector<uint8_t> keptFlags;
  std::vector<std::vector<std::string>> keptTextLists;
  std::vector<std::vector<int32_t>> keptNumberLists;
  std::vector<int32_t> keptNumbers;
  int32_t keptNumber = 0;
  std::vector<std::string> keptLongTexts;
  std::string keptNote;
  std::string keptLastText;

  int32_t startKind() const { return trigger & 0x0F; }
  int32_t conditionOperator() const { return trigger >> 4; }

  // Reads one record at the data-file cursor; false for a damaged record
  // (a marker 0, a command count of 0, a failing command, data run out).
  // An unknown marker shows the version message and ends the record there
  // (after part 1 the reader goes on with part 2).
  bool Read();

 private:
  bool ReadPartOne();
  bool ReadPartTwo();
  bool ReadLaterPart(size_t part);
  void ResetPartTwo();
};

// The least number of bytes a record takes; counts of records are held to
// what the data can hold.
inline constexpr int64_t MIN_COMMON_EVENT_BYTES = 30;
