// The expression scanner.
//
// A format argument's value is an arbitrary Rust expression, and all we need to know about it is
// where it ends: in front of the first `,` that is not inside a group, a closure's parameter list
// or generic arguments. Building an expression tree for that would be a parser of the whole
// expression grammar; instead a small state machine walks the tokens.
//
// A state is an ordered list of rows. Each row pairs a matcher (a test on the next tokens that
// consumes them when it matches) with an action (go to a state, open or close a scope, accept).
// The rows of the current state are tried in order and the first that matches decides; when
// none matches, the value is something the machine does not know and the scan fails. Paths,
// generic arguments and types are handed to the parser, which knows their grammar already.
//
// Groups are skipped whole, so nesting costs nothing: the scan is one loop over the tokens, with
// no recursion of its own. The one thing a flat walk would get wrong is a brace group after the
// header of `if`, `match`, `while` or `for ... in`: it is the body, not the braces of a struct
// literal, and what follows it may be `else`. `depth` counts the headers that are open, and only
// while one is open is a brace group after an operand taken as a body.
//
// Invisible groups (what the compiler wraps around tokens handed on by other macros) are looked
// through by the matchers that test for an identifier, punctuation, a literal, a lifetime or a
// brace group; the group matchers take them whole.
#include "scan_expr.hpp"

#include <cstddef>
#include <cstdint>

#include "syntax/literal.hpp"
#include "syntax/parse.hpp"

namespace fw {
namespace {

using syntax::Cursor;
using syntax::Delimiter;
using syntax::raise;
using syntax::Spacing;
using syntax::Token;
using syntax::TokenKind;

enum Match : std::uint8_t {
  Word,                 // an identifier with exactly the row's text
  Symbol,               // the row's punctuation, all but its last character joint
  AnyToken,             // one token tree
  BinaryOperator,       // a binary or compound-assignment operator
  BraceBlock,           // a `{ ... }` group
  AnyGroup,             // a group of any delimiter, invisible ones included
  PlainIdent,           // an identifier that is no reserved word
  LifetimeName,         // `'a`
  LiteralValue,         // `1`, `"s"`, `true`, `-1.5`
  InnerBraceBlock,      // a `{ ... }` group while a header is open
  PathExpression,       // parsed: `a::b::<C>`, `<T as Tr>::f`
  OptionalGenericArgs,  // parsed when present: `::<T>`
  TypeNoBounds,         // parsed: a type without a `+` bound list
  ExprStart,            // tests that an expression can begin here; consumes nothing
  Always,               // consumes nothing
  EndOfArgument,        // at the end or in front of `,`; consumes nothing
};

enum Action : std::uint8_t { Goto, OpenScope, CloseScope, Accept };

// The states, in the order of their tables in STATES.
enum class State : std::uint8_t {
  INIT,
  POSTFIX,
  PATH,
  RANGE,
  DOT,
  METHOD,
  REFERENCE,
  RAW,
  ASYNC,
  CONST,
  BLOCK,
  BREAK_LABEL,
  BREAK_VALUE,
  CONTINUE,
  RETURN,
  CLOSURE,
  CLOSURE_ARGS,
  CLOSURE_RET,
  FOR,
  PATTERN,
  IF_THEN,
  IF_ELSE,
  CLOSURE_RET_TYPE,
  ATTRIBUTE,
  LABEL,
  CAST,
  COUNT,
};

struct Row {
  Match match;
  Str text;  // Word and Symbol
  Action action;
  State next = State::INIT;  // Goto
};

using S = State;

// The tables: one row per line, in the order the rows are tried.
// clang-format off
// Start of an operand: `(a)`, `async {}`, `break 'a`, `if c {`, `let p =`, `!x`, `#[a] x`,
// `&x`, `..`, `|x| x`, `'a: loop {}`, `1`, `a::b`.
constexpr Row INIT[] = {
    {AnyGroup, "", Goto, S::POSTFIX},
    {Word, "async", Goto, S::ASYNC},
    {Word, "break", Goto, S::BREAK_LABEL},
    {Word, "const", Goto, S::CONST},
    {Word, "continue", Goto, S::CONTINUE},
    {Word, "for", Goto, S::FOR},
    {Word, "if", OpenScope},
    {Word, "let", Goto, S::PATTERN},
    {Word, "loop", Goto, S::BLOCK},
    {Word, "match", OpenScope},
    {Word, "move", Goto, S::CLOSURE},
    {Word, "return", Goto, S::RETURN},
    {Word, "static", Goto, S::CLOSURE},
    {Word, "unsafe", Goto, S::BLOCK},
    {Word, "while", OpenScope},
    {Word, "yield", Goto, S::RETURN},
    {Word, "_", Goto, S::POSTFIX},
    {Symbol, "!", Goto, S::INIT},
    {Symbol, "#", Goto, S::ATTRIBUTE},
    {Symbol, "&", Goto, S::REFERENCE},
    {Symbol, "*", Goto, S::INIT},
    {Symbol, "-", Goto, S::INIT},
    {Symbol, "..=", Goto, S::INIT},
    {Symbol, "..", Goto, S::RANGE},
    {Symbol, "|", Goto, S::CLOSURE_ARGS},
    {LifetimeName, "", Goto, S::LABEL},
    {LiteralValue, "", Goto, S::POSTFIX},
    {PathExpression, "", Goto, S::PATH},
};

// After a complete operand: `as T`, `..b`, `.f`, `?`, `+ b`, `= b`, `{ body }`, `(args)`, `,`.
constexpr Row POSTFIX[] = {
    {Word, "as", Goto, S::CAST},
    {Symbol, "..=", Goto, S::INIT},
    {Symbol, "..", Goto, S::RANGE},
    {Symbol, ".", Goto, S::DOT},
    {Symbol, "?", Goto, S::POSTFIX},
    {BinaryOperator, "", Goto, S::INIT},
    {Symbol, "=", Goto, S::INIT},
    {InnerBraceBlock, "", Goto, S::IF_THEN},
    {AnyGroup, "", Goto, S::POSTFIX},
    {EndOfArgument, "", Accept},
};

// After a path expression: `!= b`, `!(...)` of a macro call, `{ body }` of a header.
constexpr Row PATH[] = {
    {Symbol, "!=", Goto, S::INIT},
    {Symbol, "!", Goto, S::INIT},
    {InnerBraceBlock, "", Goto, S::IF_THEN},
    {Always, "", Goto, S::POSTFIX},
};

// After `..`: `..=b`, `.. ..`, `..{ body }`, the end, or the range's upper operand.
constexpr Row RANGE[] = {
    {Symbol, "..=", Goto, S::INIT},
    {Symbol, "..", Goto, S::RANGE},
    {Symbol, ".", Goto, S::DOT},
    {InnerBraceBlock, "", Goto, S::IF_THEN},
    {EndOfArgument, "", Accept},
    {Always, "", Goto, S::INIT},
};

// After the `.` of `x.await`, `x.len`, `x.0`.
constexpr Row DOT[] = {
    {Word, "await", Goto, S::POSTFIX},
    {PlainIdent, "", Goto, S::METHOD},
    {LiteralValue, "", Goto, S::POSTFIX},
};

// After `x.f`: the `::<T>` of a method call, if any.
constexpr Row METHOD[] = {
    {OptionalGenericArgs, "", Goto, S::POSTFIX},
};

// After a prefix `&`: `mut x`, `raw const x`, or the operand.
constexpr Row REFERENCE[] = {
    {Word, "mut", Goto, S::INIT},
    {Word, "raw", Goto, S::RAW},
    {Always, "", Goto, S::INIT},
};

// After `&raw`: `const x`, `mut x`, or nothing, when `raw` was a variable.
constexpr Row RAW[] = {
    {Word, "const", Goto, S::INIT},
    {Word, "mut", Goto, S::INIT},
    {Always, "", Goto, S::POSTFIX},
};

// After `async`: `move`, `|x| ...`, `{ ... }`.
constexpr Row ASYNC[] = {
    {Word, "move", Goto, S::ASYNC},
    {Symbol, "|", Goto, S::CLOSURE_ARGS},
    {BraceBlock, "", Goto, S::POSTFIX},
};

// After `const`: `|x| ...`, `{ ... }`.
constexpr Row CONST[] = {
    {Symbol, "|", Goto, S::CLOSURE_ARGS},
    {BraceBlock, "", Goto, S::POSTFIX},
};

// After `loop`, `unsafe` or a closure's return type: `{ ... }`.
constexpr Row BLOCK[] = {
    {BraceBlock, "", Goto, S::POSTFIX},
};

// After `break`: `'a`, or no label.
constexpr Row BREAK_LABEL[] = {
    {LifetimeName, "", Goto, S::BREAK_VALUE},
    {Always, "", Goto, S::BREAK_VALUE},
};

// After `break` and its label: `{ body }` when breaking out of a header, a value, or none.
constexpr Row BREAK_VALUE[] = {
    {InnerBraceBlock, "", Goto, S::IF_THEN},
    {ExprStart, "", Goto, S::INIT},
    {Always, "", Goto, S::POSTFIX},
};

// After `continue`: `'a`, or no label.
constexpr Row CONTINUE[] = {
    {LifetimeName, "", Goto, S::POSTFIX},
    {Always, "", Goto, S::POSTFIX},
};

// After `return` or `yield`: a value, or none.
constexpr Row RETURN[] = {
    {ExprStart, "", Goto, S::INIT},
    {Always, "", Goto, S::POSTFIX},
};

// A closure's prefix up to its parameters: `async`, `move`, the `'a, 'b>` of `for<'a, 'b>`, `|`.
constexpr Row CLOSURE[] = {
    {Word, "async", Goto, S::CLOSURE},
    {Word, "move", Goto, S::CLOSURE},
    {Symbol, ",", Goto, S::CLOSURE},
    {Symbol, ">", Goto, S::CLOSURE},
    {Symbol, "|", Goto, S::CLOSURE_ARGS},
    {LifetimeName, "", Goto, S::CLOSURE},
};

// Inside `|a, (b, c): T|`: everything up to the closing `|`.
constexpr Row CLOSURE_ARGS[] = {
    {Symbol, "|", Goto, S::CLOSURE_RET},
    {AnyToken, "", Goto, S::CLOSURE_ARGS},
};

// After a closure's parameters: `-> T { ... }`, or the body.
constexpr Row CLOSURE_RET[] = {
    {Symbol, "->", Goto, S::CLOSURE_RET_TYPE},
    {Always, "", Goto, S::INIT},
};

// After `for`: the `<` of a closure's `for<'a>` binder, or the pattern of a loop.
constexpr Row FOR[] = {
    {Symbol, "<", Goto, S::CLOSURE},
    {Always, "", Goto, S::PATTERN},
};

// A pattern after `let` or `for`: `Some(ref mut x) | box _ @ 1..=2 = e`, `x in e`.
constexpr Row PATTERN[] = {
    {AnyGroup, "", Goto, S::PATTERN},
    {Word, "box", Goto, S::PATTERN},
    {Word, "in", OpenScope},
    {Word, "mut", Goto, S::PATTERN},
    {Word, "ref", Goto, S::PATTERN},
    {Word, "_", Goto, S::PATTERN},
    {Symbol, "!", Goto, S::PATTERN},
    {Symbol, "&", Goto, S::PATTERN},
    {Symbol, "..=", Goto, S::PATTERN},
    {Symbol, "..", Goto, S::PATTERN},
    {Symbol, "=", Goto, S::INIT},
    {Symbol, "@", Goto, S::PATTERN},
    {Symbol, "|", Goto, S::PATTERN},
    {LiteralValue, "", Goto, S::PATTERN},
    {PathExpression, "", Goto, S::PATTERN},
};

// After the body of a header: `else`, or the header is done.
constexpr Row IF_THEN[] = {
    {Word, "else", Goto, S::IF_ELSE},
    {Always, "", CloseScope},
};

// After `else`: `if c {`, which stays in the same scope, or the last body `{ ... }`.
constexpr Row IF_ELSE[] = {
    {Word, "if", Goto, S::INIT},
    {BraceBlock, "", CloseScope},
};

// After a closure's `->`: `T`.
constexpr Row CLOSURE_RET_TYPE[] = {
    {TypeNoBounds, "", Goto, S::BLOCK},
};

// After `#` at the start of an operand: `[attr]`.
constexpr Row ATTRIBUTE[] = {
    {AnyGroup, "", Goto, S::INIT},
};

// After a label at the start of an operand: `:`.
constexpr Row LABEL[] = {
    {Symbol, ":", Goto, S::INIT},
};

// After `as`: `T`.
constexpr Row CAST[] = {
    {TypeNoBounds, "", Goto, S::POSTFIX},
};

// clang-format on

struct StateTable {
  State id;
  const Row* rows;
  std::size_t size;
};

template <std::size_t N>
constexpr StateTable table(State id, const Row (&rows)[N]) {
  return {id, rows, N};
}

constexpr StateTable STATES[] = {
    table(S::INIT, INIT),
    table(S::POSTFIX, POSTFIX),
    table(S::PATH, PATH),
    table(S::RANGE, RANGE),
    table(S::DOT, DOT),
    table(S::METHOD, METHOD),
    table(S::REFERENCE, REFERENCE),
    table(S::RAW, RAW),
    table(S::ASYNC, ASYNC),
    table(S::CONST, CONST),
    table(S::BLOCK, BLOCK),
    table(S::BREAK_LABEL, BREAK_LABEL),
    table(S::BREAK_VALUE, BREAK_VALUE),
    table(S::CONTINUE, CONTINUE),
    table(S::RETURN, RETURN),
    table(S::CLOSURE, CLOSURE),
    table(S::CLOSURE_ARGS, CLOSURE_ARGS),
    table(S::CLOSURE_RET, CLOSURE_RET),
    table(S::FOR, FOR),
    table(S::PATTERN, PATTERN),
    table(S::IF_THEN, IF_THEN),
    table(S::IF_ELSE, IF_ELSE),
    table(S::CLOSURE_RET_TYPE, CLOSURE_RET_TYPE),
    table(S::ATTRIBUTE, ATTRIBUTE),
    table(S::LABEL, LABEL),
    table(S::CAST, CAST),
};

constexpr bool states_in_id_order() {
  std::size_t n = 0;
  for (const StateTable& s : STATES) {
    if (static_cast<std::size_t>(s.id) != n++) return false;
  }
  return n == static_cast<std::size_t>(S::COUNT);
}
static_assert(states_in_id_order(), "STATES must list every state once, in the order of State");

// Tried in this order, so that the longest operator wins (`<<=` before `<<` before `<`).
constexpr Str BINARY_OPERATORS[] = {
    "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|=", "<<=", ">>=", "&&", "||", "<<", ">>",
    "==", "<=", "!=", ">=", "+",  "-",  "*",  "/",  "%",   "^",   "&",  "|",  "<",  ">",
};

// Words that cannot name a field or a method after `.`.
constexpr Str RESERVED_WORDS[] = {
    "abstract", "as",     "async",    "await", "become", "box",    "break",  "const",  "continue",
    "crate",    "do",     "dyn",      "else",  "enum",   "extern", "false",  "final",  "fn",
    "for",      "if",     "impl",     "in",    "let",    "loop",   "macro",  "match",  "mod",
    "move",     "mut",    "override", "priv",  "pub",    "ref",    "return", "Self",   "self",
    "static",   "struct", "super",    "trait", "true",   "try",    "type",   "typeof", "unsafe",
    "unsized",  "use",    "virtual",  "where", "while",  "yield",
};

syntax::Error unsupported(const Cursor& c) {
  return syntax::Error(c.span(), "unsupported expression");
}

// The cursor as the token tests see it: stepped into any invisible groups that start here.
Cursor looking_through(const Cursor& c) {
  Cursor look = c;
  look.enter_invisible();
  return look;
}

void bump_n(Cursor& c, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) c.bump();
}

bool is_reserved(Str word) {
  for (Str r : RESERVED_WORDS) {
    if (r == word) return true;
  }
  return false;
}

// The punct `t` is joint and the token after it (at offset 1 of `c`) is the punct `next`.
bool joined_to(const Cursor& c, const Token& t, char next) {
  const Token* after = c.peek(1);
  return t.spacing == Spacing::Joint && after && after->is_punct(next);
}

// The number of tokens of a literal at `c` (`1`, `true`, `-1.5`), or 0 when there is none.
std::size_t literal_length(const Cursor& c) {
  const Token* t = c.peek();
  if (!t) return 0;
  if (t->kind == TokenKind::Literal) return 1;
  if (t->is_keyword("true") || t->is_keyword("false")) return 1;
  if (!t->is_punct('-')) return 0;
  const Token* lit = c.peek(1);
  if (!lit || lit->kind != TokenKind::Literal) return 0;
  syntax::LiteralKind kind = syntax::literal_kind(*lit);
  return kind == syntax::LiteralKind::Integer || kind == syntax::LiteralKind::Float ? 2 : 0;
}

bool starts_expr(const Cursor& c) {
  const Token* t = c.peek();
  if (!t) return false;
  switch (t->kind) {
    case TokenKind::Ident:
      return !t->is_keyword("as");
    case TokenKind::Group:
      return t->delimiter != Delimiter::None;
    case TokenKind::Literal:
      return true;
    case TokenKind::Punct:
      break;
  }
  switch (t->ch) {
    case '!':
    case '*':
    case '|':
    case '&':
      return !joined_to(c, *t, '=');
    case '-':
      return !joined_to(c, *t, '=') && !joined_to(c, *t, '>');
    case '<':
      return !c.is_punct_seq("<=") && !c.is_punct_seq("<<=");
    case '#':
      return true;
    default:
      return c.is_punct_seq("..") || c.is_punct_seq("::") || c.is_lifetime();
  }
}

// Matchers that test the next token, seen through invisible groups: on a match the cursor moves
// past the `n` tokens they take.
bool take_looking_through(Cursor& c, Match match, Str text, std::uint32_t depth) {
  Cursor look = looking_through(c);
  const Token* t = look.peek();
  std::size_t n = 0;
  switch (match) {
    case Word:
      n = look.is_keyword(text) ? 1 : 0;
      break;
    case Symbol:
      n = look.is_punct_seq(text) ? text.size() : 0;
      break;
    case BinaryOperator:
      for (Str op : BINARY_OPERATORS) {
        if (look.is_punct_seq(op)) {
          n = op.size();
          break;
        }
      }
      break;
    case BraceBlock:
      n = look.is_group(Delimiter::Brace) ? 1 : 0;
      break;
    case InnerBraceBlock:
      n = depth > 0 && look.is_group(Delimiter::Brace) ? 1 : 0;
      break;
    case PlainIdent:
      n = t && t->kind == TokenKind::Ident && (t->raw || (t->text != "_" && !is_reserved(t->text)))
              ? 1
              : 0;
      break;
    case LifetimeName:
      n = look.is_lifetime() ? 2 : 0;
      break;
    case LiteralValue:
      n = literal_length(look);
      break;
    default:
      throw InternalError{};
  }
  if (n == 0) return false;
  bump_n(look, n);
  c = look;
  return true;
}

// Whether the row's matcher matches; a match moves the cursor past what it consumes.
bool matches(const Row& row, Cursor& c, std::uint32_t depth) {
  switch (row.match) {
    case AnyToken:
      if (c.eof()) return false;
      c.bump();
      return true;
    case AnyGroup:
      if (c.eof() || c.peek()->kind != TokenKind::Group) return false;
      c.bump();
      return true;
    case PathExpression: {
      std::uint32_t before = c.pos();
      syntax::parse_expr_path(c);
      // A path of no tokens would let PATTERN go round without consuming anything.
      if (c.pos() == before) raise(unsupported(c));
      return true;
    }
    case OptionalGenericArgs:
      syntax::parse_turbofish(c);
      return true;
    case TypeNoBounds:
      syntax::parse_type_no_bounds(c);
      return true;
    case ExprStart:
      return starts_expr(looking_through(c));
    case Always:
      return true;
    case EndOfArgument:
      return c.eof() || c.peek()->is_punct(',');
    default:
      return take_looking_through(c, row.match, row.text, depth);
  }
}

const Row* first_match(const StateTable& state, Cursor& c, std::uint32_t depth) {
  for (std::size_t i = 0; i < state.size; ++i) {
    if (matches(state.rows[i], c, depth)) return &state.rows[i];
  }
  return nullptr;
}

}  // namespace

void scan_expr(Cursor& c) {
  State state = S::INIT;
  std::uint32_t depth = 0;
  for (;;) {
    const Row* row = first_match(STATES[static_cast<std::size_t>(state)], c, depth);
    if (!row) raise(unsupported(c));
    switch (row->action) {
      case Goto:
        state = row->next;
        break;
      case OpenScope:
        ++depth;
        state = S::INIT;
        break;
      case CloseScope:
        --depth;
        state = S::POSTFIX;
        break;
      case Accept:
        if (depth > 0) raise(unsupported(c));
        return;
    }
  }
}

}  // namespace fw
