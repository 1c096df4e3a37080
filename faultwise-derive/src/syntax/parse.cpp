// The parser of derive inputs, and of the types and paths the system reads on its own.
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
#include "parse.hpp"

#include <memory>
#include <string_view>
#include <utility>

namespace fw::syntax {
namespace {

constexpr unsigned MAX_DEPTH = 256;

// Words that cannot name a path segment. `self`, `Self`, `super` and `crate` can, and are
// missing here; weak keywords such as `union` or `default` are ordinary identifiers.
bool is_reserved(std::string_view w) {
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

class Parser {
 public:
  Parser(Cursor cursor, unsigned depth) : c(cursor), depth_(depth) {}

  Cursor c;

  // ---- items ----

  // #[attr] pub struct Name<T> where T: Tr { fields }   (also tuple, unit, enum and union)
  void derive_input(DeriveInput& d) {
    d.attrs = attributes();
    d.vis = visibility();
    if (eat_keyword("struct")) {
      d.kind = DeriveInput::Kind::Struct;
    } else if (eat_keyword("enum")) {
      d.kind = DeriveInput::Kind::Enum;
    } else if (c.is_keyword("union") && next_is_ident()) {
      c.bump();
      d.kind = DeriveInput::Kind::Union;
    } else {
      throw c.error("expected one of: `struct`, `enum`, `union`");
    }
    d.ident = c.expect_ident();
    if (c.is_punct('<')) d.generics.params = generic_params();
    if (d.kind == DeriveInput::Kind::Struct) {
      struct_body(d);
    } else {
      if (c.is_keyword("where")) d.generics.where_clause = where_clause();
      std::uint32_t body = c.expect_group(Delimiter::Brace);
      if (d.kind == DeriveInput::Kind::Enum) {
        d.variants = inside(body).variants();
      } else {
        d.fields = inside(body).named_fields();
      }
    }
    expect_end();
  }

  // where T: Tr { a: A }  |  (A, B) where T: Tr;  |  where T: Tr;  |  ;
  void struct_body(DeriveInput& d) {
    if (c.is_keyword("where")) d.generics.where_clause = where_clause();
    if (c.is_group(Delimiter::Brace)) {
      d.fields = inside(c.bump()).named_fields();
      return;
    }
    if (!d.generics.where_clause && c.is_group(Delimiter::Parenthesis)) {
      d.fields = inside(c.bump()).unnamed_fields();
      if (c.is_keyword("where")) d.generics.where_clause = where_clause();
      c.expect_punct(';');
      return;
    }
    if (!eat_punct(';')) throw c.error("expected one of: `where`, `{`, `(`, `;`");
  }

  // A, B(u8), C { x: u8 } = 3,
  std::vector<Variant> variants() {
    std::vector<Variant> list;
    while (!c.eof()) {
      list.push_back(variant());
      if (!c.eof()) c.expect_punct(',');
    }
    return list;
  }

  Variant variant() {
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
    v.range = since(begin);
    return v;
  }

  // #[attr] pub name: Type = default, ...
  Fields named_fields() {
    Fields f;
    f.style = Fields::Style::Named;
    while (!c.eof()) {
      f.list.push_back(field(true));
      if (!c.eof()) c.expect_punct(',');
    }
    return f;
  }

  // #[attr] pub(crate) Type, ...
  Fields unnamed_fields() {
    Fields f;
    f.style = Fields::Style::Unnamed;
    while (!c.eof()) {
      f.list.push_back(field(false));
      if (!c.eof()) c.expect_punct(',');
    }
    return f;
  }

  Field field(bool named) {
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

  // ---- attributes and visibility ----

  std::vector<Attribute> attributes() {
    std::vector<Attribute> attrs;
    while (c.is_punct('#')) attrs.push_back(attribute());
    return attrs;
  }

  // #[path]  |  #[path(args)] (any delimiter)  |  #[path = value]
  Attribute attribute() {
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
      if (in.c.eof()) throw in.c.error("expected expression");
    } else {
      throw in.c.error("expected `=` or delimited arguments");
    }
    return a;
  }

  // pub  |  pub(crate)  |  pub(self)  |  pub(super)  |  pub(in a::b)  |  nothing (an empty range)
  TokenRange visibility() {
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

  // In `pub (A, B)` the parenthesis is a tuple type; it restricts `pub` only when it holds
  // `crate`, `self` or `super` alone, or starts with `in`.
  bool is_restriction(std::uint32_t group) const {
    Parser in = inside(group);
    if (in.eat_keyword("in")) return true;
    if (in.c.is_keyword("crate") || in.c.is_keyword("self") || in.c.is_keyword("super")) {
      in.c.bump();
      return in.c.eof();
    }
    return false;
  }

  // A `$vis:vis` fragment: an invisible group, empty when it matched nothing.
  bool holds_visibility(std::uint32_t group) const {
    Parser in = inside(group);
    if (in.c.eof()) return true;
    if (!in.eat_keyword("pub")) return false;
    if (in.c.is_group(Delimiter::Parenthesis) && in.is_restriction(in.c.peek_index())) in.c.bump();
    return in.c.eof();
  }

  // a  |  ::a::b  (the paths of attributes and of `pub(in ...)`: no generic arguments)
  Path mod_path() {
    Path p;
    std::uint32_t begin = c.pos();
    p.leading_colon = eat_seq("::");
    for (;;) {
      PathSegment s;
      s.ident = c.expect_ident();
      s.range = since(s.ident);
      p.segments.push_back(std::move(s));
      if (!eat_seq("::")) break;
    }
    p.range = since(begin);
    return p;
  }

  // ---- generics ----

  // <'a: 'b, #[attr] T: Tr + 'a = u8, const N: usize = 3>
  std::vector<GenericParam> generic_params() {
    Nest nest(*this);
    c.expect_punct('<');
    std::vector<GenericParam> params;
    while (!c.is_punct('>')) {
      params.push_back(generic_param());
      if (!eat_punct(',')) break;
    }
    c.expect_punct('>');
    return params;
  }

  GenericParam generic_param() {
    GenericParam p;
    std::uint32_t begin = c.pos();
    attributes();
    if (c.is_lifetime()) {
      p.kind = GenericParam::Kind::Lifetime;
      p.name = lifetime();
      if (at_colon()) {
        c.bump();
        lifetime_bounds();
      }
    } else if (eat_keyword("const")) {
      p.kind = GenericParam::Kind::Const;
      p.name = c.expect_ident();
      c.expect_punct(':');
      type(false);
    } else {
      p.kind = GenericParam::Kind::Type;
      p.name = c.expect_ident();
      if (at_colon()) {
        c.bump();
        optional_bounds();
      }
    }
    p.declaration = since(begin);
    if (p.kind != GenericParam::Kind::Lifetime && at_eq()) {
      c.bump();
      if (p.kind == GenericParam::Kind::Type) {
        type(true);
      } else if (is_const_start()) {
        const_value();
      } else {
        type_path();
      }
    }
    p.range = since(begin);
    return p;
  }

  // for<'a, 'b>
  void binder() {
    c.expect_keyword("for");
    generic_params();
  }

  // where T: Tr, 'a: 'b + 'c, for<'a> &'a T: Tr, Vec<T>: Tr,
  WhereClause where_clause() {
    WhereClause w;
    std::uint32_t begin = c.pos();
    w.where_token = c.expect_keyword("where");
    while (!c.eof() && !c.is_group(Delimiter::Brace) && !c.is_punct(';')) {
      std::uint32_t pred = c.pos();
      if (c.is_lifetime()) {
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

  // 'b + 'c (possibly none, possibly with a trailing `+`)
  void lifetime_bounds() {
    while (c.is_lifetime()) {
      lifetime();
      if (!eat_punct('+')) break;
    }
  }

  // ---- bounds ----

  // Tr + 'a, or nothing: `T:` may stand without bounds.
  void optional_bounds() {
    if (!can_start_bound()) return;
    bound();
    more_bounds();
  }

  // + Send + 'a  (a trailing `+` is allowed)
  void more_bounds() {
    while (c.is_punct('+')) {
      c.bump();
      if (!can_start_bound()) break;
      bound();
    }
  }

  bool can_start_bound() const {
    return c.is_lifetime() || c.is_ident() || c.is_group(Delimiter::Parenthesis) ||
           c.is_punct('?') || c.is_punct('~') || c.is_punct_seq("::");
  }

  // 'a  |  ?Sized  |  for<'a> Fn(&'a u8) -> u8  |  (Tr)  |  ~const Tr  |  use<'a, T>
  void bound() {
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

  // use<'a, T, Self>
  void precise_capture() {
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

  // ---- types ----

  // Any type; `plus` admits a `+` bound list after a path, `dyn`, `impl` or parenthesized type.
  Type type(bool plus) {
    Nest nest(*this);
    std::uint32_t begin = c.pos();
    Type t = type_body(plus, begin);
    t.range = since(begin);
    return t;
  }

  Type type_body(bool plus, std::uint32_t begin) {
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

  // (A, B)  |  ()  |  (T)  |  (Tr) + Send  |  [T]  |  [T; N]  |  an invisible group
  Type group_type(bool plus) {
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

  // The contents of a parenthesis in type position: `(T)` is Paren, `(T,)` and `()` are Tuple.
  Type::Kind tuple_contents() {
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

  // <T as Tr>::X  |  <T>::X   (Type.path holds the segments after `>::`)
  Type qualified_path_type(bool plus, std::uint32_t begin) {
    c.expect_punct('<');
    type(false);
    if (eat_keyword("as")) type_path();
    c.expect_punct('>');
    c.expect_punct_seq("::");
    std::uint32_t path_begin = c.pos();
    Path p;
    p.segments.push_back(type_segment());
    Type t = path_type_after(begin, type_path_rest(std::move(p), path_begin), plus);
    t.has_qself = true;
    return t;
  }

  // After a path: `m!(...)` makes it a macro, `+ B` (where allowed) a trait object.
  Type path_type_after(std::uint32_t begin, Path p, bool plus) {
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

  // for<'a> unsafe extern "C" fn(a: A, _: B, #[attr] C, ...) -> R   (the binder already taken)
  void bare_fn(Type& t) {
    t.kind = Type::Kind::BareFn;
    eat_keyword("unsafe");
    if (eat_keyword("extern") && c.is_literal()) c.bump();
    c.expect_keyword("fn");
    inside(c.expect_group(Delimiter::Parenthesis)).fn_params();
    if (eat_seq("->")) type(false);
  }

  void fn_params() {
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

  // ---- paths ----

  // a::b<C>::D  |  ::a  |  Fn(A) -> B  |  Vec::<u8>
  Path type_path() {
    Path p;
    std::uint32_t begin = c.pos();
    p.leading_colon = eat_seq("::");
    p.segments.push_back(type_segment());
    return type_path_rest(std::move(p), begin);
  }

  Path type_path_rest(Path p, std::uint32_t begin) {
    while (eat_seq("::")) p.segments.push_back(type_segment());
    p.range = since(begin);
    return p;
  }

  // Name  |  Name<args>  |  Name::<args>  |  Name(A, B) -> C
  PathSegment type_segment() {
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

  void fn_sugar_inputs() {
    while (!c.eof()) {
      type(true);
      if (!c.eof()) c.expect_punct(',');
    }
  }

  std::uint32_t segment_ident() {
    if (!is_segment_start()) throw c.error("expected identifier");
    return c.bump();
  }

  // The arguments after `<`, through the closing `>`.
  std::vector<GenericArgument> angle_args() {
    Nest nest(*this);
    std::vector<GenericArgument> args;
    while (!c.is_punct('>')) {
      args.push_back(generic_argument());
      if (!eat_punct(',')) break;
    }
    c.expect_punct('>');
    return args;
  }

  // 'a  |  T  |  3, -1, {N}  |  Item = T  |  Item<'a> = T  |  N = 3  |  Item: Bound
  GenericArgument generic_argument() {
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
      a.type = std::make_unique<Type>(type(true));
    }
    a.range = since(begin);
    return a;
  }

  // A macro fragment in argument position holds a type or a constant expression; only parsing
  // its contents tells, and a failure there means a constant.
  void invisible_argument(GenericArgument& a) {
    Cursor start = c;
    try {
      a.type = std::make_unique<Type>(type(true));
    } catch (const Error&) {
      c = start;
      c.bump();
      a.kind = GenericArgument::Kind::Const;
    }
  }

  // An argument that starts with a name: a binding or constraint on that name, or a type whose
  // path starts with it. The first segment is parsed once and then reused for the type.
  void binding_or_type(GenericArgument& a, std::uint32_t begin) {
    PathSegment first = type_segment();
    if (first.args_kind != PathSegment::Args::Parenthesized && at_eq()) {
      c.bump();
      if (is_const_start()) {
        a.kind = GenericArgument::Kind::AssocConst;
        const_value();
      } else {
        a.kind = GenericArgument::Kind::AssocType;
        a.type = std::make_unique<Type>(type(true));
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
    a.type =
        std::make_unique<Type>(path_type_after(begin, type_path_rest(std::move(p), begin), true));
  }

  // 3  |  -1  |  {N + 1}  |  true  |  a macro fragment
  void const_value() {
    if (eat_punct('-')) {
      if (!c.is_literal()) throw c.error("expected literal");
      c.bump();
    } else if (is_const_start() || c.is_group(Delimiter::None)) {
      c.bump();
    } else {
      throw c.error("expected constant");
    }
  }

  bool is_const_start() const {
    return c.is_literal() || c.is_group(Delimiter::Brace) || c.is_punct('-') ||
           c.is_keyword("true") || c.is_keyword("false");
  }

  // #[attr] <T as Tr>::a::b::<C>   (expression position: arguments only after `::`)
  Path expr_path() {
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

  // Takes `::<` when it comes next, leaving the cursor at the first argument.
  bool turbofish() {
    if (!at_turbofish()) return false;
    c.bump();
    c.bump();
    c.bump();
    return true;
  }

  // Every token up to the next top-level `,`. Commas inside `::<...>` belong to the expression,
  // so turbofish arguments are parsed rather than skipped.
  Expr expr() {
    Expr e;
    std::uint32_t begin = c.pos();
    while (!c.eof() && !c.is_punct(',')) {
      if (turbofish()) {
        angle_args();
      } else {
        c.bump();
      }
    }
    if (c.pos() == begin) throw c.error("expected expression");
    e.range = since(begin);
    return e;
  }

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

  bool peek_is_segment_start(unsigned n) const {
    const Token* t = c.peek(n);
    return t && t->kind == TokenKind::Ident && (t->raw || !is_reserved(t->text));
  }

  // fn, unsafe fn, extern "C" fn, unsafe extern fn
  bool is_bare_fn_start() const {
    return c.is_keyword("fn") || c.is_keyword("unsafe") || c.is_keyword("extern");
  }

  // `name:` or `_:` before a parameter's type.
  bool is_param_name() const {
    if (!is_segment_start() && !c.is_keyword("_")) return false;
    Parser after = *this;
    after.c.bump();
    return after.at_colon();
  }

  // A path that can name a macro: no generic arguments anywhere.
  static bool is_plain(const Path& p) {
    for (const PathSegment& s : p.segments) {
      if (s.args_kind != PathSegment::Args::None) return false;
    }
    return true;
  }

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

}  // namespace

DeriveInput parse_derive_input(TokenStream tokens) {
  DeriveInput d;
  d.tokens = std::move(tokens);
  Parser p(Cursor(d.tokens), 0);
  p.derive_input(d);
  return d;
}

Type parse_type(Cursor& c) {
  Parser p(c, 0);
  Type t = p.type(true);
  c = p.c;
  return t;
}

Type parse_type_no_bounds(Cursor& c) {
  Parser p(c, 0);
  Type t = p.type(false);
  c = p.c;
  return t;
}

Path parse_expr_path(Cursor& c) {
  Parser p(c, 0);
  Path path = p.expr_path();
  c = p.c;
  return path;
}

void parse_turbofish(Cursor& c) {
  Parser p(c, 0);
  if (p.turbofish()) p.angle_args();
  c = p.c;
}

Expr parse_expr(Cursor& c) {
  Parser p(c, 0);
  Expr e = p.expr();
  c = p.c;
  return e;
}

}  // namespace fw::syntax
