// Parameter scope.
//
// A field whose type mentions a type parameter may need a bound in the generated impl (a source
// must be an Error, a displayed field must implement its formatting trait). Deciding "mentions"
// is deliberately shallow: only a bare parameter path, or one nested in angle-bracketed type
// arguments of path segments, counts, and `Self`, which is the item with all its parameters.
// References, tuples, projections such as `T::Item` and the like are left alone, because a
// bound on them is either implied or cannot be written as a plain `T: Trait` predicate; the
// compiler then asks the user for the bound instead. A type that a declarative macro hands on
// as a `$t:ty` fragment is read through: it is the same type written out.
//
// A recursive item such as `enum Expr<T> { Value(T), Nested(Box<Expr<T>>) }` is the exception
// to bounding every such field: `Box<Expr<T>>: Display` on `impl Display for Expr<T>` holds only
// if that very impl applies, so the impl would require itself and no type could use it. The
// impl provides its own trait for every type that names the item, so a field type that names it
// gets no predicate on that trait (other traits, which the item implements elsewhere, keep
// theirs). "Names" is read narrowly: `Self`, the item's name alone (a type parameter of that
// name aside), or `self::` and the name. A longer path ending in the name (`other::Expr<T>`,
// `crate::Expr<T>`) may well be another type, whose missing bound would break the impl.
//
// At module level `self::Expr<T>` is the item. Inside a function body it is the enclosing
// module's `Expr`, and a derive cannot see which of the two places it is in: the rule takes it
// for the item there too. Wrong in that rare case, it costs an error at the derive, which the
// user mends with a where clause of their own (kept as written); the opposite rule would leave
// every recursive item written with `self::` unusable, each of its uses overflowing.
#include "scope.hpp"

namespace fw {

ParamsInScope::ParamsInScope(const syntax::TokenStream& ts, const syntax::Generics& generics,
                             const syntax::Token& item)
    : ts_(&ts), item_(item.text) {
  for (const syntax::GenericParam& param : generics.params) {
    if (param.kind == syntax::GenericParam::Kind::Type) param_names_.insert(ts[param.name].text);
  }
}

bool ParamsInScope::intersects(const syntax::Type& ty) const {
  return reaches(ty, &ParamsInScope::is_param);
}

bool ParamsInScope::names_item(const syntax::Type& ty) const {
  return reaches(ty, &ParamsInScope::is_item);
}

// A path of one segment: no `::` prefix, no `<X as Tr>::`.
static bool is_one_segment_path(const syntax::Type& ty) {
  return !ty.has_qself && !ty.path.leading_colon && ty.path.segments.size() == 1;
}

// A parameter is written as one plain identifier, without arguments; `Self` holds them all.
bool ParamsInScope::is_param(const syntax::Type& path) const {
  if (!is_one_segment_path(path)) return false;
  const syntax::PathSegment& segment = path.path.segments[0];
  if (segment.args_kind != syntax::PathSegment::Args::None) return false;
  const syntax::Token& ident = (*ts_)[segment.ident];
  if (ident.is_keyword("Self")) return !param_names_.empty();
  return param_names_.contains(ident.text);
}

bool ParamsInScope::is_item(const syntax::Type& path) const {
  if (path.has_qself || path.path.leading_colon) return false;
  const Vec<syntax::PathSegment>& segments = path.path.segments;
  if (segments.empty()) return false;
  const syntax::Token& ident = (*ts_)[segments.back().ident];
  if (segments.size() == 2) {
    // `self::Expr<T>`: no type parameter shadows a path through the module.
    const syntax::PathSegment& module = segments[0];
    return module.args_kind == syntax::PathSegment::Args::None &&
           (*ts_)[module.ident].is_keyword("self") && ident.text == item_;
  }
  if (segments.size() != 1) return false;
  if (ident.is_keyword("Self")) return true;
  return ident.text == item_ && !param_names_.contains(ident.text);
}

bool ParamsInScope::reaches(const syntax::Type& ty, PathTest test) const {
  // The nested types still to visit wait on a stack: types nest deeper than the compiler's stack
  // would allow a recursion.
  Vec<const syntax::Type*> pending;
  const syntax::Type* t = &ty;
  for (;;) {
    if (t->kind == syntax::Type::Kind::Path) {
      if ((this->*test)(*t)) return true;
      for (const syntax::PathSegment& segment : t->path.segments) {
        if (segment.args_kind != syntax::PathSegment::Args::Angle) continue;
        for (const syntax::GenericArgument& arg : segment.args) {
          if (arg.kind == syntax::GenericArgument::Kind::Type && !arg.type.empty()) {
            pending.push_back(&arg.type[0]);
          }
        }
      }
    }
    if (pending.empty()) return false;
    t = pending.back();
    pending.pop_back();
  }
}

}  // namespace fw
