// TempFiles: the application's list of temporary files (pasted messages,
// pre-processed input, validation runs), deleted when the process ends.
//
// MakeTempFile creates a new empty file with mkstemp in platform::TempFolder()
// ($TMPDIR, else /tmp) whose name starts with the given prefix, and returns its
// path ("" when no file could be made; errno tells why). Register adds a path
// to the list; the list is deleted at normal process exit (atexit) or by
// DeleteAll. Deleting a file that is already gone is not an error.
// Single-threaded use.
#pragma once

#include <string>
#include <vector>

namespace tempfiles {

std::string MakeTempFile(const std::string& prefix);
void Register(const std::string& path);
// Paths registered and not yet deleted.
std::vector<std::string> Registered();
// Deletes every registered file and empties the list.
void DeleteAll();

}  // namespace tempfiles
