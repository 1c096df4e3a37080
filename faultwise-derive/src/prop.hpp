// Field roles: which field is the source, the from field, the backtrace field and the location
// field of a struct or variant, and what an enum as a whole needs. Pure reads of the model.
#pragma once

#include "ast.hpp"
#include "base/vec.hpp"

namespace fw {

using syntax::TokenStream;

// The first `#[from]` field.
const Field* from_field(const Vec<Field>& fields);
// The first `#[from]` or `#[source]` field; else the first named field called `source` that is
// not the `#[location]` field.
const Field* source_field(const Vec<Field>& fields);
// The field a `provide` request is forwarded to: the source field, else the one field of a
// transparent struct or variant, which stands in for the item.
const Field* provide_source_field(const Vec<Field>& fields, bool transparent);
// The first `#[backtrace]` field; else the first field of a backtrace type.
const Field* backtrace_field(const TokenStream& ts, const Vec<Field>& fields);
// The backtrace field, unless it is the from field itself.
const Field* distinct_backtrace_field(const TokenStream& ts, const Vec<Field>& fields);
// The backtrace field that the item offers as its own: the backtrace field, unless it is the
// field that the request is forwarded to (`#[backtrace]` on the source).
const Field* offered_backtrace_field(const TokenStream& ts, const Vec<Field>& fields,
                                     bool transparent);

// The first `#[location]` field.
const Field* location_field(const Vec<Field>& fields);

// A path type whose last segment is `Backtrace` with no generic arguments.
bool type_is_backtrace(const TokenStream& ts, const syntax::Type& ty);
bool is_backtrace(const TokenStream& ts, const Field& field);
// The lifetime whose identifier (the token after its `'`) is at `lifetime_ident` is `'static`.
bool is_static_lifetime(const TokenStream& ts, std::uint32_t lifetime_ident);
// `&'static Location<'static>`: a shared `'static` reference to a path type whose last segment
// is `Location` with the one argument `'static`, however the path leads there.
bool type_is_location(const TokenStream& ts, const syntax::Type& ty);
// The `source` (else `from`) identifier of the field's attribute, else its member's span.
Span source_span(const TokenStream& ts, const Field& field);
// The `backtrace` identifier of the field's attribute, else its member's span.
Span backtrace_span(const TokenStream& ts, const Field& field);
// The `location` identifier of the field's `#[location]`.
Span location_span(const TokenStream& ts, const Field& field);

bool has_source(const Enum& e);
bool has_display(const Enum& e);
bool has_backtrace(const TokenStream& ts, const Enum& e);

}  // namespace fw
