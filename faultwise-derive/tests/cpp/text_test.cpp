// Texts without std::string: views that search and order as std::string_view does, a buffer that
// grows, and the per-thread arena whose kept texts stay put until it goes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/arena.hpp"
#include "base/internal_error.hpp"
#include "base/text.hpp"
#include "support.hpp"

namespace fw {
namespace {

TEST(Str, SearchesAndOrdersAsStringView) {
  const char* const words[] = {"", "a", "ab", "abc", "b", "ba", "\x80", "a\x80"};
  for (const char* x : words) {
    for (const char* y : words) {
      Str a = Str::of_c_string(x), b = Str::of_c_string(y);
      std::string_view sa(x), sb(y);
      EXPECT_EQ(a == b, sa == sb) << x << " " << y;
      EXPECT_EQ(a < b, sa < sb) << x << " " << y;
      EXPECT_EQ(a.starts_with(b), sa.substr(0, sb.size()) == sb) << x << " " << y;
      EXPECT_EQ(a.find(b, 1), sa.find(sb, 1) == std::string_view::npos ? Str::NPOS : sa.find(sb, 1))
          << x << " " << y;
    }
  }
  Str s = "a}b}";
  EXPECT_EQ(s.find('}'), 1u);
  EXPECT_EQ(s.find('}', 2), 3u);
  EXPECT_EQ(s.find('x'), Str::NPOS);
  EXPECT_EQ(s.substr(2), "b}");
  EXPECT_EQ(s.substr(1, 100), "}b}");
  EXPECT_EQ(s.substr(4), "");
}

TEST(Text, GrowsAndWritesDecimals) {
  Text t("x");
  for (int i = 0; i < 1000; ++i) t += 'y';
  t += "z";
  EXPECT_EQ(t.size(), 1002u);
  EXPECT_EQ(t[1001], 'z');
  const std::pair<std::uint64_t, const char*> cases[] = {{0, "0"},
                                                         {9, "9"},
                                                         {10, "10"},
                                                         {4294967296, "4294967296"},
                                                         {UINT64_MAX, "18446744073709551615"}};
  for (const auto& [value, digits] : cases) EXPECT_EQ(Text().append_decimal(value), digits);
}

// Texts kept across many chunks, and one longer than a chunk, keep their bytes and places while
// the arena lives; an inner arena serves its thread until it goes, then the outer one again.
TEST(Arena, KeptTextsStayPutAndNestingRestoresTheOuterArena) {
  Arena outer;
  std::vector<std::pair<Str, std::string>> kept;
  for (int i = 0; i < 3000; ++i) {
    std::string text = "name_" + std::to_string(i);
    kept.emplace_back(keep(Str(text.data(), text.size())), text);
  }
  std::string large(10000, 'q');
  kept.emplace_back(keep(Str(large.data(), large.size())), large);
  {
    Arena inner;
    Str in_inner = keep("inner");
    EXPECT_EQ(in_inner, "inner");
  }
  Str after = keep("after");
  for (const auto& [view, text] : kept) ASSERT_EQ(view, text);
  EXPECT_EQ(after, "after");
  EXPECT_TRUE(keep("").empty());
}

// Every thread has its own arena or none: a thread without one is refused, not handed another
// thread's, and under a Lasting it keeps for good.
TEST(Arena, ThreadsDoNotShareArenas) {
  bool refused = false, own_kept = false;
  Str lasting;
  std::thread bare([&] {
    try {
      keep("x");
    } catch (const InternalError&) {
      refused = true;
    }
    Lasting for_good;
    lasting = keep("z");
  });
  bare.join();
  std::thread owner([&] {
    Arena arena;
    own_kept = keep("y") == "y";
  });
  owner.join();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(own_kept);
  EXPECT_EQ(lasting, "z");
}

// A thread's next derive reuses the largest chunk of its last one rather than fresh memory.
TEST(Arena, TheNextArenaReusesTheLastOnesLargestChunk) {
  std::thread derives([] {
    const void* first;
    {
      Arena one;
      allocate(6000);
      allocate(6000);           // a second, larger chunk
      first = allocate(40000);  // one of its own, the largest
    }
    Arena two;
    EXPECT_EQ(allocate(8), first);
  });
  derives.join();
}

// What is made under Lasting outlives the arena it was made in: the caches built once.
TEST(Arena, LastingStorageOutlivesTheArena) {
  Vec<Text> cache;
  {
    Arena derive;
    Text scratch("made for the derive alone");
    {
      Lasting lasting;
      cache.push_back(Text("built once"));
      cache.push_back(Text(keep("and kept")));
    }
    scratch += " and released with it";
  }
  Arena next;  // reuses nothing of the first
  Vec<Text> other;
  for (int i = 0; i < 100; ++i) other.push_back(Text("filler"));
  EXPECT_EQ(cache[0], "built once");
  EXPECT_EQ(cache[1], "and kept");
}

}  // namespace
}  // namespace fw
