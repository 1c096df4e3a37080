// The where-clause bounds that the generated impls add for fields whose types mention the item's
// type parameters.
#pragma once

#include <cstdint>

#include "attr.hpp"
#include "base/sorted_set.hpp"
#include "base/vec.hpp"

namespace fw {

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
