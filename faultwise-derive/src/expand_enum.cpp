// The impls of a valid enum: Error with its source and provide matches, Display, one From per
// variant with a from field.
#include "expand.hpp"

#include "expand_parts.hpp"
#include "prop.hpp"
#include "syntax/quote.hpp"

namespace fw {

using syntax::Template;

namespace {

// Turns each variant into one match arm per generated method and wraps the arms in the impls.
// `impl_enum` drives it: the backtrace checks come first, because they go inside the `source`
// method, then the source arms, the provide arms, the Display impl and the From impls. The arm
// emitters append to a shared token stream, and those for `source` and Display also fill an
// `InferredBounds`. A where clause can therefore be rendered only after its last arm has been
// emitted. Error and Display collect their bounds separately.
struct VariantPath {
  const TokenStream& ident;  // the enum's
  // Held by value, since callers pass the temporary that `single` returns; `ident` refers to the
  // impl header's tokens, which outlive the arm.
  TokenStream variant;
};

// Writes one arm for every variant, even one without a source, because the match on `self` must be
// exhaustive. A transparent variant is settled first and answers with its field's own source, not
// with the field itself.
void emit_source_arm(TokenStream& out, const Paths& paths, const TokenStream& ts,
                     const VariantPath& path, const Variant& v, InferredBounds& bounds) {
  if (v.attrs.transparent) {
    // There is no `..` here, so the pattern compiles only if the variant has this one field.
    static const Template ARM("#ident::#variant { #member: transparent } => #forward,");
    static const Template FORWARD("::core::error::Error::source(#dyn_error)");
    const Field& inner = field_at(v.fields, 0);
    insert_transparent_bound(bounds, ts, inner);
    TokenStream member = member_tokens(inner.member);
    Span z = v.attrs.transparent->span;
    TokenStream binding;
    // Same name as the pattern binds, but on the attribute's span, as is the whole forwarded call:
    // a field that gives no error is then reported at the attribute.
    binding.ident("transparent", z);
    TokenStream dyn_error = source_view(paths, binding, z);
    TokenStream forward;
    FORWARD.emit(forward, {&dyn_error}, z);
    ARM.emit(out, {&path.ident, &path.variant, &member, &forward});
    return;
  }
  const Field* source = source_field(v.fields);
  if (source == nullptr) {
    // Braces with `..` match unit, tuple and named variants alike, so the variant's shape need not
    // be looked at.
    static const Template ARM("#ident::#variant { .. } => ::core::option::Option::None,");
    ARM.emit(out, {&path.ident, &path.variant});
    return;
  }
  // For `V(#[source] Option<T>)` in enum `E` the arm reads `E::V { 0: source, .. } => Some(...)`,
  // with `source.as_ref()?` inside the view: an empty field leaves the method early with `None`.
  static const Template ARM("#ident::#variant { #member: source, .. } => #some,");
  insert_source_bound(bounds, ts, *source);
  TokenStream member = member_tokens(source->member);
  TokenStream binding = keyword("source");  // on the call site, as the pattern that binds it
  binding.append_all(option_as_ref(ts, *source));
  TokenStream dyn_error = source_view(paths, binding, source_span(ts, *source));
  TokenStream some = some_source(ts, *source, dyn_error);
  ARM.emit(out, {&path.ident, &path.variant, &member, &some});
}

// A variant's location, bound as `location` and offered first; both nothing without one.
struct LocationProvide {
  TokenStream binding;  // `l : location ,`
  // Names the variable `location`, so it compiles only in an arm whose pattern includes `binding`.
  TokenStream provide;
};

LocationProvide location_provide(const TokenStream& ts, const Variant& v) {
  LocationProvide out;
  const Field* location = location_field(v.fields);
  if (location == nullptr) return out;
  // The trailing comma belongs to the binding: `{ #location .. }` becomes `{ 1: location, .. }`
  // with a location and `{ .. }` without, both valid patterns.
  static const Template BINDING("#l: location,");
  TokenStream l = member_tokens(location->member);
  BINDING.emit(out.binding, {&l});
  Span z = location_span(ts, *location);
  TokenStream place;
  place.ident("location", z);
  emit_location_provide(out.provide, place, z);
  return out;
}

void emit_provide_arm(TokenStream& out, const Paths& paths, const TokenStream& ts,
                      const VariantPath& path, const Variant& v) {
  const Field* bt = backtrace_field(ts, v.fields);
  LocationProvide location = location_provide(ts, v);
  // Without a backtrace field the arm offers at most the location, and the source is not asked.
  if (bt == nullptr) {
    static const Template ARM("#ident::#variant { #location .. } => { #provide }");
    ARM.emit(out, {&path.ident, &path.variant, &location.binding, &location.provide});
    return;
  }
  const Field* source = provide_source_field(v.fields, v.attrs.transparent.has_value());
  TokenStream bt_member = member_tokens(bt->member);
  TokenStream self_provide;
  Span z = backtrace_span(ts, *bt);
  TokenStream backtrace;
  backtrace.ident("backtrace", z);
  emit_self_provide(self_provide, backtrace, type_is_option(ts, *bt->ty), z);
  TokenStream source_provide;
  if (source != nullptr) {
    emit_source_provide(source_provide, paths, keyword("source"), type_is_option(ts, *source->ty),
                        member_span(source->member));
  }
  if (source != nullptr && source->member == bt->member) {
    // Bound once, as the source, even when the field is the backtrace only by its type: binding
    // one field under two names is a pattern the compiler rejects.
    static const Template ARM("#ident::#variant { #b: source, #location .. } => { #body }");
    // The field's own offer is left out: it is bound as `source` and asked to provide, so
    // `self_provide` would name a `backtrace` that this pattern does not bind.
    TokenStream body = provide_with_source(paths, location.provide, source_provide, TokenStream());
    ARM.emit(out, {&path.ident, &path.variant, &bt_member, &location.binding, &body});
  } else if (source != nullptr && bt->attrs.backtrace == nullptr) {
    // A backtrace found by its type is the variant's own; the source may hold a deeper one.
    static const Template ARM(
        "#ident::#variant { #b: backtrace, #s: source, #location .. } => { #body }");
    TokenStream s_member = member_tokens(source->member);
    TokenStream body = provide_with_source(paths, location.provide, source_provide, self_provide);
    ARM.emit(out, {&path.ident, &path.variant, &bt_member, &s_member, &location.binding, &body});
  } else {
    // Reached without a source, or when a field other than the source is marked `#[backtrace]`:
    // that backtrace is offered and the source is not asked. No error is viewed here, so the
    // `AsDynError` import of `provide_with_source` is not needed.
    static const Template ARM(
        "#ident::#variant { #b: backtrace, #location .. } => { #provide #self_provide }");
    ARM.emit(out, {&path.ident, &path.variant, &bt_member, &location.binding, &location.provide,
                   &self_provide});
  }
}

// Without `provide`, the checks of the backtraces that its arms would offer; nothing when no
// variant offers one.
TokenStream backtrace_checks(const TokenStream& ts, const Enum& e, const TokenStream& ident) {
  static const Template ARM("#ident::#variant { #b: backtrace, .. } => { #check }");
  static const Template NONE("#ident::#variant { .. } => {}");
  TokenStream arms;
  // `arms` cannot tell whether there is a check, since variants without one add an empty arm to
  // keep the match exhaustive.
  bool any = false;
  for (const Variant& v : e.variants) {
    TokenStream variant = single(v.ident);
    const Field* bt = offered_backtrace_field(ts, v.fields, v.attrs.transparent.has_value());
    if (bt == nullptr) {
      NONE.emit(arms, {&ident, &variant});
      continue;
    }
    any = true;
    Span z = backtrace_span(ts, *bt);
    TokenStream backtrace;
    backtrace.ident("backtrace", z);
    TokenStream check;
    emit_backtrace_check(check, backtrace, type_is_option(ts, *bt->ty), z);
    TokenStream b = member_tokens(bt->member);
    ARM.emit(arms, {&ident, &variant, &b, &check});
  }
  return any ? match_self(arms) : TokenStream();
}

// Tries the display attribute, then the formatting function, and otherwise forwards to field 0;
// there a variant without fields makes `field_at` throw `InternalError`.
void emit_display_arm(TokenStream& out, const TokenStream& ts, const VariantPath& path,
                      const Variant& v, const TokenStream& formatter, InferredBounds& bounds) {
  TokenStream pat = fields_pat(v.fields);
  if (v.attrs.display) {
    static const Template ARM("#ident::#variant #pat => #rendered,");
    insert_display_bounds(bounds, ts, v.fields, v.attrs.display->trait_uses);
    TokenStream rendered;
    render_display(rendered, *v.attrs.display, formatter);
    ARM.emit(out, {&path.ident, &path.variant, &pat, &rendered});
    return;
  }
  if (v.attrs.fmt_fn) {
    static const Template ARM("#ident::#variant #pat => #call,");
    TokenStream call;
    // No bound is added on this path: the function's path does not tell which traits it asks of
    // the fields.
    render_fmt_call(call, *v.attrs.fmt_fn, v.fields, formatter);
    ARM.emit(out, {&path.ident, &path.variant, &pat, &call});
    return;
  }
  static const Template ARM(
      "#ident::#variant #pat => ::core::fmt::Display::fmt(#binding, #formatter),");
  insert_display_bounds(bounds, ts, v.fields, transparent_display_uses());
  TokenStream binding = binding_tokens(field_at(v.fields, 0).member);
  ARM.emit(out, {&path.ident, &path.variant, &pat, &binding, &formatter});
}

void emit_enum_display_impl(TokenStream& out, const Paths& paths, const TokenStream& ts,
                            const Enum& e, const ImplHeader& h) {
  static const Template IMPL(
      "#[allow(unused_qualifications, deprecated)] #[automatically_derived] "
      "impl #impl_generics ::core::fmt::Display for #ident #ty_generics #where_clause { "
      "fn fmt(&self, #formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { "
      "#use_as_display "
      "#[allow(unused_variables, clippy::used_underscore_binding)] "
      "match #void_deref self { #arms } } }");
  FormatterName name;
  // One parameter name serves all arms, so every variant is looked at before any arm is written; a
  // field of the same name would shadow the formatter. A field `__formatter` makes it
  // `__formatter_`, and a field `__formatter_` makes it `__formatter__`.
  for (const Variant& v : e.variants) name.avoid(v.fields);
  TokenStream formatter = name.ident();
  InferredBounds bounds;
  bool needs_as_display = false;
  TokenStream arms;
  for (const Variant& v : e.variants) {
    // The import stands once at the top of `fmt`, so a single variant that needs it is enough.
    if (v.attrs.display && v.attrs.display->needs_as_display) needs_as_display = true;
    emit_display_arm(arms, ts, VariantPath{h.ident, single(v.ident)}, v, formatter, bounds);
  }
  TokenStream use = use_as_display(paths.runtime, needs_as_display);
  // Matching on `*self` of an uninhabited enum proves to the compiler that `fmt` never returns.
  TokenStream void_deref;
  // With variants, `self` stays a reference, so that the arms' bindings borrow the fields instead
  // of moving them.
  if (e.variants.empty()) void_deref.punct('*');
  TokenStream where_clause = bounds.augment_where_clause(ts, *e.generics);
  IMPL.emit(out, {&h.impl_generics, &h.ident, &h.ty_generics, &where_clause, &formatter, &use,
                  &void_deref, &arms});
}

}  // namespace

TokenStream impl_enum(const syntax::DeriveInput& input, Enum e, const Options& options) {
  static const Template VARIANT_PATH("#ident::#variant");
  const TokenStream& ts = input.tokens;
  Paths paths = paths_of(e.attrs);
  ImplHeader h = split_for_impl(ts, e.ident, *e.generics);
  InferredBounds error_bounds;
  TokenStream error_body;
  TokenStream checks;
  if (!options.provide) checks = backtrace_checks(ts, e, h.ident);
  // When neither branch applies, no `source` is written and the trait's default, which returns
  // `None`, holds.
  if (has_source(e)) {
    TokenStream arms;
    for (const Variant& v : e.variants) {
      emit_source_arm(arms, paths, ts, VariantPath{h.ident, single(v.ident)}, v, error_bounds);
    }
    emit_source_method(error_body, paths, checks, match_self(arms));
  } else if (!checks.empty()) {
    // The method is written just to carry the checks; the empty body makes it return `None`.
    emit_source_method(error_body, paths, checks, TokenStream());
  }
  if (options.provide && has_backtrace(ts, e)) {
    TokenStream arms;
    for (const Variant& v : e.variants) {
      emit_provide_arm(arms, paths, ts, VariantPath{h.ident, single(v.ident)}, v);
    }
    emit_provide_method(error_body, match_self(arms));
  }
  // Has to precede the rendering of the where clause below; it adds nothing for an enum without
  // type parameters.
  insert_self_bounds(error_bounds, *e.generics);

  TokenStream out;
  emit_error_impl(out, h, error_bounds.augment_where_clause(ts, *e.generics), error_body);
  // Error has Display as a supertrait, so without this impl the user's crate has to supply one.
  if (has_display(e)) emit_enum_display_impl(out, paths, ts, e, h);
  for (const Variant& v : e.variants) {
    TokenStream variant = single(v.ident);
    TokenStream constructor;
    VARIANT_PATH.emit(constructor, {&h.ident, &variant});
    // Writes nothing for a variant without a from field. The constructor `E::Io` is followed by a
    // braced initializer such as `{ 0: source, }`, which also suits tuple variants. These impls
    // carry the item's own where clause, without the bounds inferred above.
    emit_from_impl_of(out, ts, h, v.fields, constructor);
  }
  return out;
}

}  // namespace fw
