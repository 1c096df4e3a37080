// The rules of the parser, shared by parse.cpp (items, fields, attributes, visibility, where
// clauses, expressions) and parse_type.cpp (types, bounds, paths, generic arguments and
// parameters). It is internal to the syntax platform: everything else calls the functions of
// parse.hpp.
//
// How it works. Two layers over the flat token buffer, both consuming trees through one Cursor
// and recording the token range each node covers, so that a node later prints as the user's own
// tokens.
//
// The rules of items are plain recursive descent: an item holds lists of fields and variants,
// and nothing there nests more than a group or two. A rule that descends into a delimited group
// runs a child Parser on the group's contents, whose end stands for the closing delimiter in
// "unexpected end of input" messages.
//
// The rules of types nest as deep as the input does (rustc takes some types ten thousand levels
// deep), and the plug-in runs on the compiler's stack. So they never call one another: each is
// a Rule run as a task from an explicit stack. A task consumes a few tokens, pushes the tasks
// that finish its work (the last to run first), and returns; run() pops tasks until none is
// left. The type or generic parameter that a rule builds waits on a stack of its kind while the
// rules pushed after it build its parts (a type's path, segments and arguments are filled in
// where they belong), and a rule that finishes a nested type pops it into its parent, so every
// rule finds its node on top. A task that enters a group switches the cursor to the group's
// contents and pushes LeaveGroup, which comes back to the scope around it. The item rules call
// in through type(), generic_params() and the like, each a complete run; a task never starts a
// run, so the C++ stack stays flat however deep the input.
//
// Angle brackets are not groups. A generic list is opened by one `<` punct and closed by one `>`
// punct. The bridge hands operators over as single characters, so `>>`, `>=` or `>>=` after a
// type needs no splitting: the first `>` closes the list and the rest stays for the caller. The
// `->` of `Fn(A) -> B` is taken whole before any `>` is looked for.
//
// Macro fragments. A declarative macro hands each `$t:ty`, `$p:path` or `$l:lifetime` on in an
// invisible group. A lifetime in one is a lifetime wherever a lifetime may stand; a path in one
// is a whole path, which may name a bound or the trait of a qualified path but takes no
// segments or arguments after it; a type in one is a type (Type::invisible).
//
// Lookahead never recurs, and no rule re-parses what it has parsed, so the work stays linear in
// the input. The one guess, a `$x` generic argument that is a type or else a constant, is a
// Speculation: an error inside it drops what the guess built and takes the group as a constant.
#pragma once

#include <cstdint>

#include "../base/vec.hpp"
#include "cursor.hpp"
#include "parse.hpp"

namespace fw::syntax {

// Words that cannot name a path segment in any edition. `self`, `Self`, `super` and `crate` can,
// and are missing here; weak keywords such as `union` or `default`, and the words that only 2018
// made keywords (`async`, `await`, `dyn`, `try`), are ordinary identifiers.
bool is_strict_keyword(Str word);

// The rules that nest, each with what it takes. "Top" is the top of the stack of that node kind.
enum class Rule : std::uint8_t {
  // ---- types ----
  Type,             // any type, pushed as the top Type: `Vec<T>`, `&'a mut T`, `dyn A + 'a`
  TypeEnd,          // sets the range of the top Type
  DropType,         // pops a type that the tree does not keep (the `T` of `*const T`)
  Referent,         // moves the top Type into the reference below it (the `T` of `&T`)
  ForType,          // after `for<'a>`: `fn(&'a u8)`, or the trait object `Fn(&'a u8) + Send`
  TupleFirst,       // inside `(...)`: nothing (`()`), or a first type
  TupleAfterFirst,  // the end (`(T)`, parenthesized), or `,` and the rest of a tuple
  TypeList,         // `A, B,` up to the end of the group
  TypeListComma,    // the `,` after one type of a TypeList
  ArrayRest,        // inside `[...]`, after the type: the end (a slice), or `; N`
  InvisibleEnd,     // the end of a `$t:ty` group, whose type becomes the top Type
  AfterGroup,       // after `(T)` or a `$t:ty` group: `+ B`, or nothing
  QSelfAs,          // after `<T`: `as Tr` or nothing
  QSelfEnd,         // `>::X` and the rest of the path
  PathTypeAfter,    // after the top Type's path: `!(...)`, `+ B`, or nothing
  FnParams,         // inside `fn(...)`: `#[attr] a: A`, `_: B`, `...`
  FnParamsComma,    // the `,` after one parameter
  FnReturn,         // `-> R`, or nothing
  // ---- paths, built in the top Type ----
  TypePath,        // `::a::b<C>`, or a `$p:path` group
  PathRest,        // `::b<C>::D` after a segment with arguments, or nothing
  SegmentEnd,      // sets the range of the path's last segment
  DroppedPath,     // a path that the tree does not keep: a bound's trait, a constant's name
  AngleList,       // after `<` or `,`: `>`, or one `item` (a GenericArg or a GenericParam)
  AngleListComma,  // `,` and the next item, or `>`
  GenericArg,      // `'a`, `T`, `3`, `Item = T`, `Item: Tr`, as the last segment's last argument
  BindingOrType,   // after an argument's path: `= T`, `: Tr`, or nothing (a type)
  ArgType,         // moves the top Type into the argument being parsed
  Speculation,     // a `$x` argument did parse as a type: moves it into the argument
  ArgEnd,          // sets the range of the argument being parsed
  // ---- bounds ----
  OptionalBounds,  // `Tr + 'a`, or nothing
  MoreBounds,      // `+ Send + 'a` (a trailing `+` is allowed)
  Bound,           // `'a`, `(Tr)`, `use<'a, T>`, `for<'a> ~const ?Tr`
  BoundTrait,      // after the binder: `~const`, `const`, `async`, `?`, `for<'b>`, then the path
  // ---- generic parameters ----
  GenericParam,  // `#[attr] 'a: 'b`, `T: Tr`, `const N: usize`, as the top GenericParam
  ParamDefault,  // `= u8`, `= 3`, or nothing
  ParamEnd,      // sets the range of the top GenericParam
  DropParams,    // drops the parameters of a `for<...>` binder
  // ---- groups ----
  ExpectEnd,   // nothing more in the group
  LeaveGroup,  // back to the scope around the group
};

struct Task {
  Rule rule = Rule::Type;
  Rule item = Rule::GenericArg;  // AngleList, AngleListComma: the rule of one item
  bool plus = false;             // a `+` bound list is admitted
  std::uint32_t begin = 0;       // where the node began; LeaveGroup: the end of the outer scope
  Span span = CALL_SITE;         // LeaveGroup: the end span of the outer scope
};

// A `$x` generic argument being tried as a type: the sizes of the stacks and the cursor to go
// back to, should it be a constant instead.
struct Speculation {
  std::size_t tasks, types, params;
  Cursor cursor;
};

// The explicit stacks of one parse, shared by the item rules' child parsers. A path, with its
// segments and generic arguments, is built in place in the top Type (a path that is no type's
// gets a Type of its own for the while).
struct Work {
  Vec<Task> tasks;
  Vec<Type> types;
  Vec<GenericParam> params;
  Vec<Speculation> speculations;
};

class Parser {
 public:
  Parser(Cursor cursor, Work& work) : c(cursor), w_(&work) {}

  Cursor c;

  // ---- items ----

  // #[attr] pub struct Name<T> where T: Tr   (the where clause when it comes before the body)
  void item_head(DeriveInput& d);

  // { fields }  |  (A, B) where T: Tr;  |  ;   (also an enum's or a union's), to the end
  void item_body(DeriveInput& d);

  // Over a body that does not parse: `(...) where T: Tr`, the where clause that follows the
  // fields of a tuple struct, or nothing.
  void where_after_unread_body(DeriveInput& d);

  // { a: A }  |  (A, B) where T: Tr;  |  ;
  void struct_body(DeriveInput& d);

  // A, B(u8), C { x: u8 } = 3,
  Vec<Variant> variants();

  Variant variant();

  // #[attr] pub name: Type = default, ...
  Fields named_fields();

  // #[attr] pub(crate) Type, ...
  Fields unnamed_fields();

  Field field(bool named);

  // ---- attributes and visibility ----

  Vec<Attribute> attributes();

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

  // ---- where clauses and expressions ----

  // where T: Tr, 'a: 'b + 'c, for<'a> &'a T: Tr, Vec<T>: Tr,
  WhereClause where_clause();

  // 'b + 'c (possibly none, possibly with a trailing `+`)
  void lifetime_bounds();

  // #[attr] <T as Tr>::a::b::<C>   (expression position: arguments only after `::`)
  Path expr_path();

  // Takes `::<` when it comes next, leaving the cursor at the first argument.
  bool turbofish();

  // Every token up to the next top-level `,`. Commas inside `::<...>` and inside a qualified
  // path's `<...>` belong to the expression, so those are parsed rather than skipped.
  Expr expr();

  // A `<` after the tree at `prev` (NO_TREE at the start) opens an operand, which in an
  // expression can only be a qualified path: so it does at the start, after an operator and
  // after a keyword such as `as`; not after an operand, nor as the second `<` of `<<`.
  bool starts_operand(std::uint32_t prev) const;
  static constexpr std::uint32_t NO_TREE = UINT32_MAX;

  // ---- the nesting rules, each one complete run ----

  // Any type; `plus` admits a `+` bound list after a path, `dyn`, `impl` or parenthesized type.
  Type type(bool plus);

  // <'a: 'b, #[attr] T: Tr + 'a = u8, const N: usize = 3>
  Vec<GenericParam> generic_params();

  // for<'a, 'b>   (the parameters are not kept)
  void binder();

  // Tr + 'a, or nothing: `T:` may stand without bounds.
  void optional_bounds();

  // a::b<C>::D  |  ::a  |  Fn(A) -> B  |  Vec::<u8>  |  a `$p:path` group
  Path type_path();

  // The arguments after `<`, through the closing `>`.
  Vec<GenericArgument> angle_args();

  // ---- small pieces ----

  // 'a, or a `$l:lifetime` group: the index of `a`.
  std::uint32_t lifetime();

  // A lifetime comes next, written or in a `$l:lifetime` group.
  bool at_lifetime() const;

  void expect_end() {
    if (!c.eof()) raise(c.error("unexpected token"));
  }

  TokenRange since(std::uint32_t begin) const { return TokenRange{begin, c.pos()}; }

  Parser inside(std::uint32_t group) const {
    return Parser(Cursor::inside(c.stream(), group), *w_);
  }

  bool eat_punct(char ch) {
    if (!c.is_punct(ch)) return false;
    c.bump();
    return true;
  }

  bool eat_seq(Str chars) {
    if (!c.is_punct_seq(chars)) return false;
    for (std::size_t k = 0; k < chars.size(); ++k) c.bump();
    return true;
  }

  bool eat_keyword(Str word) {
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

  bool can_start_bound() const;

  // `dyn` with a bound after it, where a type starts: `dyn Tr`, `dyn ::std::error::Error`. Where
  // no bound can follow (`dyn<T>`, `Box<dyn>`, `<dyn as Tr>::X`), 2015 reads `dyn` as a type's
  // name. Before `::` the editions differ (2015 reads `dyn::X` as a path); 2018's trait object
  // is taken, as macros write `dyn ::std::error::Error`.
  bool at_dyn_trait_object() const;

  // 3  |  -1  |  {N + 1}  |  true  |  a macro fragment
  void const_value();

  bool is_const_start() const;

  // A path that can name a macro: no generic arguments anywhere.
  static bool is_plain(const Path& p);

 private:
  // ---- the machine ----

  void push(Rule rule, bool plus = false, std::uint32_t begin = 0);
  void push(const Task& t);
  // A type whose node is popped once parsed.
  void push_dropped_type(bool plus);
  // Items of `item` separated by `,`, through the `>` (the `<` already taken).
  void push_angle_list(Rule item);
  // for<'a, 'b>, whose parameters are dropped once parsed.
  void push_binder();
  // Switches the cursor into the group at `group` and pushes the LeaveGroup that comes back.
  void enter(std::uint32_t group);
  void run();
  void step(const Task& t);
  // After an error inside a Speculation: the argument is a constant.
  void resume_as_constant();

  // The rules of Rule that take more than a line, by name.
  void type_start(bool plus);
  void group_type(bool plus);
  void for_type(bool plus);
  void tuple_after_first();
  void array_rest();
  void invisible_end();
  void after_group(bool plus);
  void qself_as(bool plus);
  void qself_end(bool plus);
  void path_type_after(bool plus);
  void bare_fn();
  void fn_params();
  void type_path_start();
  // Segments into the top Type's path from here: the plain ones and the `::` between them at once,
  // up to the end of the path or a segment with arguments (then PathRest goes on after them).
  void segments(std::uint32_t begin);
  void path_rest(std::uint32_t begin);
  void angle_list(Rule item);
  void angle_list_comma(Rule item);
  void generic_arg();
  void binding_or_type(std::uint32_t begin);
  void arg_type();
  // The generic argument being parsed: the last of the last segment of the top Type's path.
  GenericArgument& arg() { return w_->types.back().path.segments.back().args.back(); }
  void more_bounds();
  void bound();
  void bound_trait();
  void precise_capture();
  void generic_param();
  void param_default(std::uint32_t begin);

  Work* w_;
};

}  // namespace fw::syntax
