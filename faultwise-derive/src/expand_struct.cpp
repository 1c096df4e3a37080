// The impls of a valid struct: Error with its source and provide methods, Display, From.
#include "expand.hpp"

#include "expand_parts.hpp"
#include "prop.hpp"
#include "syntax/quote.hpp"

namespace fw {

using syntax::Template;

namespace {

// Renders `self.m`, or `&self.m` when `by_ref` is set, with the template's tokens on `span`; the
// member at index 0 by reference gives `&self.0`. Both templates are built on the first call and
// reused afterwards.
TokenStream self_member(const Member& m, bool by_ref, Span span = syntax::CALL_SITE) {
  static const Template VALUE("self.#member");
  static const Template REF("&self.#member");
  TokenStream member = member_tokens(m);
  TokenStream out;
  (by_ref ? REF : VALUE).emit(out, {&member}, span);
  return out;
}

// Returns the expression that the `source` method evaluates to, or an empty stream when the struct
// has no source. On the way it adds the bounds this expression needs to `bounds`, so it has to run
// before the caller turns those into a where clause.
TokenStream struct_source_body(const Paths& paths, const TokenStream& ts, const Struct& s,
                               InferredBounds& bounds) {
  TokenStream out;
  if (s.attrs.transparent) {
    // A transparent struct forwards to its inner error's own `source` instead of returning the
    // inner error, so the wrapper adds no extra link to the chain.
    static const Template FORWARD("::core::error::Error::source(#dyn_error)");
    const Field& inner = field_at(s.fields, 0);
    insert_transparent_bound(bounds, ts, inner);
    Span z = s.attrs.transparent->span;
    TokenStream dyn_error = source_view(paths, self_member(inner.member, true, z), z);
    FORWARD.emit(out, {&dyn_error}, z);
    return out;
  }
  const Field* source = source_field(s.fields);
  if (source == nullptr) return out;
  insert_source_bound(bounds, ts, *source);
  TokenStream as_ref = option_as_ref(ts, *source);
  Span z = source_span(ts, *source);
  // A reference to the field either way: `&self.m`, or `self.m.as_ref()?` of an Option.
  TokenStream place = self_member(source->member, as_ref.empty(), z);
  // For an Option field the place is `self.m.as_ref()?`, which already yields a reference. A
  // leading `&` would apply to that whole expression and give a reference to a reference, hence
  // `by_ref` is set only when `as_ref` is empty.
  place.append_all(as_ref);
  TokenStream dyn_error = source_view(paths, place, z);
  out.append_all(some_source(ts, *source, dyn_error));
  return out;
}

// Builds the statements of `provide`. The caller passes the field that `backtrace_field` found;
// whether it is itself offered is decided separately below, and `self_provide` stays empty when it
// is not.
TokenStream struct_provide_body(const Paths& paths, const TokenStream& ts, const Struct& s,
                                const Field& backtrace) {
  TokenStream location_provide;
  if (const Field* location = location_field(s.fields)) {
    Span z = location_span(ts, *location);
    // The location is passed by value, since the field itself holds the reference to offer; the
    // backtrace and the source are passed by reference.
    emit_location_provide(location_provide, self_member(location->member, false, z), z);
  }
  TokenStream self_provide;
  bool transparent = s.attrs.transparent.has_value();
  if (offered_backtrace_field(ts, s.fields, transparent) != nullptr) {
    Span z = backtrace_span(ts, backtrace);
    emit_self_provide(self_provide, self_member(backtrace.member, true, z),
                      type_is_option(ts, *backtrace.ty), z);
  }
  const Field* source = provide_source_field(s.fields, transparent);
  // With no source to ask, the location still comes ahead of the backtrace.
  if (source == nullptr) {
    location_provide.append_all(self_provide);
    return location_provide;
  }
  Span z = member_span(source->member);
  TokenStream source_provide;
  emit_source_provide(source_provide, paths, self_member(source->member, true, z),
                      type_is_option(ts, *source->ty), z);
  return provide_with_source(paths, location_provide, source_provide, self_provide);
}

// Without `provide`, the check of the backtrace that it would offer; else nothing.
TokenStream struct_backtrace_check(const TokenStream& ts, const Struct& s) {
  TokenStream out;
  // Selects the field and span just as the `provide` body does, so building with or without
  // `provide` puts the same requirement on the same field.
  const Field* offered = offered_backtrace_field(ts, s.fields, s.attrs.transparent.has_value());
  if (offered == nullptr) return out;
  Span z = backtrace_span(ts, *offered);
  emit_backtrace_check(out, self_member(offered->member, true, z), type_is_option(ts, *offered->ty),
                       z);
  return out;
}

// Returns the body of `fmt`; an empty stream tells the caller to generate no Display impl. `uses`
// receives the field and trait pairs that the caller turns into bounds, and it stays empty for a
// formatting function, which therefore infers none.
TokenStream struct_display_body(const Paths& paths, const Struct& s, const TokenStream& formatter,
                                DisplayUses& uses) {
  TokenStream out;
  if (s.attrs.transparent) {
    // Handing over the same formatter lets the caller's width, fill and flags reach the inner
    // value.
    static const Template FORWARD("::core::fmt::Display::fmt(&self.#member, #formatter)");
    uses = transparent_display_uses();
    TokenStream member = member_tokens(field_at(s.fields, 0).member);
    FORWARD.emit(out, {&member, &formatter});
    return out;
  }
  if (!s.attrs.display && !s.attrs.fmt_fn) return out;
  // The pattern comes before the display tokens because these refer to fields by their bindings.
  // It binds fields that the message may not mention, hence the allowed lint.
  static const Template BODY(
      "#use_as_display #[allow(unused_variables)] let Self #pat = self; #display");
  TokenStream use;
  TokenStream display;
  if (const Opt<Display>& d = s.attrs.display) {
    uses = d->trait_uses;
    use = use_as_display(paths.runtime, d->needs_as_display);
    render_display(display, *d, formatter);
  } else {
    render_fmt_call(display, *s.attrs.fmt_fn, s.fields, formatter);
  }
  TokenStream pat = fields_pat(s.fields);
  BODY.emit(out, {&use, &pat, &display});
  return out;
}

void emit_struct_display_impl(TokenStream& out, const Paths& paths, const TokenStream& ts,
                              const Struct& s, const ImplHeader& h) {
  FormatterName name;
  // The name must be settled before the body is built, as the signature and the body have to agree
  // on it.
  name.avoid(s.fields);
  TokenStream formatter = name.ident();
  DisplayUses uses;
  TokenStream body = struct_display_body(paths, s, formatter, uses);
  if (body.empty()) return;
  static const Template IMPL(
      "#[allow(unused_qualifications, deprecated)] #[automatically_derived] "
      "impl #impl_generics ::core::fmt::Display for #ident #ty_generics #where_clause { "
      "#[allow(clippy::used_underscore_binding)] "
      "fn fmt(&self, #formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { #body } "
      "}");
  InferredBounds bounds;
  // Relies on `uses` as filled by `struct_display_body`. If field 0 has type `T` and the message
  // shows it as `{0:?}`, the pair (0, Debug) makes the impl require Debug of `T`.
  insert_display_bounds(bounds, ts, s.fields, uses);
  TokenStream where_clause = bounds.augment_where_clause(ts, *s.generics);
  IMPL.emit(out, {&h.impl_generics, &h.ident, &h.ty_generics, &where_clause, &formatter, &body});
}

}  // namespace

TokenStream impl_struct(const syntax::DeriveInput& input, Struct s, const Options& options) {
  const TokenStream& ts = input.tokens;
  Paths paths = paths_of(s.attrs);
  ImplHeader h = split_for_impl(ts, s.ident, *s.generics);
  // These bounds go to the Error impl alone; the Display impl infers its own, so a requirement on
  // the source does not restrict formatting.
  InferredBounds error_bounds;
  TokenStream error_body;
  TokenStream source_body = struct_source_body(paths, ts, s, error_bounds);
  TokenStream checks;
  if (!options.provide) checks = struct_backtrace_check(ts, s);
  // Checks alone are enough to emit the method: without `provide`, a struct with an offered
  // backtrace but no source gets a `source` that holds the check and returns nothing.
  if (!source_body.empty() || !checks.empty()) {
    emit_source_method(error_body, paths, checks, source_body);
  }
  const Field* bt = options.provide ? backtrace_field(ts, s.fields) : nullptr;
  if (bt != nullptr) {
    emit_provide_method(error_body, struct_provide_body(paths, ts, s, *bt));
  }
  insert_self_bounds(error_bounds, *s.generics);

  TokenStream out;
  emit_error_impl(out, h, error_bounds.augment_where_clause(ts, *s.generics), error_body);
  emit_struct_display_impl(out, paths, ts, s, h);
  emit_from_impl_of(out, ts, h, s.fields, h.ident);
  return out;
}

}  // namespace fw
