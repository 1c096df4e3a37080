// Field roles: which field is the source, the from field and the backtrace field, the source
// span, and what an enum as a whole derives.
#include "prop.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support.hpp"
#include "syntax/parse.hpp"

namespace fw {
namespace {

// A parsed item with its model.
struct Item : test::Item {
  Input model;
  // The base is constructed before the members, so the text is already parsed into `input` when
  // the model is built from it.
  explicit Item(std::string_view text) : test::Item(text), model(Input::from_syntax(input)) {}
  const TokenStream& ts() const { return input.tokens; }
};

// One row of a table. Each test gives `expected` its own form: a line of roles, "1" or "0", a
// "line:column" position, or three flags.
struct Case {
  const char* text;
  const char* expected;
};

// A null field means that no field holds the role and prints as "-". A tuple field has no
// identifier, so its index stands in: `S(#[source] E, #[source] F)` gives "0".
std::string name(const Field* f) {
  if (!f) return "-";
  return f->member.named() ? str(f->member.ident->text) : std::to_string(f->member.index);
}

// The text must be a struct, since `struct_` is dereferenced unchecked. All four lookups go into
// one string, so a row also pins the roles that must stay empty.
std::string roles(std::string_view text) {
  Item item(text);
  // Refers into the model, so `item` has to stay a named local until the string is built.
  const Vec<Field>& fields = item.model.struct_->fields;
  return "from=" + name(from_field(fields)) + " source=" + name(source_field(fields)) +
         " backtrace=" + name(backtrace_field(item.ts(), fields)) +
         " distinct=" + name(distinct_backtrace_field(item.ts(), fields));
}

TEST(PropFieldRoles, FirstHitInDeclarationOrder) {
  // The distinct lookup differs from the plain one when the backtrace field is also the from
  // field: `#[from] #[backtrace] a: A` gives backtrace=a but distinct=-.
  const Case cases[] = {
      {"struct S { a: A }", "from=- source=- backtrace=- distinct=-"},
      {"struct S { source: E }", "from=- source=source backtrace=- distinct=-"},
      // An attribute wins over the name, even later in the list.
      {"struct S { source: E, #[source] b: E }", "from=- source=b backtrace=- distinct=-"},
      {"struct S { source: E, #[from] b: E }", "from=b source=b backtrace=- distinct=-"},
      {"struct S { r#source: E }", "from=- source=- backtrace=- distinct=-"},
      // A location is never the source, whatever its name.
      {"struct S { #[location] source: L }", "from=- source=- backtrace=- distinct=-"},
      {"struct S(E);", "from=- source=- backtrace=- distinct=-"},
      {"struct S(#[source] E, #[source] F);", "from=- source=0 backtrace=- distinct=-"},
      {"struct S { a: Backtrace, #[backtrace] b: B }", "from=- source=- backtrace=b distinct=b"},
      {"struct S { a: std::backtrace::Backtrace, b: Backtrace }",
       "from=- source=- backtrace=a distinct=a"},
      {"struct S { #[from] #[backtrace] a: A }", "from=a source=a backtrace=a distinct=-"},
      {"struct S { #[from] source: E, backtrace: Backtrace }",
       "from=source source=source backtrace=backtrace distinct=backtrace"},
  };
  for (const Case& c : cases) EXPECT_EQ(roles(c.text), c.expected) << c.text;
}

TEST(PropFieldRoles, BacktraceTypes) {
  // The last path segment decides, whatever stands before it, and it may carry only empty angle
  // brackets. References, parentheses and wrappers such as `Option` are not looked through.
  const Case cases[] = {
      {"Backtrace", "1"},      {"std::backtrace::Backtrace", "1"},
      {"my::Backtrace", "1"},  {"<X as Tr>::Backtrace", "1"},
      {"Backtrace<>", "1"},    {"Backtrace<T>", "0"},
      {"Backtrace()", "0"},    {"Backtrace::Inner", "0"},
      {"r#Backtrace", "0"},    {"Option<Backtrace>", "0"},
      {"Box<Backtrace>", "0"}, {"&Backtrace", "0"},
      {"(Backtrace)", "0"},
  };
  for (const Case& c : cases) {
    test::Source src(c.text);
    syntax::Cursor cursor(src.tokens);
    syntax::Type ty = syntax::parse_type(cursor);
    // Wrapping one side in std::string makes this compare characters; two `const char*` would be
    // compared by address.
    EXPECT_EQ(type_is_backtrace(src.tokens, ty) ? "1" : "0", std::string(c.expected)) << c.text;
  }
}

// Any path to `Location<'static>` behind a shared `'static` reference; the compiler tells which
// `Location` it names.
TEST(PropFieldRoles, LocationTypes) {
  // The one generic argument must be `'static`, with a trailing comma allowed. A second argument,
  // a missing one or another lifetime fails.
  const Case cases[] = {
      {"&'static Location<'static>", "1"},
      {"&'static core::panic::Location<'static>", "1"},
      {"&'static ::std::panic::Location<'static,>", "1"},
      {"&'static my::Location<'static>", "1"},
      {"&'static mut Location<'static>", "0"},
      {"&Location<'static>", "0"},
      {"&'a Location<'static>", "0"},
      {"&'static Location<'a>", "0"},
      {"&'static Location", "0"},
      {"&'static Location<'static, T>", "0"},
      {"&'static Location<T>", "0"},
      {"&'static Location::Inner<'static>", "0"},
      {"&'static &'static Location<'static>", "0"},
      {"&'static (Location<'static>)", "0"},
      {"Location<'static>", "0"},
      {"Option<&'static Location<'static>>", "0"},
  };
  for (const Case& c : cases) {
    test::Source src(c.text);
    syntax::Cursor cursor(src.tokens);
    syntax::Type ty = syntax::parse_type(cursor);
    EXPECT_EQ(type_is_location(src.tokens, ty) ? "1" : "0", std::string(c.expected)) << c.text;
  }
}

TEST(PropFieldRoles, SourceSpan) {
  // Preference runs from the word inside `#[source]`, to the one inside `#[from]`, to the field's
  // name. An unnamed field without either falls back to the struct's error attribute: 1:9 is the
  // literal "x".
  const Case cases[] = {
      {"struct S { #[from] #[source] a: E }", "1:22"},
      {"struct S { #[from] a: E }", "1:14"},
      {"struct S { source: E }", "1:12"},
      {"#[error(\"x\")] struct S(#[source] E);", "1:26"},
      {"#[error(\"x\")] struct S(E);", "1:9"},
  };
  for (const Case& c : cases) {
    Item item(c.text);
    EXPECT_EQ(item.src.at(source_span(item.ts(), item.model.struct_->fields[0])), c.expected)
        << c.text;
  }
}

// One variant with a source or backtrace is enough for the whole enum, and so is one with a
// message for Display. Transparent variants give Display only when every variant is transparent,
// hence "s--" beside a bare `W`.
TEST(PropEnum, WhatTheEnumDerives) {
  // source, display, backtrace
  const Case cases[] = {
      {"enum E {}", "-d-"},
      {"enum E { V, W(A) }", "---"},
      {"enum E { #[error(\"x\")] V, W }", "-d-"},
      {"#[error(\"x\")] enum E { V }", "-d-"},
      {"enum E { #[error(transparent)] V(A), #[error(transparent)] W(B) }", "sd-"},
      {"enum E { #[error(transparent)] V(A), W }", "s--"},
      {"#[error(transparent)] enum E { V(A) }", "sd-"},
      {"enum E { V { source: A } }", "s--"},
      {"enum E { V(#[from] A) }", "s--"},
      {"enum E { V(Backtrace) }", "--b"},
      {"enum E { V(#[backtrace] A) }", "--b"},
  };
  for (const Case& c : cases) {
    Item item(c.text);
    const Enum& e = *item.model.enum_;
    // The braces list three characters, so the flags keep fixed positions and a missing one shows
    // as "-".
    std::string flags = {has_source(e) ? 's' : '-', has_display(e) ? 'd' : '-',
                         has_backtrace(item.ts(), e) ? 'b' : '-'};
    EXPECT_EQ(flags, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace fw
