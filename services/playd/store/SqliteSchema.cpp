/*
 * Brings a SQLite database to the current schema version. prepareSchema() creates the version
 * table, returns early when nothing is to be done, and otherwise runs upgrade() inside a write
 * transaction. upgrade() applies the statement lists from step() one version at a time and records
 * the result, so a failure at any point rolls back to the old schema.
 */
#include "services/playd/store/SqliteSchema.h"

#include <cstdint>
#include <vector>

#include "services/playd/store/SqliteStatement.h"

namespace selvo::playd {

namespace {

// The statements that take a schema of version `from` to the next one.
std::vector<const char*> step(std::int64_t from) {
  // Each case leads from its own number to the next, so an empty database goes through all of them
  // in order.
  switch (from) {
    case 0:
      return {
          "CREATE TABLE accounts ("
          " id TEXT PRIMARY KEY, name TEXT NOT NULL, salt BLOB NOT NULL, hash BLOB NOT NULL,"
          " iterations INTEGER NOT NULL, created_ms INTEGER NOT NULL)",
          "CREATE TABLE board_scores ("
          " board INTEGER NOT NULL, account TEXT NOT NULL REFERENCES accounts(id),"
          " value INTEGER NOT NULL, time_ms INTEGER NOT NULL, PRIMARY KEY (board, account))",
          "CREATE INDEX board_order ON board_scores (board, value DESC, time_ms, account)",
          "CREATE TABLE achievements ("
          " account TEXT NOT NULL REFERENCES accounts(id), achievement TEXT NOT NULL,"
          " steps INTEGER NOT NULL, unlocked INTEGER NOT NULL,"
          " PRIMARY KEY (account, achievement))",
          "CREATE TABLE saves ("
          " account TEXT PRIMARY KEY REFERENCES accounts(id), version INTEGER NOT NULL,"
          " value TEXT NOT NULL)",
      };
    case 1:
      return {
          "CREATE TABLE sessions ("
          " token_hash BLOB PRIMARY KEY, account TEXT NOT NULL REFERENCES accounts(id),"
          " node TEXT NOT NULL, expires_ms INTEGER NOT NULL)",
          "CREATE INDEX session_expiry ON sessions (expires_ms)",
      };
    // An empty list makes upgrade() fail, so raising the version constant without adding a case is
    // not recorded as a finished upgrade.
    default: return {};
  }
}

bool run(sqlite3* db, const char* sql) { return SqliteStatement(db, sql).run(); }

// On an empty table MAX returns one row holding NULL, which reads as 0, the version of a new
// database. -1 stands for a read error.
std::int64_t storedVersion(sqlite3* db) {
  SqliteStatement read(db, "SELECT MAX(version) FROM schema_version");
  if (read.step() != SQLITE_ROW) return -1;
  return read.intColumn(0);
}

bool upgrade(sqlite3* db) {
  // Read again inside the write lock: another process may have upgraded meanwhile.
  const std::int64_t stored = storedVersion(db);
  if (stored < 0 || stored > kSqliteSchemaVersion) return false;
  if (stored == kSqliteSchemaVersion) return true;
  // From 0 this runs step(0) and step(1) and then records 2; from 1 it runs step(1) alone.
  for (std::int64_t from = stored; from < kSqliteSchemaVersion; ++from) {
    const std::vector<const char*> statements = step(from);
    if (statements.empty()) return false;
    for (const char* sql : statements)
      if (!run(db, sql)) return false;
  }
  // Adds a row instead of changing the old one; storedVersion() takes the highest.
  return SqliteStatement(db, "INSERT INTO schema_version (version) VALUES (?1)")
      .bind(1, std::int64_t{kSqliteSchemaVersion})
      .run();
}

}  // namespace

bool prepareSchema(sqlite3* db) {
  if (!run(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))
    return false;
  // A first look without the write lock, so opening an up-to-date database does not queue behind
  // other writers.
  const std::int64_t stored = storedVersion(db);
  if (stored == kSqliteSchemaVersion) return true;
  if (stored < 0 || stored > kSqliteSchemaVersion) return false;
  // IMMEDIATE takes the write lock now and not at the first write, so the version read by
  // upgrade() cannot change before the commit.
  if (!run(db, "BEGIN IMMEDIATE")) return false;
  if (upgrade(db) && run(db, "COMMIT")) return true;
  // SQLite rolls back table creation as well. This also ends a transaction whose COMMIT failed.
  run(db, "ROLLBACK");
  return false;
}

}  // namespace selvo::playd
