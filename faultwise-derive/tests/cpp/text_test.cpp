// Texts without std::string: views that search and order as std::string_view does, a buffer that
// grows, and the per-thread arena whose kept texts stay put until it goes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/text.hpp"
#include "support.hpp"
#include "syntax/arena.hpp"
#include "syntax/error.hpp"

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
TEST(TextArena, KeptTextsStayPutAndNestingRestoresTheOuterArena) {
  syntax::TextArena outer;
  std::vector<std::pair<Str, std::string>> kept;
  for (int i = 0; i < 3000; ++i) {
    std::string text = "name_" + std::to_string(i);
    kept.emplace_back(syntax::keep(Str(text.data(), text.size())), text);
  }
  std::string large(10000, 'q');
  kept.emplace_back(syntax::keep(Str(large.data(), large.size())), large);
  {
    syntax::TextArena inner;
    Str in_inner = syntax::keep("inner");
    EXPECT_EQ(in_inner, "inner");
  }
  Str after = syntax::keep("after");
  for (const auto& [view, text] : kept) ASSERT_EQ(view, text);
  EXPECT_EQ(after, "after");
  EXPECT_TRUE(syntax::keep("").empty());
}

// Every thread has its own arena or none: a thread without one is refused, not handed another
// thread's.
TEST(TextArena, ThreadsDoNotShareArenas) {
  bool refused = false, own_kept = false;
  std::thread bare([&] {
    try {
      syntax::keep("x");
    } catch (const syntax::InternalError&) {
      refused = true;
    }
  });
  bare.join();
  std::thread owner([&] {
    syntax::TextArena arena;
    own_kept = syntax::keep("y") == "y";
  });
  owner.join();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(own_kept);
}

}  // namespace
}  // namespace fw
