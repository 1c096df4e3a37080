// The output for an item that failed to parse, build or validate: its compile errors, then stubs.
#include "expand.hpp"

#include "expand_parts.hpp"
#include "prop.hpp"
#include "syntax/parse.hpp"
#include "syntax/quote.hpp"

namespace fw {

using syntax::Template;

namespace {

// Stubs keep the rest of the user's crate free of follow-on errors about missing impls. The
// Error stub needs `Self: Debug` (a supertrait), stated through a higher-ranked predicate so that
// the impl still type-checks, and is merely unusable, when the item does not implement Debug.
void write_stubs(const syntax::DeriveInput& input, TokenStream& out) {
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
  ERROR_STUB.emit(out, {&h.impl_generics, &h.ident, &h.ty_generics, &predicates});
  DISPLAY_STUB.emit(out, {&h.impl_generics, &h.ident, &h.ty_generics, &h.where_clause});
}

}  // namespace

TokenStream fallback(const syntax::DeriveInput& input, syntax::Error error) {
  TokenStream out;
  error.to_compile_error(out);
  write_stubs(input, out);
  return out;
}

// rustc parses an item before it runs a derive on it, so it has reported why the item does not
// parse, and a message of ours would repeat its own. Should our parser fail where rustc's did not,
// a fault of ours, the item would build with stub impls: the `must_use` below then fails the
// build, with the parser's message (rustc reports the lint at the derive, wherever its tokens
// are). rustc runs that lint only on a crate without errors, so it stays silent beside rustc's
// own parse error. `check` is used, rather than allowed to be dead, which a crate may forbid.
TokenStream unparsed(const syntax::DeriveInput& input, syntax::Parsed parsed,
                     const syntax::Error& error) {
  static const Template GUARD(
      "const _: () = { #[must_use = #message] fn unparsed() {} "
      "#[deny(unused_must_use)] fn check() { unparsed(); } let _ = check; };");
  Text text("faultwise cannot parse this item, which the compiler accepts (");
  text += error.messages()[0].text;
  if (parsed == syntax::Parsed::Header) {
    text += "): its Error and Display impls are stubs.";
  } else {
    text += "): it derives nothing.";
  }
  text += " This is a bug of faultwise; please report it.";
  TokenStream message;
  message.string_literal(keep(text));
  TokenStream out;
  GUARD.emit(out, {&message});
  if (parsed == syntax::Parsed::Header) write_stubs(input, out);
  return out;
}

}  // namespace fw
