#pragma once
// The numeric system values that are fields of a system state: where each
// is held, how wide it is and whether a plain write stores it.
#include <cstdint>

class Vizu_System;

enum class SystemValueWidth : uint8_t { Int32, Int16, SignedByte, UnsignedByte };

struct StoredSystemValue {
  int32_t number;
  SystemValueWidth width;
  // The field in a system state; null when that state does not hold it.
  void* (*field)(Vizu_System& system);
  // Always the live g_system's field, whichever store asks.
  bool live;
  // A write with no rule of its own stores the value; false: read-only.
  bool writable;
};

// The entry of value `n`, or null for a value that is no stored field.
const StoredSystemValue* FindStoredSystemValue(int32_t n);
// The field's value, sign- or zero-extended as its width says.
int32_t ReadStoredValue(const StoredSystemValue& entry, Vizu_System& system);
// Stores the low bits the field holds.
void WriteStoredValue(const StoredSystemValue& entry, Vizu_System& system, int32_t value);
