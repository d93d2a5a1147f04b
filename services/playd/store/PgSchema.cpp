#include "services/playd/store/PgSchema.h"

#include <cstdint>
#include <pqxx/transaction>
#include <vector>

namespace selvo::playd {

namespace {

// Any fixed number will do, as long as nothing else in the database locks it.
constexpr std::int64_t kSchemaLock = 0x53656c766f;

// The statements that take a schema of version `from` to the next one. Ids and
// achievement names sort byte by byte, as in SQLite, whatever the database's locale.
std::vector<const char*> step(int from) {
  switch (from) {
    case 0:
      return {
          "CREATE TABLE accounts ("
          " id TEXT COLLATE \"C\" PRIMARY KEY, name TEXT NOT NULL, salt BYTEA NOT NULL,"
          " hash BYTEA NOT NULL, iterations INTEGER NOT NULL, created_ms BIGINT NOT NULL)",
          "CREATE TABLE board_scores ("
          " board INTEGER NOT NULL, account TEXT COLLATE \"C\" NOT NULL REFERENCES accounts(id),"
          " value BIGINT NOT NULL, time_ms BIGINT NOT NULL, PRIMARY KEY (board, account))",
          "CREATE INDEX board_order ON board_scores (board, value DESC, time_ms, account)",
          "CREATE TABLE achievements ("
          " account TEXT COLLATE \"C\" NOT NULL REFERENCES accounts(id),"
          " achievement TEXT COLLATE \"C\" NOT NULL, steps BIGINT NOT NULL,"
          " unlocked BOOLEAN NOT NULL, PRIMARY KEY (account, achievement))",
          // Saves are the client's bytes, kept exactly: NULs and all.
          "CREATE TABLE saves ("
          " account TEXT COLLATE \"C\" PRIMARY KEY REFERENCES accounts(id),"
          " version BIGINT NOT NULL, value BYTEA NOT NULL)",
      };
    case 1:
      return {
          "CREATE TABLE sessions ("
          " token_hash BYTEA PRIMARY KEY,"
          " account TEXT COLLATE \"C\" NOT NULL REFERENCES accounts(id),"
          " node TEXT NOT NULL, expires_ms BIGINT NOT NULL)",
          "CREATE INDEX session_expiry ON sessions (expires_ms)",
      };
    default: return {};
  }
}

}  // namespace

bool preparePgSchema(pqxx::connection& connection) {
  pqxx::work tx(connection);
  // CREATE TABLE IF NOT EXISTS would print a notice on every start.
  tx.exec0("SET LOCAL client_min_messages = warning");
  tx.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
  tx.exec0("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  const int stored = tx.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0].as<int>();
  if (stored > kPgSchemaVersion || stored < 0) return false;
  if (stored == kPgSchemaVersion) {
    tx.commit();
    return true;
  }
  for (int from = stored; from < kPgSchemaVersion; ++from) {
    const std::vector<const char*> statements = step(from);
    if (statements.empty()) return false;
    for (const char* sql : statements) tx.exec0(sql);
  }
  tx.exec_params0("INSERT INTO schema_version (version) VALUES ($1)", kPgSchemaVersion);
  tx.commit();
  return true;
}

}  // namespace selvo::playd
