// The main window's switch of the rule source to a format database
// (Ctrl+Shift+D: the Swift database, Ctrl+Shift+S: the Secom database):
// writes APPLICATION/FormatDataBase, so that every parse from now on takes its
// rule sets from that database, reconnects the process-wide format database
// (DBFormat) and reloads what the caller keeps from it (the views' code
// tables). A failure (SException) is shown as a warning with its text.
#pragma once

#include <functional>
#include <string>

namespace rulesource {

inline constexpr int kRuleFiles = 0;
inline constexpr int kSwiftDatabase = 1;
inline constexpr int kSecomDatabase = 2;

// source is kSwiftDatabase or kSecomDatabase; reload runs after a successful
// reconnect. Returns the closing message: "Connected with ConnectionString: "
// and the connection string of the database (secrets masked; after a failure
// the parameter file's string for the source and release, empty when it has
// none).
std::string UseFormatDatabase(int source, const std::string& release, const std::function<void()>& reload);

}  // namespace rulesource
