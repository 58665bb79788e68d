#pragma once
// The four numberings of the three databases. They differ, and mixing them
// up names the wrong database, so each is a type of its own.
#include <cstdint>

// How a database names itself in messages, and which rules it follows.
enum class DbKind : int32_t { User = 0, Variable = 1, System = 2 };

// The index of the name maps, and the database number in the flags word of
// the database commands.
enum class DbMapIndex : int32_t { Variable = 0, System = 1, User = 2 };

// The order of a database's links to the three databases.
enum class DbLink : int32_t { System = 0, User = 1, Variable = 2 };

// The first variable address of each database's cells; a cell adds
// type x 1,000,000 + data x 100 + item.
enum class DbAddressBase : int32_t { User = 1'000'000'000, Variable = 1'100'000'000, System = 1'300'000'000 };

inline constexpr DbMapIndex MapIndexOf(DbKind kind) {
  switch (kind) {
    case DbKind::User: return DbMapIndex::User;
    case DbKind::System: return DbMapIndex::System;
    case DbKind::Variable: break;
  }
  return DbMapIndex::Variable;
}

inline constexpr DbKind KindOf(DbMapIndex index) {
  switch (index) {
    case DbMapIndex::User: return DbKind::User;
    case DbMapIndex::System: return DbKind::System;
    case DbMapIndex::Variable: break;
  }
  return DbKind::Variable;
}
