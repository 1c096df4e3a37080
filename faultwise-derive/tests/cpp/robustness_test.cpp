// Deep and large items through the whole derive. The plug-in shares the compiler's stack and runs
// on every build, so hostile or generated input must either expand or be refused with a compile
// error at the token where a nesting limit was crossed: never a stack overflow, never an abort.
// Sizes are far beyond real code (the compiler's own parser gives up on a few thousand nested
// parentheses, so these run here rather than end to end); the sanitizer build runs them too.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib.hpp"
#include "support.hpp"
#include "syntax/lexer.hpp"
#include "syntax/token.hpp"

namespace fw {
namespace {

using syntax::Delimiter;
using syntax::Token;
using syntax::TokenKind;
using syntax::TokenStream;

std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// The derive's output for lexed text, with the compile errors in it read back as
// "start-end: message" (the path of `compile_error!` carries the start, its literal the end).
struct Expansion {
  test::Source src;
  TokenStream out;
  std::string text;
  explicit Expansion(std::string_view input)
      : src(input), out(derive_error(src.tokens)), text(str(syntax::to_string(out))) {}

  std::vector<std::string> errors() const {
    std::vector<std::string> found;
    for (std::uint32_t i = 0; i + 3 < out.size(); ++i) {
      if (out[i].kind != TokenKind::Ident || out[i].text != "compile_error") continue;
      const Token& body = out[i + 2];  // after `!`
      if (!body.is_group(Delimiter::Brace) || body.size != 2) continue;
      const Token& message = out[i + 3];
      found.push_back(src.at(out[i - 4].span) + "-" + src.at(message.span) + ": " + message.text);
    }
    return found;
  }

  std::size_t count(std::string_view needle) const {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size())) {
      ++n;
    }
    return n;
  }
};

// ---- depth -------------------------------------------------------------------------------------

// Format arguments nest up to the limit, copied through whole. Deeper ones would overflow the
// compiler's own parser: 10,000 levels are refused at the group that passes it, with the stubs
// of any other attribute error.
TEST(RobustDeep, DeepFormatArgumentsUpToTheLimit) {
  std::string args = repeat("([{", 114) + "(1)" + repeat("}])", 114);
  Expansion in_args("#[error(\"{}\", " + args + ")] struct E;");
  EXPECT_TRUE(in_args.errors().empty()) << in_args.text.substr(0, 200);
  EXPECT_EQ(in_args.count(str(syntax::to_string(test::lex(args)))), 1u);

  const std::string PREFIX = "#[error(\"{}\", ";
  Expansion deep(PREFIX + repeat("([{", 3334) + "1" + repeat("}])", 3334) + ")] struct E;");
  std::string at = "1:" + std::to_string(PREFIX.size() + 344);  // the 115th `[`
  EXPECT_EQ(deep.errors(),
            std::vector<std::string>{at + "-" + at + ": format arguments nested too deeply"});
  EXPECT_EQ(deep.count("impl ::core::error::Error for E"), 1u);
  EXPECT_EQ(deep.count(str(syntax::to_string(test::lex("::core::unreachable!()")))), 1u);
}

// Types nest without limit: 20,000 levels (rustc gives up short of 11,000) expand like any
// other type, the walks over a type (for bounds, for the lifetimes of a source) reach the
// bottom, and a derive error about such a type comes with the stubs like any other.
TEST(RobustDeep, TypesOfAnyDepth) {
  const std::size_t N = 20000;
  auto canonical = [](const std::string& text) { return str(syntax::to_string(test::lex(text))); };

  std::string vec = repeat("Vec<", N) + "u8" + repeat(">", N);
  Expansion from("#[error(\"x\")] struct E(#[from] " + vec + ");");
  EXPECT_TRUE(from.errors().empty()) << from.text.substr(0, 200);
  // The From impl names the type twice: as the trait argument and as the parameter's type.
  EXPECT_EQ(from.count(canonical(vec)), 2u);

  for (const char* field : {"&'static ", "(", "[", "*const "}) {
    std::string open = repeat(field, N);
    std::string close = field[0] == '(' ? repeat(")", N) : field[0] == '[' ? repeat("]", N) : "";
    Expansion e("#[error(\"{a:?}\")] struct E { a: " + open + "u8" + close + " }");
    EXPECT_TRUE(e.errors().empty()) << field << ": " << e.text.substr(0, 200);
  }

  // A parameter at the bottom of a displayed field gets its bound.
  std::string generic = repeat("Option<", N) + "T" + repeat(">", N);
  Expansion bound("#[error(\"{0:?}\")] struct E<T>(" + generic + ");");
  EXPECT_TRUE(bound.errors().empty()) << bound.text.substr(0, 200);
  EXPECT_EQ(bound.count(canonical(generic) + " : ::core::fmt::Debug"), 1u);

  // A borrow at the bottom of a source is refused at the whole type.
  const std::string PREFIX = "#[error(\"x\")] struct E<'a>(#[source] ";
  std::string borrowed = repeat("Box<", N) + "Cow<'a, str>" + repeat(">", N);
  Expansion refused(PREFIX + borrowed + ");");
  std::string start = "1:" + std::to_string(PREFIX.size() + 1);
  std::string end = "1:" + std::to_string(PREFIX.size() + borrowed.size());
  EXPECT_EQ(refused.errors(),
            std::vector<std::string>{start + "-" + end +
                                     ": non-static lifetimes are not allowed in the source of an "
                                     "error, because std::error::Error requires the source is dyn "
                                     "Error + 'static"});
  EXPECT_EQ(refused.count(canonical("::core::unreachable!()")), 1u);  // the Display stub
}

// `text` with its identifier HOLE replaced by `inner` inside `n` nested invisible groups, as a
// declarative macro hands on a fragment that it received from another.
TokenStream with_invisible_nest(std::string_view text, std::string_view inner, std::uint32_t n) {
  TokenStream ts = test::lex(text);
  TokenStream fragment = test::lex(inner);
  std::uint32_t hole = 0;
  while (!ts[hole].is_keyword("HOLE")) ++hole;
  for (std::uint32_t i = 0; i < hole; ++i) {
    if (ts[i].kind == TokenKind::Group && i + ts[i].size > hole)
      ts.tokens[i].size += n + fragment.size() - 1;
  }
  std::vector<Token> nest(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    nest[i].kind = TokenKind::Group;
    nest[i].delimiter = Delimiter::None;
    nest[i].size = n - i + fragment.size();
  }
  nest.insert(nest.end(), fragment.tokens.begin(), fragment.tokens.end());
  TokenStream out;  // the tokens before the hole, the nest, the tokens after it
  out.tokens.append(ts.tokens.begin(), ts.tokens.begin() + hole);
  out.tokens.append(nest.data(), nest.data() + nest.size());
  out.tokens.append(ts.tokens.begin() + hole + 1, ts.tokens.end());
  return out;
}

TEST(RobustDeep, FragmentsTenThousandInvisibleGroupsDeep) {
  const std::uint32_t N = 10000;
  struct Case {
    const char* name;
    const char* text;
    const char* fragment;
    const char* output;  // a piece of the canonical output
  };
  const Case CASES[] = {
      {"format string", "#[error(HOLE, 1)] struct E(u8);", "\"x {0}\"",
       "::core::write ! ( __formatter , \"x {_0}\" , 1 , _0 = ( & _0 ) . as_display () )"},
      // A fragment in the arguments is opaque to the shorthand and copied through whole.
      {"format argument", "#[error(\"{}\", HOLE)] struct E(u8);", ".0 + 1",
       "::core::write ! ( __formatter , \"{}\" , . 0 + 1 )"},
      // A type fragment keeps its structure: the source is found to be an Option.
      {"source type", "#[error(\"x\")] struct E { #[source] a: HOLE }", "Option<std::io::Error>",
       "self . a . as_ref () ?"},
      {"lifetime argument", "#[error(\"x\")] struct E<'a>(#[source] Cow<HOLE, str>);", "'a",
       "::core::compile_error ! { \"non-static lifetimes are not allowed"},
  };
  for (const Case& c : CASES) {
    std::string out =
        str(syntax::to_string(derive_error(with_invisible_nest(c.text, c.fragment, N))));
    EXPECT_NE(out.find(c.output), std::string::npos) << c.name << ": " << out.substr(0, 300);
  }
}

// ---- size --------------------------------------------------------------------------------------

TEST(RobustLarge, EnumOfTenThousandVariantsEachWithADisplay) {
  std::string text = "enum E {";
  for (int i = 0; i < 10000; ++i) {
    std::string n = std::to_string(i);
    text += "#[error(\"v" + n + " {0}\")] V" + n + "(u8),";
  }
  Expansion e(text + "}");
  EXPECT_TRUE(e.errors().empty());
  EXPECT_EQ(e.count("=> ::core::write ! ( __formatter , \"v"), 10000u);
  EXPECT_EQ(e.count("E::V9999 ( _0 ) => ::core::write ! ( __formatter , \"v9999 {_0}\""), 1u);
}

TEST(RobustLarge, EnumOfTenThousandFromVariants) {
  std::string text = "enum E {";
  for (int i = 0; i < 10000; ++i) {
    std::string n = std::to_string(i);
    text += "#[error(\"v\")] V" + n + "(#[from] T" + n + "),";
  }
  Expansion e(text + "}");
  EXPECT_TRUE(e.errors().empty());
  EXPECT_EQ(e.count("impl ::core::convert::From < "), 10000u);
  EXPECT_EQ(e.count("fn from ( source : T9999 ) -> Self { E::V9999 { 0 : source , } }"), 1u);
}

TEST(RobustLarge, StructsOfTenThousandFields) {
  std::string named = "#[error(\"{f9999}\")] struct E {";
  std::string tuple = "#[error(\"{9999}\")] struct E(";
  for (int i = 0; i < 10000; ++i) {
    named += "f" + std::to_string(i) + ": u8,";
    tuple += "u8,";
  }
  Expansion n(named + "}");
  EXPECT_TRUE(n.errors().empty());
  EXPECT_EQ(n.count(" f9998 , f9999 } = self ; ::core::write ! ( __formatter , \"{f9999}\" , "
                    "f9999 = ( & f9999 ) . as_display () )"),
            1u);
  Expansion t(tuple + ");");
  EXPECT_TRUE(t.errors().empty());
  EXPECT_EQ(t.count(" _9998 , _9999 ) = self ; ::core::write ! ( __formatter , \"{_9999}\" , "
                    "_9999 = ( & _9999 ) . as_display () )"),
            1u);
}

TEST(RobustLarge, TenThousandFormatArguments) {
  std::string args;
  for (int i = 0; i < 10000; ++i) args += i % 2 ? ", .0" : ", a + 1";
  Expansion e("#[error(\"" + repeat("{}", 10000) + "\"" + args + ")] struct E(u8);");
  EXPECT_TRUE(e.errors().empty());
  EXPECT_EQ(e.count("\"" + repeat("{}", 10000) + "\"" + repeat(" , a + 1 , _0", 5000) + " )"), 1u);
}

// A megabyte of format string: the shorthand rewrite is one pass, and a named argument is bound
// once however often it is used.
TEST(RobustLarge, MegabyteFormatStrings) {
  const std::size_t N = 1 << 17;  // pieces of 8 bytes
  Expansion plain("#[error(\"" + repeat("abcdefgh", N) + "\")] struct E;");
  EXPECT_EQ(plain.count("__formatter . write_str ( \"" + repeat("abcdefgh", N) + "\" )"), 1u);

  Expansion holes("#[error(\"" + repeat("ab{0}{x}", N) + "\")] struct E(u8);");
  EXPECT_EQ(holes.count("\"" + repeat("ab{_0}{x}", N) + "\" , _0 = ( & _0 ) . as_display () )"),
            1u);

  // Not a format string the compiler accepts; it is handed on unchanged for it to reject.
  Expansion open("#[error(\"" + repeat("{", 8 * N) + "\")] struct E;");
  EXPECT_EQ(open.count("write ! ( __formatter , \"" + repeat("{", 8 * N) + "\" )"), 1u);
}

// A megabyte of doc comment: lines joined once, and placeholders that no brace closes, each
// looked at up to the next brace only.
TEST(RobustLarge, MegabyteDocComments) {
  const std::size_t N = 1 << 17;
  Expansion lines(repeat("/// abcdef\n", N) + "#[error(doc)] struct E;");
  EXPECT_EQ(lines.count("write_str ( \"abcdef" + repeat(" abcdef", N - 1) + "\" )"), 1u);
  Expansion open("/// " + repeat("{a:{x", 2 * N) + "\n#[error(doc)] struct E { a: u8 }");
  EXPECT_EQ(open.count("\"" + repeat("{{a:{{x", 2 * N) + "\" )"), 1u);
}

}  // namespace
}  // namespace fw
