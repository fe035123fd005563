// The arena behind frozen message records: alignment, chunk boundaries,
// requests larger than a chunk, the bytes it reserves and, under
// AddressSanitizer, that an overrun of one request is caught.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "model/ModelArena.h"

#ifdef QV_MODEL_ARENA_POISONED
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kChunk = 2 * kMiB;

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

bool Inside(const void* p, const void* base, std::size_t size) {
  return Address(p) >= Address(base) && Address(p) < Address(base) + size;
}

// Odd sizes and every alignment mixed in one arena: a request that ignored
// its alignment would start right after an odd-sized one. Every request is
// filled, and every fill must survive all later requests.
TEST(ModelArena, EveryRequestIsAlignedAndKeepsItsBytes) {
  ModelArena arena;
  struct Request {
    unsigned char* data;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Request> requests;
  const std::size_t sizes[] = {1, 3, 7, 13, 64, 100, 0, 5};
  for (int round = 0; round < 300; ++round) {
    for (std::size_t align = 1; align <= 64; align *= 2) {
      const std::size_t size = sizes[(round + align) % std::size(sizes)];
      auto* data = static_cast<unsigned char*>(arena.Allocate(size, align));
      ASSERT_NE(data, nullptr);
      ASSERT_EQ(Address(data) % align, 0u) << "align " << align << ", size " << size << ", round " << round;
      const auto fill = static_cast<unsigned char>(requests.size() * 37 + 1);
      std::memset(data, fill, size);
      requests.push_back({data, size, fill});
    }
  }
  for (const Request& r : requests) {
    for (std::size_t i = 0; i < r.size; ++i) ASSERT_EQ(r.data[i], r.fill) << "request overwritten";
  }
  EXPECT_EQ(arena.Reserved(), kChunk);  // 2,100 small requests: one chunk
}

TEST(ModelArena, ReservesWholeChunks) {
  ModelArena arena;
  EXPECT_EQ(arena.Reserved(), 0u);

  // A request of exactly a chunk takes a fresh chunk whole.
  auto* whole = static_cast<unsigned char*>(arena.Allocate(kChunk, 1));
  EXPECT_EQ(arena.Reserved(), kChunk);
  std::memset(whole, 0xA5, kChunk);
  const void* next = arena.Allocate(1, 1);
  EXPECT_EQ(arena.Reserved(), 2 * kChunk);
  EXPECT_FALSE(Inside(next, whole, kChunk));
}

TEST(ModelArena, ARequestThatEndsAtTheChunkEndFitsAndTheNextDoesNot) {
  ModelArena arena;
  // After the first request (and its guard under the sanitizer) exactly 64
  // bytes are left, 64-aligned.
  auto* first = static_cast<unsigned char*>(arena.Allocate(kChunk - 64 - ModelArena::kGuardBytes, 64));
  auto* last = static_cast<unsigned char*>(arena.Allocate(64, 64));
  EXPECT_EQ(arena.Reserved(), kChunk);
  EXPECT_EQ(Address(last), Address(first) + kChunk - 64);
  std::memset(last, 1, 64);
  const void* beyond = arena.Allocate(1, 1);
  EXPECT_EQ(arena.Reserved(), 2 * kChunk);
  EXPECT_FALSE(Inside(beyond, first, kChunk));

  // One byte too many for the room left starts a new chunk as well.
  ModelArena other;
  const void* start = other.Allocate(1000, 8);
  const void* fits = other.Allocate(kChunk - 2048, 8);
  EXPECT_TRUE(Inside(fits, start, kChunk));
  EXPECT_EQ(other.Reserved(), kChunk);
  const void* over = other.Allocate(2048, 8);
  EXPECT_FALSE(Inside(over, start, kChunk));
  EXPECT_EQ(other.Reserved(), 2 * kChunk);
}

TEST(ModelArena, ARequestLargerThanAChunkGetsItsOwnAndTheCurrentChunkStays) {
  ModelArena arena;
  auto* small = static_cast<unsigned char*>(arena.Allocate(16, 16));
  auto* big = static_cast<unsigned char*>(arena.Allocate(kChunk + 1, 64));
  EXPECT_EQ(Address(big) % 64, 0u);
  // Its own chunk, rounded up to whole 2 MiB pages.
  EXPECT_EQ(arena.Reserved(), kChunk + 2 * kChunk);
  std::memset(big, 0x5A, kChunk + 1);
  EXPECT_FALSE(Inside(small, big, kChunk + 1));

  const void* after = arena.Allocate(16, 16);
  EXPECT_TRUE(Inside(after, small, kChunk)) << "the first chunk still had room";
  EXPECT_EQ(arena.Reserved(), 3 * kChunk);
}

#ifdef QV_MODEL_ARENA_POISONED

TEST(ModelArena, UnusedBytesArePoisoned) {
  ModelArena arena;
  auto* a = static_cast<char*>(arena.Allocate(24, 8));
  auto* b = static_cast<char*>(arena.Allocate(13, 8));
  EXPECT_FALSE(__asan_address_is_poisoned(a));
  EXPECT_FALSE(__asan_address_is_poisoned(a + 23));
  for (char* p = a + 24; p < b; ++p) EXPECT_TRUE(__asan_address_is_poisoned(p)) << p - a;
  EXPECT_FALSE(__asan_address_is_poisoned(b + 12));
  EXPECT_TRUE(__asan_address_is_poisoned(b + 13));
  EXPECT_TRUE(__asan_address_is_poisoned(b + 4096));  // the unused rest of the chunk
}

TEST(ModelArenaDeathTest, AnOverrunIntoTheNextRequestIsCaught) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ModelArena arena;
  auto* a = static_cast<volatile char*>(arena.Allocate(24, 8));
  arena.Allocate(24, 8);
  EXPECT_DEATH(a[24] = 1, "use-after-poison");
}

#else

TEST(ModelArena, UnusedBytesArePoisoned) { GTEST_SKIP() << "built without AddressSanitizer"; }
TEST(ModelArenaDeathTest, AnOverrunIntoTheNextRequestIsCaught) {
  GTEST_SKIP() << "built without AddressSanitizer";
}

#endif

}  // namespace
