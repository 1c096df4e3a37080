// Types, bounds, paths, generic arguments and generic parameters: the rules that nest, run as
// tasks from the explicit stack of parser.hpp, and the calls by which the item rules reach them.
#include "../base/move.hpp"
#include "parser.hpp"

namespace fw::syntax {

bool is_strict_keyword(Str w) {
  // Sorted, for is_in_sorted. `async`, `await`, `dyn` and `try` are missing: 2015 has them as
  // names, and rustc has parsed the item in its own edition before we see it, so wherever one
  // stands as a name, it is one.
  static constexpr Str RESERVED[] = {
      "_",       "abstract", "as",       "become", "box",    "break",  "const",   "continue",
      "do",      "else",     "enum",     "extern", "false",  "final",  "fn",      "for",
      "if",      "impl",     "in",       "let",    "loop",   "macro",  "match",   "mod",
      "move",    "mut",      "override", "priv",   "pub",    "ref",    "return",  "static",
      "struct",  "trait",    "true",     "type",   "typeof", "unsafe", "unsized", "use",
      "virtual", "where",    "while",    "yield",
  };
  // Order is by byte, so `_` (0x5F) comes before `a` (0x61), and a new word must go in at its
  // byte-order place. Only the text is compared: callers test `raw` first, which lets `r#type`
  // stand as a name.
  return is_in_sorted(w, RESERVED, sizeof RESERVED / sizeof RESERVED[0]);
}

namespace {

// Must be ruled out before arithmetic on the index: lifetime() returns the quote plus one, which
// would wrap this value to 0.
constexpr std::uint32_t NO_LIFETIME = UINT32_MAX;

// The index of the `'` of the lifetime that the next tree is: `'a` itself, or a `$l:lifetime`
// group holding only it (groups nest when macros hand a fragment on); NO_LIFETIME otherwise.
std::uint32_t lifetime_quote(const Cursor& c) {
  if (c.is_lifetime()) return c.pos();
  if (c.eof()) return NO_LIFETIME;
  const TokenStream& ts = c.stream();
  // Each turn goes one group deeper. With a group at 10 holding a group at 11 that holds `'` and
  // `a` at 12 and 13, `end` is 14 both times: the first turn finds three tokens but a single tree
  // and goes on, the second finds two tokens and returns 12. Testing `i == end` first keeps an
  // empty group from being read past its end.
  for (std::uint32_t i = c.pos(); ts[i].is_group(Delimiter::None);) {
    std::uint32_t end = ts.next(i);
    ++i;
    if (end - i == 2 && ts[i].is_punct('\'') && ts[i].spacing == Spacing::Joint &&
        ts[i + 1].kind == TokenKind::Ident) {
      return i;
    }
    if (i == end || ts.next(i) != end) break;  // empty, or more than one tree
  }
  return NO_LIFETIME;
}

// Drops the elements past the first `n`. Only ever shrinking, it needs no more of the vector's
// code than pop_back (resize would also bring in its growing half).
template <typename T>
void shrink(Vec<T>& v, std::size_t n) {
  while (v.size() > n) v.pop_back();
}

}  // namespace

// ---- the calls of the item rules: one complete run each ----

Type Parser::type(bool plus) {
  push(Rule::Type, plus);
  run();
  Type t = fw::move(w_->types.back());
  w_->types.pop_back();
  return t;
}

// The swap hands over the whole parameter stack and leaves it empty for the next list. Nothing
// from inner `for<...>` binders is in it, since DropParams has removed those by the time run()
// returns.
Vec<GenericParam> Parser::generic_params() {
  c.expect_punct('<');
  push_angle_list(Rule::GenericParam);
  run();
  Vec<GenericParam> params;
  params.swap(w_->params);
  return params;
}

void Parser::binder() {
  push_binder();
  run();
}

void Parser::optional_bounds() {
  push(Rule::OptionalBounds);
  run();
}

Path Parser::type_path() {
  w_->types.push_back(Type());
  push(Rule::TypePath);
  run();
  Path p = fw::move(w_->types.back().path);
  w_->types.pop_back();
  return p;
}

Vec<GenericArgument> Parser::angle_args() {
  w_->types.push_back(Type());
  w_->types.back().path.segments.push_back(PathSegment());  // whose arguments these are
  push_angle_list(Rule::GenericArg);
  run();
  Vec<GenericArgument> args = fw::move(w_->types.back().path.segments.back().args);
  w_->types.pop_back();
  return args;
}

// ---- the machine ----

void Parser::push(Rule rule, bool plus, std::uint32_t begin) {
  push(Task{rule, Rule::GenericArg, plus, begin, CALL_SITE});
}

void Parser::push(const Task& t) {
  // Room for a plain type at once: growing from nothing would allocate again and again.
  if (w_->tasks.capacity() == 0) w_->tasks.reserve(16);
  w_->tasks.push_back(t);
}

// DropType is pushed first and so runs last, after the type is complete. The net effect on the
// type stack is nil: the rule that asked for the type finds its own node on top again.
void Parser::push_dropped_type(bool plus) {
  push(Rule::DropType);
  push(Rule::Type, plus);
}

void Parser::push_angle_list(Rule item) {
  push(Task{Rule::AngleList, item, false, 0, CALL_SITE});
}

// The size taken here is the mark that DropParams shrinks back to. In `T: for<'a> Fn(&'a u8)` the
// stack holds `T` (size 1), grows to 2 with `'a` and returns to 1, so ParamDefault finds `T` on
// top. The `for` and `<` are consumed at once, so a rule that must follow the binder has to be
// pushed before this call.
void Parser::push_binder() {
  c.expect_keyword("for");
  c.expect_punct('<');
  push(Rule::DropParams, false, static_cast<std::uint32_t>(w_->params.size()));
  push_angle_list(Rule::GenericParam);
}

// What a rule pushes before this call runs after the group, in the outer scope; what it pushes
// afterwards runs inside. If a group's contents are 6 to 9 in a scope ending at 20, LeaveGroup
// keeps 20 and later resumes at 9. It does not check that the contents were used up, so rules that
// need this test the end themselves.
void Parser::enter(std::uint32_t group) {
  push(Task{Rule::LeaveGroup, Rule::GenericArg, false, c.end(), c.end_span()});
  c = Cursor::inside(c.stream(), group);
}

// Runs until the task stack is empty, not until the caller's own rule is done. A run started from
// inside a task would therefore also execute the tasks waiting below it.
void Parser::run() {
  Vec<Task>& tasks = w_->tasks;
  while (!tasks.empty()) {
    // The task is copied out before the step, because the step pushes onto this same vector and
    // may move its storage.
    Task t = tasks.back();
    tasks.pop_back();
    try {
      step(t);
    } catch (const Error&) {
      if (w_->speculations.empty()) throw;
      resume_as_constant();
    }
  }
}

// The innermost guess is undone first. Its sizes were taken after ArgEnd was pushed and the
// argument appended, so shrinking leaves ArgEnd on top of the tasks and the argument still
// reachable through arg(). The bump passes the whole group as one tree, and ArgEnd then sets the
// range over it.
void Parser::resume_as_constant() {
  Work& w = *w_;
  Speculation s = w.speculations.back();
  w.speculations.pop_back();
  shrink(w.tasks, s.tasks);
  shrink(w.types, s.types);
  shrink(w.params, s.params);
  c = s.cursor;
  c.bump();
  arg().kind = GenericArgument::Kind::Const;
}

void Parser::step(const Task& t) {
  Work& w = *w_;
  switch (t.rule) {
    case Rule::Type:
      return type_start(t.plus);
    case Rule::TypeEnd:
      w.types.back().range = since(t.begin);
      return;
    case Rule::DropType:
      w.types.pop_back();
      return;
    case Rule::Referent: {
      // The type is moved out and popped before it is stored, because the reference that receives
      // it lies directly below it on the same stack.
      Type referent = fw::move(w.types.back());
      w.types.pop_back();
      w.types.back().referent.push_back(fw::move(referent));
      return;
    }
    case Rule::ForType:
      return for_type(t.plus);
    case Rule::TupleFirst:
      if (c.eof()) {
        w.types.back().kind = Type::Kind::Tuple;
        return;
      }
      push(Rule::TupleAfterFirst);
      return push_dropped_type(true);
    case Rule::TupleAfterFirst:
      return tuple_after_first();
    case Rule::TypeList:
      if (c.eof()) return;
      push(Rule::TypeListComma);
      return push_dropped_type(true);
    case Rule::TypeListComma:
      if (!c.eof()) c.expect_punct(',');
      return push(Rule::TypeList);
    case Rule::ArrayRest:
      return array_rest();
    case Rule::InvisibleEnd:
      return invisible_end();
    case Rule::AfterGroup:
      return after_group(t.plus);
    case Rule::QSelfAs:
      return qself_as(t.plus);
    case Rule::QSelfEnd:
      return qself_end(t.plus);
    case Rule::PathTypeAfter:
      return path_type_after(t.plus);
    case Rule::FnParams:
      return fn_params();
    case Rule::FnParamsComma:
      if (!c.eof()) c.expect_punct(',');
      return push(Rule::FnParams);
    case Rule::FnReturn:
      if (eat_seq("->")) push_dropped_type(false);
      return;
    case Rule::TypePath:
      return type_path_start();
    case Rule::PathRest:
      return path_rest(t.begin);
    case Rule::SegmentEnd:
      w.types.back().path.segments.back().range = since(t.begin);
      return;
    case Rule::DroppedPath:
      // The path rules write into the top Type, so a path that is not kept gets a Type of its own.
      // Without it, the segments of a bound's trait would end up in the path of the type around
      // it.
      w.types.push_back(Type());
      push(Rule::DropType);
      return type_path_start();
    case Rule::AngleList:
      return angle_list(t.item);
    case Rule::AngleListComma:
      return angle_list_comma(t.item);
    case Rule::GenericArg:
      return generic_arg();
    case Rule::BindingOrType:
      return binding_or_type(t.begin);
    case Rule::ArgType:
      return arg_type();
    case Rule::Speculation:
      // Reaching this task means the group parsed as a type. The guess is closed here so that a
      // later error is not taken for a failure of this argument.
      w.speculations.pop_back();
      return arg_type();
    case Rule::ArgEnd:
      arg().range = since(t.begin);
      return;
    case Rule::OptionalBounds:
      if (!can_start_bound()) return;
      push(Rule::MoreBounds);
      return push(Rule::Bound);
    case Rule::MoreBounds:
      return more_bounds();
    case Rule::Bound:
      return bound();
    case Rule::BoundTrait:
      return bound_trait();
    case Rule::GenericParam:
      return generic_param();
    case Rule::ParamDefault:
      return param_default(t.begin);
    case Rule::ParamEnd:
      w.params.back().range = since(t.begin);
      return;
    case Rule::DropParams:
      shrink(w.params, t.begin);
      return;
    case Rule::ExpectEnd:
      return expect_end();
    case Rule::LeaveGroup:
      // The inner scope's end is the first position after the group, so the outer scope resumes
      // there, with its own end and end span restored.
      c = Cursor(c.stream(), TokenRange{c.end(), t.begin}, t.span);
      return;
  }
  // Each case above returns, so this is reached only with a value that is not one of the
  // enumerators.
  throw InternalError{};
}

// ---- types ----

void Parser::type_start(bool plus) {
  // Leaves exactly one more node on the type stack. TypeEnd goes in before the branches push their
  // work, so it runs last and its range takes in whatever they consumed, such as `+` bounds. The
  // reference `t` stays valid because the branches push tasks, not types, while they use it.
  std::uint32_t begin = c.pos();
  w_->types.push_back(Type());
  push(Rule::TypeEnd, false, begin);
  Type& t = w_->types.back();
  if (c.eof()) raise(c.error("expected type"));
  if (c.is_lifetime()) {
    // 'a + Tr: a trait object written without `dyn` (editions before 2021). A `$l + Tr` is
    // found inside its group, which keeps nested groups linear to parse.
    t.kind = Type::Kind::TraitObject;
    if (plus) push(Rule::MoreBounds);
    push(Rule::Bound);
  } else if (c.peek()->kind == TokenKind::Group) {
    group_type(plus);
  } else if (eat_punct('&')) {
    // &'a mut T
    t.kind = Type::Kind::Reference;
    if (at_lifetime()) t.lifetime = lifetime();
    t.mut = eat_keyword("mut");
    push(Rule::Referent);
    // No `+` list is admitted after `&`: in `(&dyn A + B)` the reference ends at `A`, and
    // TupleAfterFirst then raises an error because it finds `+` where it needs a `,`.
    push(Rule::Type, false);
  } else if (eat_punct('*')) {
    // *const T, *mut T
    t.kind = Type::Kind::Ptr;
    if (!eat_keyword("const") && !eat_keyword("mut")) raise(c.error("expected `const` or `mut`"));
    push_dropped_type(false);
  } else if (eat_punct('!')) {
    t.kind = Type::Kind::Never;
  } else if (eat_punct('<')) {
    // <T as Tr>::X, <T>::X
    push(Rule::QSelfAs, plus);
    push_dropped_type(false);
  } else if (eat_keyword("_")) {
    t.kind = Type::Kind::Infer;
  } else if (c.is_keyword("impl") || at_dyn_trait_object()) {
    // impl A + B + use<'a>, dyn A + B + 'a, dyn for<'a> Fn(&'a u8)
    t.kind = c.is_keyword("impl") ? Type::Kind::ImplTrait : Type::Kind::TraitObject;
    c.bump();
    if (plus) push(Rule::MoreBounds);
    push(Rule::Bound);
  } else if (c.is_keyword("for")) {
    // for<'a> fn(&'a u8), or the trait object for<'a> Fn(&'a u8) written without `dyn`
    push(Rule::ForType, plus);
    push_binder();
  } else if (is_bare_fn_start()) {
    bare_fn();
  } else if (c.is_punct_seq("::") || is_segment_start()) {
    push(Rule::PathTypeAfter, plus);
    type_path_start();
  } else {
    raise(c.error("expected type"));
  }
}

// (A, B)  |  ()  |  (T)  |  (Tr) + Send  |  [T]  |  [T; N]  |  a `$t:ty` group
void Parser::group_type(bool plus) {
  std::uint32_t group = c.peek_index();
  switch (c.peek()->delimiter) {
    case Delimiter::Parenthesis:
      // Pushed before enter() so that it runs in the outer scope, where a `+` after the group can
      // be seen.
      push(Rule::AfterGroup, plus);
      enter(group);
      return push(Rule::TupleFirst);
    case Delimiter::Bracket:
      enter(group);
      push(Rule::ArrayRest);
      return push_dropped_type(true);
    case Delimiter::None:
      push(Rule::AfterGroup, plus);
      enter(group);
      push(Rule::InvisibleEnd);
      // This parses a second node above the one type_start pushed; InvisibleEnd then folds the two
      // into one. `+` is admitted whatever the caller allows, since the group itself bounds the
      // type.
      return push(Rule::Type, true);
    case Delimiter::Brace:
      break;
  }
  raise(c.error("expected type"));
}

void Parser::for_type(bool plus) {
  if (is_bare_fn_start()) return bare_fn();
  w_->types.back().kind = Type::Kind::TraitObject;
  if (plus) push(Rule::MoreBounds);
  push(Rule::DroppedPath);
}

// `(T)` reaches the end here and is parenthesized. `(T,)` has a comma, so it becomes a tuple, and
// TypeList then finds the end at once. The element types are parsed only to check and pass them;
// the node records the kind alone.
void Parser::tuple_after_first() {
  Type& t = w_->types.back();
  if (c.eof()) {
    t.kind = Type::Kind::Paren;
    return;
  }
  c.expect_punct(',');
  t.kind = Type::Kind::Tuple;
  push(Rule::TypeList);
}

void Parser::array_rest() {
  Type& t = w_->types.back();
  if (c.eof()) {
    t.kind = Type::Kind::Slice;
    return;
  }
  c.expect_punct(';');
  if (c.eof()) raise(c.error("expected array length"));
  t.kind = Type::Kind::Array;  // the length is every token after the `;`
  c.set_pos(c.end());
}

// The inner type takes the place of the outer node, which has held nothing so far. The outer
// TypeEnd still has to run and replaces the inner range with one that starts at the group itself.
void Parser::invisible_end() {
  expect_end();
  Type inner = fw::move(w_->types.back());
  w_->types.pop_back();
  inner.invisible = true;
  w_->types.back() = fw::move(inner);
}

void Parser::after_group(bool plus) {
  Type& t = w_->types.back();
  // `(Tr) + Send` turns out to be a trait object, so what was recorded for the group is discarded;
  // the range is not lost, as TypeEnd sets it later. A real tuple fails this test and leaves the
  // `+` to the caller.
  if (plus && (t.kind == Type::Kind::Paren || t.invisible) && c.is_punct('+')) {
    t = Type();
    t.kind = Type::Kind::TraitObject;
    push(Rule::MoreBounds);
  }
}

void Parser::qself_as(bool plus) {
  // `<X as Tr<T>>::Y` names `Tr<T>::Y` on the self type `X`: the trait's segments lead the path,
  // so that a walk over its segments sees `T`, while the self type stays outside it.
  push(Rule::QSelfEnd, plus);
  if (eat_keyword("as")) push(Rule::TypePath);
}

void Parser::qself_end(bool plus) {
  c.expect_punct('>');
  c.expect_punct_seq("::");
  w_->types.back().has_qself = true;
  push(Rule::PathTypeAfter, plus);
  // The new segments are appended after the trait's, but the range starts here. For `<T as Tr>::X`
  // the path has the segments `Tr` and `X`, while its range covers only `X`.
  segments(c.pos());
}

void Parser::path_type_after(bool plus) {
  Type& t = w_->types.back();
  if (c.is_punct('!') && !c.is_punct_seq("!=") && is_plain(t.path)) {
    c.bump();
    if (!at_delimited_group()) raise(c.error("expected delimited macro arguments"));
    c.bump();
    t.kind = Type::Kind::Macro;
  } else if (plus && c.is_punct('+')) {
    t.kind = Type::Kind::TraitObject;
    push(Rule::MoreBounds);
  } else {
    t.kind = Type::Kind::Path;
  }
}

// for<'a> unsafe extern "C" fn(a: A, _: B, #[attr] C, ...) -> R   (the binder already taken)
void Parser::bare_fn() {
  w_->types.back().kind = Type::Kind::BareFn;
  eat_keyword("unsafe");
  if (eat_keyword("extern") && c.is_literal()) c.bump();
  c.expect_keyword("fn");
  std::uint32_t params = c.expect_group(Delimiter::Parenthesis);
  // Runs after LeaveGroup, so the `->` is looked for behind the parentheses and not inside them.
  push(Rule::FnReturn);
  enter(params);
  push(Rule::FnParams);
}

void Parser::fn_params() {
  if (c.eof()) return;
  // Called only to move past the attributes; the result is not kept.
  attributes();
  if (is_param_name()) {
    c.bump();
    c.bump();
  }
  push(Rule::FnParamsComma);
  if (!eat_seq("...")) push_dropped_type(true);
}

// ---- paths ----

void Parser::type_path_start() {
  if (c.is_group(Delimiter::None)) {
    // A `$p:path`: the whole path, with nothing after it.
    enter(c.peek_index());
    push(Rule::ExpectEnd);
    return push(Rule::TypePath);
  }
  std::uint32_t begin = c.pos();
  w_->types.back().path.leading_colon = eat_seq("::");
  segments(begin);
}

void Parser::segments(std::uint32_t begin) {
  for (;;) {
    if (!is_segment_start()) raise(c.error("expected identifier"));
    Path& p = w_->types.back().path;
    p.segments.push_back(PathSegment());
    PathSegment& s = p.segments.back();
    s.ident = c.bump();
    // `Vec::<u8>` and `Vec<u8>` are the same in a type, so the `::` is dropped here. A `::` not
    // followed by `<` stays for the test at the end of the loop.
    if (at_turbofish()) eat_seq("::");
    if (c.is_punct('<') || c.is_group(Delimiter::Parenthesis)) {
      // Tasks run in reverse of this order: arguments, then the return type, then SegmentEnd, then
      // PathRest. The range of `Fn(A) -> B` as a segment therefore includes `-> B`, and a further
      // `::C` is looked for only afterwards.
      push(Rule::PathRest, false, begin);
      push(Rule::SegmentEnd, false, s.ident);
      if (eat_punct('<')) {
        s.args_kind = PathSegment::Args::Angle;
        push_angle_list(Rule::GenericArg);
      } else {
        // Fn(A, B) -> C
        s.args_kind = PathSegment::Args::Parenthesized;
        push(Rule::FnReturn);
        enter(c.peek_index());
        push(Rule::TypeList);
      }
      return;
    }
    s.range = since(s.ident);
    if (!eat_seq("::")) {
      p.range = since(begin);
      return;
    }
  }
}

void Parser::path_rest(std::uint32_t begin) {
  if (eat_seq("::")) return segments(begin);
  w_->types.back().path.range = since(begin);
}

// Taking `>` here covers both `<>` and a trailing comma. In `<A, B,>` the last comma brings the
// list back to this rule, which finds `>` and stops without pushing another item.
void Parser::angle_list(Rule item) {
  if (eat_punct('>')) return;
  push(Task{Rule::AngleListComma, item, false, 0, CALL_SITE});
  push(item);
}

void Parser::angle_list_comma(Rule item) {
  if (eat_punct(',')) return push_angle_list(item);
  c.expect_punct('>');
}

// 'a  |  T  |  3, -1, {N}  |  Item = T  |  Item<'a> = T  |  N = 3  |  Item: Bound  |  'a + Tr
void Parser::generic_arg() {
  Work& w = *w_;
  std::uint32_t begin = c.pos();
  w.types.back().path.segments.back().args.push_back(GenericArgument());
  push(Rule::ArgEnd, false, begin);
  GenericArgument& a = arg();
  // A written lifetime is two tokens, `'` and `a`, so what follows it is at offset 2; a `$l` group
  // is one tree, so it is at offset 1. The `+` tells the lifetime argument `'a` from the trait
  // object `'a + Tr`. This test also comes before the group branch, which would otherwise try a
  // `$l` group as a type.
  const Token* after_lifetime = c.peek(c.is_lifetime() ? 2 : 1);
  if (at_lifetime() && !(after_lifetime && after_lifetime->is_punct('+'))) {
    a.kind = GenericArgument::Kind::Lifetime;
    a.lifetime = lifetime();
  } else if (is_const_start()) {
    a.kind = GenericArgument::Kind::Const;
    const_value();
  } else if (c.is_group(Delimiter::None)) {
    // A macro fragment holds a type or a constant expression; only parsing it tells.
    w.speculations.push_back(Speculation{w.tasks.size(), w.types.size(), w.params.size(), c});
    push(Rule::Speculation);
    push(Rule::Type, true);
  } else if (is_segment_start() && !at_dyn_trait_object()) {
    // A path, parsed once: a binding or constraint names its first segment, or it is a type's.
    w.types.push_back(Type());
    push(Rule::BindingOrType, false, begin);
    segments(begin);
  } else {
    push(Rule::ArgType);
    push(Rule::Type, true);
  }
}

void Parser::binding_or_type(std::uint32_t begin) {
  Work& w = *w_;
  const Path& p = w.types.back().path;
  // Angle-bracketed arguments are allowed on the name, as in `Item<'a> = T`; `Fn(A)` and paths
  // such as `a::B` can only be types. This is worked out before the node is popped, because `p`
  // refers into it.
  bool name = p.segments.size() == 1 && p.segments[0].args_kind != PathSegment::Args::Parenthesized;
  if (name && at_eq()) {
    c.bump();
    w.types.pop_back();
    if (is_const_start()) {
      arg().kind = GenericArgument::Kind::AssocConst;
      const_value();
    } else {
      arg().kind = GenericArgument::Kind::AssocType;
      push(Rule::ArgType);
      push(Rule::Type, true);
    }
    return;
  }
  if (name && at_colon()) {
    c.bump();
    w.types.pop_back();
    arg().kind = GenericArgument::Kind::Constraint;
    push(Rule::OptionalBounds);
    return;
  }
  // The path is already in the top node, so the type is finished as type_start would do it: macro
  // or `+` bounds first, then the range from the argument's start, then the move into the
  // argument.
  push(Rule::ArgType);
  push(Rule::TypeEnd, false, begin);
  push(Rule::PathTypeAfter, true);
}

void Parser::arg_type() {
  Type t = fw::move(w_->types.back());
  w_->types.pop_back();
  arg().type.push_back(fw::move(t));
}

// ---- bounds ----

void Parser::more_bounds() {
  // A `+` with nothing after it that can start a bound is consumed and ends the list, which is how
  // a trailing `+` is accepted.
  if (!eat_punct('+') || !can_start_bound()) return;
  push(Rule::MoreBounds);
  push(Rule::Bound);
}

bool Parser::at_dyn_trait_object() const {
  if (!c.is_keyword("dyn")) return false;
  Cursor after = c;
  after.bump();
  if (after.is_ident()) {
    const Token& t = *after.peek();
    // `for` is in the strict list but may begin a bound, as in `dyn for<'a> Fn(&'a u8)`, so it is
    // let through. With another strict keyword, such as the `as` in `<dyn as Tr>::X`, `dyn` is
    // read as a name.
    return t.raw || !is_strict_keyword(t.text) || t.text == "for";
  }
  return after.is_lifetime() || after.is_punct('?') || after.is_punct('~') ||
         after.is_punct_seq("::") || after.is_group(Delimiter::Parenthesis) ||
         after.is_group(Delimiter::None);
}

bool Parser::can_start_bound() const {
  return c.is_lifetime() || c.is_ident() || c.is_group(Delimiter::Parenthesis) ||
         c.is_group(Delimiter::None) || c.is_punct('?') || c.is_punct('~') || c.is_punct_seq("::");
}

void Parser::bound() {
  // Tested first because a `$l` group would otherwise fall through to bound_trait() and be entered
  // as a path.
  if (at_lifetime()) {
    lifetime();
  } else if (c.is_group(Delimiter::Parenthesis)) {
    enter(c.peek_index());
    push(Rule::ExpectEnd);
    push(Rule::Bound);
  } else if (c.is_keyword("use") && next_is_punct('<')) {
    precise_capture();
  } else if (c.is_keyword("for")) {
    push(Rule::BoundTrait);
    push_binder();
  } else {
    bound_trait();
  }
}

void Parser::bound_trait() {
  if (eat_punct('~')) {
    c.expect_keyword("const");
  } else if (!eat_keyword("const") && c.is_keyword("async")) {
    Cursor after = c;
    after.bump();
    if (!after.is_punct_seq("::")) c.bump();  // before `::` it is 2015's path `async::Tr`
  }
  eat_punct('?');
  // Pushed before the binder's tasks, so the path is read after the `for<...>` if there is one.
  push(Rule::DroppedPath);
  if (c.is_keyword("for")) push_binder();
}

// use<'a, T, Self>
void Parser::precise_capture() {
  // Holds only names and lifetimes, which cannot nest, so a plain loop is enough. `use<>` skips
  // the loop, and a trailing comma ends it at the `>`.
  c.expect_keyword("use");
  c.expect_punct('<');
  while (!c.is_punct('>')) {
    if (at_lifetime()) {
      lifetime();
    } else {
      c.expect_ident();
    }
    if (!eat_punct(',')) break;
  }
  c.expect_punct('>');
}

// ---- generic parameters ----

void Parser::generic_param() {
  // Taken before the attributes, so both ranges of the parameter include them.
  std::uint32_t begin = c.pos();
  attributes();
  w_->params.push_back(GenericParam());
  GenericParam& p = w_->params.back();
  if (at_lifetime()) {
    p.kind = GenericParam::Kind::Lifetime;
    p.name = lifetime();
    if (at_colon()) {
      c.bump();
      lifetime_bounds();
    }
    // Called directly rather than pushed: the lifetime's bounds have been read by now and left no
    // task waiting.
    param_default(begin);
  } else if (eat_keyword("const")) {
    p.kind = GenericParam::Kind::Const;
    p.name = c.expect_ident();
    c.expect_punct(':');
    push(Rule::ParamDefault, false, begin);
    push_dropped_type(false);
  } else {
    p.kind = GenericParam::Kind::Type;
    p.name = c.expect_ident();
    push(Rule::ParamDefault, false, begin);
    if (at_colon()) {
      c.bump();
      push(Rule::OptionalBounds);
    }
  }
}

void Parser::param_default(std::uint32_t begin) {
  GenericParam& p = w_->params.back();
  // Two ranges are kept, without and with the default. For `const N: usize = 3` with `const` at 4,
  // the declaration is 4 to 8 and the range, set by ParamEnd, is 4 to 10. Without a default the
  // two are equal.
  p.declaration = since(begin);
  if (p.kind == GenericParam::Kind::Lifetime || !at_eq()) {
    p.range = since(begin);
    return;
  }
  c.bump();
  push(Rule::ParamEnd, false, begin);
  if (p.kind == GenericParam::Kind::Type) {
    push_dropped_type(true);
  } else if (is_const_start() || c.is_group(Delimiter::None)) {
    const_value();
  } else {
    // A constant's default that is not a literal, a block or a fragment has to be a path, such as
    // the name of another parameter.
    push(Rule::DroppedPath);
  }
}

// ---- small pieces ----

std::uint32_t Parser::lifetime() {
  std::uint32_t quote = lifetime_quote(c);
  if (quote == NO_LIFETIME) raise(c.error("expected lifetime"));
  // The written form needs two bumps, quote and name; a group is passed with one. The index
  // returned is the token after the quote in both cases, which for a group lies inside it.
  if (c.is_lifetime()) c.bump();
  c.bump();
  return quote + 1;
}

bool Parser::at_lifetime() const {
  return lifetime_quote(c) != NO_LIFETIME;
}

void Parser::const_value() {
  // The minus must be followed by a literal, so `-{N}` and `--1` are errors. A block is passed as
  // one tree with its contents unread.
  if (eat_punct('-')) {
    if (!c.is_literal()) raise(c.error("expected literal"));
    c.bump();
  } else if (is_const_start() || c.is_group(Delimiter::None)) {
    c.bump();
  } else {
    raise(c.error("expected constant"));
  }
}

bool Parser::is_const_start() const {
  return c.is_literal() || c.is_group(Delimiter::Brace) || c.is_punct('-') ||
         c.is_keyword("true") || c.is_keyword("false");
}

// Each nested part is a complete run, so this belongs to the item rules and must not be called
// from a task. Unlike in a type path, the self type and the trait are parsed and thrown away: for
// `<T as Tr>::a::b` the path holds only `a` and `b`, and its range starts at `a`.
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
    if (!is_segment_start()) raise(c.error("expected identifier"));
    s.ident = c.bump();
    if (turbofish()) {
      s.args_kind = PathSegment::Args::Angle;
      s.args = angle_args();
    }
    s.range = since(s.ident);
    p.segments.push_back(fw::move(s));
    // Offset 2 is the token after both colons. When it cannot be a segment, the `::` is left
    // unread for the caller.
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

// In `fn(a::B)` the `a` begins a type, so the colon must not be the first half of `::`. `_` is
// asked for separately because it is in the strict list and so does not count as a segment start.
bool Parser::is_param_name() const {
  if (!is_segment_start() && !c.is_keyword("_")) return false;
  Cursor after = c;
  after.bump();
  return after.is_punct(':') && !after.is_punct_seq("::");
}

bool Parser::is_plain(const Path& p) {
  for (const PathSegment& s : p.segments) {
    if (s.args_kind != PathSegment::Args::None) return false;
  }
  return true;
}

}  // namespace fw::syntax
