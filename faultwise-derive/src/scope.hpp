// Which field types mention the item's type parameters, and which name the item itself: asked by
// the model of every field.
#pragma once

#include "base/sorted_set.hpp"
#include "base/text.hpp"
#include "syntax/tree.hpp"

namespace fw {

class ParamsInScope {
 public:
  // The type parameters of `generics`, in the item named `item`.
  ParamsInScope(const syntax::TokenStream& ts, const syntax::Generics& generics,
                const syntax::Token& item);
  // The type mentions a type parameter (as a bare path or `Self`, or inside the angle-bracketed
  // type arguments of any of its path segments, macro type fragments read through).
  bool intersects(const syntax::Type& ty) const;
  // The type names the item itself where `intersects` looks: as `Self`, as a path of the item's
  // name alone (`Expr<T>`, which no type parameter shadows), or as `self::Expr<T>`; not as
  // `other::Expr<T>`. The impl being written provides its own trait for such a type.
  bool names_item(const syntax::Type& ty) const;

 private:
  using PathTest = bool (ParamsInScope::*)(const syntax::Type& path) const;
  // Whether a path type that the walk reaches passes `test`.
  bool reaches(const syntax::Type& ty, PathTest test) const;
  bool is_param(const syntax::Type& path) const;
  bool is_item(const syntax::Type& path) const;
  const syntax::TokenStream* ts_;
  SortedSet<Str> param_names_;
  Str item_;
};

}  // namespace fw
