// The expansion driver, the fallback stubs, and the generation of the impls of a valid struct or
// enum.
//
// Output is written with templates that read like the code they produce. Template tokens carry
// the call site unless a template is emitted on a span of the user's input: that is how the
// compiler points at the user's `transparent` keyword, source field or member when generated
// code about them fails to type-check. Holes keep the spans of what fills them, so user syntax
// (types, members, identifiers, generics) goes back to the compiler as its own tokens.
//
// Where clauses of the Error and Display impls grow while their bodies are written (every
// generic source or displayed field adds a predicate), so each impl's body is produced before its
// where clause is taken.
#include "expand.hpp"

#include <cstdint>
#include <string>
#include <utility>

#include "generics.hpp"
#include "prop.hpp"
#include "syntax/error.hpp"
#include "syntax/quote.hpp"
#include "valid.hpp"

namespace fw {

using syntax::Template;

namespace {

using DisplayUses = SortedSet<std::pair<std::uint32_t, Trait>>;

// The item's generics split for an impl header, and its name.
struct ImplHeader {
  TokenStream impl_generics;
  TokenStream ty_generics;
  TokenStream where_clause;  // the item's own
  TokenStream ident;
};

// `< 'a , T , const N : usize >`: lifetimes first, as the compiler requires, then the other
// parameters in declared order; either their declarations (defaults dropped) or their names.
TokenStream generic_list(const TokenStream& ts, const syntax::Generics& generics,
                         bool declarations) {
  TokenStream out;
  if (generics.params.empty()) return out;
  out.punct('<');
  bool first = true;
  auto add = [&](const syntax::GenericParam& param) {
    if (!first) out.punct(',');
    first = false;
    if (declarations) {
      out.append_range(ts, param.declaration);
    } else if (param.kind == syntax::GenericParam::Kind::Lifetime) {
      out.append_range(ts, syntax::TokenRange{param.name - 1, param.name + 1});  // `'` and name
    } else {
      out.append_tree(ts, param.name);
    }
  };
  for (const syntax::GenericParam& param : generics.params) {
    if (param.kind == syntax::GenericParam::Kind::Lifetime) add(param);
  }
  for (const syntax::GenericParam& param : generics.params) {
    if (param.kind != syntax::GenericParam::Kind::Lifetime) add(param);
  }
  out.punct('>');
  return out;
}

TokenStream single(const Token& token) {
  TokenStream out;
  out.append(token);
  return out;
}

ImplHeader split_for_impl(const TokenStream& ts, const Token& ident,
                          const syntax::Generics& generics) {
  return ImplHeader{generic_list(ts, generics, true), generic_list(ts, generics, false),
                    InferredBounds().augment_where_clause(ts, generics), single(ident)};
}

bool has_type_parameter(const syntax::Generics& generics) {
  for (const syntax::GenericParam& param : generics.params) {
    if (param.kind == syntax::GenericParam::Kind::Type) return true;
  }
  return false;
}

TokenStream type_tokens(const TokenStream& ts, const syntax::Type& ty) {
  TokenStream out;
  out.append_range(ts, ty.range);
  return out;
}

TokenStream keyword(std::string_view name) {
  TokenStream out;
  out.ident(name);
  return out;
}

// A member as written in `self . m` or `{ m : x }`: its identifier, or its index.
TokenStream member_tokens(const Member& m) {
  TokenStream out;
  if (m.named()) {
    out.append(*m.ident);
  } else {
    out.integer_literal(m.index, m.span);
  }
  return out;
}

// The name a field pattern binds a member to: its identifier, or `_<index>`. Made anew on the
// member's span, as the names that refer to it are (placeholders, `.name`): a copy of the field's
// own token would take its hygiene, which differs from theirs when the field comes from a
// `macro_rules!` argument and the format string does not.
void append_binding(TokenStream& out, const Member& m) {
  if (m.named()) {
    out.ident(m.ident->text, m.ident->span, m.ident->raw);
  } else {
    out.ident("_" + std::to_string(m.index), m.span);
  }
}

TokenStream binding_tokens(const Member& m) {
  TokenStream out;
  append_binding(out, m);
  return out;
}

const Field& field_at(const std::vector<Field>& fields, std::uint32_t i) {
  if (i >= fields.size()) throw syntax::InternalError{};
  return fields[i];
}

// A displayed field must implement the trait it is formatted with, which only needs saying
// when its type mentions a type parameter.
void insert_display_bounds(InferredBounds& bounds, const TokenStream& ts,
                           const std::vector<Field>& fields, const DisplayUses& uses) {
  for (const auto& [position, trait] : uses) {
    const Field& field = field_at(fields, position);
    if (field.contains_generic) bounds.insert(type_tokens(ts, *field.ty), trait);
  }
}

const DisplayUses& transparent_display_uses() {
  static const DisplayUses USES = [] {
    DisplayUses uses;
    uses.insert({0, Trait::Display});
    return uses;
  }();
  return USES;
}

// The Error impl's `Self : Debug + Display`: the compiler cannot see that a generic item meets
// the supertraits of Error without it.
void insert_self_bounds(InferredBounds& bounds, const syntax::Generics& generics) {
  if (!has_type_parameter(generics)) return;
  bounds.insert(keyword("Self"), Trait::Debug);
  bounds.insert(keyword("Self"), Trait::Display);
}

void insert_source_bound(InferredBounds& bounds, const TokenStream& ts, const Field& source) {
  static const Template BOUND("std::error::Error + 'static");
  if (!source.contains_generic) return;
  TokenStream bound;
  BOUND.emit(bound);
  bounds.insert(unoptional_type(ts, *source.ty), std::move(bound));
}

// `. as_ref ( ) ?` on the member's span for a source held in an Option, so that `source`
// returns nothing when the field holds nothing; else nothing.
TokenStream option_as_ref(const TokenStream& ts, const Field& source) {
  static const Template AS_REF(". as_ref() ?");
  TokenStream out;
  if (type_is_option(ts, *source.ty)) AS_REF.emit(out, {}, member_span(source.member));
  return out;
}

// A transparent item forwards to its field's own `source`, which needs no `'static`.
void insert_transparent_bound(InferredBounds& bounds, const TokenStream& ts, const Field& inner) {
  static const Template BOUND("std::error::Error");
  if (!inner.contains_generic) return;
  TokenStream bound;
  BOUND.emit(bound);
  bounds.insert(type_tokens(ts, *inner.ty), std::move(bound));
}

// ---- impl pieces shared by structs and enums ----------------------------------------------

void emit_error_impl(TokenStream& out, const ImplHeader& h, const TokenStream& where_clause,
                     const TokenStream& body) {
  static const Template IMPL(
      "#[allow(unused_qualifications)] #[automatically_derived] "
      "impl #impl_generics std::error::Error for #ident #ty_generics #where_clause { #body }");
  IMPL.emit(out, {&h.impl_generics, &h.ident, &h.ty_generics, &where_clause, &body});
}

void emit_source_method(TokenStream& out, const TokenStream& body) {
  static const Template METHOD(
      "fn source(&self) -> ::core::option::Option<&(dyn std::error::Error + 'static)> { "
      "use faultwise::__private::AsDynError as _; #body }");
  METHOD.emit(out, {&body});
}

void emit_provide_method(TokenStream& out, const TokenStream& body) {
  static const Template METHOD(
      "fn provide<'_request>(&'_request self, request: &mut std::error::Request<'_request>) "
      "{ #body }");
  METHOD.emit(out, {&body});
}

TokenStream match_self(const TokenStream& arms) {
  static const Template MATCH("#[allow(deprecated)] match self { #arms }");
  TokenStream out;
  MATCH.emit(out, {&arms});
  return out;
}

// `request` is the provide method's parameter and stays on the call site wherever it is named,
// so that it resolves to that parameter inside tokens spanned elsewhere.
const TokenStream& request_ident() {
  static const TokenStream REQUEST = keyword("request");
  return REQUEST;
}

// Asks the source at `place` to provide, on span `z` (the source member's). The source is seen
// as `&dyn Error` first, as `source` sees it, so that a boxed one forwards too; the unstable
// `provide` is then named only here, in the crate that enables it, and the runtime needs none of
// it.
void emit_source_provide(TokenStream& out, const TokenStream& place, bool is_option, Span z) {
  static const Template OPTION(
      "if let ::core::option::Option::Some(source) = #place { "
      "std::error::Error::provide(source.as_dyn_error(), #request); }");
  static const Template PLAIN("std::error::Error::provide(#place.as_dyn_error(), #request);");
  (is_option ? OPTION : PLAIN).emit(out, {&place, &request_ident()}, z);
}

// Offers the backtrace at `place` (a reference to it, or to its Option).
void emit_self_provide(TokenStream& out, const TokenStream& place, bool is_option) {
  static const Template OPTION(
      "if let ::core::option::Option::Some(backtrace) = #place { "
      "request.provide_ref::<std::backtrace::Backtrace>(backtrace); }");
  static const Template PLAIN("request.provide_ref::<std::backtrace::Backtrace>(#place);");
  (is_option ? OPTION : PLAIN).emit(out, {&place});
}

// The source first, so that a backtrace it captured deeper down wins over ours.
TokenStream provide_with_source(const TokenStream& source_provide,
                                const TokenStream& self_provide) {
  static const Template BODY(
      "use faultwise::__private::AsDynError as _; #source_provide #self_provide");
  TokenStream out;
  BODY.emit(out, {&source_provide, &self_provide});
  return out;
}

void emit_from_impl(TokenStream& out, const ImplHeader& h, const TokenStream& from_ty,
                    const TokenStream& constructor, const TokenStream& init) {
  static const Template IMPL(
      "#[allow(unused_qualifications)] #[automatically_derived] "
      "impl #impl_generics ::core::convert::From<#from> for #ident #ty_generics #where_clause { "
      "#[allow(deprecated)] fn from(source: #from) -> Self { #constructor #init } }");
  IMPL.emit(out, {&h.impl_generics, &from_ty, &h.ident, &h.ty_generics, &h.where_clause,
                  &constructor, &init});
}

// The From impl of a field list with a from field, if it has one.
void emit_from_impl_of(TokenStream& out, const TokenStream& ts, const ImplHeader& h,
                       const std::vector<Field>& fields, const TokenStream& constructor) {
  const Field* from = from_field(fields);
  if (from == nullptr) return;
  TokenStream init = from_initializer(ts, *from, distinct_backtrace_field(ts, fields));
  emit_from_impl(out, h, unoptional_type(ts, *from->ty), constructor, init);
}

// ---- structs --------------------------------------------------------------------------------

TokenStream self_member(const Member& m, bool by_ref, Span span = syntax::CALL_SITE) {
  static const Template VALUE("self.#member");
  static const Template REF("&self.#member");
  TokenStream member = member_tokens(m);
  TokenStream out;
  (by_ref ? REF : VALUE).emit(out, {&member}, span);
  return out;
}

TokenStream struct_source_body(const TokenStream& ts, const Struct& s, InferredBounds& bounds) {
  TokenStream out;
  if (s.attrs.transparent) {
    static const Template FORWARD("std::error::Error::source(self.#member.as_dyn_error())");
    const Field& inner = field_at(s.fields, 0);
    insert_transparent_bound(bounds, ts, inner);
    TokenStream member = member_tokens(inner.member);
    FORWARD.emit(out, {&member}, s.attrs.transparent->span);
    return out;
  }
  const Field* source = source_field(s.fields);
  if (source == nullptr) return out;
  static const Template DYN_ERROR("self.#member #as_ref .as_dyn_error()");
  static const Template SOME("::core::option::Option::Some(#dyn_error)");
  insert_source_bound(bounds, ts, *source);
  TokenStream as_ref = option_as_ref(ts, *source);
  TokenStream member = member_tokens(source->member);
  TokenStream dyn_error;
  DYN_ERROR.emit(dyn_error, {&member, &as_ref}, source_span(ts, *source));
  SOME.emit(out, {&dyn_error});
  return out;
}

TokenStream struct_provide_body(const TokenStream& ts, const std::vector<Field>& fields,
                                const Field& backtrace) {
  TokenStream self_provide;
  const Field* source = source_field(fields);
  if (source == nullptr || !(source->member == backtrace.member)) {
    emit_self_provide(self_provide, self_member(backtrace.member, true),
                      type_is_option(ts, *backtrace.ty));
  }
  if (source == nullptr) return self_provide;
  bool is_option = type_is_option(ts, *source->ty);
  Span z = member_span(source->member);
  TokenStream source_provide;
  emit_source_provide(source_provide, self_member(source->member, is_option, z), is_option, z);
  return provide_with_source(source_provide, self_provide);
}

TokenStream struct_display_body(const Struct& s, DisplayUses& uses) {
  TokenStream out;
  if (s.attrs.transparent) {
    static const Template FORWARD("::core::fmt::Display::fmt(&self.#member, __formatter)");
    uses = transparent_display_uses();
    TokenStream member = member_tokens(field_at(s.fields, 0).member);
    FORWARD.emit(out, {&member});
    return out;
  }
  if (!s.attrs.display) return out;
  static const Template BODY(
      "#use_as_display #[allow(unused_variables, deprecated)] let Self #pat = self; #display");
  const Display& d = *s.attrs.display;
  uses = d.trait_uses;
  TokenStream use = use_as_display(d.needs_as_display);
  TokenStream pat = fields_pat(s.fields);
  TokenStream display;
  render_display(display, d);
  BODY.emit(out, {&use, &pat, &display});
  return out;
}

void emit_struct_display_impl(TokenStream& out, const TokenStream& ts, const Struct& s,
                              const ImplHeader& h) {
  DisplayUses uses;
  TokenStream body = struct_display_body(s, uses);
  if (body.empty()) return;
  static const Template IMPL(
      "#[allow(unused_qualifications)] #[automatically_derived] "
      "impl #impl_generics ::core::fmt::Display for #ident #ty_generics #where_clause { "
      "#[allow(clippy::used_underscore_binding)] "
      "fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { #body } "
      "}");
  InferredBounds bounds;
  insert_display_bounds(bounds, ts, s.fields, uses);
  TokenStream where_clause = bounds.augment_where_clause(ts, *s.generics);
  IMPL.emit(out, {&h.impl_generics, &h.ident, &h.ty_generics, &where_clause, &body});
}

// ---- enums ----------------------------------------------------------------------------------

struct VariantPath {
  const TokenStream& ident;  // the enum's
  TokenStream variant;
};

void emit_source_arm(TokenStream& out, const TokenStream& ts, const VariantPath& path,
                     const Variant& v, InferredBounds& bounds) {
  if (v.attrs.transparent) {
    static const Template ARM("#ident::#variant { #member: transparent } => #forward,");
    static const Template FORWARD("std::error::Error::source(transparent.as_dyn_error())");
    const Field& inner = field_at(v.fields, 0);
    insert_transparent_bound(bounds, ts, inner);
    TokenStream member = member_tokens(inner.member);
    TokenStream forward;
    FORWARD.emit(forward, {}, v.attrs.transparent->span);
    ARM.emit(out, {&path.ident, &path.variant, &member, &forward});
    return;
  }
  const Field* source = source_field(v.fields);
  if (source == nullptr) {
    static const Template ARM("#ident::#variant { .. } => ::core::option::Option::None,");
    ARM.emit(out, {&path.ident, &path.variant});
    return;
  }
  static const Template ARM(
      "#ident::#variant { #member: source, .. } => "
      "::core::option::Option::Some(source #as_ref #as_dyn_error),");
  static const Template AS_DYN_ERROR(". as_dyn_error()");
  insert_source_bound(bounds, ts, *source);
  TokenStream member = member_tokens(source->member);
  TokenStream as_ref = option_as_ref(ts, *source);
  TokenStream as_dyn_error;
  AS_DYN_ERROR.emit(as_dyn_error, {}, source_span(ts, *source));
  ARM.emit(out, {&path.ident, &path.variant, &member, &as_ref, &as_dyn_error});
}

void emit_provide_arm(TokenStream& out, const TokenStream& ts, const VariantPath& path,
                      const Variant& v) {
  const Field* bt = backtrace_field(ts, v.fields);
  if (bt == nullptr) {
    static const Template ARM("#ident::#variant { .. } => { }");
    ARM.emit(out, {&path.ident, &path.variant});
    return;
  }
  const Field* source = source_field(v.fields);
  TokenStream bt_member = member_tokens(bt->member);
  TokenStream self_provide;
  emit_self_provide(self_provide, keyword("backtrace"), type_is_option(ts, *bt->ty));
  TokenStream source_provide;
  if (source != nullptr) {
    emit_source_provide(source_provide, keyword("source"), type_is_option(ts, *source->ty),
                        member_span(source->member));
  }
  if (source != nullptr && source->member == bt->member) {
    // Bound once, as the source, even when the field is the backtrace only by its type: binding
    // one field under two names is a pattern the compiler rejects.
    static const Template ARM("#ident::#variant { #b: source, .. } => { #body }");
    TokenStream body = provide_with_source(source_provide, TokenStream());
    ARM.emit(out, {&path.ident, &path.variant, &bt_member, &body});
  } else if (source != nullptr && bt->attrs.backtrace == nullptr) {
    // A backtrace found by its type is the variant's own; the source may hold a deeper one.
    static const Template ARM("#ident::#variant { #b: backtrace, #s: source, .. } => { #body }");
    TokenStream s_member = member_tokens(source->member);
    TokenStream body = provide_with_source(source_provide, self_provide);
    ARM.emit(out, {&path.ident, &path.variant, &bt_member, &s_member, &body});
  } else {
    static const Template ARM("#ident::#variant { #b: backtrace, .. } => { #self_provide }");
    ARM.emit(out, {&path.ident, &path.variant, &bt_member, &self_provide});
  }
}

void emit_display_arm(TokenStream& out, const TokenStream& ts, const VariantPath& path,
                      const Variant& v, InferredBounds& bounds) {
  TokenStream pat = fields_pat(v.fields);
  if (v.attrs.display) {
    static const Template ARM("#ident::#variant #pat => #rendered,");
    insert_display_bounds(bounds, ts, v.fields, v.attrs.display->trait_uses);
    TokenStream rendered;
    render_display(rendered, *v.attrs.display);
    ARM.emit(out, {&path.ident, &path.variant, &pat, &rendered});
    return;
  }
  static const Template ARM(
      "#ident::#variant #pat => ::core::fmt::Display::fmt(#binding, __formatter),");
  insert_display_bounds(bounds, ts, v.fields, transparent_display_uses());
  TokenStream binding = binding_tokens(field_at(v.fields, 0).member);
  ARM.emit(out, {&path.ident, &path.variant, &pat, &binding});
}

void emit_enum_display_impl(TokenStream& out, const TokenStream& ts, const Enum& e,
                            const ImplHeader& h) {
  static const Template IMPL(
      "#[allow(unused_qualifications)] #[automatically_derived] "
      "impl #impl_generics ::core::fmt::Display for #ident #ty_generics #where_clause { "
      "fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { "
      "#use_as_display "
      "#[allow(unused_variables, deprecated, clippy::used_underscore_binding)] "
      "match #void_deref self { #arms } } }");
  InferredBounds bounds;
  bool needs_as_display = false;
  TokenStream arms;
  for (const Variant& v : e.variants) {
    if (v.attrs.display && v.attrs.display->needs_as_display) needs_as_display = true;
    emit_display_arm(arms, ts, VariantPath{h.ident, single(v.ident)}, v, bounds);
  }
  TokenStream use = use_as_display(needs_as_display);
  // Matching on `*self` of an uninhabited enum proves to the compiler that `fmt` never returns.
  TokenStream void_deref;
  if (e.variants.empty()) void_deref.punct('*');
  TokenStream where_clause = bounds.augment_where_clause(ts, *e.generics);
  IMPL.emit(out,
            {&h.impl_generics, &h.ident, &h.ty_generics, &where_clause, &use, &void_deref, &arms});
}

}  // namespace

// ---- generation helpers ---------------------------------------------------------------------

TokenStream fields_pat(const std::vector<Field>& fields) {
  TokenStream out;
  bool named = fields.empty() || fields.front().member.named();
  std::uint32_t group =
      out.open_group(named ? syntax::Delimiter::Brace : syntax::Delimiter::Parenthesis);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A field list is all named or all positional; a mix is no struct or variant.
    if (fields[i].member.named() != named) throw syntax::InternalError{};
    if (i != 0) out.punct(',');
    append_binding(out, fields[i].member);
  }
  out.close_group(group);
  return out;
}

const syntax::Type* type_parameter_of_option(const TokenStream& ts, const syntax::Type& ty) {
  if (ty.kind != syntax::Type::Kind::Path || ty.path.segments.empty()) return nullptr;
  const syntax::PathSegment& last = ty.path.segments.back();
  if (!ts[last.ident].is_keyword("Option")) return nullptr;
  if (last.args_kind != syntax::PathSegment::Args::Angle || last.args.size() != 1) return nullptr;
  const syntax::GenericArgument& arg = last.args.front();
  if (arg.kind != syntax::GenericArgument::Kind::Type) return nullptr;
  return arg.type.empty() ? nullptr : &arg.type[0];
}

bool type_is_option(const TokenStream& ts, const syntax::Type& ty) {
  return type_parameter_of_option(ts, ty) != nullptr;
}

TokenStream unoptional_type(const TokenStream& ts, const syntax::Type& ty) {
  const syntax::Type* inner = type_parameter_of_option(ts, ty);
  return type_tokens(ts, inner != nullptr ? *inner : ty);
}

TokenStream use_as_display(bool needs_as_display) {
  static const Template USE("use faultwise::__private::AsDisplay as _;");
  TokenStream out;
  if (needs_as_display) USE.emit(out);
  return out;
}

TokenStream from_initializer(const TokenStream& ts, const Field& from, const Field* backtrace) {
  static const Template INIT("{ #f: #some_source, #backtrace_init }");
  static const Template SOME_SOURCE("::core::option::Option::Some(source)");
  static const Template SOME_BACKTRACE(
      "#b: ::core::option::Option::Some(std::backtrace::Backtrace::capture()),");
  static const Template FROM_BACKTRACE(
      "#b: ::core::convert::From::from(std::backtrace::Backtrace::capture()),");
  TokenStream some_source;
  if (type_is_option(ts, *from.ty)) {
    SOME_SOURCE.emit(some_source);
  } else {
    some_source.ident("source");
  }
  TokenStream backtrace_init;
  if (backtrace != nullptr) {
    TokenStream b = member_tokens(backtrace->member);
    (type_is_option(ts, *backtrace->ty) ? SOME_BACKTRACE : FROM_BACKTRACE)
        .emit(backtrace_init, {&b});
  }
  TokenStream f = member_tokens(from.member);
  TokenStream out;
  INIT.emit(out, {&f, &some_source, &backtrace_init});
  return out;
}

void render_trait(TokenStream& out, Trait t) {
  static const char* const NAMES[] = {"Debug",   "Display", "Octal",    "LowerHex", "UpperHex",
                                      "Pointer", "Binary",  "LowerExp", "UpperExp"};
  static const Template PATH("::core::fmt::#name");
  TokenStream name;
  name.ident(NAMES[static_cast<std::size_t>(t)]);
  PATH.emit(out, {&name});
}

void render_display(TokenStream& out, const Display& d) {
  static const Template WRITE("::core::write!(__formatter, #fmt #args)");
  static const Template WRITE_STR("__formatter.write_str(#fmt)");
  TokenStream fmt = single(d.fmt);
  if (d.needs_write_macro) {
    WRITE.emit(out, {&fmt, &d.args});
  } else {
    WRITE_STR.emit(out, {&fmt});
  }
}

// ---- the two generators ---------------------------------------------------------------------

TokenStream impl_struct(const syntax::DeriveInput& input, Struct s) {
  const TokenStream& ts = input.tokens;
  ImplHeader h = split_for_impl(ts, s.ident, *s.generics);
  InferredBounds error_bounds;
  TokenStream error_body;
  TokenStream source_body = struct_source_body(ts, s, error_bounds);
  if (!source_body.empty()) emit_source_method(error_body, source_body);
  if (const Field* bt = backtrace_field(ts, s.fields)) {
    emit_provide_method(error_body, struct_provide_body(ts, s.fields, *bt));
  }
  insert_self_bounds(error_bounds, *s.generics);

  TokenStream out;
  emit_error_impl(out, h, error_bounds.augment_where_clause(ts, *s.generics), error_body);
  emit_struct_display_impl(out, ts, s, h);
  emit_from_impl_of(out, ts, h, s.fields, h.ident);
  return out;
}

TokenStream impl_enum(const syntax::DeriveInput& input, Enum e) {
  static const Template VARIANT_PATH("#ident::#variant");
  const TokenStream& ts = input.tokens;
  ImplHeader h = split_for_impl(ts, e.ident, *e.generics);
  InferredBounds error_bounds;
  TokenStream error_body;
  if (has_source(e)) {
    TokenStream arms;
    for (const Variant& v : e.variants) {
      emit_source_arm(arms, ts, VariantPath{h.ident, single(v.ident)}, v, error_bounds);
    }
    emit_source_method(error_body, match_self(arms));
  }
  if (has_backtrace(ts, e)) {
    TokenStream arms;
    for (const Variant& v : e.variants) {
      emit_provide_arm(arms, ts, VariantPath{h.ident, single(v.ident)}, v);
    }
    emit_provide_method(error_body, match_self(arms));
  }
  insert_self_bounds(error_bounds, *e.generics);

  TokenStream out;
  emit_error_impl(out, h, error_bounds.augment_where_clause(ts, *e.generics), error_body);
  if (has_display(e)) emit_enum_display_impl(out, ts, e, h);
  for (const Variant& v : e.variants) {
    TokenStream variant = single(v.ident);
    TokenStream constructor;
    VARIANT_PATH.emit(constructor, {&h.ident, &variant});
    emit_from_impl_of(out, ts, h, v.fields, constructor);
  }
  return out;
}

// ---- the driver -----------------------------------------------------------------------------

TokenStream derive(const syntax::DeriveInput& input) {
  try {
    return try_expand(input);
  } catch (syntax::Error& error) {
    return fallback(input, std::move(error));
  }
}

TokenStream try_expand(const syntax::DeriveInput& input) {
  Input model = Input::from_syntax(input);
  validate(input, model);
  if (model.struct_) return impl_struct(input, std::move(*model.struct_));
  if (model.enum_) return impl_enum(input, std::move(*model.enum_));
  throw syntax::InternalError{};
}

// Stubs keep the rest of the user's crate free of follow-on errors about missing impls. The
// Error stub needs `Self: Debug` (a supertrait), stated through a higher-ranked predicate so that
// the impl still type-checks, and is merely unusable, when the item does not implement Debug.
TokenStream fallback(const syntax::DeriveInput& input, syntax::Error error) {
  static const Template ERROR_STUB(
      "#[allow(unused_qualifications)] #[automatically_derived] "
      "impl #impl_generics std::error::Error for #ident #ty_generics "
      "where #predicates for<'workaround> #ident #ty_generics : ::core::fmt::Debug, { }");
  static const Template DISPLAY_STUB(
      "#[allow(unused_qualifications)] #[automatically_derived] "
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
