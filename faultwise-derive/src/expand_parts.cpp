// The impl pieces that the struct and enum generators and the fallback share.
#include "expand_parts.hpp"

#include "base/arena.hpp"
#include "base/move.hpp"
#include "prop.hpp"
#include "syntax/error.hpp"

namespace fw {

using syntax::Template;

namespace {

// `< 'a , T , const N : usize >`: lifetimes first, as the compiler requires, then the other
// parameters in declared order; either their declarations (defaults dropped) or their names.
// The names close with the item's own `>`: the self type `Name<'a>` of an impl then spans the
// user's tokens alone, and the compiler reports at it what it reports at `Name` for an item
// without generics (a missing supertrait impl) rather than at the derive.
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
  std::uint32_t close = generics.params.back().range.end;
  if (close < ts.size() && ts[close].is_punct(',')) close = ts.next(close);
  if (!declarations && close < ts.size() && ts[close].is_punct('>')) {
    out.append(ts[close]);
  } else {
    out.punct('>');
  }
  return out;
}

}  // namespace

Paths paths_of(const Attrs& item) {
  Paths paths;
  if (item.crate_path) {
    paths.runtime = item.crate_path->path;
  } else {
    paths.runtime.ident("faultwise");
  }
  return paths;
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

namespace {

bool has_type_parameter(const syntax::Generics& generics) {
  for (const syntax::GenericParam& param : generics.params) {
    if (param.kind == syntax::GenericParam::Kind::Type) return true;
  }
  return false;
}

}  // namespace

TokenStream type_tokens(const TokenStream& ts, const syntax::Type& ty) {
  TokenStream out;
  out.append_range(ts, ty.range);
  return out;
}

TokenStream keyword(Str name) {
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

void append_binding(TokenStream& out, const Member& m) {
  out.append(binding_of(m));
}

TokenStream binding_tokens(const Member& m) {
  TokenStream out;
  append_binding(out, m);
  return out;
}

namespace {

constexpr Str FORMATTER = "__formatter";

}  // namespace

void FormatterName::avoid(const Vec<Field>& fields) {
  for (const Field& field : fields) {
    if (!field.member.named()) return;
    Str name = field.member.ident->text;
    if (!name.starts_with(FORMATTER)) continue;
    Str rest = name.substr(FORMATTER.size());
    std::size_t underscores = 0;
    while (underscores < rest.size() && rest[underscores] == '_') ++underscores;
    if (underscores == rest.size() && underscores + 1 > extra_) extra_ = underscores + 1;
  }
}

TokenStream FormatterName::ident() const {
  TokenStream out;
  if (extra_ == 0) {
    out.ident(FORMATTER);
    return out;
  }
  Text name(FORMATTER);
  for (std::size_t i = 0; i < extra_; ++i) name += '_';
  out.ident(keep(name));
  return out;
}

const Field& field_at(const Vec<Field>& fields, std::uint32_t i) {
  if (i >= fields.size()) throw InternalError{};
  return fields[i];
}

// A displayed field must implement the trait it is formatted with, which only needs saying
// when its type mentions a type parameter, and not for Display when the type names the item:
// the impl being written provides that.
void insert_display_bounds(InferredBounds& bounds, const TokenStream& ts, const Vec<Field>& fields,
                           const DisplayUses& uses) {
  for (const auto& [position, trait] : uses) {
    const Field& field = field_at(fields, position);
    if (!field.contains_generic || (field.names_item && trait == Trait::Display)) continue;
    bounds.insert(type_tokens(ts, *field.ty), trait);
  }
}

DisplayUses transparent_display_uses() {
  DisplayUses uses;
  uses.insert({0, Trait::Display});
  return uses;
}

// The Error impl's `Self : Debug + Display`: the compiler cannot see that a generic item meets
// the supertraits of Error without it.
void insert_self_bounds(InferredBounds& bounds, const syntax::Generics& generics) {
  if (!has_type_parameter(generics)) return;
  bounds.insert(keyword("Self"), Trait::Debug);
  bounds.insert(keyword("Self"), Trait::Display);
}

namespace {

// The type that must be an error for a source of type `ty` to be one: `ty` itself, or the error
// an `Rc` holds, which the runtime takes as the source since `Rc` is no error (`Rc<E>: Error`
// holds for no `E`).
const syntax::Type& error_of_source(const TokenStream& ts, const syntax::Type& ty) {
  const syntax::Type* held = sole_type_argument(ts, ty, "Rc");
  return held != nullptr ? *held : ty;
}

}  // namespace

// A source that names the item is an Error through the impl being written; it must still be
// `'static` to be returned as one.
void insert_source_bound(InferredBounds& bounds, const TokenStream& ts, const Field& source) {
  static const Template BOUND("::core::error::Error + 'static");
  static const Template STATIC("'static");
  if (!source.contains_generic) return;
  TokenStream bound;
  if (source.names_item) {
    STATIC.emit(bound);
  } else {
    BOUND.emit(bound);
  }
  const syntax::Type* ty = type_parameter_of_option(ts, *source.ty);
  bounds.insert(type_tokens(ts, error_of_source(ts, ty != nullptr ? *ty : *source.ty)),
                fw::move(bound));
}

// The runtime's `Source` behind four references: method lookup strips one at a time, trying
// the ways to view the field in their order (see the runtime's `Source`). The compiler reports a
// field that gives no error at the method, and a receiver it cannot view at the receiver's
// parentheses: only those are on `z`, so that the rest goes to the compiler as text.
TokenStream source_view(const Paths& paths, const TokenStream& reference, Span z) {
  static const Template VIEW("&&&&#runtime::__private::Source(#reference)");
  static const Template CALL(".as_dyn_error()");
  TokenStream out;
  std::uint32_t receiver = out.open_group(syntax::Delimiter::Parenthesis, z);
  VIEW.emit(out, {&paths.runtime, &reference});
  out.close_group(receiver);
  CALL.emit(out, {}, z);
  return out;
}

// The path on the type's first token and the parentheses on its last: an expression spans from
// its first token to its last, so the value returned spans the type.
TokenStream some_source(const TokenStream& ts, const Field& source, const TokenStream& dyn_error) {
  static const Template SOME("::core::option::Option::Some");
  TokenStream out;
  SOME.emit(out, {}, ts[source.ty->range.begin].span);
  std::uint32_t args =
      out.open_group(syntax::Delimiter::Parenthesis, ts[ts.last_tree(source.ty->range)].span);
  out.append_all(dyn_error);
  out.close_group(args);
  return out;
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
  static const Template BOUND("::core::error::Error");
  if (!inner.contains_generic || inner.names_item) return;
  TokenStream bound;
  BOUND.emit(bound);
  bounds.insert(type_tokens(ts, error_of_source(ts, *inner.ty)), fw::move(bound));
}

// Every generated impl allows `deprecated`, as the compiler's own derives stay silent: its header
// and bounds name the user's item and field types, and a use of a deprecated one there draws the
// lint where no attribute of the user's reaches (the item's own `#[allow]` stops at the item).
void emit_error_impl(TokenStream& out, const ImplHeader& h, const TokenStream& where_clause,
                     const TokenStream& body) {
  static const Template IMPL(
      "#[allow(unused_qualifications, deprecated)] #[automatically_derived] "
      "impl #impl_generics ::core::error::Error for #ident #ty_generics #where_clause { #body }");
  IMPL.emit(out, {&h.impl_generics, &h.ident, &h.ty_generics, &where_clause, &body});
}

void emit_source_method(TokenStream& out, const Paths& paths, const TokenStream& checks,
                        const TokenStream& body) {
  static const Template METHOD(
      "fn source(&self) -> ::core::option::Option<&(dyn ::core::error::Error + 'static)> { "
      "use #runtime::__private::AsDynError as _; #checks #body }");
  static const Template NONE(
      "fn source(&self) -> ::core::option::Option<&(dyn ::core::error::Error + 'static)> { "
      "#checks ::core::option::Option::None }");
  if (body.empty()) {
    NONE.emit(out, {&checks});
  } else {
    METHOD.emit(out, {&paths.runtime, &checks, &body});
  }
}

void emit_provide_method(TokenStream& out, const TokenStream& body) {
  static const Template METHOD(
      "fn provide<'_request>(&'_request self, request: &mut ::core::error::Request<'_request>) "
      "{ #body }");
  METHOD.emit(out, {&body});
}

TokenStream match_self(const TokenStream& arms) {
  static const Template MATCH("match self { #arms }");
  TokenStream out;
  MATCH.emit(out, {&arms});
  return out;
}

// Asks the source that `place` refers to (or to whose Option) to provide, on span `z` (the
// source member's). The source is seen as `&dyn Error` first, as `source` sees it, so that a
// boxed one forwards too; the unstable `provide` is then named only here, in the crate that
// enables it, and the runtime needs none of it.
void emit_source_provide(TokenStream& out, const Paths& paths, const TokenStream& place,
                         bool is_option, Span z) {
  static const Template OPTION(
      "if let ::core::option::Option::Some(source) = #place { "
      "::core::error::Error::provide(#dyn_error, #request); }");
  static const Template PLAIN("::core::error::Error::provide(#dyn_error, #request);");
  // `request` is the provide method's parameter and stays on the call site wherever it is
  // named, so that it resolves to that parameter inside tokens spanned elsewhere.
  TokenStream request = keyword("request");
  if (!is_option) {
    TokenStream dyn_error = source_view(paths, place, z);
    PLAIN.emit(out, {&dyn_error, &request}, z);
    return;
  }
  TokenStream source;
  source.ident("source", z);
  TokenStream dyn_error = source_view(paths, source, z);
  OPTION.emit(out, {&place, &dyn_error, &request}, z);
}

namespace {

// `use`, whose one hole takes a reference to the backtrace: at `place`, or, for an Option, bound
// on `z` by the `if let` that finds one in it.
void emit_backtrace_use(TokenStream& out, const Template& use, const TokenStream& place,
                        bool is_option, Span z) {
  static const Template OPTION("if let ::core::option::Option::Some(backtrace) = #place { #use }");
  if (!is_option) {
    use.emit(out, {&place});
    return;
  }
  TokenStream backtrace;
  backtrace.ident("backtrace", z);
  TokenStream used;
  use.emit(used, {&backtrace});
  OPTION.emit(out, {&place, &used});
}

}  // namespace

// Offers the backtrace that `place` refers to (or to whose Option); the offered reference is on
// `z`: a `#[backtrace]` field of another type is then reported there, not at the derive.
void emit_self_provide(TokenStream& out, const TokenStream& place, bool is_option, Span z) {
  static const Template OFFER("request.provide_ref::<std::backtrace::Backtrace>(#backtrace);");
  emit_backtrace_use(out, OFFER, place, is_option, z);
}

// What offering the backtrace asks of its field's type, for a compiler without `provide`: that a
// reference to it is a `&Backtrace`, so that what builds there builds where `provide` is written.
// On `z`, as the offer is.
void emit_backtrace_check(TokenStream& out, const TokenStream& place, bool is_option, Span z) {
  static const Template CHECK("let _: &std::backtrace::Backtrace = #backtrace;");
  emit_backtrace_use(out, CHECK, place, is_option, z);
}

// On the field's `#[location]`, where the compiler reports a field of another `Location`.
void emit_location_provide(TokenStream& out, const TokenStream& place, Span z) {
  static const Template PROVIDE(
      "#request.provide_ref::<::core::panic::Location<'static>>(#place);");
  TokenStream request = keyword("request");
  PROVIDE.emit(out, {&request, &place}, z);
}

// The location before the source, so that each error of a chain offers where it was converted;
// the source before the backtrace, so that a backtrace it captured deeper down wins over ours.
TokenStream provide_with_source(const Paths& paths, const TokenStream& location_provide,
                                const TokenStream& source_provide,
                                const TokenStream& self_provide) {
  static const Template BODY(
      "use #runtime::__private::AsDynError as _; #location_provide #source_provide #self_provide");
  TokenStream out;
  BODY.emit(out, {&paths.runtime, &location_provide, &source_provide, &self_provide});
  return out;
}

namespace {

void emit_from_impl(TokenStream& out, const ImplHeader& h, const TokenStream& from_ty,
                    const TokenStream& track_caller, const TokenStream& constructor,
                    const TokenStream& init) {
  static const Template IMPL(
      "#[allow(unused_qualifications, deprecated)] #[automatically_derived] "
      "impl #impl_generics ::core::convert::From<#from> for #ident #ty_generics #where_clause { "
      "#track_caller fn from(source: #from) -> Self { #constructor #init } "
      "}");
  IMPL.emit(out, {&h.impl_generics, &from_ty, &h.ident, &h.ty_generics, &h.where_clause,
                  &track_caller, &constructor, &init});
}

}  // namespace

// The From impl of a field list with a from field, if it has one.
void emit_from_impl_of(TokenStream& out, const TokenStream& ts, const ImplHeader& h,
                       const Vec<Field>& fields, const TokenStream& constructor) {
  const Field* from = from_field(fields);
  if (from == nullptr) return;
  const Field* location = location_field(fields);
  TokenStream init = from_initializer(ts, *from, distinct_backtrace_field(ts, fields), location);
  // `?` calls `from` through code that tracks its caller, so with this the location that
  // `Location::caller()` reports is the `?` in the user's function.
  static const Template TRACK_CALLER("#[track_caller]");
  TokenStream track_caller;
  if (location != nullptr) TRACK_CALLER.emit(track_caller);
  emit_from_impl(out, h, unoptional_type(ts, *from->ty), track_caller, constructor, init);
}

}  // namespace fw
