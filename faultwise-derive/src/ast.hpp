// The input model: the typed view of the one struct or enum a derive call is about. It points
// into the parsed derive input, which outlives it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "attr.hpp"

namespace fw {

// How generated code reaches a field: by name, or by position with a span that is not the span
// of any token of the field (the default member span of its struct or variant).
struct Member {
  std::optional<Token> ident;  // named members
  std::uint32_t index = 0;     // positional members
  Span span = syntax::CALL_SITE;

  bool named() const { return ident.has_value(); }
  // Same identifier text (raw prefix included), or same index.
  bool operator==(const Member& other) const;
};

// The span of a member: its identifier's, or the one stored with its index.
Span member_span(const Member& m);

struct Field {
  const syntax::Field* original = nullptr;
  Attrs attrs;
  Member member;
  const syntax::Type* ty = nullptr;
  bool contains_generic = false;
};

struct Variant {
  const syntax::Variant* original = nullptr;
  Attrs attrs;
  Token ident;
  std::vector<Field> fields;
};

struct Struct {
  Attrs attrs;
  Token ident;
  const syntax::Generics* generics = nullptr;
  std::vector<Field> fields;
};

struct Enum {
  Attrs attrs;
  Token ident;
  const syntax::Generics* generics = nullptr;
  std::vector<Variant> variants;
};

// A struct or an enum; a union has no model.
struct Input {
  std::optional<Struct> struct_;
  std::optional<Enum> enum_;

  // Builds the model, rewriting each display's format string against its fields. Throws the
  // first Error in source order (a union: "union as errors are not supported").
  static Input from_syntax(const DeriveInput& input);
};

}  // namespace fw
