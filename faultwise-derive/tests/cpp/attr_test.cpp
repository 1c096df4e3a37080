// Helper attributes of one list, and the field shorthand of format arguments.
#include "attr.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support.hpp"
#include "syntax/parse.hpp"

namespace fw {
namespace {

using syntax::Delimiter;

using test::Item;

// The item's helper attributes in a compact form, or the located error.
std::string item_attrs(std::string_view text) {
  Item item(text);
  try {
    Attrs a = get(item.input, item.input.attrs);
    std::string out;
    auto add = [&out](const std::string& slot) { out += (out.empty() ? "" : " ") + slot + ";"; };
    if (a.display) {
      const Display& d = *a.display;
      add("display " + d.fmt.text + " [" + syntax::to_string(d.args) + "]" +
          (d.needs_write_macro ? " write" : ""));
    }
    if (a.transparent) add("transparent");
    if (a.source) add("source");
    if (a.backtrace) add("backtrace");
    if (a.from) add("from");
    if (a.location) add("location");
    if (a.doc) add("doc");
    if (a.fmt_fn) add("fmt " + syntax::to_string(a.fmt_fn->path));
    if (a.crate_path) add("crate " + syntax::to_string(a.crate_path->path));
    return out;
  } catch (const syntax::Error& e) {
    return test::located(item.src, e);
  }
}

// `expected` is either the compact form or a located error. Both come back as one string, so a
// table can mix inputs that succeed with inputs that fail.
struct Case {
  const char* text;
  const char* expected;
};

TEST(AttrGet, RecognisedForms) {
  const Case cases[] = {
      {"struct S;", ""},
      {"#[error(\"x\")] struct S;", "display \"x\" [];"},
      {"#[error(\"x\",)] struct S;", "display \"x\" [];"},
      {"#[error(\"x\", a)] struct S;", "display \"x\" [, a] write;"},
      {"#[error(\"x\" extra)] struct S;", "display \"x\" [extra] write;"},
      {"#[error[r\"x\"]] struct S;", "display r\"x\" [];"},
      {"#[error{\"x\", 1}] struct S;", "display \"x\" [, 1] write;"},
      {"#[error(transparent)] struct S;", "transparent;"},
      // Both kinds in one list are recorded; validation rejects the pair.
      {"#[error(transparent)] #[error(\"x\")] struct S;", "display \"x\" []; transparent;"},
      {"#[source] #[backtrace] #[from] struct S;", "source; backtrace; from;"},
      {"#[location] #[a::location] #[r#location] struct S;", "location;"},
      // `from` with arguments belongs to someone else.
      {"#[from(other)] #[from] struct S;", "from;"},
      {"#[from = x] struct S;", ""},
      // Only a single plain identifier is ours.
      {"/// doc\n#[other(source)] #[doc = \"x\"] #[a::error(x)] #[::source(x)] struct S;", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(item_attrs(c.text), c.expected) << c.text;
}

TEST(AttrGet, MalformedAndRepeated) {
  const Case cases[] = {
      {"#[source(x)] struct S;", "1:9-1:9: unexpected token in attribute"},
      {"#[backtrace = 1] struct S;", "1:13-1:13: unexpected token in attribute"},
      {"#[source] #[source] struct S;", "1:11-1:12: duplicate #[source] attribute"},
      {"#[backtrace] #[backtrace] struct S;", "1:14-1:15: duplicate #[backtrace] attribute"},
      {"#[from] #[from] struct S;", "1:9-1:10: duplicate #[from] attribute"},
      {"#[location{}] struct S;", "1:11-1:11: unexpected token in attribute"},
      {"#[location = x] struct S;", "1:12-1:12: unexpected token in attribute"},
      {"#[location] #[location] struct S;", "1:13-1:14: duplicate #[location] attribute"},
      {"#[error] struct S;", "1:3-1:3: expected attribute arguments in parentheses: #[error(...)]"},
      {"#[error = \"x\"] struct S;", "1:9-1:9: expected parentheses: #[error(...)]"},
      {"#[error()] struct S;",
       "1:9-1:9: unexpected end of input, expected string literal or `transparent`"},
      {"#[error(x)] struct S;", "1:9-1:9: expected string literal or `transparent`"},
      {"#[error((\"x\"))] struct S;", "1:9-1:9: expected string literal or `transparent`"},
      {"#[error(b\"x\")] struct S;", "1:9-1:9: expected string literal or `transparent`"},
      {"#[error(r#transparent)] struct S;", "1:9-1:9: expected string literal or `transparent`"},
      {"#[error(transparent)] #[error(transparent)] struct S;",
       "1:23-1:24: duplicate #[error(transparent)] attribute"},
      {"#[error(\"a\")] #[error(\"b\")] struct S;",
       "1:15-1:16: only one #[error(...)] attribute is allowed"},
      {"#[error(transparent, x)] struct S;", "1:20-1:20: unexpected token"},
      // The second display's arguments are read before the repeat is noticed.
      {"#[error(\"a\")] #[error(\"b\", .0u8)] struct S;", "1:29-1:29: expected unsuffixed integer"},
  };
  for (const Case& c : cases) EXPECT_EQ(item_attrs(c.text), c.expected) << c.text;
}

// Unlike the other repeated helpers, a second path is reported at its `crate` keyword, whether it
// stands in the same list (column 24) or in a second attribute (column 37). An error at the end of
// the list is placed on the closing parenthesis.
TEST(AttrGet, CratePath) {
  const Case cases[] = {
      {"#[faultwise(crate = fw)] struct S;", "crate fw;"},
      {"#[faultwise(crate = ::facade::errors,)] struct S;", "crate ::facade::errors;"},
      {"#[faultwise{crate = crate::r#errors}] struct S;", "crate crate::r#errors;"},
      {"#[error(\"x\")] #[faultwise(crate = self::fw)] #[from] struct S;",
       "display \"x\" []; from; crate self::fw;"},
      // Only a single plain identifier is ours.
      {"#[a::faultwise(x)] #[r#faultwise(x)] struct S;", ""},
      {"#[faultwise] struct S;",
       "1:3-1:3: expected attribute arguments in parentheses: #[faultwise(...)]"},
      {"#[faultwise = fw] struct S;", "1:13-1:13: expected parentheses: #[faultwise(...)]"},
      {"#[faultwise()] struct S;", "1:13-1:13: unexpected end of input, expected `crate`"},
      {"#[faultwise(krate = fw)] struct S;", "1:13-1:13: expected `crate`"},
      {"#[faultwise((crate = fw))] struct S;", "1:13-1:13: expected `crate`"},
      {"#[faultwise(crate)] struct S;", "1:18-1:18: unexpected end of input, expected `=`"},
      {"#[faultwise(crate fw)] struct S;", "1:19-1:19: expected `=`"},
      {"#[faultwise(crate = )] struct S;", "1:21-1:21: unexpected end of input, expected a path"},
      {"#[faultwise(crate = \"fw\")] struct S;",
       "1:21-1:21: expected a path, not a string: #[faultwise(crate = path)]"},
      {"#[faultwise(crate = 1)] struct S;", "1:21-1:21: expected a path"},
      {"#[faultwise(crate = fw::)] struct S;",
       "1:25-1:25: unexpected end of input, expected identifier"},
      {"#[faultwise(crate = fw::<T>)] struct S;", "1:25-1:25: expected identifier"},
      {"#[faultwise(crate = fw x)] struct S;", "1:24-1:24: expected `,`"},
      {"#[faultwise(crate = a, crate = b)] struct S;", "1:24-1:24: duplicate `crate` argument"},
      {"#[faultwise(crate = a)] #[faultwise(crate = b)] struct S;",
       "1:37-1:37: duplicate `crate` argument"},
      {"#[faultwise(crate = a,, )] struct S;", "1:23-1:23: expected `crate`"},
  };
  for (const Case& c : cases) EXPECT_EQ(item_attrs(c.text), c.expected) << c.text;
}

// `doc` and `fmt = path` each stand alone; a second kind of message is refused at the later one.
TEST(AttrGet, DocAndFmtFunction) {
  const Case cases[] = {
      {"#[error(doc)] struct S;", "doc;"},
      {"#[error(fmt = show)] struct S;", "fmt show;"},
      {"#[error{fmt = ::a::Self::show}] struct S;", "fmt ::a::Self::show;"},
      {"#[error(r#doc)] struct S;", "1:9-1:9: expected string literal or `transparent`"},
      {"#[error(doc, x)] struct S;", "1:12-1:12: unexpected token"},
      {"#[error(doc)] #[error(doc)] struct S;", "1:15-1:16: duplicate #[error(doc)] attribute"},
      {"#[error(fmt)] struct S;", "1:12-1:12: unexpected end of input, expected `=`"},
      {"#[error(fmt = )] struct S;", "1:15-1:15: unexpected end of input, expected a path"},
      {"#[error(fmt = \"f\")] struct S;",
       "1:15-1:15: expected a path, not a string: #[error(fmt = path)]"},
      {"#[error(fmt = f::<T>)] struct S;", "1:18-1:18: expected identifier"},
      {"#[error(fmt = f g)] struct S;", "1:17-1:17: unexpected token"},
      {"#[error(fmt = f)] #[error(fmt = g)] struct S;",
       "1:19-1:20: duplicate #[error(fmt = ...)] attribute"},
      {"#[error(\"x\")] #[error(doc)] struct S;",
       "1:15-1:16: cannot have both #[error(doc)] and another #[error(...)] attribute"},
      {"#[error(doc)] #[error(transparent)] struct S;",
       "1:15-1:16: cannot have both #[error(doc)] and another #[error(...)] attribute"},
      {"#[error(fmt = f)] #[error(\"x\")] struct S;",
       "1:19-1:20: cannot have both #[error(fmt = ...)] and another #[error(...)] attribute"},
      {"#[error(doc)] #[error(fmt = f)] struct S;",
       "1:15-1:16: cannot have both #[error(doc)] and another #[error(...)] attribute"},
  };
  for (const Case& c : cases) EXPECT_EQ(item_attrs(c.text), c.expected) << c.text;
}

// The first paragraph of the item's doc comment, `text@line:col` of where it begins, or the
// located error.
std::string paragraph(std::string_view text) {
  Item item(text);
  try {
    Opt<DocParagraph> p = doc_paragraph(item.input, item.input.attrs);
    if (!p) return "none";
    return std::string(p->text.data(), p->text.size()) + "@" + item.src.at(p->span);
  } catch (const syntax::Error& e) {
    return test::located(item.src, e);
  }
}

TEST(AttrDoc, FirstParagraph) {
  const Case cases[] = {
      {"struct S;", "none"},
      {"///\n///   \n#[doc(hidden)] #[doc] struct S;", "none"},
      {"/// one\n///   two  \n///\n/// three\nstruct S;", "one two@1:1"},
      // Blank lines before it start nothing; other attributes end nothing.
      {"///\n/// one\n#[other] #[doc = \"two\"]\n#[doc = \"\"] #[doc = \"three\"] struct S;",
       "one two@2:1"},
      {"#[doc = \"a\\n\\tb\\r\\n\\nc\"] struct S;", "a b@1:9"},
      // A block comment's leading stars are left out when every line has one.
      {"/**\n * one\n * two\n *\n * three\n */\nstruct S;", "one two@1:1"},
      {"/** one\n * two\n   three */\nstruct S;", "one * two three@1:1"},
      {"#[doc = concat!(\"a\")] struct S;",
       "1:1-1:2: #[error(doc)] needs the doc comment's text as a string literal"},
      {"/// one\n#[doc = 1] struct S;",
       "2:1-2:2: #[error(doc)] needs the doc comment's text as a string literal"},
      // A value that no longer belongs to the paragraph is not read.
      {"/// one\n///\n#[doc = include_str!(\"x\")] struct S;", "one@1:1"},
  };
  for (const Case& c : cases) EXPECT_EQ(paragraph(c.text), c.expected) << c.text;
}

// A declarative macro's `$krate:path` reaches the derive inside an invisible group; its tokens
// are the path, and the group is not kept. `$crate` comes as one identifier.
TEST(AttrGet, CratePathFromADeclarativeMacro) {
  test::Source src(R"(#[faultwise(crate = [::facade::errors], )] struct S;)");
  // Source text has no way to write an invisible group, so a bracket group is lexed and its
  // delimiter changed before parsing. A group's size includes its own token: `::facade::errors` is
  // six tokens, four of them colons, which makes 7 and leaves the larger group of the attribute
  // itself alone.
  for (syntax::Token& t : src.tokens.tokens) {
    if (t.is_group(Delimiter::Bracket) && t.size == 7) t.delimiter = Delimiter::None;
  }
  syntax::DeriveInput input = syntax::parse_derive_input(src.tokens);
  Attrs a = get(input, input.attrs);
  ASSERT_TRUE(a.crate_path);
  // The count is what shows that the group is gone: an invisible group prints no delimiters, so
  // the text below would look the same with it.
  EXPECT_EQ(a.crate_path->path.size(), 6u);
  EXPECT_EQ(syntax::to_string(a.crate_path->path), "::facade::errors");

  test::Source dollar(R"(#[faultwise(crate = dollar::errors)] struct S;)");
  // A plain identifier is lexed first and then renamed, which yields `$crate` as one identifier
  // token instead of a `$` followed by a name.
  for (syntax::Token& t : dollar.tokens.tokens) {
    if (t.is_keyword("dollar")) t.text = "$crate";
  }
  syntax::DeriveInput from_macro = syntax::parse_derive_input(dollar.tokens);
  a = get(from_macro, from_macro.attrs);
  ASSERT_TRUE(a.crate_path);
  EXPECT_EQ(syntax::to_string(a.crate_path->path), "$crate::errors");
}

// With both kinds present the literal wins although it comes second: in the third row the keyword
// is at column 9 and the literal at column 31.
TEST(AttrGet, SpanIsTheLiteralElseTheTransparentKeyword) {
  const Case cases[] = {
      {"#[error(\"x\")] struct S;", "1:9"},
      {"#[error(transparent)] struct S;", "1:9"},
      {"#[error(transparent)] #[error(\"x\")] struct S;", "1:31"},
      {"#[source] struct S;", "none"},
  };
  for (const Case& c : cases) {
    Item item(c.text);
    Opt<Span> span = get(item.input, item.input.attrs).span();
    // An item with neither kind has no span at all, which is shown as `none`.
    EXPECT_EQ(span ? item.src.at(*span) : "none", c.expected) << c.text;
  }
}

// ---- format arguments ----

// The arguments as written after the literal, read from the start of the stream.
std::string args(std::string_view text) {
  test::Source src(text);
  syntax::Cursor c(src.tokens);
  Vec<std::uint32_t> names;
  try {
    return str(syntax::to_string(parse_token_expr(c, false, names)));
  } catch (const syntax::Error& e) {
    return test::located(src, e);
  }
}

// A dot starts a shorthand only where an expression may begin. After `,`, an operator or the
// keyword `if` it does; after a name, `r#if` or `?` it is an ordinary field access and stays. An
// index is printed by its value, so `.0b1_0` becomes `_2` and `.0xffff_ffff` becomes
// `_4294967295`, the largest index allowed.
TEST(AttrFormatArgs, Shorthand) {
  const Case cases[] = {
      {", .source", ", source"},
      {", .0", ", _0"},
      {", .0.1", ", _0 . 1"},
      {", .0.name", ", _0 . name"},
      {", .0.1.2", ", _0 . 1 . 2"},
      {", .a.0", ", a . 0"},
      {", x.0", ", x . 0"},
      {", (.1, .2)", ", ( _1 , _2 )"},
      {", f(.inner)", ", f ( inner )"},
      {", [(.0)]", ", [ ( _0 ) ]"},
      {", {.0}", ", { _0 }"},
      {", ()", ", ()"},
      {", .a + .b", ", a + b"},
      {", a = .0", ", a = _0"},
      {", .0 as u8", ", _0 as u8"},
      // The operators stay joint to what followed them as written.
      {", &.0, !.ok, -.1, *.2", ", &_0 , !ok , -_1 , *_2"},
      {", a += .0, b == .1, c -> .2", ", a += _0 , b == _1 , c -> _2"},
      {", if .0 {} else { .1 }", ", if _0 {} else { _1 }"},
      {", r#if .0", ", r#if . 0"},
      {", x? .0", ", x ? . 0"},
      {", .1e3", ", . 1e3"},
      {", .1.", ", . 1."},
      {", .1_0", ", _10"},
      {", .4294967295", ", _4294967295"},
      {", .0xffff_ffff, .0o7, .0b1_0", ", _4294967295 , _7 , _2"},
      // A malformed literal is no index; the compiler has rejected it already.
      {", .0b2", ", . 0b2"},
      {".0", ". 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(args(c.text), c.expected) << c.text;
}

// The limit is 32 bits: 4294967295 still passes above, and one more fails here. The long
// hexadecimal, octal and binary rows are each 2 to the power 64, which would wrap to 0 in a 64-bit
// sum and pass for index 0. A suffix is reported ahead of the size, as the last row has both
// faults.
TEST(AttrFormatArgs, BadTupleIndex) {
  const Case cases[] = {
      {", .0u8", "1:4-1:4: expected unsuffixed integer"},
      {", .4294967296", "1:4-1:4: number too large to fit in target type"},
      {", f(a, (.1i32))", "1:10-1:10: expected unsuffixed integer"},
      // Every base and spelling counts by its value, also beyond 64 bits.
      {", .4_294_967_296", "1:4-1:4: number too large to fit in target type"},
      {", .0x1_0000_0000", "1:4-1:4: number too large to fit in target type"},
      {", .0x1_0000_0000_0000_0000", "1:4-1:4: number too large to fit in target type"},
      {", .0o2_000_000_000_000_000_000_000", "1:4-1:4: number too large to fit in target type"},
      {", .0b1_00000000_00000000_00000000_00000000_00000000_00000000_00000000_00000000",
       "1:4-1:4: number too large to fit in target type"},
      {", .0x1_0000_0000_0000_0000u8", "1:4-1:4: expected unsuffixed integer"},
  };
  for (const Case& c : cases) EXPECT_EQ(args(c.text), c.expected) << c.text;
}

TEST(AttrFormatArgs, SpansOfCopiedNewAndRebuiltTokens) {
  test::Source src(", (.0.1, .2)");
  syntax::Cursor c(src.tokens);
  Vec<std::uint32_t> names;
  TokenStream out = parse_token_expr(c, false, names);
  ASSERT_EQ(syntax::to_string(out), ", ( _0 . 1 , _2 )");
  const TokenStream& in = src.tokens;
  // The comma is the user's own token, travelling back by reference.
  EXPECT_EQ(out[0].origin, in[0].origin);
  EXPECT_EQ(out[0].span, in[0].span);
  // The rebuilt group keeps all three spans of the written one.
  EXPECT_EQ(out[1].span, in[1].span);
  EXPECT_EQ(out[1].open, in[1].open);
  EXPECT_EQ(out[1].close, in[1].close);
  EXPECT_EQ(out[1].origin, syntax::NO_ORIGIN);
  // `_0 . 1` is made from the float `0.1`, and `_2` from the integer `2`.
  for (std::uint32_t i = 2; i <= 4; ++i) {
    EXPECT_EQ(src.at(out[i].span), "1:5") << i;
    EXPECT_EQ(out[i].origin, syntax::NO_ORIGIN) << i;
  }
  EXPECT_EQ(src.at(out[6].span), "1:11");
}

TEST(AttrFormatArgs, InvisibleGroupIsNotLookedInto) {
  TokenStream in;
  in.punct(',');
  std::uint32_t g = in.open_group(Delimiter::None);
  in.punct('.');
  in.integer_literal(0);
  in.close_group(g);
  syntax::Cursor c(in);
  Vec<std::uint32_t> names;
  EXPECT_EQ(syntax::to_string(parse_token_expr(c, false, names)), ", . 0");
}

std::string repeat(std::string_view piece, unsigned n) {
  std::string out;
  for (unsigned i = 0; i < n; ++i) out += piece;
  return out;
}

std::string nested(unsigned depth) {
  return ", " + repeat("(", depth) + ".0" + repeat(")", depth);
}

// Arguments nest up to a cost of 800: 400 parentheses, brackets or closures, 266 braces.
// Shorthand is still rewritten at the bottom, and the arguments after the deep group are read
// on. What passes the limit is refused at its opening delimiter or bar, whatever the kinds and
// however deep the rest goes; the limit counts what is open, not what was (a closure ends at its
// group's comma or end), and an earlier problem is still the one reported.
TEST(AttrFormatArgs, NestingLimit) {
  EXPECT_EQ(args(nested(400) + ", .1"),
            "," + repeat(" (", 400) + " _0" + repeat(" )", 400) + " , _1");
  for (const std::string& text :
       {repeat(", || 1", 500), repeat(", (" + repeat("|x| ", 399) + "1)", 3),
        ", " + repeat("(|| ", 200) + "1" + repeat(")", 200),
        ", {" + repeat("|| ", 300) + "1}" + nested(400).substr(1)}) {
    EXPECT_EQ(args(text).find("nested too deeply"), std::string::npos) << text.substr(0, 40);
  }
  struct Deep {
    std::string text;
    unsigned column;
  };
  const Deep cases[] = {
      {nested(401), 403},
      {nested(100000), 403},
      {", " + repeat("{", 267) + "1" + repeat("}", 267), 269},
      {", " + repeat("[{(", 115) + "1" + repeat(")}]", 115), 346},
      {", " + repeat("{", 266) + "1" + repeat("}", 266) + ", " + nested(401).substr(2), 938},
      {", " + repeat("|| ", 401) + "1", 1203},
      {", " + repeat("(|x| ", 201) + "1" + repeat(")", 201), 1003},
  };
  for (const Deep& c : cases) {
    std::string at = "1:" + std::to_string(c.column);
    EXPECT_EQ(args(c.text), at + "-" + at + ": format arguments nested too deeply")
        << c.text.substr(0, 40);
  }
  EXPECT_EQ(args(", .1u8" + nested(401)), "1:4-1:4: expected unsuffixed integer");
}

// A declarative macro's `$msg:literal` reaches the derive inside an invisible group.
TEST(AttrGet, FormatStringInsideAnInvisibleGroup) {
  test::Source src(R"(#[error(["x {0}"], .0)] struct S(u8);)");
  for (syntax::Token& t : src.tokens.tokens) {
    // Size 2 is the group and its one literal, so the attribute's own brackets, which hold more,
    // keep their delimiter.
    if (t.is_group(Delimiter::Bracket) && t.size == 2) t.delimiter = Delimiter::None;
  }
  syntax::DeriveInput input = syntax::parse_derive_input(src.tokens);
  Attrs a = get(input, input.attrs);
  ASSERT_TRUE(a.display);
  // The literal is taken out of its group and keeps its quotes, as one written directly would.
  EXPECT_EQ(a.display->fmt.text, R"("x {0}")");
  // The arguments start right after the group, with the comma, and `.0` is still rewritten there.
  EXPECT_EQ(syntax::to_string(a.display->args), ", _0");
}

}  // namespace
}  // namespace fw
