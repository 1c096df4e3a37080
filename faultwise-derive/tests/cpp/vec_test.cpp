// The core's own containers: elements survive growth and aliasing, every constructed element is
// destroyed once, and a copy that fails halfway leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/opt.hpp"
#include "base/vec.hpp"

namespace fw {
namespace {

// Counts live instances; its copies throw once `copies_left` runs out.
struct Counted {
  static int live;
  static int copies_left;
  std::string text;

  explicit Counted(std::string t) : text(std::move(t)) { ++live; }
  Counted(const Counted& other) : text(other.text) {
    if (copies_left-- == 0) throw 1;
    ++live;
  }
  Counted(Counted&& other) noexcept : text(std::move(other.text)) { ++live; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
};
int Counted::live = 0;
int Counted::copies_left = 1 << 30;

// Long enough to live on the heap, so a byte-wise move of a string would show.
std::string long_text(int i) {
  return "element number " + std::to_string(i) + " of the vector";
}

TEST(Vec, StringsSurviveGrowthCopiesAndMoves) {
  Vec<std::string> v;
  for (int i = 0; i < 1000; ++i) v.push_back(i % 2 ? long_text(i) : std::to_string(i));
  ASSERT_EQ(v.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(v[i], i % 2 ? long_text(i) : std::to_string(i));
  Vec<std::string> copy = v;
  Vec<std::string> moved = std::move(v);
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(copy.back(), long_text(999));
  EXPECT_EQ(moved.front(), "0");
  moved.pop_back();
  EXPECT_EQ(moved.back(), "998");
  copy = moved;
  EXPECT_EQ(copy.size(), 999u);
  copy.clear();
  EXPECT_TRUE(copy.empty());
}

TEST(Vec, ElementsOfTheVectorItselfCanBeAppendedWhileItGrows) {
  Vec<std::string> v;
  v.push_back(long_text(0));
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(v.size(), v.capacity());  // full: every append below must grow
    v.push_back(v.back());
    v.push_back(std::move(v.front()));
    v.front() = long_text(0);
    v.append(v.begin(), v.end());
  }
  for (const std::string& s : v) EXPECT_EQ(s, long_text(0));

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

TEST(Vec, EveryElementIsDestroyedOnceEvenWhenACopyThrows) {
  {
    Vec<Counted> v;
    for (int i = 0; i < 100; ++i) v.push_back(Counted(long_text(i)));
    v.pop_back();
    Vec<Counted> copy = v;
    EXPECT_EQ(Counted::live, 198);
    Counted::copies_left = 50;
    EXPECT_THROW(Vec<Counted>{v}, int);  // the 50 copies made are destroyed
    Counted::copies_left = 10;
    EXPECT_THROW(copy.append(v.begin(), v.end()), int);  // the 10 appended stay
    Counted::copies_left = 1 << 30;
    EXPECT_EQ(copy.size(), 109u);
    EXPECT_EQ(copy.back().text, long_text(9));
    EXPECT_EQ(Counted::live, 208);
  }
  EXPECT_EQ(Counted::live, 0);
}

TEST(Opt, HoldsAndReleasesItsValue) {
  {
    Opt<Counted> none;
    EXPECT_FALSE(none);
    Opt<Counted> one(Counted(long_text(1)));
    Opt<Counted> copy = one;
    none = std::move(copy);
    EXPECT_EQ(none->text, long_text(1));
    one.reset();
    EXPECT_FALSE(one.has_value());
    EXPECT_EQ(copy.emplace(long_text(2)).text, long_text(2));
    EXPECT_EQ(Counted::live, 2);
  }
  EXPECT_EQ(Counted::live, 0);
  Opt<std::uint32_t> n;
  EXPECT_EQ(n.value_or(7), 7u);
  n = 3u;
  EXPECT_EQ(*n, 3u);
}

}  // namespace
}  // namespace fw
