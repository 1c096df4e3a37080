// The where clauses built from inferred bounds.
#include "generics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support.hpp"
#include "syntax/parse.hpp"

namespace fw {
namespace {

using syntax::TokenStream;

using test::canon;

// The returned input carries its tokens along, so augmented can hand input.tokens and
// input.generics back to the clause builder together.
syntax::DeriveInput parse(std::string_view text) {
  return syntax::parse_derive_input(test::lex(text));
}

struct Insertion {
  const char* ty;
  const char* bound;  // "Debug" and "Display" go in as formatting traits
};

// Replays the insertions in order into one InferredBounds, then prints the where clause it builds
// on top of the item's own. Order matters, since predicates and their bounds come out as first
// inserted.
std::string augmented(const std::string& item, const std::vector<Insertion>& insertions) {
  syntax::DeriveInput input = parse(item);
  InferredBounds bounds;
  for (const Insertion& i : insertions) {
    TokenStream ty = test::lex(i.ty);
    std::string_view bound = i.bound;
    // These two words pick the Trait overload, whose bound prints as a full path such as
    // ::core::fmt::Debug. Any other text is lexed and printed as it was written.
    if (bound == "Debug") {
      bounds.insert(ty, Trait::Debug);
    } else if (bound == "Display") {
      bounds.insert(ty, Trait::Display);
    } else {
      bounds.insert(ty, test::lex(bound));
    }
  }
  return str(syntax::to_string(bounds.augment_where_clause(input.tokens, input.generics)));
}

// In the first case T gets Display, then Debug, then Display again, which gives one predicate with
// two bounds, placed before U because T came first. The item's own `T: Clone` is kept apart:
// inferred bounds on T start a new predicate and are not merged into it.
TEST(GenericsBounds, AugmentWhereClause) {
  struct {
    const char* name;
    const char* item;
    std::vector<Insertion> insertions;
    const char* expected;
  } cases[] = {
      {"predicates in order of first insertion, bounds deduplicated",
       "struct S<T, U> where T: Clone { }",
       {{"T", "Display"}, {"U", "std::error::Error + 'static"}, {"T", "Debug"}, {"T", "Display"}},
       "where T: Clone, T: ::core::fmt::Display + ::core::fmt::Debug, "
       "U: std::error::Error + 'static"},
      {"the same pair twice",
       "struct S<T> { }",
       {{"T", "Debug"}, {"T", "Debug"}},
       "where T: ::core::fmt::Debug"},
      {"bounds compare by text",
       "struct S<T> { }",
       {{"T", "std::error::Error"}, {"T", "std::error::Error + 'static"}},
       "where T: std::error::Error + std::error::Error + 'static"},
      {"types compare by text, whatever their spacing",
       "struct S<T> { }",
       {{"Vec<T>", "Debug"}, {"Vec < T >", "Display"}},
       "where Vec<T> : ::core::fmt::Debug + ::core::fmt::Display"},
      {"nothing at all", "struct S<T> { }", {}, ""},
      {"an empty where clause", "struct S<T> where { }", {}, ""},
      {"the own clause unchanged",
       "struct S<T> where T: Clone, U: Copy { }",
       {},
       "where T: Clone, U: Copy"},
      {"the own trailing comma stays", "struct S<T> where T: Clone, { }", {}, "where T: Clone,"},
      {"no doubled comma after a trailing one",
       "struct S<T> where T: Clone, { }",
       {{"T", "Debug"}, {"Self", "Display"}},
       "where T: Clone, T: ::core::fmt::Debug, Self: ::core::fmt::Display"},
      {"an empty own clause gains predicates",
       "struct S<T> where { }",
       {{"T", "Debug"}},
       "where T: ::core::fmt::Debug"},
      {"a tuple struct's clause after its fields",
       "struct S<T>(T) where T: Clone;",
       {{"T", "Debug"}},
       "where T: Clone, T: ::core::fmt::Debug"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(augmented(c.item, c.insertions), canon(c.expected)) << c.name;
  }
}

TEST(GenericsBounds, FirstInsertionKeepsItsTokens) {
  test::Source src("T");
  syntax::DeriveInput input = parse("struct S<T> { }");
  InferredBounds bounds;
  bounds.insert(src.tokens, Trait::Debug);
  bounds.insert(test::lex("T"), Trait::Display);
  TokenStream clause = bounds.augment_where_clause(input.tokens, input.generics);
  // This must stop the test on a mismatch, because the next line indexes the clause. Token 0 is
  // `where`, so token 1 is the type, and its span has to be the one from src, which was inserted
  // first.
  ASSERT_EQ(syntax::to_string(clause), canon("where T: ::core::fmt::Debug + ::core::fmt::Display"));
  EXPECT_EQ(src.at(clause[1].span), "1:1");
}

}  // namespace
}  // namespace fw
