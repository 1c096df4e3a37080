// The output for an item that failed to build or validate: its compile errors, then stubs.
#include "expand.hpp"

#include "expand_parts.hpp"
#include "prop.hpp"
#include "syntax/quote.hpp"

namespace fw {

using syntax::Template;

// Stubs keep the rest of the user's crate free of follow-on errors about missing impls. The
// Error stub needs `Self: Debug` (a supertrait), stated through a higher-ranked predicate so that
// the impl still type-checks, and is merely unusable, when the item does not implement Debug.
TokenStream fallback(const syntax::DeriveInput& input, syntax::Error error) {
  static const Template ERROR_STUB(
      "#[allow(unused_qualifications, deprecated)] #[automatically_derived] "
      "impl #impl_generics ::core::error::Error for #ident #ty_generics "
      "where #predicates for<'workaround> #ident #ty_generics : ::core::fmt::Debug, { }");
  static const Template DISPLAY_STUB(
      "#[allow(unused_qualifications, deprecated)] #[automatically_derived] "
      "impl #impl_generics ::core::fmt::Display for #ident #ty_generics #where_clause { "
      "fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { "
      "::core::unreachable!() } }");
  const TokenStream& ts = input.tokens;
  ImplHeader h = split_for_impl(ts, ts[input.ident], input.generics);
  TokenStream predicates;
  if (input.generics.where_clause) {
    for (const syntax::WherePredicate& predicate : input.generics.where_clause->predicates) {
      predicates.append_range(ts, predicate.range);
      predicates.punct(',');
    }
  }
  TokenStream out;
  error.to_compile_error(out);
  ERROR_STUB.emit(out, {&h.impl_generics, &h.ident, &h.ty_generics, &predicates});
  DISPLAY_STUB.emit(out, {&h.impl_generics, &h.ident, &h.ty_generics, &h.where_clause});
  return out;
}

}  // namespace fw
