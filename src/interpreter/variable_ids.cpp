#include "interpreter/variable_ids.h"

VariableIdKind KindOfVariableId(int32_t id) {
  if (id < VAR_ID_MAP_SELF_BASE) return VAR_ID_LITERAL;
  if (id < VAR_ID_THIS_EVENT_SELF_BASE) return VAR_ID_MAP_SELF;
  if (id < 1200000) return VAR_ID_THIS_EVENT_SELF;
  if (id < VAR_ID_OLD_COMMON_SELF_BASE) return VAR_ID_NONE;
  if (id < VAR_ID_THIS_COMMON_SELF_BASE) return VAR_ID_OLD_COMMON_SELF;
  if (id < 1700000) return VAR_ID_THIS_COMMON_SELF;
  if (id < VAR_ID_NORMAL_BASE) return VAR_ID_NONE;
  if (id < 2100000) return VAR_ID_NORMAL;
  if (id < VAR_ID_STRING_BASE) return VAR_ID_RESERVE;
  if (id < 4000000) return VAR_ID_STRING;
  if (id < VAR_ID_RANDOM_BASE) return VAR_ID_NONE;
  if (id < VAR_ID_SYSTEM_BASE) return VAR_ID_RANDOM;
  if (id < VAR_ID_EVENT_INFO_BASE) return VAR_ID_SYSTEM;
  if (id < VAR_ID_PARTY_INFO_BASE) return VAR_ID_EVENT_INFO;
  if (id < VAR_ID_THIS_EVENT_INFO_BASE) return VAR_ID_PARTY_INFO;
  if (id < 9200000) return VAR_ID_THIS_EVENT_INFO;
  if (id < VAR_ID_SYSTEM_STRING_BASE) return VAR_ID_NONE;
  if (id < 10000000) return VAR_ID_SYSTEM_STRING;
  if (id < VAR_ID_COMMON_SELF_BASE) return VAR_ID_NONE;
  if (id < 16000000) return VAR_ID_COMMON_SELF;
  if (id < VAR_ID_USER_DB_BASE) return VAR_ID_NONE;
  if (id < VAR_ID_VARIABLE_DB_BASE) return VAR_ID_USER_DB;
  if (id < 1200000000) return VAR_ID_VARIABLE_DB;
  if (id < VAR_ID_SYSTEM_DB_BASE) return VAR_ID_NONE;
  if (id < 1400000000) return VAR_ID_SYSTEM_DB;
  return VAR_ID_NONE;
}
