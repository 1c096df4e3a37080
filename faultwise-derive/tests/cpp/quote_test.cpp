// Templates: holes filled by name, tokens put on the emission span, nested groups rebuilt.
#include <gtest/gtest.h>

#include "support.hpp"
#include "syntax/quote.hpp"

namespace fw::syntax {
namespace {

// Values are matched to holes by position, counting each name once at its first use: TWICE has
// three holes but takes two values, and `a` fills both of its places.
TEST(Template, HolesAreFilledByDistinctNameInOrderOfFirstUse) {
  static const Template IMPL(
      "#[allow(unused_qualifications)] impl #impl_generics std::error::Error for #ident "
      "#ty_generics #where_clause { #body }");
  // `where_clause` stays an empty stream, so its hole leaves nothing between `E < T >` and the
  // body.
  TokenStream generics = test::lex("< T >", nullptr), ident = test::lex("E", nullptr),
              ty_generics = test::lex("< T >", nullptr), where_clause,
              body = test::lex("fn f () {}", nullptr);
  TokenStream out;
  IMPL.emit(out, {&generics, &ident, &ty_generics, &where_clause, &body});
  EXPECT_EQ(to_string(out),
            "# [ allow ( unused_qualifications ) ] impl < T > std::error::Error for E < T > "
            "{ fn f () {} }");

  static const Template TWICE("#a + #b + #a");
  TokenStream a = test::lex("x", nullptr), b = test::lex("y", nullptr);
  out = {};
  TWICE.emit(out, {&a, &b});
  EXPECT_EQ(to_string(out), "x + y + x");
}

TEST(Template, HolesInsideNestedGroupsKeepGroupSizesTrue) {
  static const Template MATCH("match self { #arms } fn f ( & '_r self ) -> [ ( #ty ) ; 2 ] { }");
  TokenStream arms = test::lex("A => (1), B { .. } => 2,", nullptr),
              ty = test::lex("Vec < (u8) >", nullptr);
  TokenStream out;
  MATCH.emit(out, {&arms, &ty});
  EXPECT_EQ(to_string(out),
            "match self { A => ( 1 ) , B { .. } => 2 , } fn f ( & '_r self ) -> "
            "[ ( Vec < ( u8 ) > ) ; 2 ] {}");
  // Rebuilding the text from the sizes alone must give the same stream.
  EXPECT_EQ(to_string(test::lex(str(to_string(out)), nullptr)), to_string(out));
  // A group's size counts itself and everything nested in it, so the body of the match grows from
  // one hole to the full length of `arms`.
  EXPECT_EQ(out[2].size, 1 + arms.size());
  // The ten top-level trees are `match`, `self`, the arms, `fn`, `f`, the parameters, two for
  // `->`, the array type and the empty body.
  EXPECT_EQ(out.count_trees({0, out.size()}), 10u);
}

TEST(Template, TemplateTokensTakeTheSpanAndHolesKeepTheirs) {
  static const Template SOURCE("std::error::Error::source ( #member . as_dyn_error ( ) )");
  test::Source member("self.0");
  TokenStream out;
  SOURCE.emit(out, {&member.tokens}, 9);
  // Each `::` is two tokens and a group adds one for itself, so `self . 0` lands at indices 11 to
  // 13 of the 17.
  ASSERT_EQ(out.size(), 17u);
  for (std::uint32_t i = 0; i < out.size(); ++i) {
    const Token& t = out[i];
    if (i >= 11 && i <= 13) continue;  // the hole's tokens
    EXPECT_EQ(t.span, 9u) << i;
    EXPECT_EQ(t.origin, NO_ORIGIN) << i;
    // A group stores spans for its delimiters besides its own, and all of them must take the
    // emission span.
    if (t.kind == TokenKind::Group) {
      EXPECT_EQ(t.open, 9u);
      EXPECT_EQ(t.close, 9u);
    }
  }
  EXPECT_EQ(member.at(out[11].span), "1:1");
  EXPECT_EQ(member.at(out[13].span), "1:6");
  EXPECT_EQ(to_string(out), "std::error::Error::source ( self . 0 . as_dyn_error () )");
}

// A `#` stays literal before a bracket and also at the end of a group, as in `(#)`. The template
// therefore has no holes, and passing even one value throws.
TEST(Template, HashBeforeABracketIsNoHole) {
  static const Template ATTR("#[doc] # [x] (#)");
  TokenStream out;
  ATTR.emit(out);
  EXPECT_EQ(to_string(out), "# [ doc ] # [ x ] ( # )");
  EXPECT_THROW(ATTR.emit(out, {&out}), InternalError);
}

}  // namespace
}  // namespace fw::syntax
