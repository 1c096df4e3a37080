#include "lib.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.hpp"
#include "syntax/lexer.hpp"
#include "wire.hpp"

namespace fw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Lexed tokens are all new, so their output encoding is exactly the input encoding the
// compiler-facing side would send for the same text.
Bytes input_buffer(std::string_view text) {
  return test::to_std(encode_output(test::lex(text), false));
}

// Owns the buffer the entry returns and frees it when the scope ends. The pointer in `out` is dead
// after that, so text() hands out a copy.
struct Call {
  FaultwiseOutput out;
  explicit Call(const Bytes& input) : out(faultwise_derive_error(input.data(), input.size(), 0)) {}
  ~Call() { faultwise_free(out.data, out.len); }
  std::string text() const { return std::string(reinterpret_cast<char*>(out.data), out.len); }
};

TEST(LibEntry, MalformedBuffersGiveStatusTwoAndNoData) {
  const Bytes CASES[] = {
      {0xFF},
      {0, 0, 0, 0},
      {1, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a'},
      {6, 0, 0, 0, 0},
  };
  for (const Bytes& bytes : CASES) {
    Call call(bytes);
    EXPECT_EQ(call.out.status, 2u);
    EXPECT_EQ(call.out.data, nullptr);
    EXPECT_EQ(call.out.len, 0u);
  }
}

TEST(LibEntry, EveryByteStringIsAnsweredWithoutThrowing) {
  // Cheap noise over the tag space: whatever arrives, the entry answers with a status.
  std::uint32_t state = 12345;
  // The seed is fixed, so each run sees the same 2000 buffers, 1 to 40 bytes long with values 0 to
  // 7. The shift drops the low bits, which repeat quickly in this kind of generator.
  for (int round = 0; round < 2000; ++round) {
    Bytes bytes(1 + round % 40);
    for (auto& b : bytes) {
      state = state * 1103515245u + 12345u;
      b = std::uint8_t(state >> 16) % 8;
    }
    Call call(bytes);
    EXPECT_LE(call.out.status, 2u);
  }
}

// rustc reports an item that does not parse before it runs the derive, so no message of ours
// repeats its own: stub impls where the name and generics parsed, which spare the item's uses
// follow-on errors, and the check that fails the build, with the parser's message, only should
// rustc have accepted the item.
TEST(LibEntry, UnparsedItemsGetStubsAndNoMessage) {
  struct Case {
    const char* text;
    const char* parser_says;
    const char* stubs;  // the Display stub's header, or null for none
  };
  const Case cases[] = {
      {"struct Broken { a: u32, b u32 }", "(expected `:`): its Error and Display impls are stubs.",
       "impl ::core::fmt::Display for Broken {"},
      {"pub enum E<T: Copy> where T: Default { A { a: T, b T }, B }", "(expected `:`)",
       "impl < T : Copy > ::core::fmt::Display for E < T > where T : Default {"},
      {"struct S<T>(T u8) where T: Copy;", "(expected `,`)",
       "impl < T > ::core::fmt::Display for S < T > where T : Copy {"},
      {"struct S<T>(T u8) where T: ;", "(expected `,`)",
       "impl < T > ::core::fmt::Display for S < T > where T : {"},
      {"struct S<T>(T u8) where T Copy;", "(expected `,`): it derives nothing.", nullptr},
      {"struct S { a: Vec<u8 }", "", "impl ::core::fmt::Display for S {"},
      {"struct S<T: > where T: Copy + { a: T, b: &&& }", "", "impl < T : > ::core::fmt::Display"},
      {"struct S<T { a: T }", "(expected `>`)", nullptr},
      {"fn f() {}", "(expected one of: `struct`, `enum`, `union`)", nullptr},
      {"struct", "", nullptr},
  };
  for (const Case& c : cases) {
    test::Source src(c.text);
    syntax::TokenStream out = derive_error(src.tokens);
    std::string printed = str(syntax::to_string(out));
    EXPECT_EQ(printed.find("compile_error"), std::string::npos) << c.text << ": " << printed;
    EXPECT_NE(printed.find("must_use = \"faultwise cannot parse this item"), std::string::npos)
        << c.text << ": " << printed;
    EXPECT_NE(printed.find(c.parser_says), std::string::npos) << c.text << ": " << printed;
    if (c.stubs) {
      EXPECT_NE(printed.find(c.stubs), std::string::npos) << c.text << ": " << printed;
      EXPECT_NE(printed.find("::core::error::Error for"), std::string::npos) << c.text;
    } else {
      EXPECT_EQ(printed.find("impl"), std::string::npos) << c.text << ": " << printed;
    }
    Call entry(input_buffer(c.text));
    EXPECT_EQ(entry.out.status, 0u) << c.text;
  }
}

TEST(LibEntry, UnionGetsItsErrorAndStubsThroughTheCEntry) {
  Call call(input_buffer("union U { a: u32 }"));
  ASSERT_EQ(call.out.status, 0u) << call.text();
  std::string printed = str(syntax::to_string(derive_error(test::lex("union U { a: u32 }"))));
  EXPECT_NE(printed.find("\"union as errors are not supported\""), std::string::npos) << printed;
  EXPECT_NE(printed.find("impl"), std::string::npos) << printed;
}

}  // namespace
}  // namespace fw
