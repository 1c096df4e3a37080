// Which field types mention the item's type parameters, and the where-clause bounds that the
// generated impls add for them.
#pragma once

#include <cstdint>

#include "attr.hpp"
#include "base/vec.hpp"
#include "sorted_set.hpp"

namespace fw {

class ParamsInScope {
 public:
  ParamsInScope(const syntax::TokenStream& ts, const syntax::Generics& generics);
  // The type mentions a type parameter (as a bare path, or inside the angle-bracketed type
  // arguments of any of its path segments).
  bool intersects(const syntax::Type& ty) const;

 private:
  friend void crawl(const ParamsInScope& scope, const syntax::Type& ty, bool& found);
  const syntax::TokenStream* ts_;
  SortedSet<Str> param_names_;
};

// Sets `found` when `ty` mentions a parameter of `scope`; never clears it.
void crawl(const ParamsInScope& scope, const syntax::Type& ty, bool& found);

// Collects (type, bound) pairs for one impl, keyed by the canonical text of the type, and
// appends them to the item's where clause in order of first insertion.
class InferredBounds {
 public:
  void insert(TokenStream ty, TokenStream bound);
  void insert(TokenStream ty, Trait bound);
  // `where`, the item's own predicates as written, then one `T : B1 + B2` per collected type;
  // nothing when there is no predicate at all.
  TokenStream augment_where_clause(const syntax::TokenStream& ts,
                                   const syntax::Generics& generics) const;

 private:
  struct Entry {
    TokenStream ty;
    SortedSet<Text> seen;  // the canonical texts of `bounds`
    Vec<TokenStream> bounds;
  };
  Vec<Entry> entries_;                                  // in order of first insertion
  SortedSet<Pair<Text, std::uint32_t>> entry_of_type_;  // (canonical text, index)
};

}  // namespace fw
