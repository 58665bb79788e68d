/*
 * Classifies a variable-call ID by searching one sorted table of range starts. Both public
 * functions go through RangeOf: one reads the kind of the range found, the other the start of its
 * successor, so a caller can step from range to range.
 */
#include "interpreter/variable_ids.h"

#include <algorithm>
#include <array>

namespace {

// No end is stored, so a gap between kinds needs its own VAR_ID_NONE entry; without it the kind
// before would run on.
struct KindRange {
  int32_t first;  // the range runs up to the next one's first
  VariableIdKind kind;
};

// Every range in ascending order; the first holds every ID below the second.
constexpr std::array<KindRange, 26> KIND_RANGES = {{
    {INT32_MIN, VAR_ID_LITERAL},
    {VAR_ID_MAP_SELF_BASE, VAR_ID_MAP_SELF},
    {VAR_ID_THIS_EVENT_SELF_BASE, VAR_ID_THIS_EVENT_SELF},
    {1200000, VAR_ID_NONE},
    {VAR_ID_OLD_COMMON_SELF_BASE, VAR_ID_OLD_COMMON_SELF},
    {VAR_ID_THIS_COMMON_SELF_BASE, VAR_ID_THIS_COMMON_SELF},
    {1700000, VAR_ID_NONE},
    {VAR_ID_NORMAL_BASE, VAR_ID_NORMAL},
    {2100000, VAR_ID_RESERVE},
    {VAR_ID_STRING_BASE, VAR_ID_STRING},
    {4000000, VAR_ID_NONE},
    {VAR_ID_RANDOM_BASE, VAR_ID_RANDOM},
    {VAR_ID_SYSTEM_BASE, VAR_ID_SYSTEM},
    {VAR_ID_EVENT_INFO_BASE, VAR_ID_EVENT_INFO},
    {VAR_ID_PARTY_INFO_BASE, VAR_ID_PARTY_INFO},
    {VAR_ID_THIS_EVENT_INFO_BASE, VAR_ID_THIS_EVENT_INFO},
    {9200000, VAR_ID_NONE},
    {VAR_ID_SYSTEM_STRING_BASE, VAR_ID_SYSTEM_STRING},
    {10000000, VAR_ID_NONE},
    {VAR_ID_COMMON_SELF_BASE, VAR_ID_COMMON_SELF},
    {16000000, VAR_ID_NONE},
    {VAR_ID_USER_DB_BASE, VAR_ID_USER_DB},
    {VAR_ID_VARIABLE_DB_BASE, VAR_ID_VARIABLE_DB},
    {1200000000, VAR_ID_NONE},
    {VAR_ID_SYSTEM_DB_BASE, VAR_ID_SYSTEM_DB},
    {VAR_ID_LAST_CELL + 1, VAR_ID_NONE},
}};

// The range that holds `id`.
const KindRange* RangeOf(int32_t id) {
  // Finds the first range starting above the ID and steps back one: 1,250,000 stops at 1,500,000
  // and lands on the gap at 1,200,000. The INT32_MIN entry ensures there is one to step back to.
  return std::upper_bound(KIND_RANGES.begin(), KIND_RANGES.end(), id,
                          [](int32_t sought, const KindRange& range) { return sought < range.first; }) -
         1;
}

}  // namespace

VariableIdKind KindOfVariableId(int32_t id) { return RangeOf(id)->kind; }

int64_t NextVariableIdRange(int32_t id) {
  const KindRange* next = RangeOf(id) + 1;
  return next == KIND_RANGES.end() ? int64_t{INT32_MAX} + 1 : next->first;
}
