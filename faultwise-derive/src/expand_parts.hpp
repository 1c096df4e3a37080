// Pieces of the generated impls that the struct and enum generators and the fallback share: the
// impl header, members and bindings, the inferred bounds of sources and displayed fields, and
// the Error, source, provide and From templates.
#pragma once

#include <cstdint>

#include "ast.hpp"
#include "base/sorted_set.hpp"
#include "base/vec.hpp"
#include "expand.hpp"
#include "generics.hpp"
#include "syntax/quote.hpp"

namespace fw {

// How the generated code of one item names what it takes from outside the item.
struct Paths {
  // The runtime crate: `faultwise`, or the path of the item's `#[faultwise(crate = path)]`.
  TokenStream runtime;
};

// The paths of the item whose own attributes are `item`.
Paths paths_of(const Attrs& item);

// The (field position, trait) pairs that a Display impl formats.
using DisplayUses = SortedSet<Pair<std::uint32_t, Trait>>;

// The item's generics split for an impl header, and its name.
struct ImplHeader {
  TokenStream impl_generics;
  TokenStream ty_generics;
  TokenStream where_clause;  // the item's own
  TokenStream ident;
};

ImplHeader split_for_impl(const TokenStream& ts, const Token& ident,
                          const syntax::Generics& generics);

// A stream of one token, of a type's tokens, of one new identifier on the call site.
TokenStream single(const Token& token);
TokenStream type_tokens(const TokenStream& ts, const syntax::Type& ty);
TokenStream keyword(Str name);

// A member as written in `self . m` or `{ m : x }`: its identifier, or its index.
TokenStream member_tokens(const Member& m);
// The name a field pattern binds a member to: its identifier, or `_<index>`.
void append_binding(TokenStream& out, const Member& m);
TokenStream binding_tokens(const Member& m);

// The formatter parameter of `fmt`: `__formatter`, unless a field is named so. The field
// patterns bind every field by its name, so such a field would shadow the parameter; the name
// then takes one `_` more than the most that a field named `__formatter_…` has.
class FormatterName {
 public:
  void avoid(const Vec<Field>& fields);
  TokenStream ident() const;

 private:
  std::size_t extra_ = 0;  // underscores after `__formatter`
};

// The field at position `i`; an out-of-range position is an internal error.
const Field& field_at(const Vec<Field>& fields, std::uint32_t i);

// Bounds for fields whose types mention a type parameter: a displayed field must implement the
// trait it is formatted with; a source `::core::error::Error + 'static`; a transparent item's
// field `::core::error::Error`. A generic item's Error impl also needs `Self : Debug + Display`.
void insert_display_bounds(InferredBounds& bounds, const TokenStream& ts, const Vec<Field>& fields,
                           const DisplayUses& uses);
// The uses of a transparent item: its one field, displayed.
DisplayUses transparent_display_uses();
void insert_self_bounds(InferredBounds& bounds, const syntax::Generics& generics);
void insert_source_bound(InferredBounds& bounds, const TokenStream& ts, const Field& source);
void insert_transparent_bound(InferredBounds& bounds, const TokenStream& ts, const Field& inner);

// `reference` (an expression of type `&Field`) viewed as `&dyn Error`, on span `z`: the error
// that the field gives, by the first way that fits it. Needs the runtime's `AsDynError` in scope.
TokenStream source_view(const Paths& paths, const TokenStream& reference, Span z);

// `::core::option::Option::Some(#dyn_error)` spanning the source field's type, where the
// compiler then reports a source that is not `'static`, as `source` must return.
TokenStream some_source(const TokenStream& ts, const Field& source, const TokenStream& dyn_error);

// `. as_ref ( ) ?` on the member's span for a source held in an Option, so that `source`
// returns nothing when the field holds nothing; else nothing.
TokenStream option_as_ref(const TokenStream& ts, const Field& source);

void emit_error_impl(TokenStream& out, const ImplHeader& h, const TokenStream& where_clause,
                     const TokenStream& body);
// `checks` are statements before the source; without a source `body`, it returns nothing.
void emit_source_method(TokenStream& out, const Paths& paths, const TokenStream& checks,
                        const TokenStream& body);
void emit_provide_method(TokenStream& out, const TokenStream& body);
// `match self { arms }`.
TokenStream match_self(const TokenStream& arms);

// Asks the source that `place` refers to (or to whose Option) to provide, on span `z` (the
// source member's).
void emit_source_provide(TokenStream& out, const Paths& paths, const TokenStream& place,
                         bool is_option, Span z);
// Offers the backtrace that `place` refers to (or to whose Option); the offered reference is on
// span `z`, where a field of another type is reported.
void emit_self_provide(TokenStream& out, const TokenStream& place, bool is_option, Span z);
// Without `provide`: a statement that asks of the field that `place` refers to (or to whose
// Option) what offering it as the backtrace would, on span `z`. The source method holds it.
void emit_backtrace_check(TokenStream& out, const TokenStream& place, bool is_option, Span z);
// Offers the caller's location at `place` (the field's `&'static Location`, or a reference to
// it), on span `z` (the field's `#[location]`). Each error offers its own before it asks its
// source, so that every error of a chain tells where it was converted.
void emit_location_provide(TokenStream& out, const TokenStream& place, Span z);
// The location before the source, so that each error of a chain offers where it was converted;
// the source before the backtrace, so that a backtrace it captured deeper down wins over ours.
TokenStream provide_with_source(const Paths& paths, const TokenStream& location_provide,
                                const TokenStream& source_provide, const TokenStream& self_provide);

// The From impl of a field list with a from field, if it has one; `constructor` names the
// struct or the variant.
void emit_from_impl_of(TokenStream& out, const TokenStream& ts, const ImplHeader& h,
                       const Vec<Field>& fields, const TokenStream& constructor);

}  // namespace fw
