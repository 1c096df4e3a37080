/*
 * Checks that a SortedSet stays in order and refuses repeats however its values arrive, and that
 * pairs can be looked up by their first member through a lower bound.
 */
#include "base/sorted_set.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/text.hpp"
#include "support.hpp"

namespace fw {
namespace {

std::string joined(const SortedSet<Text>& set) {
  std::string out;
  for (const Text& v : set) out += (out.empty() ? "" : " ") + str(v);
  return out;
}

TEST(SortedSet, IteratesInOrderWhateverTheInsertionOrderAndRefusesRepeats) {
  SortedSet<Text> set;
  const char* inserted[] = {"m", "b", "z", "a", "m", "y", "b", "c"};
  std::string accepted;
  // One digit per insert: the second m and the second b, fifth and seventh in the list, give the
  // two zeros.
  for (const char* v : inserted) accepted += set.insert(Text(Str::of_c_string(v))) ? "1" : "0";
  EXPECT_EQ(accepted, "11110101");
  EXPECT_EQ(joined(set), "a b c m y z");
  EXPECT_EQ(set.size(), 6u);
  EXPECT_TRUE(set.contains(Text("y")));
  EXPECT_FALSE(set.contains(Text("d")));
  EXPECT_FALSE(SortedSet<Text>().contains(Text()));
}

TEST(SortedSet, PairsAreFoundByTheirKeyAlone) {
  // A key inserted with several values is found with its smallest value.
  SortedSet<Pair<Text, std::uint32_t>> set;
  set.insert({Text("b"), 7});
  set.insert({Text("a"), 1});
  set.insert({Text("b"), 3});
  // Zero is the least second value, so the bound lands on the first b whatever it holds: 3, not 7.
  auto it = set.lower_bound({Text("b"), 0});
  ASSERT_TRUE(it != set.end());
  EXPECT_EQ(it->first, "b");
  EXPECT_EQ(it->second, 3u);
  EXPECT_EQ(set.lower_bound({Text("c"), 0}), set.end());
  EXPECT_EQ(set.lower_bound({Text(), 0})->first, "a");
}

TEST(SortedSet, TenThousandValuesInReverseOrder) {
  SortedSet<Text> set;
  for (int i = 9999; i >= 0; --i) {
    Text value("f");
    // Adding 10000 keeps five digits throughout, f19999 down to f10000, so text order equals
    // numeric order and each insert goes in front of all the others.
    value.append_decimal(static_cast<std::uint64_t>(10000 + i));
    set.insert(value);
  }
  ASSERT_EQ(set.size(), 10000u);
  Text previous;
  for (const Text& v : set) {
    EXPECT_TRUE(previous < v);
    previous = v;
  }
  EXPECT_FALSE(set.insert(Text("f10000")));
}

}  // namespace
}  // namespace fw
