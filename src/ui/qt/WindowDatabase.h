// The window's database: the program's one connection, made on first use
// from the settings (not at start-up, so that a window that never touches
// the database never connects). A new SQLite file gets its schema then.
#pragma once

namespace sql {
class DBInterface;
}

namespace windowdb {

// Connects on the first call; a failed connection has been shown and the
// object stays not connected (its users then show their own warning).
sql::DBInterface& Database();

}  // namespace windowdb
