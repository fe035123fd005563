// The SQL dialect of a connection, by its code.
#pragma once

namespace sql { enum class Dialect { kJet = 0, kSqlite = 1, kSqlServer = 2, kOracle = 3, kMySql = 4, kOther = 5, kPostgres = 6 }; }
