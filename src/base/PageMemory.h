// Chunks that the splitter fills from start to end. From 2 MiB on they are
// mapped 2 MiB aligned and marked for transparent huge pages, so that first
// touching them costs one fault per 2 MiB instead of one per 4 KiB (which
// dominates a large split otherwise), and freeing gives them back to the
// system at once. Smaller ones are plain heap blocks. Where huge pages are
// off, mapped chunks behave as plain memory. Under AddressSanitizer the same
// paths run; a mapped chunk is then followed by one poisoned page, so that a
// write past its rounded size is caught (heap blocks have the sanitizer's
// own red zones).
#pragma once

#include <cstddef>

namespace pagememory {

inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// At least `size` bytes; from kHugePageSize on rounded up to whole huge pages
// (*rounded receives the size). Throws std::bad_alloc.
void* Allocate(std::size_t size, std::size_t* rounded);
// `size` is the rounded size Allocate gave.
void Free(void* memory, std::size_t size);
// Marks the whole huge pages inside a block allocated elsewhere (a large
// vector about to be filled) for transparent huge pages. Only a hint.
void AdviseHugePages(const void* memory, std::size_t size);

}  // namespace pagememory
