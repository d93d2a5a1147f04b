#include "services/playd/store/SqliteSchema.h"

#include "services/playd/store/SqliteStatement.h"

namespace selvo::playd {

namespace {

constexpr const char* kVersionOne[] = {
    "CREATE TABLE accounts ("
    " id TEXT PRIMARY KEY, name TEXT NOT NULL, salt BLOB NOT NULL, hash BLOB NOT NULL,"
    " iterations INTEGER NOT NULL, created_ms INTEGER NOT NULL)",
    "CREATE TABLE board_scores ("
    " board INTEGER NOT NULL, account TEXT NOT NULL REFERENCES accounts(id),"
    " value INTEGER NOT NULL, time_ms INTEGER NOT NULL, PRIMARY KEY (board, account))",
    "CREATE INDEX board_order ON board_scores (board, value DESC, time_ms, account)",
    "CREATE TABLE achievements ("
    " account TEXT NOT NULL REFERENCES accounts(id), achievement TEXT NOT NULL,"
    " steps INTEGER NOT NULL, unlocked INTEGER NOT NULL, PRIMARY KEY (account, achievement))",
    "CREATE TABLE saves ("
    " account TEXT PRIMARY KEY REFERENCES accounts(id), version INTEGER NOT NULL,"
    " value TEXT NOT NULL)",
};

bool run(sqlite3* db, const char* sql) { return SqliteStatement(db, sql).run(); }

}  // namespace

bool prepareSchema(sqlite3* db) {
  if (!run(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))
    return false;
  std::int64_t stored = 0;
  {
    SqliteStatement read(db, "SELECT MAX(version) FROM schema_version");
    if (read.step() != SQLITE_ROW) return false;
    stored = read.intColumn(0);
  }
  if (stored == kSchemaVersion) return true;
  if (stored > kSchemaVersion) return false;
  if (!run(db, "BEGIN IMMEDIATE")) return false;
  bool ok = true;
  for (const char* sql : kVersionOne) ok = ok && run(db, sql);
  ok = ok && SqliteStatement(db, "INSERT INTO schema_version (version) VALUES (?1)")
                 .bind(1, std::int64_t{kSchemaVersion})
                 .run();
  if (ok && run(db, "COMMIT")) return true;
  run(db, "ROLLBACK");
  return false;
}

}  // namespace selvo::playd
