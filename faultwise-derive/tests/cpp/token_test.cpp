// Token stream builders, copies, tree navigation, canonical text and compile-error rendering.
#include <gtest/gtest.h>

#include "support.hpp"
#include "syntax/error.hpp"

namespace fw::syntax {
namespace {

TEST(TokenStream, BuildersMakeNewTokensAndCloseGroupsWithTheirSize) {
  TokenStream ts;
  ts.op("::", 3);
  ts.ident("x", 3, true);
  std::uint32_t g = ts.open_group(Delimiter::Parenthesis, 4);
  ts.punct('\'', Spacing::Joint);  // a lifetime is a joint `'` and an identifier
  ts.ident("a");
  std::uint32_t inner = ts.open_group(Delimiter::Bracket);
  ts.close_group(inner);
  ts.string_literal("q\"\n");
  ts.integer_literal(18446744073709551615u);
  ts.close_group(g);
  ts.punct(';');
  EXPECT_EQ(to_string(ts), "::r#x ( 'a [] \"q\\\"\\n\" 18446744073709551615 ) ;");
  // A group's size counts its own token: it sits at index 3 and its contents fill 4 to 8, which
  // makes 6.
  EXPECT_EQ(ts[g].size, 6u);
  EXPECT_EQ(ts[g].open, 4u);
  EXPECT_EQ(ts[g].close, 4u);
  for (const Token& t : ts.tokens) EXPECT_EQ(t.origin, NO_ORIGIN);
  EXPECT_EQ(ts.count_trees({0, ts.size()}), 5u);
  // The last tree is given by the index of its first token. Up to 10 that is the `;` at 9; up to 9
  // it is the whole group, hence 3 and not the literal at 8.
  EXPECT_EQ(ts.last_tree({0, ts.size()}), 9u);
  EXPECT_EQ(ts.last_tree({0, 9}), 3u);
  EXPECT_EQ(ts.count_trees({4, 8}), 4u);
}

TEST(TokenStream, CopiesKeepOrigins) {
  TokenStream in = test::lex("a (b c) d", nullptr);
  // With each origin set to the token's own index, a copy shows which token it came from.
  for (std::uint32_t i = 0; i < in.size(); ++i) in.tokens[i].origin = i;
  TokenStream out;
  out.append_tree(in, 1);
  out.append_range(in, {4, 5});
  out.append(in[0]);
  out.append_all(in);
  EXPECT_EQ(to_string(out), "( b c ) d a a ( b c ) d");
  EXPECT_EQ(out[0].size, 3u);
  EXPECT_EQ(out[3].origin, 4u);
  EXPECT_EQ(out[5].origin, 0u);
}

// Invisible groups take up an index but print nothing, so the range from 1 to 6 starts at such a
// group and its text still begins with `a`.
TEST(TokenStream, CanonicalTextOfInvisibleGroupsAndRanges) {
  TokenStream ts = test::lex("x", nullptr);
  std::uint32_t g = ts.open_group(Delimiter::None);
  ts.append_all(test::lex("a + (b)", nullptr));
  ts.close_group(g);
  std::uint32_t e = ts.open_group(Delimiter::None);
  ts.close_group(e);
  ts.op("=>");
  EXPECT_EQ(to_string(ts), "x a + ( b ) =>");
  EXPECT_EQ(to_string(ts, {1, 6}), "a + ( b )");
  EXPECT_EQ(to_string(ts, {3, 3}), "");
}

// The range ends with the parenthesis group, so the end is where that group opens, column 14, and
// not `u16` at column 19. An empty range has no token to point at and resolves to 0:0.
TEST(Error, SpanningRunsFromTheFirstTokenToTheLastTree) {
  test::Source src("pub struct E (u8, u16);");
  Error e = Error::spanning(src.tokens, {1, 7}, "m");
  EXPECT_EQ(test::located(src, e), "1:5-1:14: m");
  Error none = Error::spanning(src.tokens, {2, 2}, "empty");
  EXPECT_EQ(test::located(src, none), "0:0-0:0: empty");
}

TEST(Error, RendersOneCompileErrorPerMessage) {
  test::Source src("a b c");
  Error e = Error::spanning(src.tokens, {0, 3}, "bad \"thing\"");
  TokenStream out;
  e.to_compile_error(out);
  EXPECT_EQ(to_string(out), "::core::compile_error ! { \"bad \\\"thing\\\"\" }");
  ASSERT_EQ(out.size(), 9u);
  // The seven tokens of `::core::compile_error!` carry the message's start; the braces and the
  // literal carry its end. Together they let the compiler underline the whole range.
  for (std::uint32_t i = 0; i < 7; ++i) EXPECT_EQ(src.at(out[i].span), "1:1") << i;
  EXPECT_EQ(src.at(out[7].span), "1:5");
  EXPECT_EQ(src.at(out[7].close), "1:5");
  EXPECT_EQ(out[8].form, LiteralForm::String);
  EXPECT_EQ(out[8].text, "bad \"thing\"");
  EXPECT_EQ(src.at(out[8].span), "1:5");
}

}  // namespace
}  // namespace fw::syntax
