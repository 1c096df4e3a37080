// Field roles. Every query scans in declaration order and takes the first hit, so when
// validation has not yet rejected a repeated attribute the answer is still well defined.
#include "prop.hpp"

namespace fw {

namespace {

// A field is the source by name only when the name is the plain identifier `source`, and it
// holds no location.
bool named_source(const Field& field) {
  // The named() test comes first so that `ident` is read only for a field that has a name.
  return field.member.named() && field.member.ident->is_keyword("source") && !field.attrs.location;
}

// The span of a marker attribute's one path identifier.
Span path_ident_span(const TokenStream& ts, const Attribute& attr) {
  // Reads the first path segment unchecked, so the attribute's path must not be empty.
  return ts[attr.path.segments.front().ident].span;
}

// An empty angle list counts as no arguments, so `Backtrace<>` is accepted like `Backtrace`; any
// other argument kind is refused even when its list is empty.
bool no_generic_arguments(const syntax::PathSegment& segment) {
  using Args = syntax::PathSegment::Args;
  return segment.args_kind == Args::None ||
         (segment.args_kind == Args::Angle && segment.args.empty());
}

}  // namespace

const Field* from_field(const Vec<Field>& fields) {
  for (const Field& f : fields) {
    if (f.attrs.from) return &f;
  }
  return nullptr;
}

const Field* source_field(const Vec<Field>& fields) {
  for (const Field& f : fields) {
    if (f.attrs.from || f.attrs.source) return &f;
  }
  // Runs only after the attribute scan has found nothing, so an attribute wins whatever the order:
  // with `source: A` followed by `#[from] cause: B`, the result is `cause`.
  for (const Field& f : fields) {
    if (named_source(f)) return &f;
  }
  return nullptr;
}

const Field* provide_source_field(const Vec<Field>& fields, bool transparent) {
  // For a transparent item the first field is taken without looking at its attributes or name; the
  // usual search serves the other items, and a transparent one with no fields, where it gives
  // null.
  if (transparent && !fields.empty()) return &fields.front();
  return source_field(fields);
}

const Field* offered_backtrace_field(const TokenStream& ts, const Vec<Field>& fields,
                                     bool transparent) {
  const Field* backtrace = backtrace_field(ts, fields);
  const Field* source = provide_source_field(fields, transparent);
  // Both pointers come from the same `fields`, so equal members mean one field holding both roles.
  // Its backtrace is then reached through forwarding and not offered a second time.
  if (backtrace != nullptr && source != nullptr && source->member == backtrace->member) {
    return nullptr;
  }
  return backtrace;
}

const Field* backtrace_field(const TokenStream& ts, const Vec<Field>& fields) {
  for (const Field& f : fields) {
    if (f.attrs.backtrace) return &f;
  }
  // The type is consulted only when no field carries the attribute, so a marked field wins over an
  // earlier one of type `Backtrace`.
  for (const Field& f : fields) {
    if (is_backtrace(ts, f)) return &f;
  }
  return nullptr;
}

const Field* distinct_backtrace_field(const TokenStream& ts, const Vec<Field>& fields) {
  const Field* backtrace = backtrace_field(ts, fields);
  if (!backtrace) return nullptr;
  const Field* from = from_field(fields);
  // Only the from field is excluded: a field with both `#[source]` and `#[backtrace]` is still
  // returned.
  if (from && from->member == backtrace->member) return nullptr;
  return backtrace;
}

const Field* location_field(const Vec<Field>& fields) {
  for (const Field& f : fields) {
    if (f.attrs.location) return &f;
  }
  return nullptr;
}

bool type_is_backtrace(const TokenStream& ts, const syntax::Type& ty) {
  if (ty.kind != syntax::Type::Kind::Path || ty.path.segments.empty()) return false;
  // Only the last segment decides, so `std::backtrace::Backtrace` matches while
  // `Option<Backtrace>`, whose last segment is `Option`, does not.
  const syntax::PathSegment& last = ty.path.segments.back();
  return ts[last.ident].is_keyword("Backtrace") && no_generic_arguments(last);
}

bool is_backtrace(const TokenStream& ts, const Field& field) {
  return type_is_backtrace(ts, *field.ty);
}

bool is_static_lifetime(const TokenStream& ts, std::uint32_t lifetime_ident) {
  return ts[lifetime_ident].text == "static";
}

// Syntax alone cannot tell which `Location` a path names; the generated code that fills or
// provides the field names `::core::panic::Location`, so the compiler rejects any other one there.
bool type_is_location(const TokenStream& ts, const syntax::Type& ty) {
  using syntax::Type;
  // The presence tests must stay ahead of the reads they guard: the lifetime before it is
  // dereferenced, the referent before element 0 is taken below.
  if (ty.kind != Type::Kind::Reference || ty.mut || !ty.lifetime ||
      !is_static_lifetime(ts, *ty.lifetime) || ty.referent.empty()) {
    return false;
  }
  const Type& referent = ty.referent[0];
  if (referent.kind != Type::Kind::Path || referent.path.segments.empty()) return false;
  const syntax::PathSegment& last = referent.path.segments.back();
  // The lifetime must be written out: `&'static Location` without `<'static>` is refused. The size
  // test also makes the read of args[0] valid.
  if (!ts[last.ident].is_keyword("Location") ||
      last.args_kind != syntax::PathSegment::Args::Angle || last.args.size() != 1) {
    return false;
  }
  const syntax::GenericArgument& arg = last.args[0];
  return arg.kind == syntax::GenericArgument::Kind::Lifetime &&
         is_static_lifetime(ts, arg.lifetime);
}

Span source_span(const TokenStream& ts, const Field& field) {
  // With both attributes on one field, the span is that of `#[source]`. A field chosen by its name
  // has neither and falls through to its member.
  if (field.attrs.source) return path_ident_span(ts, *field.attrs.source);
  if (field.attrs.from) return path_ident_span(ts, *field.attrs.from);
  return member_span(field.member);
}

Span backtrace_span(const TokenStream& ts, const Field& field) {
  if (field.attrs.backtrace) return path_ident_span(ts, *field.attrs.backtrace);
  return member_span(field.member);
}

Span location_span(const TokenStream& ts, const Field& field) {
  // Has no fallback to the member, so call it only for a field whose location attribute is set,
  // such as one that location_field returned.
  return path_ident_span(ts, *field.attrs.location);
}

bool has_source(const Enum& e) {
  for (const Variant& v : e.variants) {
    // A transparent variant counts even when source_field finds nothing in it.
    if (source_field(v.fields) || v.attrs.transparent) return true;
  }
  return false;
}

bool has_display(const Enum& e) {
  if (e.attrs.display || e.attrs.transparent || e.attrs.doc) return true;
  // Starts true, so an enum without variants has a display. One variant with its own message
  // settles the answer at once; otherwise a transparent variant beside a plain one turns this
  // false.
  bool all_transparent = true;
  for (const Variant& v : e.variants) {
    if (v.attrs.display || v.attrs.fmt_fn || v.attrs.doc) return true;
    all_transparent = all_transparent && v.attrs.transparent;
  }
  return all_transparent;
}

bool has_backtrace(const TokenStream& ts, const Enum& e) {
  for (const Variant& v : e.variants) {
    if (backtrace_field(ts, v.fields)) return true;
  }
  return false;
}

}  // namespace fw
