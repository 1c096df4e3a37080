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
  // The type parameters of `generics`, in the item named `item`.
  ParamsInScope(const syntax::TokenStream& ts, const syntax::Generics& generics, const Token& item);
  // The type mentions a type parameter (as a bare path or `Self`, or inside the angle-bracketed
  // type arguments of any of its path segments, macro type fragments read through).
  bool intersects(const syntax::Type& ty) const;
  // The type names the item itself where `intersects` looks: as `Self`, as a path of the item's
  // name alone (`Expr<T>`, which no type parameter shadows), or as `self::Expr<T>`; not as
  // `other::Expr<T>`. The impl being written provides its own trait for such a type.
  bool names_item(const syntax::Type& ty) const;

 private:
  friend void crawl(const ParamsInScope& scope, const syntax::Type& ty, bool& found);
  using PathTest = bool (ParamsInScope::*)(const syntax::Type& path) const;
  // Whether a path type that the walk reaches passes `test`.
  bool reaches(const syntax::Type& ty, PathTest test) const;
  bool is_param(const syntax::Type& path) const;
  bool is_item(const syntax::Type& path) const;
  const syntax::TokenStream* ts_;
  SortedSet<Str> param_names_;
  Str item_;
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
