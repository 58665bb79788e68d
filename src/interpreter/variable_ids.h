#pragma once
// The variable-call ID: one signed 32-bit number names any value an event
// reads or writes. Its ranges, bounds inclusive, and how each is decoded.
#include <cstdint>

enum VariableIdKind : int32_t {
  VAR_ID_LITERAL,          // below 1,000,000: the number itself
  VAR_ID_MAP_SELF,         // 1,000,000..1,099,999: event (ID mod 100,000) / 10, slot ID mod 10
  VAR_ID_THIS_EVENT_SELF,  // 1,100,000..1,199,999: slot of the running map event (rebased by the interpreter)
  VAR_ID_OLD_COMMON_SELF,  // 1,500,000..1,599,999: obsolete form, refused
  VAR_ID_THIS_COMMON_SELF, // 1,600,000..1,699,999: slot of the running common event (rebased by the interpreter)
  VAR_ID_NORMAL,           // 2,000,000..2,099,999: set 0, index ID mod 100,000
  VAR_ID_RESERVE,          // 2,100,000..2,999,999: set (ID - 2,000,000) / 100,000
  VAR_ID_STRING,           // 3,000,000..3,999,999: index ID mod 1,000,000
  VAR_ID_RANDOM,           // 8,000,000..8,999,999: a random 0..(ID - 8,000,000)
  VAR_ID_SYSTEM,           // 9,000,000..9,099,999: system value ID mod 1,000,000
  VAR_ID_EVENT_INFO,       // 9,100,000..9,179,999: event (ID - 9,100,000) / 10, field ID mod 10
  VAR_ID_PARTY_INFO,       // 9,180,000..9,189,999: member (ID - 9,180,000) / 10, field ID mod 10
  VAR_ID_THIS_EVENT_INFO,  // 9,190,000..9,199,999: field of the running map event (rebased by the interpreter)
  VAR_ID_SYSTEM_STRING,    // 9,900,000..9,999,999: system string ID mod 100,000
  VAR_ID_COMMON_SELF,      // 15,000,000..15,999,999: common event (ID - 15,000,000) / 100, slot ID mod 100
  VAR_ID_USER_DB,          // 1,000,000,000..1,099,999,999
  VAR_ID_VARIABLE_DB,      // 1,100,000,000..1,199,999,999
  VAR_ID_SYSTEM_DB,        // 1,300,000,000..1,399,999,999
  VAR_ID_NONE,             // every other range: names nothing
};

inline constexpr int32_t VAR_ID_MAP_SELF_BASE = 1000000;
inline constexpr int32_t VAR_ID_THIS_EVENT_SELF_BASE = 1100000;
inline constexpr int32_t VAR_ID_OLD_COMMON_SELF_BASE = 1500000;
inline constexpr int32_t VAR_ID_THIS_COMMON_SELF_BASE = 1600000;
inline constexpr int32_t VAR_ID_NORMAL_BASE = 2000000;
inline constexpr int32_t VAR_ID_STRING_BASE = 3000000;
inline constexpr int32_t VAR_ID_RANDOM_BASE = 8000000;
inline constexpr int32_t VAR_ID_SYSTEM_BASE = 9000000;
inline constexpr int32_t VAR_ID_EVENT_INFO_BASE = 9100000;
inline constexpr int32_t VAR_ID_PARTY_INFO_BASE = 9180000;
inline constexpr int32_t VAR_ID_THIS_EVENT_INFO_BASE = 9190000;
inline constexpr int32_t VAR_ID_SYSTEM_STRING_BASE = 9900000;
inline constexpr int32_t VAR_ID_COMMON_SELF_BASE = 15000000;
inline constexpr int32_t VAR_ID_USER_DB_BASE = 1000000000;
inline constexpr int32_t VAR_ID_VARIABLE_DB_BASE = 1100000000;
inline constexpr int32_t VAR_ID_SYSTEM_DB_BASE = 1300000000;
// The highest ID that names a variable: the last cell of the system database.
inline constexpr int32_t VAR_ID_LAST_CELL = 1399999999;

// Common-event self slots 5..9 hold strings, the other 95 numbers.
inline constexpr int32_t COMMON_SELF_SLOTS = 100;
inline constexpr int32_t COMMON_SELF_STRING_FIRST = 5;
inline constexpr int32_t COMMON_SELF_STRINGS = 5;
// Normal variables are set 0; sets 1..9 the reserve variables.
inline constexpr int32_t VARIABLE_SET_COUNT = 10;

// The range an ID falls in.
VariableIdKind KindOfVariableId(int32_t id);
// The first ID of the range after the one `id` falls in (2^31 after the last).
int64_t NextVariableIdRange(int32_t id);

inline bool IsCommonSelfStringSlot(int32_t slot) {
  return slot >= COMMON_SELF_STRING_FIRST && slot < COMMON_SELF_STRING_FIRST + COMMON_SELF_STRINGS;
}

// The set and the index in it of a normal or reserve variable's ID.
struct SetAndIndex {
  int32_t set;
  int32_t index;
};
inline SetAndIndex SetAndIndexOfId(int32_t id) { return {(id - VAR_ID_NORMAL_BASE) / 100000, id % 100000}; }
