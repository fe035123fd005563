// The non-throwing forms behind ParseConnectionString and MapToBackend, for
// DBConnect::Open, which reports the error in its own text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sql/ConnectionString.h"

namespace sql::detail {

std::optional<std::vector<ConnectionEntry>> Parse(const std::string& text, std::string& error);
std::optional<BackendTarget> Map(const std::string& connectionString, int timeoutSeconds, std::string& error);

}  // namespace sql::detail
