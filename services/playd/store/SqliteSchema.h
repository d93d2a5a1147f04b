#pragma once

#include <sqlite3.h>

namespace selvo::playd {

// The schema this build writes; the PostgreSQL store keeps the same numbering. A later
// build that changes a table adds a step from the previous version instead of editing one.
constexpr int kSqliteSchemaVersion = 2;

// Creates the tables of a new file or upgrades an older one, and records the schema
// version; false when the file holds a schema newer than this build knows, or on any
// SQLite error.
bool prepareSchema(sqlite3* db);

}  // namespace selvo::playd
