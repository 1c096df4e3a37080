// The input model: the typed view of the one struct or enum a derive call is about. It points
// into the parsed derive input, which outlives it.
#pragma once

#include <cstdint>

#include "attr.hpp"
#include "base/opt.hpp"
#include "base/vec.hpp"

namespace fw {

class ParamsInScope;

// How generated code reaches a field: by name, or by position with a span that is not the span
// of any token of the field (the default member span of its struct or variant).
struct Member {
  Opt<Token> ident;         // named members
  std::uint32_t index = 0;  // positional members
  Span span = syntax::CALL_SITE;

  bool named() const { return ident.has_value(); }
  // Same identifier text (raw prefix included), or same index.
  bool operator==(const Member& other) const;
};

// The span of a member: its identifier's, or the one stored with its index.
Span member_span(const Member& m);

// The identifier the generated field patterns bind a member to. For a named field it is the
// field's own token, as written, and so are the derive's references to the binding (a
// placeholder's argument, the `.name` shorthand): they then resolve like the user's own mentions
// of the field in the format arguments, whichever macro the field's name came from. A positional
// field's `_<index>` is a token of the derive's own on the member's span, as its references (from
// `{0}` and `.0`) are.
Token binding_of(const Member& m);

struct Field {
  const syntax::Field* original = nullptr;
  Attrs attrs;
  Member member;
  const syntax::Type* ty = nullptr;
  bool contains_generic = false;
  // Set with `contains_generic` when the type also names the item itself (`Box<Expr<T>>` in
  // `enum Expr<T>`; ParamsInScope::names_item).
  bool names_item = false;

  // The field at `position` of its list; positional members get `default_span`. Throws Error.
  static Field from_syntax(const DeriveInput& input, std::uint32_t position,
                           const syntax::Field& field, const ParamsInScope& scope,
                           Span default_span);
  // Every field of the list in order; the first Error stops the walk.
  static Vec<Field> multiple_from_syntax(const DeriveInput& input, const syntax::Fields& fields,
                                         const ParamsInScope& scope, Span default_span);
};

struct Variant {
  const syntax::Variant* original = nullptr;
  Attrs attrs;
  Token ident;
  Vec<Field> fields;

  // The variant before inheritance from the enum, but for the enum's `doc`, which a variant
  // without a message of its own takes; `enum_span` is the enum's default member span. A message
  // from the doc comment is the display, not yet rewritten. Throws Error.
  static Variant from_syntax(const DeriveInput& input, const syntax::Variant& variant,
                             const ParamsInScope& scope, const Opt<DocMessage>& enum_doc,
                             Span enum_span);
};

struct Struct {
  Attrs attrs;
  Token ident;
  const syntax::Generics* generics = nullptr;
  Vec<Field> fields;

  // The struct body of `input`, its display rewritten against its fields. Throws Error.
  static Struct from_syntax(const DeriveInput& input);
};

struct Enum {
  Attrs attrs;
  Token ident;
  const syntax::Generics* generics = nullptr;
  Vec<Variant> variants;

  // The enum body of `input`; each variant's display (its own, else a copy of the enum's) is
  // rewritten against that variant's fields, while the enum's own stays as written. Throws Error.
  static Enum from_syntax(const DeriveInput& input);
};

// A struct or an enum; a union has no model.
struct Input {
  Opt<Struct> struct_;
  Opt<Enum> enum_;

  // Builds the model, rewriting each display's format string against its fields. Throws the
  // first Error in source order (a union: "union as errors are not supported").
  static Input from_syntax(const DeriveInput& input);
};

}  // namespace fw
