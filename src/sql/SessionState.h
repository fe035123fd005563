// The client library's session behind a DBConnect, for the files of src/sql
// only (it brings in the SOCI and client library headers).
#pragma once

#include <soci/soci.h>

#include <string>

#include "sql/ConnectionString.h"

namespace sql {

struct SessionState {
  soci::session session;
  BackendTarget::Kind kind = BackendTarget::Kind::kSqlite;
  int transactionDepth = 0;  // 1 while a Transaction runs (joined ones do not count)
};

// The client library's message of a failure, without the bound values that
// soci_error::what() would append; secrets masked.
std::string DescribeError(const std::exception& e);

}  // namespace sql
