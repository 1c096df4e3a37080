// The generation helpers: field patterns, Option types, From initializers, the display-helper
// import, and the rendering of a formatting trait and of a display attribute.
#include "expand.hpp"

#include "expand_parts.hpp"
#include "prop.hpp"
#include "syntax/quote.hpp"

namespace fw {

using syntax::Template;

// The first field decides the delimiter for the whole list. An empty list counts as named, which
// also keeps front() from being called on it; the resulting `V {}` matches a unit variant as well.
TokenStream fields_pat(const Vec<Field>& fields) {
  TokenStream out;
  bool named = fields.empty() || fields.front().member.named();
  std::uint32_t group =
      out.open_group(named ? syntax::Delimiter::Brace : syntax::Delimiter::Parenthesis);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A field list is all named or all positional; a mix is no struct or variant.
    if (fields[i].member.named() != named) throw InternalError{};
    if (i != 0) out.punct(',');
    append_binding(out, fields[i].member);
  }
  out.close_group(group);
  return out;
}

const syntax::Type* sole_type_argument(const TokenStream& ts, const syntax::Type& ty, Str name) {
  if (ty.kind != syntax::Type::Kind::Path || ty.path.segments.empty()) return nullptr;
  const syntax::PathSegment& last = ty.path.segments.back();
  if (!ts[last.ident].is_keyword(name)) return nullptr;
  if (last.args_kind != syntax::PathSegment::Args::Angle || last.args.size() != 1) return nullptr;
  const syntax::GenericArgument& arg = last.args.front();
  if (arg.kind != syntax::GenericArgument::Kind::Type) return nullptr;
  return arg.type.empty() ? nullptr : &arg.type[0];
}

const syntax::Type* type_parameter_of_option(const TokenStream& ts, const syntax::Type& ty) {
  return sole_type_argument(ts, ty, "Option");
}

bool type_is_option(const TokenStream& ts, const syntax::Type& ty) {
  return type_parameter_of_option(ts, ty) != nullptr;
}

// Strips one layer only: `Option<Option<T>>` gives `Option<T>`.
TokenStream unoptional_type(const TokenStream& ts, const syntax::Type& ty) {
  const syntax::Type* inner = type_parameter_of_option(ts, ty);
  return type_tokens(ts, inner != nullptr ? *inner : ty);
}

TokenStream use_as_display(const TokenStream& runtime, bool needs_as_display) {
  // `as _` makes the trait's methods callable without adding a name that could clash with the
  // user's.
  static const Template USE("use #runtime::__private::AsDisplay as _;");
  TokenStream out;
  if (needs_as_display) USE.emit(out, {&runtime});
  return out;
}

TokenStream from_initializer(const TokenStream& ts, const Field& from, const Field* backtrace,
                             const Field* location) {
  static const Template INIT("{ #f: #some_source, #backtrace_init #location_init }");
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
    // A field marked `#[backtrace]` may be of a type that cannot hold one: on the attribute, the
    // compiler says so at the field rather than at the derive.
    Span z = backtrace->attrs.backtrace ? backtrace_span(ts, *backtrace) : syntax::CALL_SITE;
    TokenStream b = member_tokens(backtrace->member);
    (type_is_option(ts, *backtrace->ty) ? SOME_BACKTRACE : FROM_BACKTRACE)
        .emit(backtrace_init, {&b}, z);
  }
  TokenStream location_init;
  if (location != nullptr) {
    // On the field's `#[location]`, where the compiler then reports a field of another
    // `Location` than core's.
    static const Template CALLER("#l: ::core::panic::Location::caller(),");
    TokenStream l = member_tokens(location->member);
    CALLER.emit(location_init, {&l}, location_span(ts, *location));
  }
  TokenStream f = member_tokens(from.member);
  TokenStream out;
  INIT.emit(out, {&f, &some_source, &backtrace_init, &location_init});
  return out;
}

void render_trait(TokenStream& out, Trait t) {
  // Indexed by the enumerator's value without a check, so the order must match Trait's and a new
  // enumerator needs its name here.
  static const Str NAMES[] = {"Debug",   "Display", "Octal",    "LowerHex", "UpperHex",
                              "Pointer", "Binary",  "LowerExp", "UpperExp"};
  static const Template PATH("::core::fmt::#name");
  TokenStream name;
  name.ident(NAMES[static_cast<std::size_t>(t)]);
  PATH.emit(out, {&name});
}

void render_display(TokenStream& out, const Display& d, const TokenStream& formatter) {
  static const Template WRITE("::core::write!(#formatter, #fmt #args)");
  static const Template WRITE_STR("#formatter.write_str(#fmt)");
  TokenStream fmt = single(d.fmt);
  if (d.needs_write_macro) {
    WRITE.emit(out, {&formatter, &fmt, &d.args});
  } else {
    WRITE_STR.emit(out, {&formatter, &fmt});
  }
}

// The arguments are on the path's last token, so that rustc reports a function of another
// signature at the path rather than at the derive.
void render_fmt_call(TokenStream& out, const FmtFunction& f, const Vec<Field>& fields,
                     const TokenStream& formatter) {
  out.append_all(f.path);
  Span at = f.path.tokens.back().span;
  std::uint32_t args = out.open_group(syntax::Delimiter::Parenthesis, at);
  for (const Field& field : fields) {
    append_binding(out, field.member);
    out.punct(',', syntax::Spacing::Alone, at);
  }
  out.append_all(formatter);
  out.close_group(args);
}

}  // namespace fw
