// Types, bounds, paths and generic arguments: the rules of the parser that recur, and so count
// their nesting (see parser.hpp).
#include <string_view>
#include <utility>

#include "parser.hpp"

namespace fw::syntax {
namespace {

// Words that cannot name a path segment. `self`, `Self`, `super` and `crate` can, and are
// missing here; weak keywords such as `union` or `default` are ordinary identifiers.
bool is_strict_keyword(std::string_view w) {
  static constexpr std::string_view RESERVED[] = {
      "_",      "abstract", "as",      "async",  "await",   "become",   "box",    "break",
      "const",  "continue", "do",      "dyn",    "else",    "enum",     "extern", "false",
      "final",  "fn",       "for",     "if",     "impl",    "in",       "let",    "loop",
      "macro",  "match",    "mod",     "move",   "mut",     "override", "priv",   "pub",
      "ref",    "return",   "static",  "struct", "trait",   "true",     "try",    "type",
      "typeof", "unsafe",   "unsized", "use",    "virtual", "where",    "while",  "yield",
  };
  for (std::string_view r : RESERVED) {
    if (r == w) return true;
  }
  return false;
}

}  // namespace

void Parser::optional_bounds() {
  if (!can_start_bound()) return;
  bound();
  more_bounds();
}

void Parser::more_bounds() {
  while (c.is_punct('+')) {
    c.bump();
    if (!can_start_bound()) break;
    bound();
  }
}

bool Parser::can_start_bound() const {
  return c.is_lifetime() || c.is_ident() || c.is_group(Delimiter::Parenthesis) || c.is_punct('?') ||
         c.is_punct('~') || c.is_punct_seq("::");
}

void Parser::bound() {
  if (c.is_lifetime()) {
    lifetime();
    return;
  }
  if (c.is_group(Delimiter::Parenthesis)) {
    Nest nest(*this);
    Parser in = inside(c.bump());
    in.bound();
    in.expect_end();
    return;
  }
  if (c.is_keyword("use") && next_is_punct('<')) {
    precise_capture();
    return;
  }
  if (c.is_keyword("for")) binder();
  if (eat_punct('~')) {
    c.expect_keyword("const");
  } else if (!eat_keyword("const")) {
    eat_keyword("async");
  }
  eat_punct('?');
  if (c.is_keyword("for")) binder();
  type_path();
}

void Parser::precise_capture() {
  c.expect_keyword("use");
  c.expect_punct('<');
  while (!c.is_punct('>')) {
    if (c.is_lifetime()) {
      lifetime();
    } else {
      c.expect_ident();
    }
    if (!eat_punct(',')) break;
  }
  c.expect_punct('>');
}

Type Parser::type(bool plus) {
  Nest nest(*this);
  std::uint32_t begin = c.pos();
  Type t = type_body(plus, begin);
  t.range = since(begin);
  return t;
}

Type Parser::type_body(bool plus, std::uint32_t begin) {
  Type t;
  if (c.eof()) throw c.error("expected type");
  if (c.peek()->kind == TokenKind::Group) return group_type(plus);
  if (eat_punct('&')) {
    // &'a mut T
    t.kind = Type::Kind::Reference;
    if (c.is_lifetime()) t.lifetime = lifetime();
    eat_keyword("mut");
    type(false);
  } else if (eat_punct('*')) {
    // *const T, *mut T
    t.kind = Type::Kind::Ptr;
    if (!eat_keyword("const") && !eat_keyword("mut")) throw c.error("expected `const` or `mut`");
    type(false);
  } else if (eat_punct('!')) {
    t.kind = Type::Kind::Never;
  } else if (c.is_punct('<')) {
    return qualified_path_type(plus, begin);
  } else if (eat_keyword("_")) {
    t.kind = Type::Kind::Infer;
  } else if (eat_keyword("impl")) {
    // impl A + B + use<'a>
    t.kind = Type::Kind::ImplTrait;
    bound();
    if (plus) more_bounds();
  } else if (eat_keyword("dyn")) {
    // dyn A + B + 'a, dyn for<'a> Fn(&'a u8)
    t.kind = Type::Kind::TraitObject;
    bound();
    if (plus) more_bounds();
  } else if (c.is_keyword("for")) {
    // for<'a> fn(&'a u8), or the trait object for<'a> Fn(&'a u8) written without `dyn`
    binder();
    if (is_bare_fn_start()) {
      bare_fn(t);
    } else {
      t.kind = Type::Kind::TraitObject;
      type_path();
      if (plus) more_bounds();
    }
  } else if (is_bare_fn_start()) {
    bare_fn(t);
  } else if (c.is_punct_seq("::") || is_segment_start()) {
    return path_type_after(begin, type_path(), plus);
  } else {
    throw c.error("expected type");
  }
  return t;
}

Type Parser::group_type(bool plus) {
  Type t;
  std::uint32_t group = c.peek_index();
  Parser in = inside(group);
  switch (c.peek()->delimiter) {
    case Delimiter::Parenthesis:
      t.kind = in.tuple_contents();
      break;
    case Delimiter::Bracket:
      in.type(true);
      if (in.c.eof()) {
        t.kind = Type::Kind::Slice;
      } else {
        in.c.expect_punct(';');
        if (in.c.eof()) throw in.c.error("expected array length");
        t.kind = Type::Kind::Array;  // the length is every token after the `;`
      }
      break;
    case Delimiter::None:
      // A macro's `$t:ty`: its contents must be a type, but the group is what we keep.
      in.type(true);
      in.expect_end();
      t.kind = Type::Kind::Group;
      break;
    case Delimiter::Brace:
      throw c.error("expected type");
  }
  c.bump();
  if (plus && (t.kind == Type::Kind::Paren || t.kind == Type::Kind::Group) && c.is_punct('+')) {
    t.kind = Type::Kind::TraitObject;
    more_bounds();
  }
  return t;
}

Type::Kind Parser::tuple_contents() {
  if (c.eof()) return Type::Kind::Tuple;
  type(true);
  if (c.eof()) return Type::Kind::Paren;
  c.expect_punct(',');
  while (!c.eof()) {
    type(true);
    if (!c.eof()) c.expect_punct(',');
  }
  return Type::Kind::Tuple;
}

Type Parser::qualified_path_type(bool plus, std::uint32_t begin) {
  c.expect_punct('<');
  type(false);
  // `<X as Tr<T>>::Y` names `Tr<T>::Y` on the self type `X`: the trait's segments lead the path,
  // so that a walk over its segments sees `T`, while the self type stays outside it.
  Path p;
  if (eat_keyword("as")) p = type_path();
  c.expect_punct('>');
  c.expect_punct_seq("::");
  std::uint32_t path_begin = c.pos();
  p.segments.push_back(type_segment());
  Type t = path_type_after(begin, type_path_rest(std::move(p), path_begin), plus);
  t.has_qself = true;
  return t;
}

Type Parser::path_type_after(std::uint32_t begin, Path p, bool plus) {
  Type t;
  if (c.is_punct('!') && !c.is_punct_seq("!=") && is_plain(p)) {
    c.bump();
    if (!at_delimited_group()) throw c.error("expected delimited macro arguments");
    c.bump();
    t.kind = Type::Kind::Macro;
  } else if (plus && c.is_punct('+')) {
    t.kind = Type::Kind::TraitObject;
    more_bounds();
  } else {
    t.kind = Type::Kind::Path;
  }
  t.path = std::move(p);
  t.range = since(begin);
  return t;
}

void Parser::bare_fn(Type& t) {
  t.kind = Type::Kind::BareFn;
  eat_keyword("unsafe");
  if (eat_keyword("extern") && c.is_literal()) c.bump();
  c.expect_keyword("fn");
  inside(c.expect_group(Delimiter::Parenthesis)).fn_params();
  if (eat_seq("->")) type(false);
}

void Parser::fn_params() {
  while (!c.eof()) {
    attributes();
    if (is_param_name()) {
      c.bump();
      c.bump();
    }
    if (!eat_seq("...")) type(true);
    if (!c.eof()) c.expect_punct(',');
  }
}

Path Parser::type_path() {
  Path p;
  std::uint32_t begin = c.pos();
  p.leading_colon = eat_seq("::");
  p.segments.push_back(type_segment());
  return type_path_rest(std::move(p), begin);
}

Path Parser::type_path_rest(Path p, std::uint32_t begin) {
  while (eat_seq("::")) p.segments.push_back(type_segment());
  p.range = since(begin);
  return p;
}

PathSegment Parser::type_segment() {
  PathSegment s;
  s.ident = segment_ident();
  if (at_turbofish()) eat_seq("::");
  if (eat_punct('<')) {
    s.args_kind = PathSegment::Args::Angle;
    s.args = angle_args();
  } else if (c.is_group(Delimiter::Parenthesis)) {
    s.args_kind = PathSegment::Args::Parenthesized;
    inside(c.bump()).fn_sugar_inputs();
    if (eat_seq("->")) type(false);
  }
  s.range = since(s.ident);
  return s;
}

void Parser::fn_sugar_inputs() {
  while (!c.eof()) {
    type(true);
    if (!c.eof()) c.expect_punct(',');
  }
}

std::uint32_t Parser::segment_ident() {
  if (!is_segment_start()) throw c.error("expected identifier");
  return c.bump();
}

std::vector<GenericArgument> Parser::angle_args() {
  Nest nest(*this);
  std::vector<GenericArgument> args;
  while (!c.is_punct('>')) {
    args.push_back(generic_argument());
    if (!eat_punct(',')) break;
  }
  c.expect_punct('>');
  return args;
}

GenericArgument Parser::generic_argument() {
  GenericArgument a;
  std::uint32_t begin = c.pos();
  if (c.is_lifetime()) {
    a.kind = GenericArgument::Kind::Lifetime;
    a.lifetime = lifetime();
  } else if (is_const_start()) {
    a.kind = GenericArgument::Kind::Const;
    const_value();
  } else if (c.is_group(Delimiter::None)) {
    invisible_argument(a);
  } else if (is_segment_start()) {
    binding_or_type(a, begin);
  } else {
    a.type.push_back(type(true));
  }
  a.range = since(begin);
  return a;
}

void Parser::invisible_argument(GenericArgument& a) {
  Cursor start = c;
  try {
    a.type.push_back(type(true));
  } catch (const Error&) {
    c = start;
    c.bump();
    a.kind = GenericArgument::Kind::Const;
  }
}

void Parser::binding_or_type(GenericArgument& a, std::uint32_t begin) {
  PathSegment first = type_segment();
  if (first.args_kind != PathSegment::Args::Parenthesized && at_eq()) {
    c.bump();
    if (is_const_start()) {
      a.kind = GenericArgument::Kind::AssocConst;
      const_value();
    } else {
      a.kind = GenericArgument::Kind::AssocType;
      a.type.push_back(type(true));
    }
    return;
  }
  if (first.args_kind != PathSegment::Args::Parenthesized && at_colon()) {
    c.bump();
    a.kind = GenericArgument::Kind::Constraint;
    optional_bounds();
    return;
  }
  Path p;
  p.segments.push_back(std::move(first));
  a.type.push_back(path_type_after(begin, type_path_rest(std::move(p), begin), true));
}

void Parser::const_value() {
  if (eat_punct('-')) {
    if (!c.is_literal()) throw c.error("expected literal");
    c.bump();
  } else if (is_const_start() || c.is_group(Delimiter::None)) {
    c.bump();
  } else {
    throw c.error("expected constant");
  }
}

bool Parser::is_const_start() const {
  return c.is_literal() || c.is_group(Delimiter::Brace) || c.is_punct('-') ||
         c.is_keyword("true") || c.is_keyword("false");
}

Path Parser::expr_path() {
  attributes();
  Path p;
  std::uint32_t begin = c.pos();
  if (eat_punct('<')) {
    type(false);
    if (eat_keyword("as")) type_path();
    c.expect_punct('>');
    c.expect_punct_seq("::");
    begin = c.pos();
  } else {
    p.leading_colon = eat_seq("::");
  }
  for (;;) {
    PathSegment s;
    s.ident = segment_ident();
    if (turbofish()) {
      s.args_kind = PathSegment::Args::Angle;
      s.args = angle_args();
    }
    s.range = since(s.ident);
    p.segments.push_back(std::move(s));
    if (!(c.is_punct_seq("::") && peek_is_segment_start(2))) break;
    eat_seq("::");
  }
  p.range = since(begin);
  return p;
}

bool Parser::turbofish() {
  if (!at_turbofish()) return false;
  c.bump();
  c.bump();
  c.bump();
  return true;
}

bool Parser::peek_is_segment_start(unsigned n) const {
  const Token* t = c.peek(n);
  return t && t->kind == TokenKind::Ident && (t->raw || !is_strict_keyword(t->text));
}

bool Parser::is_bare_fn_start() const {
  return c.is_keyword("fn") || c.is_keyword("unsafe") || c.is_keyword("extern");
}

bool Parser::is_param_name() const {
  if (!is_segment_start() && !c.is_keyword("_")) return false;
  Parser after = *this;
  after.c.bump();
  return after.at_colon();
}

bool Parser::is_plain(const Path& p) {
  for (const PathSegment& s : p.segments) {
    if (s.args_kind != PathSegment::Args::None) return false;
  }
  return true;
}

}  // namespace fw::syntax
