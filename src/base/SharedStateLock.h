// One lock for the process-wide state that more than one thread may touch:
// the settings store and the application log (an import runs beside the
// window's thread). One lock for both, because each calls the other (the log
// reads its folder from the settings, the settings log their problems).
// Recursive: public calls nest.
#pragma once

#include <mutex>

std::recursive_mutex& SharedStateMutex();

using SharedStateLock = std::lock_guard<std::recursive_mutex>;
