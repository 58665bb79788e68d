#pragma once
// The common events by name, for calls by name: rebuilt at every restart
// from g_commonEvents.
#include <cstdint>
#include <string>
#include <unordered_map>

extern std::unordered_map<std::string, int32_t> g_commonEventIdsByName;

// Maps every non-empty name of g_commonEvents to its index; of several
// events with one name the later wins.
void BuildCommonEventNameIndex();

// Before the common events are read again: the ".common" files read so far
// are forgotten, since their events go with the old list (a call must read
// the file anew), and so is every name.
void ForgetCommonEventLookups();
