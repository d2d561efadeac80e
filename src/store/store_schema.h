// The creation script of a settings database file and the names of its tables.
#pragma once

#include <array>

namespace kx {

inline constexpr int kSchemaStatementCount = 31;
inline constexpr int kSchemaTableCount = 17;

// Run in this order on a new file; every file has the same tables, used or not.
extern const std::array<const char*, kSchemaStatementCount> kSchemaStatements;
extern const std::array<const char*, kSchemaTableCount> kSchemaTables;

} // namespace kx
