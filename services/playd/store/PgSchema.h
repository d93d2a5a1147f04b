#pragma once

#include <pqxx/connection>

namespace selvo::playd {

// The schema this build writes, numbered as the SQLite store's. A later build that
// changes a table adds a step from the previous version instead of editing one.
constexpr int kPgSchemaVersion = 2;

// Creates the tables of an empty database or upgrades older ones, and records the
// version, in one transaction under an advisory lock so nodes starting together do it
// once. False when the database holds a newer schema; pqxx's exceptions pass through.
bool preparePgSchema(pqxx::connection& connection);

}  // namespace selvo::playd
