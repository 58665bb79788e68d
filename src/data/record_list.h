#pragma once
// Reading a list of records whose count the file gives: the list is sized
// to the count and each element read in turn.
#include <algorithm>
#include <cstddef>
#include <vector>

// `blank` is an element without storage of its own (its default lists
// emptied), so sizing the list costs no allocation per element; each read
// gives its element the storage it needs. Elements a failed read never
// reached are default elements, as if the list had been sized with those.
// `read` returns false on damaged data, which ends the list.
template <typename Record, typename Read>
bool ReadRecordList(std::vector<Record>& list, size_t count, const Record& blank, Read&& read) {
  list.assign(count, blank);
  for (auto record = list.begin(); record != list.end(); ++record) {
    if (!read(*record)) {
      std::fill(record + 1, list.end(), Record{});
      return false;
    }
  }
  return true;
}
