#pragma once
// The prepared form of the database command (250) on a number item: jump
// slots [1, number-cell index, assignment kind, direction, cell known to
// exist] and cells [database, data number, variable, item default].
#include <cstdint>

inline constexpr int32_t FAST_DB_SLOTS = 5;
inline constexpr int32_t FAST_DB_CELL_INDEX = 1;
inline constexpr int32_t FAST_DB_ASSIGN = 2;
inline constexpr int32_t FAST_DB_DIRECTION = 3;
inline constexpr int32_t FAST_DB_IN_RANGE = 4;
inline constexpr int32_t FAST_DB_CELLS = 4;
inline constexpr int32_t FAST_DB_DATABASE = 0;
inline constexpr int32_t FAST_DB_DATA = 1;
inline constexpr int32_t FAST_DB_VARIABLE = 2;
inline constexpr int32_t FAST_DB_DEFAULT = 3;
