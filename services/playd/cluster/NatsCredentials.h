#pragma once

#include <string>

#include "services/playd/cluster/NatsConnection.h"

namespace selvo::playd {

// Reads the cluster's secret from a file of "token=..." or "user=..." and "password=..."
// lines, so it never stands on a command line. A file that others than its owner may
// read is refused, as is one without a secret. False with the reason in error.
bool readNatsCredentials(const std::string& path, NatsSettings& settings, std::string& error);

}  // namespace selvo::playd
