// The input model: members and their spans, inheritance of the enum's attributes, generic
// fields, and which error of several a build reports.
#include "ast.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support.hpp"
#include "syntax/parse.hpp"

namespace fw {
namespace {

using test::Item;

// `[display@L:C transparent@L:C] member@L:C ...`: where the governing attributes stand (a
// display by its `#`, a transparent by its keyword), then each member at its member span.
std::string describe(const Item& item, const Attrs& attrs, const Vec<Field>& fields) {
  std::string out;
  std::string marks;
  if (attrs.display) {
    marks += "display@" + item.src.at(item.input.tokens[attrs.display->original->range.begin].span);
  }
  if (attrs.transparent) {
    marks += std::string(marks.empty() ? "" : " ") + "transparent@" +
             item.src.at(attrs.transparent->span);
  }
  if (!marks.empty()) out += "[" + marks + "]";
  for (const Field& f : fields) {
    const Member& m = f.member;
    std::string name =
        !m.named() ? std::to_string(m.index) : (m.ident->raw ? "r#" : "") + m.ident->text;
    out += " " + name + "@" + item.src.at(member_span(m));
    if (f.contains_generic) out += " generic";
  }
  return out;
}

std::string model(std::string_view text) {
  Item item(text);
  try {
    Input in = Input::from_syntax(item.input);
    if (in.struct_) return describe(item, in.struct_->attrs, in.struct_->fields);
    std::string out;
    for (const Variant& v : in.enum_->variants) {
      out += (out.empty() ? "" : "; ") + v.ident.text + describe(item, v.attrs, v.fields);
    }
    return out;
  } catch (const syntax::Error& e) {
    return test::located(item.src, e);
  }
}

struct Case {
  const char* text;
  const char* expected;
};

TEST(AstModel, MembersAndTheirSpans) {
  const Case cases[] = {
      {"struct S;", ""},
      {"struct S {}", ""},
      {"struct S();", ""},
      {"enum E {}", ""},
      {"struct S { a: A, r#b: B }", " a@1:12 r#b@1:18"},
      // Positional members point at what governs them: the literal, the keyword, else the call
      // site.
      {"#[error(\"{0}\")] struct S(io::Error);", "[display@1:1] 0@1:9"},
      {"#[error(transparent)] struct S(A);", "[transparent@1:9] 0@1:9"},
      {"struct S(A, B);", " 0@0:0 1@0:0"},
      {"enum E { V(A), #[error(transparent)] W(B) }", "V 0@0:0; W[transparent@1:24] 0@1:24"},
      {"struct S<T> { a: Vec<T>, b: String, c: T }", " a@1:15 generic b@1:26 c@1:37 generic"},
  };
  for (const Case& c : cases) EXPECT_EQ(model(c.text), c.expected) << c.text;
}

TEST(AstModel, VariantsInheritTheEnumsAttributes) {
  const Case cases[] = {
      // A copied display keeps pointing at the enum's attribute, and so do the members; a
      // variant's own transparent takes no copy, as it forwards to its field.
      {"#[error(\"e\")] enum E { V(A), #[error(\"v\")] W(B), #[error(transparent)] X(C), Y }",
       "V[display@1:1] 0@1:9; W[display@1:30] 0@1:38; X[transparent@1:58] 0@1:58; "
       "Y[display@1:1]"},
      // The enum's transparent goes only to variants without any display.
      {"#[error(transparent)] enum E { V(A), #[error(\"v\")] W(B), X }",
       "V[transparent@1:9] 0@1:9; W[display@1:38] 0@1:46; X[transparent@1:9]"},
      {"enum E { #[error(transparent)] V(A), W }", "V[transparent@1:18] 0@1:18; W"},
  };
  for (const Case& c : cases) EXPECT_EQ(model(c.text), c.expected) << c.text;
}

TEST(AstModel, EachVariantRewritesItsOwnCopyOfTheEnumsDisplay) {
  Item item("#[error(\"{0}\")] enum E { V(A), W(B, C) }");
  Input in = Input::from_syntax(item.input);
  const Display& shared = *in.enum_->attrs.display;
  EXPECT_EQ(shared.fmt.text, "\"{0}\"");
  EXPECT_EQ(item.src.at(shared.fmt.span), "1:9");
  EXPECT_TRUE(shared.trait_uses.empty());
  for (const Variant& v : in.enum_->variants) {
    const Display& own = *v.attrs.display;
    EXPECT_EQ(own.original, shared.original) << v.ident.text;
    EXPECT_TRUE(own.trait_uses.contains({0, Trait::Display})) << v.ident.text;
  }
}

// `text [args] member@L:C ...` for the display that a doc comment gave each struct or variant.
std::string doc_messages(std::string_view text) {
  Item item(text);
  try {
    Input in = Input::from_syntax(item.input);
    auto one = [&](const Attrs& attrs, const Vec<Field>& fields) {
      std::string out = attrs.display ? std::string(attrs.display->fmt.text.data(),
                                                    attrs.display->fmt.text.size()) +
                                            " [" + syntax::to_string(attrs.display->args) + "]"
                                      : "none";
      return out + describe(item, Attrs(), fields);
    };
    if (in.struct_) return one(in.struct_->attrs, in.struct_->fields);
    std::string out;
    for (const Variant& v : in.enum_->variants) {
      out += (out.empty() ? "" : "; ") + v.ident.text + ": " + one(v.attrs, v.fields);
    }
    return out;
  } catch (const syntax::Error& e) {
    return test::located(item.src, e);
  }
}

TEST(AstModel, DocCommentMessages) {
  const Case cases[] = {
      // Placeholders that name fields format them, with their specs; every other brace shows.
      {"/// a {x:?} {0} {}\n/// b {y} {{ }} {x\n#[error(doc)] struct S { x: A }",
       "a {x:?} {{0}} {{}} b {{y}} {{{{ }}}} {{x [, x = x] x@3:26"},
      {"/// at {0:>4} {1} {r#type}\n#[error(doc)] struct S(A, B);",
       "at {_0:>4} {_1} {{r#type}} [, _0 = _0 , _1 = ( & _1 ) . as_display ()] 0@1:1 1@1:1"},
      {"/// {r#type} {x:{}}\n#[error(doc)] struct S { r#type: A, x: B }",
       "{r_type} {{x:{{}}}} [, r_type = ( & r#type ) . as_display ()] r#type@2:26 x@2:37"},
      // Each variant reads its own doc comment; its own messages win over the enum's `doc`.
      {"#[error(doc)] enum E {\n/// v {0}\nV(A),\n/// ignored\n#[error(\"w\")] W(B),\n"
       "#[error(transparent)] X(C), Y }",
       "V: v {_0} [, _0 = ( & _0 ) . as_display ()] 0@2:1; W: \"w\" [] 0@5:9; X: none 0@6:9; "
       "Y: none"},
      {"#[error(\"e\")] enum E {\n/// v {0}\n#[error(doc)] V(A), W(B) }",
       "V: v {_0} [, _0 = ( & _0 ) . as_display ()] 0@2:1; W: \"e\" [] 0@1:9"},
      // Without the opt-in a doc comment is documentation only.
      {"/// a {0}\nstruct S(A);", "none 0@0:0"},
  };
  for (const Case& c : cases) EXPECT_EQ(doc_messages(c.text), c.expected) << c.text;
}

TEST(AstModel, StructDisplayIsRewrittenAgainstItsFields) {
  Item item("#[error(\"{0}\")] struct S(A);");
  Input in = Input::from_syntax(item.input);
  EXPECT_TRUE(in.struct_->attrs.display->trait_uses.contains({0, Trait::Display}));
  EXPECT_EQ(in.struct_->ident.text, "S");
}

TEST(AstModel, FirstErrorInSourceOrder) {
  const Case cases[] = {
      // A union is refused before its attributes are read.
      {"#[error(\"x\")] union U { a: u8 }", "1:1-1:23: union as errors are not supported"},
      {"#[error] union U { #[source(x)] a: u8 }", "1:1-1:18: union as errors are not supported"},
      {"#[error] struct S { #[source(x)] a: A }",
       "1:3-1:3: expected attribute arguments in parentheses: #[error(...)]"},
      {"struct S { #[source(x)] a: A, #[error] b: B }", "1:20-1:20: unexpected token in attribute"},
      {"enum E { #[error] V { #[source(x)] a: A } }",
       "1:12-1:12: expected attribute arguments in parentheses: #[error(...)]"},
      {"enum E { V { #[source(x)] a: A }, #[error] W }",
       "1:22-1:22: unexpected token in attribute"},
  };
  for (const Case& c : cases) EXPECT_EQ(model(c.text), c.expected) << c.text;
}

TEST(AstMember, SameMember) {
  Token a;
  a.kind = syntax::TokenKind::Ident;
  a.text = "a";
  Token raw_a = a;
  raw_a.raw = true;
  Member named{a, 0, 1};
  Member positional0{{}, 0, 2};
  Member positional0_elsewhere{{}, 0, 3};
  EXPECT_TRUE((named == Member{a, 5, 9}));
  EXPECT_FALSE((named == Member{raw_a, 0, 1}));
  EXPECT_TRUE(positional0 == positional0_elsewhere);
  EXPECT_FALSE(positional0 == (Member{{}, 1, 2}));
  EXPECT_FALSE(named == positional0);
}

}  // namespace
}  // namespace fw
