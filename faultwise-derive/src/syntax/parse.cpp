// Derive inputs (items, fields, attributes, visibility, generics, where clauses, expressions) and
// the entry points of parse.hpp. How the parser works is told in parser.hpp.
#include "parse.hpp"

#include "../base/move.hpp"
#include "parser.hpp"

namespace fw::syntax {

// Needs item_head to have run on the same DeriveInput: the kind found there picks the grammar, and
// the cursor must stand just after the head.
void Parser::item_body(DeriveInput& d) {
  if (d.kind == DeriveInput::Kind::Struct) {
    struct_body(d);
  } else {
    std::uint32_t body = c.expect_group(Delimiter::Brace);
    if (d.kind == DeriveInput::Kind::Enum) {
      d.variants = inside(body).variants();
    } else {
      d.fields = inside(body).named_fields();
    }
  }
  expect_end();
}

void Parser::item_head(DeriveInput& d) {
  d.attrs = attributes();
  d.vis = visibility();
  if (eat_keyword("struct")) {
    d.kind = DeriveInput::Kind::Struct;
  } else if (eat_keyword("enum")) {
    // `union` is only a contextual keyword, so it counts as one only when a name follows.
    d.kind = DeriveInput::Kind::Enum;
  } else if (c.is_keyword("union") && next_is_ident()) {
    c.bump();
    d.kind = DeriveInput::Kind::Union;
  } else {
    raise(c.error("expected one of: `struct`, `enum`, `union`"));
  }
  d.ident = c.expect_ident();
  if (c.is_punct('<')) d.generics.params = generic_params();
  if (c.is_keyword("where")) d.generics.where_clause = where_clause();
}

// Used once the body has failed to parse. Only a tuple struct can have its where clause after the
// fields, so the parenthesised group is stepped over unread and the clause behind it is taken;
// other items are left as they are.
void Parser::where_after_unread_body(DeriveInput& d) {
  if (d.kind != DeriveInput::Kind::Struct || d.generics.where_clause ||
      !c.is_group(Delimiter::Parenthesis)) {
    return;
  }
  c.bump();
  if (c.is_keyword("where")) d.generics.where_clause = where_clause();
}

void Parser::struct_body(DeriveInput& d) {
  if (c.is_group(Delimiter::Brace)) {
    d.fields = inside(c.bump()).named_fields();
    return;
  }
  // A where clause before the body rules out the tuple form, whose clause comes after the fields
  // and before the `;`.
  if (!d.generics.where_clause && c.is_group(Delimiter::Parenthesis)) {
    d.fields = inside(c.bump()).unnamed_fields();
    if (c.is_keyword("where")) d.generics.where_clause = where_clause();
    c.expect_punct(';');
    return;
  }
  if (!eat_punct(';')) raise(c.error("expected one of: `where`, `{`, `(`, `;`"));
}

Vec<Variant> Parser::variants() {
  Vec<Variant> list;
  while (!c.eof()) {
    list.push_back(variant());
    // A comma is required between variants but optional after the last: `A, B,` ends at the end of
    // the group, while `A B` raises at `B`.
    if (!c.eof()) c.expect_punct(',');
  }
  return list;
}

Variant Parser::variant() {
  Variant v;
  std::uint32_t begin = c.pos();
  v.attrs = attributes();
  visibility();  // rustc rejects it later; the grammar allows it
  v.ident = c.expect_ident();
  if (c.is_group(Delimiter::Brace)) {
    v.fields = inside(c.bump()).named_fields();
  } else if (c.is_group(Delimiter::Parenthesis)) {
    v.fields = inside(c.bump()).unnamed_fields();
  }
  if (at_eq()) {
    c.bump();
    v.discriminant = expr().range;
  }
  // The range runs from the attributes through the discriminant and leaves out the separating
  // comma.
  v.range = since(begin);
  return v;
}

Fields Parser::named_fields() {
  Fields f;
  f.style = Fields::Style::Named;
  while (!c.eof()) {
    f.list.push_back(field(true));
    if (!c.eof()) c.expect_punct(',');
  }
  return f;
}

Fields Parser::unnamed_fields() {
  Fields f;
  f.style = Fields::Style::Unnamed;
  while (!c.eof()) {
    f.list.push_back(field(false));
    if (!c.eof()) c.expect_punct(',');
  }
  return f;
}

Field Parser::field(bool named) {
  Field f;
  std::uint32_t begin = c.pos();
  f.attrs = attributes();
  f.vis = visibility();
  if (named) {
    f.ident = c.expect_ident();
    c.expect_punct(':');
  }
  f.ty = type(true);
  f.range = since(begin);
  // A default field value belongs to the constructor, not to the field's declaration.
  if (named && at_eq()) {
    c.bump();
    expr();
  }
  return f;
}

Vec<Attribute> Parser::attributes() {
  Vec<Attribute> attrs;
  while (c.is_punct('#')) attrs.push_back(attribute());
  return attrs;
}

// Sorts an attribute by what follows its path: nothing in `#[a::b]`, a group in `#[a(x)]`, an `=`
// in `#[a = "x"]`. `args` is the index of that group or of the `=` itself; the value after `=` is
// only checked to be present.
Attribute Parser::attribute() {
  Attribute a;
  std::uint32_t begin = c.expect_punct('#');
  a.bracket = c.expect_group(Delimiter::Bracket);
  a.range = since(begin);
  Parser in = inside(a.bracket);
  // A `$m:meta` fragment arrives wrapped in an invisible group.
  in.c.enter_invisible();
  a.path = in.mod_path();
  if (in.c.eof()) {
    a.meta = Attribute::Meta::Path;
  } else if (in.at_delimited_group()) {
    a.meta = Attribute::Meta::List;
    a.args = in.c.bump();
    in.expect_end();
  } else if (in.c.is_punct('=')) {
    a.meta = Attribute::Meta::NameValue;
    a.args = in.c.bump();
    if (in.c.eof()) raise(in.c.error("expected expression"));
  } else {
    raise(in.c.error("expected `=` or delimited arguments"));
  }
  return a;
}

// Without a visibility nothing is consumed and the range is empty. In a tuple field such as `pub
// (A, B)` only `pub` is taken, because the group is no restriction and must stay for the type
// parser.
TokenRange Parser::visibility() {
  std::uint32_t begin = c.pos();
  if (c.is_group(Delimiter::None) && holds_visibility(c.peek_index())) {
    c.bump();
  } else if (eat_keyword("pub") && c.is_group(Delimiter::Parenthesis) &&
             is_restriction(c.peek_index())) {
    Parser in = inside(c.bump());
    if (in.eat_keyword("in")) {
      in.mod_path();
      in.expect_end();
    }
  }
  return since(begin);
}

// Looks inside the group with a separate parser, so this cursor does not move. `(crate)` is a
// restriction, but `(crate::T)` is a type, as tokens remain after the keyword.
bool Parser::is_restriction(std::uint32_t group) const {
  Parser in = inside(group);
  if (in.eat_keyword("in")) return true;
  if (in.c.is_keyword("crate") || in.c.is_keyword("self") || in.c.is_keyword("super")) {
    in.c.bump();
    return in.c.eof();
  }
  return false;
}

// An empty invisible group counts as an inherited visibility. One holding anything else, such as a
// type, must be refused or visibility() would swallow it.
bool Parser::holds_visibility(std::uint32_t group) const {
  Parser in = inside(group);
  if (in.c.eof()) return true;
  if (!in.eat_keyword("pub")) return false;
  if (in.c.is_group(Delimiter::Parenthesis) && in.is_restriction(in.c.peek_index())) in.c.bump();
  return in.c.eof();
}

Path Parser::mod_path() {
  Path p;
  std::uint32_t begin = c.pos();
  p.leading_colon = eat_seq("::");
  for (;;) {
    PathSegment s;
    s.ident = c.expect_ident();
    s.range = since(s.ident);
    p.segments.push_back(fw::move(s));
    if (!eat_seq("::")) break;
  }
  p.range = since(begin);
  return p;
}

WhereClause Parser::where_clause() {
  WhereClause w;
  std::uint32_t begin = c.pos();
  w.where_token = c.expect_keyword("where");
  // An empty clause is accepted. The loop stops at whatever may follow a clause: the end of input,
  // a brace body or a `;`.
  while (!c.eof() && !c.is_group(Delimiter::Brace) && !c.is_punct(';')) {
    std::uint32_t pred = c.pos();
    if (at_lifetime()) {
      lifetime();
      c.expect_punct(':');
      lifetime_bounds();
    } else {
      if (c.is_keyword("for")) binder();
      type(true);
      c.expect_punct(':');
      optional_bounds();
    }
    w.predicates.push_back(WherePredicate{since(pred)});
    w.trailing_comma = eat_punct(',');
    if (!w.trailing_comma) break;
  }
  w.range = since(begin);
  return w;
}

// Accepts no bounds at all (`'a:`) and a trailing `+`.
void Parser::lifetime_bounds() {
  while (at_lifetime()) {
    lifetime();
    if (!eat_punct('+')) break;
  }
}

// Finds where an expression ends without building a tree: at the first comma outside any group.
// Delimited groups are single trees, so only commas between angle brackets need care, as in
// `f::<A, B>()`; those brackets are parsed as generic arguments or types. `prev` is the last token
// consumed and tells a qualified path's `<` from a less-than.
Expr Parser::expr() {
  Expr e;
  std::uint32_t begin = c.pos();
  std::uint32_t prev = NO_TREE;
  while (!c.eof() && !c.is_punct(',')) {
    if (turbofish()) {
      angle_args();
      prev = c.pos() - 1;
    } else if (c.is_punct('<') && starts_operand(prev)) {
      // <T as Tr<A, B>>::X: the rest of the path follows as plain tokens.
      c.bump();
      type(false);
      if (eat_keyword("as")) type_path();
      prev = c.expect_punct('>');
    } else {
      prev = c.bump();
    }
  }
  if (c.pos() == begin) raise(c.error("expected expression"));
  e.range = since(begin);
  return e;
}

// Tells whether a `<` after `prev` opens a qualified path. It does at the start, after most puncts
// and after keywords like `return`; it is a comparison after a name, a literal, a group, `true`,
// `false` or `?`. After a joint `<` it is the second half of `<<`.
bool Parser::starts_operand(std::uint32_t prev) const {
  if (prev == NO_TREE) return true;
  const Token& t = c.stream()[prev];
  if (t.kind == TokenKind::Punct) {
    return !t.is_punct('?') && !(t.is_punct('<') && t.spacing == Spacing::Joint);
  }
  return t.kind == TokenKind::Ident && !t.raw && t.text != "true" && t.text != "false" &&
         is_strict_keyword(t.text);
}

DeriveInput parse_derive_input(TokenStream tokens) {
  DeriveInput d;
  Opt<Error> error;
  // A result of Header is a failure here too; the error is set for every result but Item.
  if (parse_derive_input(fw::move(tokens), d, error) != Parsed::Item) raise(fw::move(*error));
  return d;
}

Parsed parse_derive_input(TokenStream tokens, DeriveInput& d, Opt<Error>& error) {
  // The tokens move into `d` before parsing because the cursor reads them there and the stored
  // ranges index them.
  d.tokens = fw::move(tokens);
  Work work;
  Parser p(Cursor(d.tokens), work);
  try {
    p.item_head(d);
  } catch (Error& e) {
    error.emplace(fw::move(e));
    return Parsed::Nothing;
  }
  // Keeps the position just after the head, since item_body moves the parser's own cursor.
  const Cursor body = p.c;
  try {
    p.item_body(d);
    return Parsed::Item;
  } catch (Error& e) {
    error.emplace(fw::move(e));
  }
  // Only the head stands; the failed run may have left tasks on its stacks, so the where clause
  // after a tuple struct's fields is read with fresh ones.
  d.fields = Fields();
  // Variants read before the failure are dropped, so a Header result never shows a partial body.
  d.variants = Vec<Variant>();
  Work again;
  Parser after(body, again);
  try {
    // If this fails as well, `error` still holds the body's error, not this one.
    after.where_after_unread_body(d);
  } catch (const Error&) {
    return Parsed::Nothing;
  }
  return Parsed::Header;
}

// The parser works on a copy of the cursor, written back only on success, so a thrown error leaves
// the caller's position unchanged.
Type parse_type(Cursor& c) {
  Work work;
  Parser p(c, work);
  Type t = p.type(true);
  c = p.c;
  return t;
}

Type parse_type_no_bounds(Cursor& c) {
  Work work;
  Parser p(c, work);
  Type t = p.type(false);
  c = p.c;
  return t;
}

Path parse_expr_path(Cursor& c) {
  Work work;
  Parser p(c, work);
  Path path = p.expr_path();
  c = p.c;
  return path;
}

void parse_turbofish(Cursor& c) {
  Work work;
  Parser p(c, work);
  if (p.turbofish()) p.angle_args();
  c = p.c;
}

// Stops before a top-level comma, which is left for the caller to consume.
Expr parse_expr(Cursor& c) {
  Work work;
  Parser p(c, work);
  Expr e = p.expr();
  c = p.c;
  return e;
}

}  // namespace fw::syntax
