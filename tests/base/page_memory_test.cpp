// Page memory: the sizes it rounds to, the alignment of mapped chunks, that
// every byte it reports is usable, and under AddressSanitizer that a write
// past a chunk is caught.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/PageMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define QV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_TEST_ASAN 1
#endif
#endif

#ifdef QV_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(PageMemory, RoundsLargeChunksToWhole2MiBPagesAndAlignsThem) {
  struct Case {
    std::size_t size;
    std::size_t rounded;
    std::size_t alignment;  // at least
  } cases[] = {
      {0, 0, 1},
      {1, 1, 1},
      {4096, 4096, 16},
      {2 * kMiB - 1, 2 * kMiB - 1, 16},
      {2 * kMiB, 2 * kMiB, 2 * kMiB},
      {2 * kMiB + 1, 4 * kMiB, 2 * kMiB},
      {6 * kMiB - 5, 6 * kMiB, 2 * kMiB},
  };
  for (const Case& c : cases) {
    std::size_t rounded = 12345;
    auto* memory = static_cast<unsigned char*>(pagememory::Allocate(c.size, &rounded));
    ASSERT_NE(memory, nullptr) << c.size;
    EXPECT_EQ(rounded, c.rounded) << c.size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % c.alignment, 0u) << c.size;
    // Every byte of the rounded size is the caller's.
    if (rounded > 0) {
      std::memset(memory, 0x3C, rounded);
      EXPECT_EQ(memory[rounded - 1], 0x3C);
    }
    pagememory::Free(memory, rounded);
  }
  pagememory::Free(nullptr, 0);
}

TEST(PageMemory, FreeingAChunkLeavesItsNeighboursAlone) {
  // Mapped chunks made one after the other often lie side by side: a free
  // that gave back more than its own chunk would take a neighbour with it.
  struct Chunk {
    unsigned char* data;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Chunk> live;
  auto make = [&live](unsigned char fill) {
    std::size_t rounded = 0;
    auto* data = static_cast<unsigned char*>(pagememory::Allocate(2 * kMiB + 100, &rounded));
    std::memset(data, fill, rounded);
    live.push_back({data, rounded, fill});
  };
  for (unsigned char fill = 1; fill <= 6; ++fill) make(fill);
  for (std::size_t i = 0; i < live.size(); ++i) {
    for (std::size_t j = i + 1; j < live.size(); ++j) {
      EXPECT_TRUE(live[i].data + live[i].size <= live[j].data || live[j].data + live[j].size <= live[i].data);
    }
  }
  for (std::size_t i = 0; i < 3; ++i) {
    pagememory::Free(live[i + 1].data, live[i + 1].size);
    live.erase(live.begin() + static_cast<std::ptrdiff_t>(i + 1));
  }
  for (unsigned char fill = 7; fill <= 9; ++fill) make(fill);
  for (const Chunk& c : live) {
    EXPECT_EQ(c.data[0], c.fill);
    EXPECT_EQ(c.data[c.size / 2], c.fill);
    EXPECT_EQ(c.data[c.size - 1], c.fill);
    pagememory::Free(c.data, c.size);
  }
}

TEST(PageMemory, AdvisingPartOfAHeapBlockLeavesItsBytes) {
  std::vector<char> block(5 * kMiB, 'q');
  pagememory::AdviseHugePages(block.data() + 3, block.size() - 7);
  pagememory::AdviseHugePages(block.data(), 100);  // no whole huge page inside
  EXPECT_EQ(block.front(), 'q');
  EXPECT_EQ(block[2 * kMiB], 'q');
  EXPECT_EQ(block.back(), 'q');
}

#ifdef QV_TEST_ASAN

TEST(PageMemory, TheBytesAfterAMappedChunkArePoisoned) {
  std::size_t rounded = 0;
  auto* memory = static_cast<char*>(pagememory::Allocate(2 * kMiB + 1, &rounded));
  EXPECT_FALSE(__asan_address_is_poisoned(memory + rounded - 1));
  EXPECT_TRUE(__asan_address_is_poisoned(memory + rounded));
  EXPECT_TRUE(__asan_address_is_poisoned(memory + rounded + 4095));
  pagememory::Free(memory, rounded);
}

TEST(PageMemoryDeathTest, AWritePastAMappedChunkIsCaught) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::size_t rounded = 0;
  auto* memory = static_cast<volatile char*>(pagememory::Allocate(2 * kMiB, &rounded));
  EXPECT_DEATH(memory[rounded] = 1, "use-after-poison");
  pagememory::Free(const_cast<char*>(memory), rounded);
}

#else

TEST(PageMemory, TheBytesAfterAMappedChunkArePoisoned) { GTEST_SKIP() << "built without AddressSanitizer"; }
TEST(PageMemoryDeathTest, AWritePastAMappedChunkIsCaught) {
  GTEST_SKIP() << "built without AddressSanitizer";
}

#endif

}  // namespace
