// Building the input model. The walk is in source order (item attributes, then each variant's
// attributes before its fields'), so the first malformed attribute a user wrote is the one
// reported.
//
// Positional members carry the span of the display literal (or `transparent` keyword) that
// governs their struct or variant, falling back to the enum's and then to the call site: the
// generated `_0` bindings then point at the format string that names them.
#include "ast.hpp"

#include "base/arena.hpp"
#include "base/move.hpp"
#include "fmt.hpp"
#include "scope.hpp"

namespace fw {

using syntax::Error;
using syntax::raise;

namespace {

Span default_member_span(const Attrs& attrs, Span fallback) {
  return attrs.span().value_or(fallback);
}

// A variant without an attribute of its own takes a copy of the enum's display, rewritten
// against its own fields, or the enum's `transparent`. A transparent variant keeps forwarding,
// and a variant whose message comes from a function or its doc comment takes neither.
void inherit(const Attrs& from_enum, Variant& variant) {
  Attrs& attrs = variant.attrs;
  bool other_message = attrs.doc || attrs.fmt_fn;
  if (!attrs.display && !attrs.transparent && !other_message) attrs.display = from_enum.display;
  if (attrs.display) {
    expand_shorthand(*attrs.display, variant.fields);
  } else if (!attrs.transparent && !other_message) {
    attrs.transparent = from_enum.transparent;
  }
}

}  // namespace

Field Field::from_syntax(const DeriveInput& input, std::uint32_t position,
                         const syntax::Field& field, const ParamsInScope& scope,
                         Span default_span) {
  Field out;
  out.original = &field;
  out.attrs = get(input, field.attrs);
  if (field.ident) {
    out.member.ident = input.tokens[*field.ident];
  } else {
    out.member.index = position;
    out.member.span = default_span;
  }
  out.ty = &field.ty;
  out.contains_generic = scope.intersects(field.ty);
  out.names_item = out.contains_generic && scope.names_item(field.ty);
  return out;
}

Vec<Field> Field::multiple_from_syntax(const DeriveInput& input, const syntax::Fields& fields,
                                       const ParamsInScope& scope, Span default_span) {
  Vec<Field> out;
  out.reserve(fields.list.size());
  for (std::uint32_t i = 0; i < fields.list.size(); ++i) {
    out.push_back(from_syntax(input, i, fields.list[i], scope, default_span));
  }
  return out;
}

namespace {

// The fields of a struct or variant, whose attributes `attrs` were read from `written`. Under
// `#[error(doc)]` the doc comment there becomes the display, and its span the members' default
// span in place of `fallback`.
Vec<Field> fields_with_doc(const DeriveInput& input, const Vec<Attribute>& written, Attrs& attrs,
                           const syntax::Fields& fields, const ParamsInScope& scope,
                           Span fallback) {
  Opt<DocParagraph> doc = attrs.doc ? doc_paragraph(input, written) : Opt<DocParagraph>();
  Span span = default_member_span(attrs, doc ? doc->span : fallback);
  Vec<Field> out = Field::multiple_from_syntax(input, fields, scope, span);
  if (doc) attrs.display = doc_display(*attrs.doc, *doc, out);
  return out;
}

}  // namespace

Struct Struct::from_syntax(const DeriveInput& input) {
  Struct out;
  out.attrs = get(input, input.attrs);
  ParamsInScope scope(input.tokens, input.generics, input.tokens[input.ident]);
  out.fields =
      fields_with_doc(input, input.attrs, out.attrs, input.fields, scope, syntax::CALL_SITE);
  if (out.attrs.display) expand_shorthand(*out.attrs.display, out.fields);
  out.ident = input.tokens[input.ident];
  out.generics = &input.generics;
  return out;
}

// `enum_span` stands for the enum's own attributes; what the variant inherits from them later
// does not change its members' span. The enum's `doc` is taken here, as the doc comment it reads
// is the variant's own and gives its members their span.
Variant Variant::from_syntax(const DeriveInput& input, const syntax::Variant& variant,
                             const ParamsInScope& scope, const Opt<DocMessage>& enum_doc,
                             Span enum_span) {
  Variant out;
  out.original = &variant;
  out.attrs = get(input, variant.attrs);
  const Attrs& own = out.attrs;
  if (!own.doc && !own.display && !own.transparent && !own.fmt_fn) out.attrs.doc = enum_doc;
  out.ident = input.tokens[variant.ident];
  out.fields = fields_with_doc(input, variant.attrs, out.attrs, variant.fields, scope, enum_span);
  return out;
}

Enum Enum::from_syntax(const DeriveInput& input) {
  Enum out;
  out.attrs = get(input, input.attrs);
  ParamsInScope scope(input.tokens, input.generics, input.tokens[input.ident]);
  Span span = default_member_span(out.attrs, syntax::CALL_SITE);
  out.variants.reserve(input.variants.size());
  for (const syntax::Variant& v : input.variants) {
    Variant variant = Variant::from_syntax(input, v, scope, out.attrs.doc, span);
    inherit(out.attrs, variant);
    out.variants.push_back(fw::move(variant));
  }
  out.ident = input.tokens[input.ident];
  out.generics = &input.generics;
  return out;
}

bool Member::operator==(const Member& other) const {
  if (named() != other.named()) return false;
  if (!named()) return index == other.index;
  return ident->raw == other.ident->raw && ident->text == other.ident->text;
}

Span member_span(const Member& m) {
  return m.named() ? m.ident->span : m.span;
}

Token binding_of(const Member& m) {
  if (m.named()) return *m.ident;
  Token ident;
  ident.kind = syntax::TokenKind::Ident;
  ident.text = keep(Text("_").append_decimal(m.index));
  ident.span = m.span;
  return ident;
}

Input Input::from_syntax(const DeriveInput& input) {
  Input out;
  switch (input.kind) {
    case DeriveInput::Kind::Struct:
      out.struct_ = Struct::from_syntax(input);
      break;
    case DeriveInput::Kind::Enum:
      out.enum_ = Enum::from_syntax(input);
      break;
    case DeriveInput::Kind::Union:
      raise(Error::spanning(input.tokens, {0, input.tokens.size()},
                            "union as errors are not supported"));
  }
  return out;
}

}  // namespace fw
