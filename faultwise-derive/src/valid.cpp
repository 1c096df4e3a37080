// Validation of the finished model. Each check throws at once, so the order of the checks below
// is the order in which a user with several mistakes meets them: the item's own attributes,
// then transparency, then the attributes across a field list, then each field.
#include "valid.hpp"

#include "base/sorted_set.hpp"
#include "prop.hpp"

namespace fw {

using syntax::Error;
using syntax::raise;

namespace {

Error spanning(const TokenStream& ts, syntax::TokenRange range, Str text) {
  return Error::spanning(ts, range, text);
}

// The struct, enum and variant levels take no field markers, and not both kinds of `#[error]`.
void check_non_field_attrs(const TokenStream& ts, const Attrs& attrs) {
  if (attrs.from) {
    raise(spanning(ts, attrs.from->range,
                   "not expected here; the #[from] attribute belongs on a specific field"));
  }
  if (attrs.source) {
    raise(spanning(ts, attrs.source->range,
                   "not expected here; the #[source] attribute belongs on a specific field"));
  }
  if (attrs.backtrace) {
    raise(spanning(ts, attrs.backtrace->range,
                   "not expected here; the #[backtrace] attribute belongs on a specific field"));
  }
  if (attrs.location) {
    raise(spanning(ts, attrs.location->range,
                   "not expected here; the #[location] attribute belongs on a specific field"));
  }
  if (attrs.display && attrs.transparent) {
    raise(spanning(ts, attrs.display->original->range,
                   "cannot have both #[error(transparent)] and a display attribute"));
  }
}

// The runtime crate's path is the whole item's, so it stands on the item only.
void check_no_crate_path(const TokenStream& ts, const Attrs& attrs) {
  if (attrs.crate_path) {
    raise(spanning(ts, attrs.crate_path->original->range,
                   "not expected here; the #[faultwise(...)] attribute belongs on top of a "
                   "struct or an enum"));
  }
}

bool same_member(const Field& a, const Field& b) {
  return a.member == b.member;
}

const Field* first_source_attribute(const Vec<Field>& fields) {
  for (const Field& f : fields) {
    if (f.attrs.source) return &f;
  }
  return nullptr;
}

// Remembers the first field carrying a marker; a second one in the same list is an error.
void remember_first(const TokenStream& ts, const Field*& first, const Field& field,
                    const Attribute* marker, Str duplicate) {
  if (!marker) return;
  if (first) raise(spanning(ts, marker->range, duplicate));
  first = &field;
}

// The field that keeps a From impl from being derived: the first that it does not fill with the
// source, the backtrace beside it or the caller's location (null if none).
const Field* unfilled_beside_from(const TokenStream& ts, const Vec<Field>& fields,
                                  const Field& from, const Field* backtrace_attr,
                                  const Field* location) {
  bool backtrace_filled = false;
  for (const Field& f : fields) {
    if (&f == &from || &f == location) continue;
    bool backtrace = backtrace_attr ? &f == backtrace_attr : is_backtrace(ts, f);
    if (backtrace && !backtrace_filled) {
      backtrace_filled = true;
      continue;
    }
    return &f;
  }
  return nullptr;
}

// A field's name and type, without its attributes and visibility.
syntax::TokenRange declaration(const Field& f) {
  const syntax::Field& field = *f.original;
  return {field.ident ? *field.ident : f.ty->range.begin, f.ty->range.end};
}

// A location is a field of its own: no other role, and the one type that `From` fills with the
// caller's location.
void check_location_field(const TokenStream& ts, const Field& f) {
  const Attribute* location = f.attrs.location;
  if (!location) return;
  if (f.attrs.source) {
    raise(spanning(ts, location->range, "#[location] and #[source] cannot be on the same field"));
  }
  if (f.attrs.from) {
    raise(spanning(ts, location->range, "#[location] and #[from] cannot be on the same field"));
  }
  if (f.attrs.backtrace) {
    raise(
        spanning(ts, location->range, "#[location] and #[backtrace] cannot be on the same field"));
  }
  if (!type_is_location(ts, *f.ty)) {
    raise(spanning(ts, f.ty->range,
                   "a #[location] field must be of type &'static core::panic::Location<'static>"));
  }
}

// `transparent`: the fields' item forwards to its field, whose own `source` is `'static` already,
// so a borrowed field is no non-static source.
void check_field_attrs(const TokenStream& ts, const Vec<Field>& fields, bool transparent) {
  const Field* from = nullptr;
  const Field* source = nullptr;
  const Field* backtrace = nullptr;
  const Field* location = nullptr;
  for (const Field& f : fields) {
    remember_first(ts, from, f, f.attrs.from, "duplicate #[from] attribute");
    remember_first(ts, source, f, f.attrs.source, "duplicate #[source] attribute");
    remember_first(ts, backtrace, f, f.attrs.backtrace, "duplicate #[backtrace] attribute");
    remember_first(ts, location, f, f.attrs.location, "duplicate #[location] attribute");
    if (f.attrs.transparent) {
      raise(spanning(ts, f.attrs.transparent->original->range,
                     "#[error(transparent)] needs to go outside the enum or struct, not on an "
                     "individual field"));
    }
    check_location_field(ts, f);
  }
  if (from && source && !same_member(*from, *source)) {
    raise(spanning(ts, from->attrs.from->range,
                   "#[from] is only supported on the source field, not any other field"));
  }
  const Field* extra =
      from ? unfilled_beside_from(ts, fields, *from, backtrace, location) : nullptr;
  if (extra) {
    // A location without its attribute is an ordinary field, which From cannot fill.
    if (!location && type_is_location(ts, *extra->ty)) {
      raise(spanning(ts, declaration(*extra),
                     "deriving From requires no fields other than source and backtrace; with "
                     "#[location], From fills this field with the location of its caller"));
    }
    raise(spanning(ts, declaration(*extra),
                   "deriving From requires no fields other than source and backtrace"));
  }
  const Field* examined = source ? source : from;
  if (examined && !transparent && contains_non_static_lifetime(ts, *examined->ty)) {
    raise(spanning(ts, examined->ty->range,
                   "non-static lifetimes are not allowed in the source of an error, because "
                   "std::error::Error requires the source is dyn Error + 'static"));
  }
}

void validate(const TokenStream& ts, const Field& field) {
  check_no_crate_path(ts, field.attrs);
  const Attrs& a = field.attrs;
  const Attribute* message = a.display  ? a.display->original
                             : a.doc    ? a.doc->original
                             : a.fmt_fn ? a.fmt_fn->original
                                        : nullptr;
  if (message) {
    raise(spanning(ts, message->range,
                   "not expected here; the #[error(...)] attribute belongs on top of a struct "
                   "or an enum variant"));
  }
}

void validate(const TokenStream& ts, const Struct& s) {
  check_non_field_attrs(ts, s.attrs);
  if (s.attrs.doc && !s.attrs.display) {
    raise(spanning(ts, s.attrs.doc->original->range, "missing doc comment for #[error(doc)]"));
  }
  if (const Opt<Transparent>& t = s.attrs.transparent) {
    // Before the field count: a location beside the inner field is the mistake to name.
    if (const Field* f = location_field(s.fields)) {
      raise(spanning(ts, f->attrs.location->range,
                     "transparent error struct can't contain #[location]"));
    }
    if (s.fields.size() != 1) {
      raise(spanning(ts, t->original->range, "#[error(transparent)] requires exactly one field"));
    }
    if (const Field* f = first_source_attribute(s.fields)) {
      raise(
          spanning(ts, f->attrs.source->range, "transparent error struct can't contain #[source]"));
    }
  }
  check_field_attrs(ts, s.fields, bool(s.attrs.transparent));
  for (const Field& f : s.fields) validate(ts, f);
}

void validate(const TokenStream& ts, const Variant& v) {
  check_non_field_attrs(ts, v.attrs);
  check_no_crate_path(ts, v.attrs);
  if (v.attrs.transparent) {
    // Before the field count, as for a struct.
    if (const Field* f = location_field(v.fields)) {
      raise(
          spanning(ts, f->attrs.location->range, "transparent variant can't contain #[location]"));
    }
    if (v.fields.size() != 1) {
      raise(spanning(ts, v.original->range, "#[error(transparent)] requires exactly one field"));
    }
    if (const Field* f = first_source_attribute(v.fields)) {
      raise(spanning(ts, f->attrs.source->range, "transparent variant can't contain #[source]"));
    }
  }
  check_field_attrs(ts, v.fields, bool(v.attrs.transparent));
  for (const Field& f : v.fields) validate(ts, f);
}

// The text of a type whatever its spacing: `Vec<u8>>` ends in a joint `>` where `Vec<u8> >` has
// an alone one, and both are the same tokens.
Text spacing_free_text(const TokenStream& ts, syntax::TokenRange range) {
  TokenStream copy;
  copy.append_range(ts, range);
  for (Token& t : copy.tokens) t.spacing = syntax::Spacing::Alone;
  return syntax::to_string(copy);
}

// Two `From` impls for the same type would conflict. Types compare by their tokens as written,
// so `io::Error` and `std::io::Error` count as different.
void check_distinct_from_types(const TokenStream& ts, const Enum& e) {
  SortedSet<Text> seen;
  for (const Variant& v : e.variants) {
    const Field* from = from_field(v.fields);
    if (!from) continue;
    if (!seen.insert(spacing_free_text(ts, from->ty->range))) {
      raise(spanning(ts, from->original->range,
                     "cannot derive From because another variant has the same source type"));
    }
  }
}

void validate(const TokenStream& ts, const Enum& e) {
  check_non_field_attrs(ts, e.attrs);
  if (e.attrs.fmt_fn) {
    raise(spanning(ts, e.attrs.fmt_fn->original->range,
                   "not expected here; the #[error(fmt = ...)] attribute belongs on top of a "
                   "struct or an enum variant"));
  }
  bool derives_display = has_display(e);
  for (const Variant& v : e.variants) {
    validate(ts, v);
    if (derives_display && !v.attrs.display && !v.attrs.transparent && !v.attrs.fmt_fn) {
      raise(spanning(ts, v.original->range,
                     v.attrs.doc ? Str("missing doc comment or #[error(\"...\")] display attribute")
                                 : Str("missing #[error(\"...\")] display attribute")));
    }
  }
  check_distinct_from_types(ts, e);
}

}  // namespace

void validate(const syntax::DeriveInput& input, const Input& model) {
  if (model.struct_) validate(input.tokens, *model.struct_);
  if (model.enum_) validate(input.tokens, *model.enum_);
}

// Only where a source type would hold a borrow: the last segment's angle-bracketed arguments,
// and what a reference refers to, which is the source; the reference's own lifetime only bounds
// the borrow that `source` returns. Trait objects and the like are not looked into. The nested
// types still to visit wait on a stack, as types nest deeper than a recursion could go.
bool contains_non_static_lifetime(const syntax::TokenStream& ts, const syntax::Type& ty) {
  using Kind = syntax::Type::Kind;
  Vec<const syntax::Type*> pending;
  const syntax::Type* t = &ty;
  for (;;) {
    if (t->kind == Kind::Reference) {
      if (!t->referent.empty()) pending.push_back(&t->referent[0]);
    } else if (t->kind == Kind::Path && !t->path.segments.empty()) {
      const syntax::PathSegment& last = t->path.segments.back();
      for (const syntax::GenericArgument& arg : last.args) {
        using ArgKind = syntax::GenericArgument::Kind;
        if (arg.kind == ArgKind::Lifetime && !is_static_lifetime(ts, arg.lifetime)) return true;
        if (arg.kind == ArgKind::Type && !arg.type.empty()) pending.push_back(&arg.type[0]);
      }
    }
    if (pending.empty()) return false;
    t = pending.back();
    pending.pop_back();
  }
}

}  // namespace fw
