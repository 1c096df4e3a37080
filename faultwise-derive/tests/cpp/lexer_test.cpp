// Lexing Rust text: canonical text of the tokens, their spacing, spans and errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.hpp"
#include "syntax/error.hpp"
#include "syntax/lexer.hpp"

namespace fw::syntax {
namespace {

// Lexes without a source map, as only the text matters here. Canonical text is normalised, so it
// cannot show whether a punct was joint; `dump` covers that.
std::string lexed(std::string_view text) {
  return str(to_string(test::lex(text, nullptr)));
}

// Every token as kind and text, with `j` after a joint punct, to check what canonical text hides.
std::string dump(const TokenStream& ts) {
  std::string out;
  for (const Token& t : ts.tokens) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case TokenKind::Group:
        // A group's size counts its own token and everything nested in it, so `(a [b] {})` gives
        // G5 for the whole, G2 for `[b]` and G1 for the empty braces.
        out += "G" + std::to_string(t.size);
        break;
      case TokenKind::Ident:
        // The text of a raw identifier leaves out its `r#`, so the flag has to be printed
        // separately to tell `r#x` from `x`.
        out += (t.raw ? "I#" : "I") + t.text;
        break;
      case TokenKind::Punct:
        out += std::string("P") + t.ch + (t.spacing == Spacing::Joint ? "j" : "");
        break;
      case TokenKind::Literal:
        out += "L" + t.text;
        break;
    }
  }
  return out;
}

TEST(LexerText, CanonicalForms) {
  const std::pair<const char*, const char*> cases[] = {
      {"a  b\n\tc", "a b c"},
      {"::core::fmt::Display", "::core::fmt::Display"},
      {"x: ::std::T", "x : ::std::T"},
      {"&mut ::T dyn ::Tr as ::U self::a Self::B crate::c r#mut::d",
       "& mut ::T dyn ::Tr as ::U self::a Self::B crate::c r#mut::d"},
      {"fn f() -> u8 {}", "fn f () -> u8 {}"},
      {"match x { A => 1, }", "match x { A => 1 , }"},
      {"&'static str", "& 'static str"},
      {"a::<T>()", "a::< T > ()"},
      {"r#type r#x", "r#type r#x"},
      {"f(a, [b; 2])", "f ( a , [ b ; 2 ] )"},
      {"#[error(\"x\")]", "# [ error ( \"x\" ) ]"},
      {"x.0.1", "x . 0.1"},
      {"x.0.name", "x . 0 . name"},
      {"1..2 1..=2", "1 .. 2 1 ..= 2"},
      {"1. 2.5 1e3 1.5f32 2.0E-3 1_000.0_1", "1. 2.5 1e3 1.5f32 2.0E-3 1_000.0_1"},
      {"1.max(2) 1._x", "1 . max ( 2 ) 1 . _x"},
      {"0x1F_u8 0o17 0b1010i64 7usize", "0x1F_u8 0o17 0b1010i64 7usize"},
      {"'a' '\\n' '\\'' '\\u{1F600}' 'é' 'a'suf", "'a' '\\n' '\\'' '\\u{1F600}' 'é' 'a'suf"},
      {"b'x' b'\\\\' b\"ab\" br\"a\\b\" br#\"q\"#", "b'x' b'\\\\' b\"ab\" br\"a\\b\" br#\"q\"#"},
      {"c\"c\" cr\"c\" cr##\"a\"#b\"##", "c\"c\" cr\"c\" cr##\"a\"#b\"##"},
      {"\"a\\\"b\" \"multi\nline\" \"s\"suffix", "\"a\\\"b\" \"multi\nline\" \"s\"suffix"},
      {"r\"raw\" r#\"a\"b\"#", "r\"raw\" r#\"a\"b\"#"},
      {"a // line\nb /* block /* nested */ */ c", "a b c"},
      {"//// four\n/***/ /**/ x", "x"},
      {"/// outer\nx", "# [ doc = \" outer\" ] x"},
      {"//! inner \"q\"\n", "#! [ doc = \" inner \\\"q\\\"\" ]"},
      {"/** block */ /*! inner */", "# [ doc = \" block \" ] #! [ doc = \" inner \" ]"},
      {"#!/usr/bin/env run\nfn", "fn"},
      {"#![allow(x)]", "#! [ allow ( x ) ]"},
      {"", ""},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(lexed(text), want) << text;
}

TEST(LexerText, SpacingAndTreeShape) {
  // A punct is joint only when another punct follows it directly, so the last colon is joint in
  // `a::<` but not in `::`, and `+ =` has no joint punct at all. The quote of a lifetime is a
  // joint punct followed by an identifier.
  const std::pair<const char*, const char*> cases[] = {
      {"::", "P:j P:"},     {"-1", "P- L1"},         {"a::<", "Ia P:j P:j P<"},
      {"'a", "P'j Ia"},     {"&'a", "P& P'j Ia"},    {"=>", "P=j P>"},
      {"+ =", "P+ P="},     {"r#x r", "I#x Ir"},     {"(a [b] {})", "G5 Ia G2 Ib G1"},
      {"#[x]", "P# G2 Ix"}, {"x.0.1", "Ix P. L0.1"}, {"/// d", "P# G4 Idoc P= L\" d\""},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(dump(test::lex(text, nullptr)), want) << text;
}

TEST(LexerSpans, LineAndColumnOfEveryToken) {
  test::Source src("fn f(\n  x: u8,\n) {}");
  const TokenStream& ts = src.tokens;
  std::vector<std::string> at;
  for (const Token& t : ts.tokens) at.push_back(src.at(t.span));
  // Lines and columns count from one. The list has eight entries because a closing delimiter is no
  // token of its own; a group is listed once, at its opening delimiter.
  EXPECT_EQ(at, (std::vector<std::string>{"1:1", "1:4", "1:5", "2:3", "2:4", "2:6", "2:8", "3:3"}));
  EXPECT_EQ(src.at(ts[2].open), "1:5");
  EXPECT_EQ(src.at(ts[2].close), "3:1");
  EXPECT_EQ(src.at(ts[7].close), "3:4");
}

TEST(LexerSpans, WithoutMapEveryTokenCarriesTheGivenSpan) {
  // The input has a group and a lifetime, so the given span is also checked on nested tokens and
  // on the two tokens made from `'c`.
  TokenStream ts = test::lex("a (b) 'c", nullptr, 7);
  for (const Token& t : ts.tokens) {
    EXPECT_EQ(t.span, 7u);
    EXPECT_EQ(t.origin, NO_ORIGIN);
    if (t.kind == TokenKind::Group) {
      // A group carries a further span for its closing delimiter, which has to be filled in as
      // well.
      EXPECT_EQ(t.close, 7u);
    }
  }
}

TEST(LexerErrors, MessageAtTheOffendingPosition) {
  const std::pair<const char*, const char*> cases[] = {
      {"a \"open", "1:3-1:3: unterminated string literal"},
      {"a\n /* x /* y */", "2:2-2:2: unterminated block comment"},
      {"a )", "1:3-1:3: unexpected closing delimiter"},
      {"f(a, [b)", "1:8-1:8: mismatched closing delimiter"},
      {"{ (x) [", "1:7-1:7: unclosed delimiter"},
      {"a \\ b", "1:3-1:3: unknown start of token"},
      {"r#\"x\"", "1:1-1:1: unterminated raw string literal"},
      {"r##x", "1:1-1:1: expected `\"` in raw string literal"},
      {"x '", "1:3-1:3: unterminated character literal"},
      {"b'x", "1:2-1:2: unterminated byte literal"},
  };
  for (const auto& [text, want] : cases) {
    // Declared outside the `try` so that the handler can still use what the failed lexing recorded
    // in it.
    SourceMap map;
    try {
      test::lex(text, &map);
      // Not fatal, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << text;
    } catch (const Error& e) {
      // `located` takes a `Source`, so an empty one is given the map of the failed text to resolve
      // the error's span.
      test::Source none("");
      none.map = map;
      EXPECT_EQ(test::located(none, e), want) << text;
    }
  }
}

TEST(LexerErrors, DeepNestingNeedsNoRecursion) {
  // Deep enough that a lexer or printer calling itself once per level would risk exhausting the
  // stack.
  const std::size_t depth = 100000;
  std::string text = std::string(depth, '(') + "x" + std::string(depth, ')');
  TokenStream ts = test::lex(text, nullptr);
  // Each pair of parentheses is one token, plus one for `x`; the outermost group spans them all,
  // and the innermost has size 2, itself and `x`.
  ASSERT_EQ(ts.size(), depth + 1);
  EXPECT_EQ(ts[0].size, depth + 1);
  EXPECT_EQ(ts[depth - 1].size, 2u);
  // Canonical text puts one space inside each delimiter, two per level: at depth 2, `((x))` has 5
  // characters and `( ( x ) )` has 9.
  EXPECT_EQ(to_string(ts).size(), text.size() + 2 * depth);
}

}  // namespace
}  // namespace fw::syntax
