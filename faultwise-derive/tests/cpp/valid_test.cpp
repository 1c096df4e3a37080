// Validation: every rule at its location, and which rule wins when several are broken.
#include "valid.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support.hpp"
#include "syntax/parse.hpp"

namespace fw {
namespace {

// Shared by both tests, which read it differently. The rule cases hold a whole item and the
// located error, with an empty string for an item that passes. The lifetime cases hold a bare type
// and "1" or "0" for whether a non-static lifetime is found.
struct Case {
  const char* text;
  // Compared as a whole, so both the span and the wording must match: rewording a message means
  // changing every row that quotes it.
  const char* expected;
};

// Empty when the item passes, else the located error of model building or validation.
std::string check(std::string_view text) {
  // Declared outside the try block because the handler needs its source map to turn the error's
  // spans into lines and columns.
  test::Source src(text);
  // Also outside the try block: an error thrown while parsing is not returned as a result but
  // escapes and fails the test, so each case must be an item that parses.
  syntax::DeriveInput input = syntax::parse_derive_input(src.tokens);
  try {
    // The model is built first, as an argument, and validated after. Both happen inside the try
    // block, so a row does not show which of the two steps raised its error, and an error from
    // building the model hides whatever validation would have found.
    validate(input, Input::from_syntax(input));
    return "";
  } catch (const syntax::Error& e) {
    // Lines and columns count from 1, and the end is the column where the last token of the span
    // starts, not where it stops. An attribute at the very start gives 1:1-1:2, the hash at 1 and
    // its bracket group at 2; a field that is the single token B at column 61 gives 1:61-1:61.
    // Messages are joined one per line, so a one-line expectation also shows that nothing else was
    // reported.
    return test::located(src, e);
  }
}

// Many items here break more than one rule, and the expected text fixes which one is reported. In
// the enum whose variants V and W both have #[from] A, W also lacks its display attribute: that is
// reported, at 1:38, and the repeated source type is not. Position in the text does not decide by
// itself: where field a has a misplaced #[error("x")] at column 12 and field b has #[from] beside
// a #[source] on c, the error is the one at column 32. Reordering checks can therefore change
// results even when no rule changes.
TEST(ValidRules, FirstViolationAtItsLocation) {
  // Source types of From are compared by their tokens, not by what they resolve to: io::Error and
  // io :: Error clash, while io::Error and std::io::Error do not. The clash is reported on the
  // later variant, from its #[from] to the last token of the type: in the spaced io case, the hash
  // is at 34 and Error starts at 48, hence 1:34-1:48. For a field that From cannot fill, the span
  // is the first such field, so with both b and c left over only b is named.
  const Case cases[] = {
      // Misplaced on the item; `#[from]` is looked at first.
      {"#[from] #[source] struct S;",
       "1:1-1:2: not expected here; the #[from] attribute belongs on a specific field"},
      {"#[source] struct S;",
       "1:1-1:2: not expected here; the #[source] attribute belongs on a specific field"},
      {"#[backtrace] struct S;",
       "1:1-1:2: not expected here; the #[backtrace] attribute belongs on a specific field"},
      {"#[from] struct S { #[source] a: A, #[source] b: B }",
       "1:1-1:2: not expected here; the #[from] attribute belongs on a specific field"},
      {"#[error(\"x\")] #[error(transparent)] struct S(A);",
       "1:1-1:2: cannot have both #[error(transparent)] and a display attribute"},
      {"#[error(transparent)] struct S(A, B);",
       "1:1-1:2: #[error(transparent)] requires exactly one field"},
      {"#[error(transparent)] struct S;",
       "1:1-1:2: #[error(transparent)] requires exactly one field"},
      {"#[error(transparent)] struct S(#[source] A);",
       "1:32-1:33: transparent error struct can't contain #[source]"},
      {"#[error(transparent)] struct S(#[from] A);", ""},
      // A location beside the inner field is named before the field count.
      {"#[error(transparent)] struct S(#[from] A, #[location] L);",
       "1:43-1:44: transparent error struct can't contain #[location]"},
      // Across one field list, in the order of the fields.
      {"struct S { #[source] a: A, #[source] b: B, #[from] c: C }",
       "1:28-1:29: duplicate #[source] attribute"},
      {"struct S { #[from] a: A, #[from] b: B }", "1:26-1:27: duplicate #[from] attribute"},
      {"struct S { #[backtrace] a: A, #[backtrace] b: B }",
       "1:31-1:32: duplicate #[backtrace] attribute"},
      {"struct S { #[location] a: &'static Location<'static>, #[location] b: B }",
       "1:55-1:56: duplicate #[location] attribute"},
      {"struct S { #[error(transparent)] a: A }",
       "1:12-1:13: #[error(transparent)] needs to go outside the enum or struct, not on an "
       "individual field"},
      {"struct S { #[error(\"x\")] a: A }",
       "1:12-1:13: not expected here; the #[error(...)] attribute belongs on top of a struct or an "
       "enum variant"},
      {"#[faultwise(crate = fw)] struct S { #[faultwise(crate = fw)] a: A }",
       "1:37-1:38: not expected here; the #[faultwise(...)] attribute belongs on top of a struct "
       "or an enum"},
      {"struct S { #[faultwise(crate = fw)] #[error(\"x\")] a: A }",
       "1:12-1:13: not expected here; the #[faultwise(...)] attribute belongs on top of a struct "
       "or an enum"},
      {"struct S { #[error(\"x\")] a: A, #[from] b: B, #[source] c: C }",
       "1:32-1:33: #[from] is only supported on the source field, not any other field"},
      {"struct S { #[from] #[source] a: A }", ""},
      {"struct S { #[from] source: E, backtrace: Backtrace }", ""},
      {"struct S { #[from] a: A, #[backtrace] b: B }", ""},
      // At the field that From cannot fill.
      {"struct S { #[from] source: E, backtrace: Backtrace, c: C }",
       "1:53-1:56: deriving From requires no fields other than source and backtrace"},
      {"struct S { #[from] #[backtrace] source: Inner, backtrace: Backtrace }",
       "1:48-1:59: deriving From requires no fields other than source and backtrace"},
      {"struct S { #[from] a: A, b: B }",
       "1:26-1:29: deriving From requires no fields other than source and backtrace"},
      {"struct S { #[from] a: A, b: B, c: C }",
       "1:26-1:29: deriving From requires no fields other than source and backtrace"},
      // A location field: its own role only, of its one type, and one more field for From.
      {"#[location] struct S;",
       "1:1-1:2: not expected here; the #[location] attribute belongs on a specific field"},
      {"struct S(#[source] #[location] L);",
       "1:20-1:21: #[location] and #[source] cannot be on the same field"},
      {"struct S(#[location] #[from] L);",
       "1:10-1:11: #[location] and #[from] cannot be on the same field"},
      {"struct S(#[location] #[backtrace] L);",
       "1:10-1:11: #[location] and #[backtrace] cannot be on the same field"},
      {"struct S(#[location] Option<&'static Location<'static>>);",
       "1:22-1:55: a #[location] field must be of type &'static core::panic::Location<'static>"},
      {"struct S(#[from] A, #[location] &'static Location<'static>);", ""},
      {"struct S(#[from] A, Backtrace, #[location] &'static Location<'static>);", ""},
      {"struct S(#[from] #[backtrace] A, #[location] &'static Location<'static>);", ""},
      {"struct S(#[from] A, #[location] &'static Location<'static>, B);",
       "1:61-1:61: deriving From requires no fields other than source and backtrace"},
      // A location that lacks its attribute is an ordinary field to From.
      {"struct S(#[from] A, &'static Location<'static>);",
       "1:21-1:46: deriving From requires no fields other than source and backtrace; with "
       "#[location], From fills this field with the location of its caller"},
      {"struct S { #[from] a: A, at: &'static core::panic::Location<'static> }",
       "1:26-1:68: deriving From requires no fields other than source and backtrace; with "
       "#[location], From fills this field with the location of its caller"},
      {"struct S(#[from] A, #[location] &'static Location<'static>, &'static Location<'static>);",
       "1:61-1:86: deriving From requires no fields other than source and backtrace"},
      // The field's own checks come in order of the fields, before those of the whole list.
      {"struct S(#[location] A, #[from] B, #[source] C);",
       "1:22-1:22: a #[location] field must be of type &'static core::panic::Location<'static>"},
      // Only an attributed source is examined for lifetimes.
      {"struct S<'a> { #[source] a: Foo<'a> }",
       "1:29-1:35: non-static lifetimes are not allowed in the source of an error, because "
       "std::error::Error requires the source is dyn Error + 'static"},
      {"struct S<'a> { #[from] a: &'a Foo<'a> }",
       "1:27-1:37: non-static lifetimes are not allowed in the source of an error, because "
       "std::error::Error requires the source is dyn Error + 'static"},
      {"struct S<'a> { #[from] a: &'a Foo }", ""},
      {"struct S<'a> { source: Foo<'a> }", ""},
      // A transparent item forwards to its field's `source`, which is `'static` whatever the
      // field borrows.
      {"#[error(transparent)] struct S<'a>(#[from] Foo<'a>);", ""},
      {"enum E<'a> { #[error(transparent)] V(#[from] Foo<'a>) }", ""},
      {"#[error(transparent)] enum E<'a> { V(#[from] &'a Foo<'a>) }", ""},
      {"enum E<'a> { #[error(\"x\")] V(#[from] Foo<'a>) }",
       "1:38-1:44: non-static lifetimes are not allowed in the source of an error, because "
       "std::error::Error requires the source is dyn Error + 'static"},
      // Enums: the enum, then each variant in order, then the from-types.
      {"#[source] enum E {}",
       "1:1-1:2: not expected here; the #[source] attribute belongs on a specific field"},
      {"enum E { #[from] V, W(#[from] A, B) }",
       "1:10-1:11: not expected here; the #[from] attribute belongs on a specific field"},
      {"#[faultwise(crate = fw)] enum E { #[faultwise(crate = fw)] V }",
       "1:35-1:36: not expected here; the #[faultwise(...)] attribute belongs on top of a struct "
       "or an enum"},
      {"enum E { #[error(transparent)] V(A, B) }",
       "1:10-1:33: #[error(transparent)] requires exactly one field"},
      {"enum E { #[error(transparent)] V(#[source] A) }",
       "1:34-1:35: transparent variant can't contain #[source]"},
      {"enum E { #[error(transparent)] V(#[from] A) }", ""},
      {"enum E { #[error(\"x\")] #[location] V }",
       "1:24-1:25: not expected here; the #[location] attribute belongs on a specific field"},
      {"#[error(transparent)] enum E { V(#[location] &'static Location<'static>) }",
       "1:34-1:35: transparent variant can't contain #[location]"},
      {"enum E { #[error(\"x\")] V(#[from] A, #[location] &'static Location<'static>, B) }",
       "1:77-1:77: deriving From requires no fields other than source and backtrace"},
      {"#[error(\"x\")] enum E { #[error(transparent)] V(A), W }", ""},
      {"#[error(transparent)] enum E { V(A), W(B, C) }",
       "1:38-1:39: #[error(transparent)] requires exactly one field"},
      {"enum E { #[error(\"x\")] V, W(A) }",
       "1:27-1:28: missing #[error(\"...\")] display attribute"},
      {"enum E { V, W(A) }", ""},
      {"#[error(doc)] struct S;", "1:1-1:2: missing doc comment for #[error(doc)]"},
      {"#[error(doc)] enum E { /// v\n V, W }",
       "2:5-2:5: missing doc comment or #[error(\"...\")] display attribute"},
      {"#[error(doc)] enum E { /// v\n V, #[error(fmt = f)] W }", ""},
      {"#[error(fmt = f)] enum E { V }",
       "1:1-1:2: not expected here; the #[error(fmt = ...)] attribute belongs on top of a struct "
       "or an enum variant"},
      {"#[error(\"x\")] struct S { #[error(doc)] a: A }",
       "1:26-1:27: not expected here; the #[error(...)] attribute belongs on top of a struct or "
       "an enum variant"},
      {"#[error(\"x\")] struct S(#[error(fmt = f)] A);",
       "1:24-1:25: not expected here; the #[error(...)] attribute belongs on top of a struct or "
       "an enum variant"},
      {"enum E { #[error(\"x\")] V, W(#[source] A, #[source] B) }",
       "1:42-1:43: duplicate #[source] attribute"},
      {"enum E { #[error(\"x\")] V(#[from] A), W(#[from] A) }",
       "1:38-1:39: missing #[error(\"...\")] display attribute"},
      {"enum E { V(#[from] io::Error), W(#[from] io :: Error) }",
       "1:34-1:48: cannot derive From because another variant has the same source type"},
      {"enum E { V(#[from] io::Error), W(#[from] std::io::Error) }", ""},
      // Joint or alone is spacing: `>>` and `> >` are the same tokens.
      {"enum E { V(#[from] P<Vec<u8>>), W(#[from] P<Vec<u8> >) }",
       "1:35-1:53: cannot derive From because another variant has the same source type"},
      {"enum E { V(#[from] &'static str), W(#[from] & 'static str) }",
       "1:37-1:55: cannot derive From because another variant has the same source type"},
  };
  // An expectation rather than an assertion, so one run lists every row that differs, each with
  // its item's text.
  for (const Case& c : cases) EXPECT_EQ(check(c.text), c.expected) << c.text;
}

// Tests the lifetime search directly on a type, without the rules that decide when it is applied.
// The search steps through references and into the generic arguments of a path's last segment, at
// any depth shown here: Foo<Bar<'a>> is found through Bar. A reference's own lifetime does not
// count, so &'a Foo gives 0, while &'a Foo<'a> gives 1 because of the argument. The anonymous '_
// counts as non-static, as in Foo<'_>.
TEST(ValidRules, NonStaticLifetimeInASourceType) {
  // A "0" means that no such lifetime stands where the search looks, not that the type borrows
  // nothing: (Foo<'a>,) and Box<dyn Error + 'a> both name 'a and both expect 0. Widening the
  // search would turn these rows to 1 and make validation refuse items it now accepts.
  const Case cases[] = {
      {"Foo<'a>", "1"},
      {"Foo<T, 'a>", "1"},
      {"Foo<Bar<'a>>", "1"},
      {"Foo<'_>", "1"},
      {"&'a Foo<'a>", "1"},
      {"&mut Foo<'_>", "1"},
      {"Foo<'static>", "0"},
      // The source is what a reference refers to, not the reference.
      {"&'a Foo", "0"},
      {"&'_ mut Foo", "0"},
      {"Option<&'a Foo>", "0"},
      // Only what references refer to, the last segment's arguments, and nothing inside other
      // kinds of type.
      {"a::Foo<'a>::Bar", "0"},
      {"Foo<Item = Bar<'a>>", "0"},
      {"Box<dyn Error + 'a>", "0"},
      {"(Foo<'a>,)", "0"},
      {"[Foo<'a>]", "0"},
      {"Fn(&'a T)", "0"},
  };
  for (const Case& c : cases) {
    // Kept in a variable for the whole iteration, since the tokens are needed twice: by the cursor
    // while parsing and again by the search, which takes the type together with the stream it was
    // parsed from.
    test::Source src(c.text);
    syntax::Cursor cursor(src.tokens);
    // Parsed as a bare type with no item around it, so 'a and T need no declaration.
    syntax::Type ty = syntax::parse_type(cursor);
    // The std::string makes this a comparison of contents; with two plain character pointers,
    // EXPECT_EQ would compare addresses.
    EXPECT_EQ(contains_non_static_lifetime(src.tokens, ty) ? "1" : "0", std::string(c.expected))
        << c.text;
  }
}

}  // namespace
}  // namespace fw
