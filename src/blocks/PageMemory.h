// Large allocations that the splitter fills from start to end: 2 MiB aligned
// and marked for transparent huge pages, so that first touching them costs
// one fault per 2 MiB instead of one per 4 KiB (which dominates a split
// otherwise). Where huge pages are off, they behave as plain memory. Under
// AddressSanitizer they are exact heap blocks, so overruns are caught.
#pragma once

#include <cstddef>

namespace pagememory {

inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// At least `size` bytes, rounded up to whole huge pages (*rounded receives the
// size). Throws std::bad_alloc.
void* Allocate(std::size_t size, std::size_t* rounded);
// `size` is the rounded size Allocate gave.
void Free(void* memory, std::size_t size);

}  // namespace pagememory
