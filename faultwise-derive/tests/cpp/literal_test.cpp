// Literal values read from their text as written: kinds, string values, integer parts, quoting.
#include <gtest/gtest.h>

#include "support.hpp"
#include "syntax/lexer.hpp"
#include "syntax/literal.hpp"

namespace fw::syntax {
namespace {

// Expects the text to lex to exactly one token. An empty stream yields a default Token, so a bad
// case is reported without indexing past the end.
Token literal(std::string_view text) {
  TokenStream ts = test::lex(text, nullptr);
  EXPECT_EQ(ts.size(), 1u) << text;
  return ts.empty() ? Token{} : ts[0];
}

TEST(Literal, KindByText) {
  // The close calls are in the suffixes: in `0x1f32` the `f32` is three more hex digits, so it is
  // an integer, while `2f32` is a float by its suffix alone.
  const std::pair<const char*, LiteralKind> cases[] = {
      {"\"s\"", LiteralKind::String},      {"r#\"s\"#", LiteralKind::String},
      {"b\"s\"", LiteralKind::ByteString}, {"br\"s\"", LiteralKind::ByteString},
      {"c\"s\"", LiteralKind::CString},    {"cr#\"s\"#", LiteralKind::CString},
      {"'c'", LiteralKind::Char},          {"b'c'", LiteralKind::Byte},
      {"7", LiteralKind::Integer},         {"0x1F_u8", LiteralKind::Integer},
      {"0x1f32", LiteralKind::Integer},    {"1e3", LiteralKind::Float},
      {"1.", LiteralKind::Float},          {"0.1", LiteralKind::Float},
      {"2f32", LiteralKind::Float},        {"1E_5", LiteralKind::Float},
  };
  for (const auto& [text, kind] : cases) {
    EXPECT_EQ(literal_kind(literal(text)), kind) << text;
  }
  // Tokens built by the stream's own methods, not lexed from text, must be classified too.
  TokenStream made;
  made.string_literal("x");
  made.integer_literal(3);
  EXPECT_EQ(literal_kind(made[0]), LiteralKind::String);
  EXPECT_EQ(literal_kind(made[1]), LiteralKind::Integer);
}

TEST(Literal, StringValues) {
  // An escaped newline swallows the whitespace after it, so `a\`, newline, blanks, `b` reads as
  // `ab`, while a plain newline stays. In the `r##` case the inner `"#` has one `#` too few to
  // close the string.
  const std::pair<const char*, const char*> cases[] = {
      {R"("plain")", "plain"},
      {R"("\n\r\t\\\'\"")", "\n\r\t\\'\""},
      {R"("\x41\x7F")", "A\x7F"},
      {R"("\u{48}\u{e9}\u{1F6_00}")", "H\xC3\xA9\xF0\x9F\x98\x80"},
      {"\"a\\\n    \tb\"", "ab"},
      {"\"two\nlines\"", "two\nlines"},
      {R"(r"a\nb")", "a\\nb"},
      {R"(r##"a"#b"##)", "a\"#b"},
      {R"("")", ""},
  };
  for (const auto& [text, value] : cases) {
    Opt<Str> got = string_value(literal(text));
    ASSERT_TRUE(got) << text;
    EXPECT_EQ(*got, value) << text;
  }
  // Kept out of the table because a `const char*` ends at its first zero byte; the explicit length
  // 4 keeps both NULs in the comparison.
  Opt<Str> zero = string_value(literal(R"("a\0b\x00")"));
  ASSERT_TRUE(zero);
  EXPECT_EQ(*zero, std::string("a\0b\0", 4));
}

TEST(Literal, NoStringValue) {
  // Rejected for a suffix, for another literal kind, or for a bad escape: an unknown letter, `\x`
  // above 7F, a surrogate, a value past 10FFFF, and braces with no digits or with seven.
  for (const char* text :
       {R"("s"suffix)", R"(r"s"x)", R"(b"s")", R"(c"s")", "'c'", "1", R"("\q")", R"("\x80")",
        R"("\u{D800}")", R"("\u{110000}")", R"("\u{}")", R"("\u{1234567}")"}) {
    EXPECT_FALSE(string_value(literal(text))) << text;
  }
  TokenStream made;
  made.string_literal("va\"lue");
  made.ident("s");
  EXPECT_EQ(string_value(made[0]), "va\"lue");
  EXPECT_FALSE(string_value(made[1]));
}

TEST(Literal, IntegerParts) {
  struct Case {
    const char* text;
    const char* digits;
    const char* suffix;
  };
  // Digits come back in decimal, without underscores or leading zeros: `0x1F_u8` gives 1 * 16 + 15
  // = 31 and suffix `u8`. Decimal text may exceed 64 bits, but a prefixed literal may not: the
  // octal case is 2 * 8^21 = 2^64, one past the limit, so its digits are empty and its suffix
  // survives.
  const Case cases[] = {
      {"0", "0", ""},
      {"007", "7", ""},
      {"1_000u32", "1000", "u32"},
      {"0x1F_u8", "31", "u8"},
      {"0xff", "255", ""},
      {"0o17", "15", ""},
      {"0b1010_i64", "10", "i64"},
      {"0xFFFF_FFFF_FFFF_FFFF", "18446744073709551615", ""},
      {"340282366920938463463374607431768211455", "340282366920938463463374607431768211455", ""},
      {"0x1_0000_0000_0000_0000", "", ""},  // beyond 64 bits: no digits
      {"0o2_000_000_000_000_000_000_000u8", "", "u8"},
  };
  for (const Case& c : cases) {
    Opt<IntegerParts> got = integer_parts(literal(c.text));
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(got->digits, c.digits) << c.text;
    EXPECT_EQ(got->suffix, c.suffix) << c.text;
  }
  // These have no parts at all: a digit outside the radix, a prefix without digits, floats, and
  // quoted literals.
  for (const char* text : {"0b102", "0o8", "0x_u8", "1.5", "1e3", "\"1\"", "'1'"}) {
    EXPECT_FALSE(integer_parts(literal(text))) << text;
  }
  TokenStream made;
  made.integer_literal(42);
  ASSERT_TRUE(integer_parts(made[0]));
  EXPECT_EQ(integer_parts(made[0])->digits, "42");
}

TEST(Literal, ParseU32) {
  EXPECT_EQ(parse_u32("0"), 0u);
  EXPECT_EQ(parse_u32("0042"), 42u);
  EXPECT_EQ(parse_u32("4294967295"), 4294967295u);
  // One past the maximum fails instead of wrapping to 0. Underscores are refused here, unlike in
  // integer_parts, which strips them.
  for (const char* bad : {"", "4294967296", "99999999999999999999999", "1a", "-1", "1_0"}) {
    EXPECT_FALSE(parse_u32(Str::of_c_string(bad))) << bad;
  }
}

TEST(Literal, QuoteStringEscapesLikeTheCompiler) {
  const std::pair<std::string, const char*> cases[] = {
      {"plain", R"("plain")"},
      {"q\"b\\", R"("q\"b\\")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string("\0\x01\x1F\x7F", 4), R"("\0\u{1}\u{1f}\u{7f}")"},
      {"\xC2\x85 \xC3\xA9 '", "\"\\u{85} \xC3\xA9 '\""},
  };
  for (const auto& [value, quoted] : cases) {
    EXPECT_EQ(quote_string(test::kept(value)), quoted) << quoted;
  }
  // Reading the quoted text back must give the first value again, so quote_string and string_value
  // undo each other on these cases.
  for (const auto& [value, quoted] : cases) {
    EXPECT_EQ(string_value(literal(str(quote_string(test::kept(value))))), value) << quoted;
  }
}

}  // namespace
}  // namespace fw::syntax
