// The core's own containers: elements survive growth, aliasing and copies that fail halfway;
// storage comes from the thread's arena, where the newest vector grows in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

#include "base/arena.hpp"
#include "base/move.hpp"
#include "base/opt.hpp"
#include "base/text.hpp"
#include "base/vec.hpp"
#include "support.hpp"

namespace fw {
namespace {

// Long enough that a byte-wise move of a text sharing storage with its source would show.
Text long_text(int i) {
  Text t("element number ");
  t.append_decimal(static_cast<std::uint64_t>(i));
  t += " of the vector";
  return t;
}

TEST(Vec, TextsSurviveGrowthCopiesAndMoves) {
  Vec<Text> v;
  for (int i = 0; i < 1000; ++i) v.push_back(long_text(i));
  ASSERT_EQ(v.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(v[i], long_text(i));
  Vec<Text> copy = v;
  v.front() += " changed";  // a copy owns its elements' texts
  EXPECT_EQ(copy.front(), long_text(0));
  Vec<Text> moved = fw::move(v);
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(copy.back(), long_text(999));
  EXPECT_EQ(moved.front(), str(long_text(0)) + " changed");
  moved.pop_back();
  EXPECT_EQ(moved.back(), long_text(998));
  copy = moved;
  EXPECT_EQ(copy.size(), 999u);
  copy.clear();
  EXPECT_TRUE(copy.empty());
}

TEST(Vec, ElementsOfTheVectorItselfCanBeAppendedWhileItGrows) {
  Vec<Text> v;
  v.push_back(long_text(0));
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(v.size(), v.capacity());  // full: every append below must grow
    v.push_back(v.back());
    v.push_back(fw::move(v.front()));
    v.front() = long_text(0);
    v.append(v.begin(), v.end());
  }
  for (const Text& t : v) EXPECT_EQ(t, long_text(0));

  Vec<std::uint32_t> n;
  for (std::uint32_t i = 0; i < 5; ++i) n.push_back(i);
  n.append(n.begin() + 1, n.end());
  n.insert(n.begin(), n[4]);
  n.insert(n.begin() + 2, 9);
  n.insert(n.end(), 7);
  std::string text;
  for (std::uint32_t x : n) text += std::to_string(x);
  EXPECT_EQ(text, "409123412347");
}

// The newest block of the arena grows where it lies; a vector allocated before another moves.
TEST(Vec, TheArenasNewestVectorGrowsInPlace) {
  Arena arena;
  Vec<std::uint32_t> newest;
  newest.reserve(4);
  const std::uint32_t* first = newest.data();
  for (std::uint32_t i = 0; i < 1000; ++i) newest.push_back(i);
  EXPECT_EQ(newest.data(), first);
  Vec<std::uint32_t> older;
  older.push_back(1);
  Vec<std::uint32_t> later;
  later.push_back(2);
  const std::uint32_t* before = older.data();
  for (std::uint32_t i = 0; i < 100; ++i) older.push_back(i);
  EXPECT_NE(older.data(), before);
  EXPECT_EQ(older[0], 1u);
  EXPECT_EQ(older[100], 99u);
  EXPECT_EQ(later[0], 2u);
}

// Its copies throw once `copies_left` runs out.
struct Fragile {
  static int copies_left;
  Str text;

  explicit Fragile(Str t) : text(t) {}
  Fragile(const Fragile& other) : text(other.text) {
    if (copies_left-- == 0) throw 1;
  }
  Fragile(Fragile&& other) noexcept = default;
};
int Fragile::copies_left = 1 << 30;

TEST(Vec, ACopyThatThrowsHalfwayKeepsWhatWasAppended) {
  Vec<Fragile> v;
  for (int i = 0; i < 100; ++i) v.push_back(Fragile(keep(long_text(i))));
  Vec<Fragile> copy = v;
  Fragile::copies_left = 50;
  EXPECT_THROW(Vec<Fragile>{v}, int);
  Fragile::copies_left = 10;
  EXPECT_THROW(copy.append(v.begin(), v.end()), int);
  Fragile::copies_left = 1 << 30;
  EXPECT_EQ(copy.size(), 110u);
  EXPECT_EQ(copy.back().text, long_text(9).view());
  copy.push_back(copy.front());
  EXPECT_EQ(copy.back().text, long_text(0).view());
}

// Sizes that no address space holds fail as allocations do: past a Vec's 32-bit count on a
// 64-bit host, and on a 32-bit one in the arena, where the chunk's header must not wrap them
// around to a small block.
TEST(Vec, SizesPastTheAddressSpaceFailAsAllocations) {
  for (std::size_t n : {SIZE_MAX, SIZE_MAX - 4}) {
    Vec<char> v;
    EXPECT_THROW(v.reserve(n), std::bad_alloc) << n;
  }
}

TEST(Opt, HoldsAndDropsItsValue) {
  Opt<Text> none;
  EXPECT_FALSE(none);
  Opt<Text> one(long_text(1));
  Opt<Text> copy = one;
  none = fw::move(copy);
  EXPECT_EQ(*none, long_text(1));
  one.reset();
  EXPECT_FALSE(one.has_value());
  EXPECT_EQ(copy.emplace(long_text(2)), long_text(2));
  Opt<std::uint32_t> n;
  EXPECT_EQ(n.value_or(7), 7u);
  n = 3u;
  EXPECT_EQ(*n, 3u);
}

}  // namespace
}  // namespace fw
