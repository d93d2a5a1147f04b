/*
 * Makes the databases that the shared store suite runs on: a SQLite file in a temporary folder, or
 * a new database in a shared PostgreSQL cluster. A StoreKind carries just a name and a make
 * function, so nothing is created until make is called. The backend it returns opens stores on its
 * database, and it also runs SQL and dumps the stored bytes without going through a store.
 */
#include "tests/services/StoreBackends.h"

#include <sqlite3.h>

#include <cstdio>
#include <pqxx/connection>
#include <pqxx/nontransaction>
#include <pqxx/result>

#include "services/playd/store/PgStore.h"
#include "services/playd/store/SqliteStore.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/PostgresProcess.h"

namespace playd_test {

namespace {

std::string fileBytes(const std::string& path) {
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  // A missing file reads as empty, so a -wal file that SQLite has already removed adds nothing.
  if (file == nullptr) return bytes;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

class SqliteBackend final : public StoreBackend {
 public:
  std::unique_ptr<selvo::playd::Store> open() override {
    if (folder_.path().empty()) return nullptr;
    return selvo::playd::SqliteStore::open(path());
  }
  bool execute(const std::string& sql) override {
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(path().c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite may hand out a handle even when opening fails, so it is closed on both paths; closing
    // a null handle does nothing.
    sqlite3_close(db);
    return ok;
  }
  std::string storedBytes() override { return fileBytes(path()) + fileBytes(path() + "-wal"); }

 private:
  std::string path() const { return folder_.path() + "/playd.sqlite"; }
  TemporaryFolder folder_;
};

class PostgresBackend final : public StoreBackend {
 public:
  explicit PostgresBackend(std::string conninfo) : conninfo_(std::move(conninfo)) {}
  std::unique_ptr<selvo::playd::Store> open() override {
    return selvo::playd::PgStore::open(conninfo_);
  }
  bool execute(const std::string& sql) override {
    try {
      pqxx::connection connection(conninfo_);
      // No transaction block is opened, so the SQL takes effect without a commit call.
      pqxx::nontransaction(connection).exec(sql);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  std::string storedBytes() override {
    std::string bytes;
    try {
      pqxx::connection connection(conninfo_);
      pqxx::nontransaction tx(connection);
      const pqxx::result tables =
          tx.exec("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public'");
      for (const pqxx::row& table : tables) {
        // A table name cannot be passed as a query parameter, so it is quoted as an identifier
        // before it is joined into the SQL.
        const std::string name = connection.quote_name(table[0].as<std::string>());
        // Casting the whole row gives all its columns as text, whatever the table; PostgreSQL
        // shows bytea in hex by default.
        for (const pqxx::row& row : tx.exec("SELECT t::text FROM " + name + " t"))
          bytes += row[0].as<std::string>() + "\n";
      }
    } catch (const std::exception&) {
      return {};
    }
    return bytes;
  }

 private:
  std::string conninfo_;
};

}  // namespace

void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }

StoreKind sqliteKind() {
  return {"Sqlite", [] { return std::make_unique<SqliteBackend>(); }};
}

StoreKind postgresKind() {
  // The return type is spelled out because the branches return nullptr and a pointer to a derived
  // class, from which no single type can be deduced.
  return {"Postgres", []() -> std::unique_ptr<StoreBackend> {
            PostgresProcess* cluster = PostgresProcess::shared();
            if (cluster == nullptr) return nullptr;
            const std::string database = cluster->createDatabase();
            if (database.empty()) return nullptr;
            return std::make_unique<PostgresBackend>(cluster->connectionString(database));
          }};
}

}  // namespace playd_test
