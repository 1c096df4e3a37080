#include "sorted_set.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace fw {
namespace {

template <class T>
std::string joined(const SortedSet<T>& set) {
  std::string out;
  for (const T& v : set) out += (out.empty() ? "" : " ") + v;
  return out;
}

TEST(SortedSet, IteratesInOrderWhateverTheInsertionOrderAndRefusesRepeats) {
  SortedSet<std::string> set;
  const char* inserted[] = {"m", "b", "z", "a", "m", "y", "b", "c"};
  std::string accepted;
  for (const char* v : inserted) accepted += set.insert(v) ? "1" : "0";
  EXPECT_EQ(accepted, "11110101");
  EXPECT_EQ(joined(set), "a b c m y z");
  EXPECT_EQ(set.size(), 6u);
  EXPECT_TRUE(set.contains("y"));
  EXPECT_FALSE(set.contains("d"));
  EXPECT_FALSE(SortedSet<std::string>().contains(""));
}

TEST(SortedSet, PairsAreFoundByTheirKeyAlone) {
  // A key inserted with several values is found with its smallest value.
  SortedSet<std::pair<std::string, std::uint32_t>> set;
  set.insert({"b", 7});
  set.insert({"a", 1});
  set.insert({"b", 3});
  auto it = set.lower_bound({"b", 0});
  ASSERT_TRUE(it != set.end());
  EXPECT_EQ(it->first, "b");
  EXPECT_EQ(it->second, 3u);
  EXPECT_EQ(set.lower_bound({"c", 0}), set.end());
  EXPECT_EQ(set.lower_bound({"", 0})->first, "a");
}

TEST(SortedSet, TenThousandValuesInReverseOrder) {
  SortedSet<std::string> set;
  for (int i = 9999; i >= 0; --i) set.insert("f" + std::to_string(10000 + i));
  ASSERT_EQ(set.size(), 10000u);
  std::string previous;
  for (const std::string& v : set) {
    EXPECT_LT(previous, v);
    previous = v;
  }
  EXPECT_FALSE(set.insert("f10000"));
}

}  // namespace
}  // namespace fw
