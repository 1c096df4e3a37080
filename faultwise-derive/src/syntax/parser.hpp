// The rules of the parser, shared by parse.cpp (items, fields, attributes, visibility, generics,
// where clauses, expressions) and parse_type.cpp (types, bounds, paths, generic arguments). It is
// internal to the syntax platform: everything else calls the functions of parse.hpp.
//
// How it works. Recursive descent over the flat token buffer: every rule is a method of Parser
// that consumes trees through a Cursor and records the token range it covered, so that a node
// later prints as the user's own tokens. A delimited group is one tree; a rule that descends into
// it runs a child Parser on the group's contents, whose end stands for the closing delimiter in
// "unexpected end of input" messages. Each rule below is headed by an example of what it takes.
//
// Angle brackets are not groups. A generic list is opened by one `<` punct and closed by one `>`
// punct. The bridge hands operators over as single characters, so `>>`, `>=` or `>>=` after a
// type needs no splitting: the first `>` closes the list and the rest stays for the caller. The
// `->` of `Fn(A) -> B` is taken whole before any `>` is looked for.
//
// Depth. Adversarial input may nest types a thousand deep, and the plug-in shares the compiler's
// stack. Every recursion passes through a type, an angle-bracketed list or a parenthesized bound,
// and each of those counts one level through Nest, stopping with "type nested too deeply" beyond
// MAX_DEPTH. Lookahead never recurs, and no rule re-parses what it has parsed, so the work stays
// linear in the input.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "cursor.hpp"
#include "parse.hpp"

namespace fw::syntax {

class Parser {
 public:
  static constexpr unsigned MAX_DEPTH = 256;

  Parser(Cursor cursor, unsigned depth) : c(cursor), depth_(depth) {}

  Cursor c;

  // ---- items ----

  // #[attr] pub struct Name<T> where T: Tr { fields }   (also tuple, unit, enum and union)
  void derive_input(DeriveInput& d);

  // where T: Tr { a: A }  |  (A, B) where T: Tr;  |  where T: Tr;  |  ;
  void struct_body(DeriveInput& d);

  // A, B(u8), C { x: u8 } = 3,
  std::vector<Variant> variants();

  Variant variant();

  // #[attr] pub name: Type = default, ...
  Fields named_fields();

  // #[attr] pub(crate) Type, ...
  Fields unnamed_fields();

  Field field(bool named);

  // ---- attributes and visibility ----

  std::vector<Attribute> attributes();

  // #[path]  |  #[path(args)] (any delimiter)  |  #[path = value]
  Attribute attribute();

  // pub  |  pub(crate)  |  pub(self)  |  pub(super)  |  pub(in a::b)  |  nothing (an empty range)
  TokenRange visibility();

  // In `pub (A, B)` the parenthesis is a tuple type; it restricts `pub` only when it holds
  // `crate`, `self` or `super` alone, or starts with `in`.
  bool is_restriction(std::uint32_t group) const;

  // A `$vis:vis` fragment: an invisible group, empty when it matched nothing.
  bool holds_visibility(std::uint32_t group) const;

  // a  |  ::a::b  (the paths of attributes and of `pub(in ...)`: no generic arguments)
  Path mod_path();

  // ---- generics ----

  // <'a: 'b, #[attr] T: Tr + 'a = u8, const N: usize = 3>
  std::vector<GenericParam> generic_params();

  GenericParam generic_param();

  // for<'a, 'b>
  void binder();

  // where T: Tr, 'a: 'b + 'c, for<'a> &'a T: Tr, Vec<T>: Tr,
  WhereClause where_clause();

  // 'b + 'c (possibly none, possibly with a trailing `+`)
  void lifetime_bounds();

  // ---- bounds ----

  // Tr + 'a, or nothing: `T:` may stand without bounds.
  void optional_bounds();

  // + Send + 'a  (a trailing `+` is allowed)
  void more_bounds();

  bool can_start_bound() const;

  // 'a  |  ?Sized  |  for<'a> Fn(&'a u8) -> u8  |  (Tr)  |  ~const Tr  |  use<'a, T>
  void bound();

  // use<'a, T, Self>
  void precise_capture();

  // ---- types ----

  // Any type; `plus` admits a `+` bound list after a path, `dyn`, `impl` or parenthesized type.
  Type type(bool plus);

  Type type_body(bool plus, std::uint32_t begin);

  // (A, B)  |  ()  |  (T)  |  (Tr) + Send  |  [T]  |  [T; N]  |  an invisible group
  Type group_type(bool plus);

  // The contents of a parenthesis in type position: `(T)` is Paren, `(T,)` and `()` are Tuple.
  Type::Kind tuple_contents();

  // <T as Tr>::X  |  <T>::X   (Type.path holds the segments after `>::`)
  Type qualified_path_type(bool plus, std::uint32_t begin);

  // After a path: `m!(...)` makes it a macro, `+ B` (where allowed) a trait object.
  Type path_type_after(std::uint32_t begin, Path p, bool plus);

  // for<'a> unsafe extern "C" fn(a: A, _: B, #[attr] C, ...) -> R   (the binder already taken)
  void bare_fn(Type& t);

  void fn_params();

  // ---- paths ----

  // a::b<C>::D  |  ::a  |  Fn(A) -> B  |  Vec::<u8>
  Path type_path();

  Path type_path_rest(Path p, std::uint32_t begin);

  // Name  |  Name<args>  |  Name::<args>  |  Name(A, B) -> C
  PathSegment type_segment();

  void fn_sugar_inputs();

  std::uint32_t segment_ident();

  // The arguments after `<`, through the closing `>`.
  std::vector<GenericArgument> angle_args();

  // 'a  |  T  |  3, -1, {N}  |  Item = T  |  Item<'a> = T  |  N = 3  |  Item: Bound
  GenericArgument generic_argument();

  // A macro fragment in argument position holds a type or a constant expression; only parsing
  // its contents tells, and a failure there means a constant.
  void invisible_argument(GenericArgument& a);

  // An argument that starts with a name: a binding or constraint on that name, or a type whose
  // path starts with it. The first segment is parsed once and then reused for the type.
  void binding_or_type(GenericArgument& a, std::uint32_t begin);

  // 3  |  -1  |  {N + 1}  |  true  |  a macro fragment
  void const_value();

  bool is_const_start() const;

  // #[attr] <T as Tr>::a::b::<C>   (expression position: arguments only after `::`)
  Path expr_path();

  // Takes `::<` when it comes next, leaving the cursor at the first argument.
  bool turbofish();

  // Every token up to the next top-level `,`. Commas inside `::<...>` belong to the expression,
  // so turbofish arguments are parsed rather than skipped.
  Expr expr();

  // ---- small pieces ----

  // 'a: the index of `a`
  std::uint32_t lifetime() {
    if (!c.is_lifetime()) throw c.error("expected lifetime");
    c.bump();
    return c.bump();
  }

  void expect_end() {
    if (!c.eof()) throw c.error("unexpected token");
  }

  TokenRange since(std::uint32_t begin) const { return TokenRange{begin, c.pos()}; }

  Parser inside(std::uint32_t group) const {
    return Parser(Cursor::inside(c.stream(), group), depth_);
  }

  bool eat_punct(char ch) {
    if (!c.is_punct(ch)) return false;
    c.bump();
    return true;
  }

  bool eat_seq(std::string_view chars) {
    if (!c.is_punct_seq(chars)) return false;
    for (std::size_t k = 0; k < chars.size(); ++k) c.bump();
    return true;
  }

  bool eat_keyword(std::string_view word) {
    if (!c.is_keyword(word)) return false;
    c.bump();
    return true;
  }

  bool at_delimited_group() const {
    const Token* t = c.peek();
    return t && t->kind == TokenKind::Group && t->delimiter != Delimiter::None;
  }

  // `:` that is not the start of `::`.
  bool at_colon() const { return c.is_punct(':') && !c.is_punct_seq("::"); }
  // `=` that is not the start of `==` or `=>`.
  bool at_eq() const { return c.is_punct('=') && !c.is_punct_seq("==") && !c.is_punct_seq("=>"); }

  bool at_turbofish() const {
    const Token* t = c.peek(2);
    return c.is_punct_seq("::") && t && t->is_punct('<');
  }

  bool next_is_ident() const {
    const Token* t = c.peek(1);
    return t && t->kind == TokenKind::Ident;
  }

  bool next_is_punct(char ch) const {
    const Token* t = c.peek(1);
    return t && t->is_punct(ch);
  }

  bool is_segment_start() const { return peek_is_segment_start(0); }

  bool peek_is_segment_start(unsigned n) const;

  // fn, unsafe fn, extern "C" fn, unsafe extern fn
  bool is_bare_fn_start() const;

  // `name:` or `_:` before a parameter's type.
  bool is_param_name() const;

  // A path that can name a macro: no generic arguments anywhere.
  static bool is_plain(const Path& p);

  // Counts one level of nesting for as long as it lives.
  class Nest {
   public:
    explicit Nest(Parser& p) : p_(p) {
      if (p_.depth_ == MAX_DEPTH) throw Error(p_.c.span(), "type nested too deeply");
      ++p_.depth_;
    }
    ~Nest() { --p_.depth_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;

   private:
    Parser& p_;
  };

 private:
  unsigned depth_;
};

}  // namespace fw::syntax
