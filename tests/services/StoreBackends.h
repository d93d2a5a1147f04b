#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "services/playd/store/Store.h"

namespace playd_test {

// One database of one kind for the shared store suite, removed with this object.
class StoreBackend {
 public:
  virtual ~StoreBackend() = default;
  // A store on the database; each call opens another, as a restarted service or a second
  // node would. Null when it cannot be opened.
  virtual std::unique_ptr<selvo::playd::Store> open() = 0;
  // SQL run straight on the database, outside any store: what another build might do.
  virtual bool execute(const std::string& sql) = 0;
  // Every byte the database holds for its tables, to search for secrets in.
  virtual std::string storedBytes() = 0;
};

struct StoreKind {
  const char* name;
  // Null when the database cannot be made (e.g. PostgreSQL did not start).
  std::function<std::unique_ptr<StoreBackend>()> make;
};

// Names the kind in test output (GoogleTest would print its bytes).
void PrintTo(const StoreKind& kind, std::ostream* out);

StoreKind sqliteKind();
// A fresh database in this program's shared PostgreSQL cluster.
StoreKind postgresKind();

}  // namespace playd_test
