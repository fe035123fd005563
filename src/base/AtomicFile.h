// Whole-file replacement that never leaves a half-written file behind.
//
// WriteFileAtomically writes the bytes to a temporary file created with
// mkstemp in the target's folder, flushes it to disk (fsync), optionally runs
// a last step, and renames it over the target; then it syncs the folder. On any
// failure the target is left as it was, the temporary file is removed, and the
// reason is returned in *error. The folder must exist. Not thread-safe (reads
// the process umask).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace atomicfile {

// Called after the temporary file is complete and before the rename; returning
// false cancels the write (the callee sets *error).
using BeforeRename = std::function<bool(std::string* error)>;

// mode: permission bits of the new file, reduced by the umask.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode, std::string* error,
                         const BeforeRename& before_rename = {});

}  // namespace atomicfile
