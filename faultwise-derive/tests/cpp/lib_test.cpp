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

struct Call {
  FaultwiseOutput out;
  explicit Call(const Bytes& input) : out(faultwise_derive_error(input.data(), input.size())) {}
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

TEST(LibEntry, NonItemGivesOnlyCompileErrors) {
  for (const char* text : {"fn f() {}", "", "struct"}) {
    syntax::TokenStream out = derive_error(test::lex(text));
    std::string printed = str(syntax::to_string(out));
    EXPECT_EQ(printed.rfind("::core::compile_error ! {", 0), 0u) << text << ": " << printed;
    EXPECT_EQ(printed.find("impl"), std::string::npos) << text << ": " << printed;

    Call call(input_buffer(text));
    EXPECT_EQ(call.out.status, 0u) << text;
    EXPECT_GT(call.out.len, 0u) << text;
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
