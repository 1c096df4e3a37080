#include "scan_expr.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support.hpp"
#include "syntax/cursor.hpp"

namespace fw {
namespace {

using syntax::Cursor;
using syntax::Delimiter;
using syntax::TokenRange;

// Every bracket group of the lexed text becomes an invisible group, which is how the compiler
// hands on tokens from other macros; the inputs below write no brackets of their own there.
void brackets_to_invisible(syntax::TokenStream& ts) {
  for (syntax::Token& t : ts.tokens) {
    if (t.is_group(Delimiter::Bracket)) t.delimiter = Delimiter::None;
  }
}

// What is left after scanning the front of `src`, or where and why the scan failed.
std::string scan(const test::Source& src) {
  Cursor c(src.tokens);
  try {
    scan_expr(c);
  } catch (const syntax::Error& e) {
    return "! " + src.at(e.messages()[0].start) + " " + e.messages()[0].text;
  }
  return "rest: " + syntax::to_string(src.tokens, TokenRange{c.pos(), src.tokens.size()});
}

std::string scan(std::string_view text) {
  return scan(test::Source(text));
}

struct Case {
  const char* input;
  const char* expected;
};

TEST(ScanExpr, StopsInFrontOfTheCommaThatEndsTheArgument) {
  const Case cases[] = {
      {"a + b, c", "rest: , c"},
      {"a == b && !c, d", "rest: , d"},
      {"x += 1, y", "rest: , y"},
      {"|x, y| x + y, z", "rest: , z"},
      {"x < y, z > w", "rest: , z > w"},
      {"f(a, b), c", "rest: , c"},
      {"v.iter().map(|x| x * 2).collect::<Vec<_>>(), n", "rest: , n"},
      {"x.f::<A, B>(), y", "rest: , y"},
      {"<T as Tr>::f(a), y", "rest: , y"},
      {"S { a: 1, b }, y", "rest: , y"},
      {"for<'a, 'b> |x: &'a u8| x, y", "rest: , y"},
      {"let Some(x) = y, z", "rest: , z"},
      {"a, b", "rest: , b"},
      {"a", "rest: "},
  };
  for (const Case& c : cases) EXPECT_EQ(scan(c.input), c.expected) << c.input;
}

TEST(ScanExpr, BraceGroupAfterAHeaderIsItsBody) {
  const Case cases[] = {
      {"if a { b } else if c { d } else { e }, z", "rest: , z"},
      {"match x { _ => 1 }, z", "rest: , z"},
      {"while x { } + 1, z", "rest: , z"},
      {"for x in 0..n { }, z", "rest: , z"},
      {"for x in 0.. { }, z", "rest: , z"},
      {"if a { b } { c }, z", "rest: , z"},
      {"if let Some(x) = y { x } else { 0 }, z", "rest: , z"},
      {"if a { b } + 1, z", "rest: , z"},
  };
  for (const Case& c : cases) EXPECT_EQ(scan(c.input), c.expected) << c.input;
}

TEST(ScanExpr, AcceptsEveryOperandForm) {
  const char* accepted[] = {
      "'outer: loop { }",
      "unsafe { }",
      "const { }",
      "async move { }",
      "async { }",
      "move |a| a",
      "static || 1",
      "|| -> T { 1 }",
      "async || 1",
      "const |x| x",
      "-x",
      "!x",
      "*x",
      "&mut x",
      "&raw const x",
      "&raw mut x",
      "&raw",
      "&x",
      "x?",
      "x.0",
      "x.0.1",
      "x.await",
      "x.r#match",
      "x as u8",
      "a = b",
      "..",
      "a..",
      "..=b",
      "a..=b",
      "_",
      "#[attr] x",
      "return",
      "return 1",
      "break",
      "break 'a 1",
      "break 'a",
      "continue 'a",
      "continue",
      "yield 1",
      "yield",
      "m!(x)",
      "a != b",
      "-1",
      "true",
      "\"s\"",
      "(a, b)",
      "[1, 2]",
      "x[0]",
      "f()?.g",
      "a::b::C",
  };
  for (const char* input : accepted) EXPECT_EQ(scan(input), "rest: ") << input;
}

TEST(ScanExpr, FailsWhereTheMachineStops) {
  const Case cases[] = {
      {"x y", "! 1:3 unsupported expression"},
      // The header's body never came: the end is reached inside the scope.
      {"if a", "! 0:0 unsupported expression"},
      {"if a { b } else x", "! 1:17 unsupported expression"},
      {"x.match", "! 1:3 unsupported expression"},
      {"x.", "! 0:0 unsupported expression"},
      {"loop x", "! 1:6 unsupported expression"},
      {"async x", "! 1:7 unsupported expression"},
      {"'a x", "! 1:4 unsupported expression"},
      {"|x", "! 0:0 unsupported expression"},
  };
  for (const Case& c : cases) EXPECT_EQ(scan(c.input), c.expected) << c.input;
}

TEST(ScanExpr, PassesOnTheParserErrorOfPathsAndTypes) {
  // Neither a keyword nor nothing is a path; `as` wants a type. The message is the parser's.
  const Case cases[] = {
      {"struct", "1:1"},
      {"", "0:0"},
      {"x as", "0:0"},
      {"x as , y", "1:6"},
  };
  for (const Case& c : cases) {
    test::Source src(c.input);
    Cursor cursor(src.tokens);
    try {
      scan_expr(cursor);
      ADD_FAILURE() << c.input << ": accepted";
    } catch (const syntax::Error& e) {
      EXPECT_EQ(src.at(e.messages()[0].start), c.expected) << c.input;
    }
  }
}

TEST(ScanExpr, LooksThroughInvisibleGroupsOnlyWhereTokensAreTested) {
  // `[...]` stands for an invisible group here.
  const Case cases[] = {
      // Taken whole at the start of an operand: its comma ends nothing.
      {"[a, b], c", "rest: , c"},
      // Seen through by the tests for a name, an operator and a brace body.
      {"x.[len](), c", "rest: , c"},
      {"a [+] b, c", "rest: , c"},
      {"if a [{ b }] else { c }, z", "rest: , z"},
      {"x [as] u8, c", "rest: , c"},
  };
  for (const Case& c : cases) {
    test::Source src(c.input);
    brackets_to_invisible(src.tokens);
    EXPECT_EQ(scan(src), c.expected) << c.input;
  }
}

TEST(ScanExpr, LongValueIsOneLoop) {
  // Every operand and operator is one step of the machine, however long the chain.
  std::string text = "a";
  for (int i = 0; i < 20000; ++i) text += " + f(x).y[0]";
  text += ", z";
  EXPECT_EQ(scan(text), "rest: , z");
}

}  // namespace
}  // namespace fw
