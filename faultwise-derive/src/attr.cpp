// Helper attributes of one attribute list, and the format arguments of `#[error("...", args)]`.
//
// Recognition looks only at the path: a helper attribute is one plain identifier (`error`,
// `source`, `backtrace`, `from`, `location`, `faultwise`); anything longer belongs to someone
// else and is skipped. Each list is read in source order and the first problem is thrown, so a
// user sees the earliest one.
//
// Format arguments are copied tree by tree into a new stream. The only rewriting is the field
// shorthand at an expression start: `.name` loses its dot, `.0` becomes the binding `_0`, and
// `.0.1` (lexed as the float `0.1`) becomes `_0 . 1`. Whether we stand at an expression start is
// decided by the token just copied, which is all a flat walk can know.
#include "attr.hpp"

#include "base/arena.hpp"
#include "base/move.hpp"
#include "syntax/chars.hpp"
#include "syntax/literal.hpp"

namespace fw {

using syntax::Cursor;
using syntax::Delimiter;
using syntax::Error;
using syntax::LiteralKind;
using syntax::raise;
using syntax::TokenKind;

namespace {

enum class Helper { None, Error, Source, Backtrace, From, Location, Faultwise };

// The name of an attribute whose path is one plain identifier, else null.
const Token* plain_name(const DeriveInput& input, const Attribute& attr) {
  const syntax::Path& path = attr.path;
  if (path.leading_colon || path.segments.size() != 1) return nullptr;
  const syntax::PathSegment& segment = path.segments[0];
  if (segment.args_kind != syntax::PathSegment::Args::None) return nullptr;
  return &input.tokens[segment.ident];
}

Helper helper_of(const DeriveInput& input, const Attribute& attr) {
  const Token* name = plain_name(input, attr);
  if (!name) return Helper::None;
  const Token& ident = *name;
  if (ident.is_keyword("error")) return Helper::Error;
  if (ident.is_keyword("source")) return Helper::Source;
  if (ident.is_keyword("backtrace")) return Helper::Backtrace;
  if (ident.is_keyword("from")) return Helper::From;
  if (ident.is_keyword("location")) return Helper::Location;
  if (ident.is_keyword("faultwise")) return Helper::Faultwise;
  return Helper::None;
}

// `#[source]`, `#[backtrace]` and `#[location]` take no arguments at all.
void require_bare_path(const DeriveInput& input, const Attribute& attr) {
  if (attr.meta == Attribute::Meta::Path) return;
  const Token& args = input.tokens[attr.args];
  Span at = attr.meta == Attribute::Meta::List ? args.open : args.span;
  raise(Error(at, "unexpected token in attribute"));
}

// Records a bare marker attribute, refusing a second one in the same list.
void record_marker(const DeriveInput& input, const Attribute*& slot, const Attribute& attr,
                   Str duplicate) {
  if (slot) raise(Error::spanning(input.tokens, attr.range, duplicate));
  slot = &attr;
}

bool is_string_literal(const Token* t) {
  return t && t->kind == TokenKind::Literal && syntax::literal_kind(*t) == LiteralKind::String;
}

bool is_delimited_group(const Token& t) {
  return t.kind == TokenKind::Group && t.delimiter != Delimiter::None;
}

// The token at which an error about `t` points: a delimited group's opening delimiter.
Span error_span(const Token& t) {
  return is_delimited_group(t) ? t.open : t.span;
}

// "expected <what>" at the next token (a delimited group's opening delimiter), or "unexpected
// end of input, expected <what>" at the end of the list.
Error expected(const Cursor& c, Str what) {
  Text text("expected ");
  text += what;
  Str kept = keep(text);
  return c.eof() ? c.error(kept) : Error(error_span(*c.peek()), kept);
}

// Nothing, or one comma and nothing: the format string stands alone.
bool no_format_arguments(const Cursor& c) {
  if (c.eof()) return true;
  return c.is_punct(',') && c.peek(1) == nullptr;
}

void read_display(const DeriveInput& input, Attrs& attrs, const Attribute& attr, Cursor& c) {
  Display display;
  display.original = &attr;
  display.fmt = input.tokens[c.bump()];
  if (no_format_arguments(c)) {
    if (!c.eof()) c.bump();
  } else {
    display.args = parse_token_expr(c, false, display.shorthand_names);
  }
  display.needs_write_macro = !display.args.empty();
  if (attrs.display) {
    raise(Error::spanning(input.tokens, attr.range, "only one #[error(...)] attribute is allowed"));
  }
  attrs.display = fw::move(display);
}

void read_transparent(const DeriveInput& input, Attrs& attrs, const Attribute& attr, Cursor& c) {
  Span keyword = input.tokens[c.bump()].span;
  if (attrs.transparent) {
    raise(Error::spanning(input.tokens, attr.range, "duplicate #[error(transparent)] attribute"));
  }
  attrs.transparent = Transparent{&attr, keyword};
}

// The path after `crate =` or `fmt =`: `fw`, `::facade::errors`, `$crate::errors`, without
// generic arguments. A path a declarative macro hands on (`$krate:path`) arrives in an invisible
// group, which is looked through: the imports append `::__private` to the path, which an
// interpolated path would not take. The tokens are copies, so each keeps its hygiene: `$crate`
// still names the macro's crate. `in_string` is the message for a path written as a string.
TokenStream read_path(const TokenStream& ts, Cursor& c, Str in_string) {
  TokenStream path;
  auto take = [&](int tokens) {
    for (int i = 0; i < tokens; ++i) path.append(ts[c.bump()]);
    c.enter_invisible();
  };
  c.enter_invisible();
  if (is_string_literal(c.peek())) {
    // As other derives take it; a path in a string would lose the spans that resolve it where
    // it was written.
    raise(Error(c.span(), in_string));
  }
  if (c.is_punct_seq("::")) {
    take(2);
  } else if (!c.is_ident()) {
    raise(expected(c, "a path"));
  }
  for (;;) {
    if (!c.is_ident()) raise(expected(c, "identifier"));
    take(1);
    if (!c.is_punct_seq("::")) return path;
    take(2);
  }
}

// `doc` and `fmt = path` each give the whole message, so neither stands beside another kind of
// `#[error(...)]`; the attribute read last is refused. (A format string beside `transparent` is
// recorded, for validation to refuse.)
void refuse_two_messages(const DeriveInput& input, const Attrs& attrs, const Attribute& attr) {
  int kinds = (attrs.display ? 1 : 0) + (attrs.transparent ? 1 : 0) + (attrs.doc ? 1 : 0) +
              (attrs.fmt_fn ? 1 : 0);
  if (kinds < 2 || (!attrs.doc && !attrs.fmt_fn)) return;
  raise(Error::spanning(
      input.tokens, attr.range,
      attrs.doc ? Str("cannot have both #[error(doc)] and another #[error(...)] attribute")
                : Str("cannot have both #[error(fmt = ...)] and another #[error(...)] attribute")));
}

void read_doc(const DeriveInput& input, Attrs& attrs, const Attribute& attr, Cursor& c) {
  c.bump();
  if (attrs.doc) {
    raise(Error::spanning(input.tokens, attr.range, "duplicate #[error(doc)] attribute"));
  }
  attrs.doc = DocMessage{&attr};
}

void read_fmt_function(const DeriveInput& input, Attrs& attrs, const Attribute& attr, Cursor& c) {
  c.bump();
  c.expect_punct('=');
  TokenStream path =
      read_path(input.tokens, c, "expected a path, not a string: #[error(fmt = path)]");
  if (attrs.fmt_fn) {
    raise(Error::spanning(input.tokens, attr.range, "duplicate #[error(fmt = ...)] attribute"));
  }
  attrs.fmt_fn = FmtFunction{&attr, fw::move(path)};
}

// ---- format arguments ----

// A leading keyword or operator character after which an expression may begin, so that a `.`
// there can only be field shorthand. Operators match by their first character (`+=`, `&&`, `->`).
bool starts_expression(const Token& t) {
  if (t.kind == TokenKind::Punct) {
    constexpr Str OPERATORS = "+&!^,/=><|%;*-";
    return OPERATORS.contains(t.ch);
  }
  if (t.kind != TokenKind::Ident || t.raw) return false;
  constexpr Str KEYWORDS[] = {"break", "continue", "if", "in", "match", "mut", "return", "while"};
  for (Str k : KEYWORDS) {
    if (t.text == k) return true;
  }
  return false;
}

Str binding_name(std::uint32_t index) {
  return keep(Text("_").append_decimal(index));
}

// A tuple index written alone: `0`, not `0u8`, and within 32 bits whatever the base. Throws at
// the literal; nothing when the literal is no well-formed integer.
Opt<std::uint32_t> tuple_index(const Token& lit) {
  Opt<syntax::IntegerParts> parts = syntax::integer_parts(lit);
  if (!parts) return {};
  if (!parts->suffix.empty()) raise(Error(lit.span, "expected unsuffixed integer"));
  Opt<std::uint32_t> index = syntax::parse_u32(parts->digits);
  if (!index) raise(Error(lit.span, "number too large to fit in target type"));
  return index;
}

// One piece of a float's text as a tuple index, or nothing.
Opt<std::uint32_t> index_piece(Str piece, Span span) {
  Token lit;
  lit.kind = TokenKind::Literal;
  lit.text = piece;
  lit.span = span;
  Opt<syntax::IntegerParts> parts = syntax::integer_parts(lit);
  if (!parts || !parts->suffix.empty()) return {};
  return syntax::parse_u32(parts->digits);
}

// `.0.1`: the float `0.1` as two tuple indices, appended as `_0 . 1`. False (nothing appended)
// when the float is anything else, such as `1e3` or `1.`.
bool split_float_index(const Token& lit, TokenStream& out) {
  Str text = lit.text;
  std::size_t dot = text.find('.');
  if (dot == Str::NPOS || text.find('.', dot + 1) != Str::NPOS) {
    return false;
  }
  Opt<std::uint32_t> first = index_piece(text.substr(0, dot), lit.span);
  Opt<std::uint32_t> second = index_piece(text.substr(dot + 1), lit.span);
  if (!first || !second) return false;
  out.ident(binding_name(*first), lit.span);
  out.punct('.', syntax::Spacing::Alone, lit.span);
  out.integer_literal(*second, lit.span);
  return true;
}

// Field shorthand at the `.` under the cursor. Returns true when it consumed tokens; false leaves
// the cursor where it was, for the `.` to be copied as an ordinary token.
bool read_shorthand(Cursor& c, TokenStream& out, Vec<std::uint32_t>& shorthand_names) {
  const Token* after = c.peek(1);
  if (!after) return false;
  if (after->kind == TokenKind::Ident) {
    // `.name` reads as `name`, noted so that it becomes the field's binding once the fields are
    // known: the name as written resolves to it only when the field's name came from the same
    // macro as the arguments.
    c.bump();
    c.bump();
    shorthand_names.push_back(out.size());
    out.append(*after);
    return true;
  }
  if (after->kind != TokenKind::Literal) return false;
  LiteralKind kind = syntax::literal_kind(*after);
  if (kind == LiteralKind::Integer) {
    Opt<std::uint32_t> index = tuple_index(*after);
    if (!index) return false;
    c.bump();
    c.bump();
    out.ident(binding_name(*index), after->span);
    return true;
  }
  if (kind == LiteralKind::Float && split_float_index(*after, out)) {
    c.bump();
    c.bump();
    return true;
  }
  return false;
}

// Format arguments become an expression that rustc parses by recursion on its own stack, which
// overflows (a crash, not an error) on nightly 1.97 at about 720 nested blocks, 680 `if` bodies,
// 930 brackets, and 1,030 parentheses or closures; a hand-written expression fails there too.
// Nesting that mixes kinds fails where their costs add up: 510 levels of `(|| ..)()`. So each
// level costs what it takes of that stack, in halves of a parenthesis: a parenthesis, a bracket
// or a closure (a `|` at an expression start, `||` counting once) 2, a brace 3. Arguments that
// pass MAX_ARGUMENT_NESTING are refused where they pass it: rustc then has a margin of more than
// 2.3 times for every kind, and 200 levels of any kind, or of a parenthesis and a closure each,
// still expand.
constexpr std::uint32_t MAX_ARGUMENT_NESTING = 800;
constexpr std::uint32_t NESTING_OF_CLOSURE = 2;

std::uint32_t nesting_of(const Token& group) {
  return group.is_group(Delimiter::Brace) ? 3 : 2;
}

// A parenthesis, brace or bracket group of the output whose contents are still being read.
struct OpenArgumentGroup {
  Cursor inside;          // the written group's contents not yet read
  std::uint32_t index;    // the rebuilt group's token in the output
  std::uint32_t nesting;  // inside it, before any closure begun there
};

// One level more of `cost`, begun by the token at `at`. Throws Error past the limit.
void nest(std::uint32_t& nesting, std::uint32_t cost, Span at) {
  nesting += cost;
  if (nesting > MAX_ARGUMENT_NESTING) raise(Error(at, "format arguments nested too deeply"));
}

}  // namespace

Opt<Span> Attrs::span() const {
  if (display) return display->fmt.span;
  if (transparent) return transparent->span;
  if (fmt_fn) return fmt_fn->path[0].span;
  return {};
}

Attrs get(const DeriveInput& input, const Vec<Attribute>& attrs) {
  Attrs out;
  for (const Attribute& attr : attrs) {
    switch (helper_of(input, attr)) {
      case Helper::Error:
        parse_error_attribute(input, out, attr);
        break;
      case Helper::Source:
        require_bare_path(input, attr);
        record_marker(input, out.source, attr, "duplicate #[source] attribute");
        break;
      case Helper::Backtrace:
        require_bare_path(input, attr);
        record_marker(input, out.backtrace, attr, "duplicate #[backtrace] attribute");
        break;
      case Helper::From:
        // `#[from(...)]` and `#[from = ...]` are left to whoever else reads `from`.
        if (attr.meta == Attribute::Meta::Path) {
          record_marker(input, out.from, attr, "duplicate #[from] attribute");
        }
        break;
      case Helper::Location:
        require_bare_path(input, attr);
        record_marker(input, out.location, attr, "duplicate #[location] attribute");
        break;
      case Helper::Faultwise:
        parse_faultwise_attribute(input, out, attr);
        break;
      case Helper::None:
        break;
    }
  }
  return out;
}

namespace {

// The arguments of `#[name(...)]`, whatever the delimiter; the bare path and the `= value`
// form are errors, at the path and at the `=`.
Cursor argument_list(const TokenStream& ts, const Attribute& attr, Str name) {
  auto message = [&](Str what) {
    Text text(what);
    text += "#[";
    text += name;
    text += "(...)]";
    return keep(text);
  };
  if (attr.meta == Attribute::Meta::Path) {
    raise(Error::spanning(ts, attr.path.range,
                          message("expected attribute arguments in parentheses: ")));
  }
  if (attr.meta == Attribute::Meta::NameValue) {
    raise(Error(ts[attr.args].span, message("expected parentheses: ")));
  }
  return Cursor::inside(ts, attr.args);
}

}  // namespace

void parse_error_attribute(const DeriveInput& input, Attrs& attrs, const Attribute& attr) {
  const TokenStream& ts = input.tokens;
  Cursor c = argument_list(ts, attr, "error");
  // A format string handed on by a declarative macro (`#[error($msg)]` with `$msg:literal`)
  // arrives wrapped in an invisible group; it is the format string all the same.
  Cursor through = c;
  through.enter_invisible();
  if (is_string_literal(through.peek())) c = through;
  const Token* first = c.peek();
  if (is_string_literal(first)) {
    read_display(input, attrs, attr, c);
  } else if (first && first->is_keyword("transparent")) {
    read_transparent(input, attrs, attr, c);
  } else if (first && first->is_keyword("doc")) {
    read_doc(input, attrs, attr, c);
  } else if (first && first->is_keyword("fmt")) {
    read_fmt_function(input, attrs, attr, c);
  } else if (first) {
    raise(Error(error_span(*first), "expected string literal or `transparent`"));
  } else {
    raise(Error(ts[attr.args].close,
                "unexpected end of input, expected string literal or `transparent`"));
  }
  if (!c.eof()) raise(Error(c.peek()->span, "unexpected token"));
  refuse_two_messages(input, attrs, attr);
}

// `crate = path` entries, separated by commas, a trailing one allowed. Only `crate` is known; a
// second one, in this attribute or an earlier one of the list, is refused at its keyword.
void parse_faultwise_attribute(const DeriveInput& input, Attrs& attrs, const Attribute& attr) {
  const TokenStream& ts = input.tokens;
  Cursor c = argument_list(ts, attr, "faultwise");
  do {
    if (!c.is_keyword("crate")) raise(expected(c, "`crate`"));
    Span key = ts[c.bump()].span;
    c.expect_punct('=');
    TokenStream path =
        read_path(ts, c, "expected a path, not a string: #[faultwise(crate = path)]");
    if (attrs.crate_path) raise(Error(key, "duplicate `crate` argument"));
    attrs.crate_path = CratePath{&attr, fw::move(path)};
    if (c.eof()) return;
    c.expect_punct(',');
  } while (!c.eof());
}

namespace {

Str trimmed(Str s) {
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && syntax::is_whitespace(s[begin])) ++begin;
  while (end > begin && syntax::is_whitespace(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

// The value of `#[doc = "..."]`, also of a macro's `#[doc = $text]`; nothing for any other value.
const Token* doc_literal(const TokenStream& ts, const Attribute& attr) {
  Cursor c(ts, syntax::TokenRange{attr.args + 1, attr.bracket + ts[attr.bracket].size});
  c.enter_invisible();
  const Token* value = c.peek();
  return is_string_literal(value) && !c.peek(1) && syntax::string_value(*value) ? value : nullptr;
}

// A block doc comment's lines after its first may begin with a `*`, which rustdoc leaves out
// when every line that is not blank has one.
bool starred(Str value) {
  for (std::size_t at = value.find('\n'); at != Str::NPOS;) {
    std::size_t next = value.find('\n', at + 1);
    Str line = trimmed(value.substr(at + 1, next == Str::NPOS ? Str::NPOS : next - at - 1));
    if (!line.empty() && line[0] != '*') return false;
    at = next;
  }
  return value.contains('\n');
}

// Appends the lines of one doc attribute's value to the paragraph; false once a blank line has
// ended it.
bool add_lines(Str value, Text& text, bool& started) {
  bool stars = starred(value);
  for (bool first = true;; first = false) {
    std::size_t end = value.find('\n');
    Str line = trimmed(value.substr(0, end));
    if (stars && !first && !line.empty()) line = trimmed(line.substr(1));
    if (line.empty() && started) return false;
    if (!line.empty()) {
      if (started) text += ' ';
      text += line;
      started = true;
    }
    if (end == Str::NPOS) return true;
    value = value.substr(end + 1);
  }
}

}  // namespace

Opt<DocParagraph> doc_paragraph(const DeriveInput& input, const Vec<Attribute>& attrs) {
  Text text;
  DocParagraph out;
  bool started = false;
  for (const Attribute& attr : attrs) {
    const Token* name = plain_name(input, attr);
    if (!name || !name->is_keyword("doc") || attr.meta != Attribute::Meta::NameValue) continue;
    const Token* literal = doc_literal(input.tokens, attr);
    if (!literal) {
      raise(Error::spanning(input.tokens, attr.range,
                            "#[error(doc)] needs the doc comment's text as a string literal"));
    }
    if (!started) out.span = literal->span;
    if (!add_lines(*syntax::string_value(*literal), text, started)) break;
  }
  if (!started) return {};
  out.text = keep(text);
  return out;
}

// Groups are read with an explicit stack, up to MAX_ARGUMENT_NESTING. A rebuilt group keeps the
// written one's spans; its leaves are copies or new tokens as the rewriting decides.
TokenStream parse_token_expr(Cursor& c, bool begin_expr, Vec<std::uint32_t>& shorthand_names) {
  const TokenStream& ts = c.stream();
  TokenStream out;
  Vec<OpenArgumentGroup> open;
  std::uint32_t nesting = 0;
  bool after_bar = false;  // the last token began a closure's parameters
  for (;;) {
    Cursor& at = open.empty() ? c : open.back().inside;
    std::uint32_t base = open.empty() ? 0 : open.back().nesting;
    if (at.eof()) {
      if (open.empty()) return out;
      std::uint32_t index = open.back().index;
      out.tokens[index].size = out.size() - index;
      nesting = base - nesting_of(out.tokens[index]);
      open.pop_back();
      after_bar = false;
      begin_expr = false;  // nothing may begin an expression right after a group
      continue;
    }
    const Token& next = *at.peek();
    if (next.is_group(Delimiter::None)) {
      out.append_tree(ts, at.bump());  // a macro's fragment, opaque to the shorthand
      after_bar = false;
      begin_expr = false;
      continue;
    }
    if (begin_expr && next.is_punct('.') && read_shorthand(at, out, shorthand_names)) {
      after_bar = false;
      begin_expr = false;
      continue;
    }
    if (!is_delimited_group(next)) {
      if (next.is_punct(',')) nesting = base;  // a comma ends the closures begun in its group
      bool bar = begin_expr && !after_bar && next.is_punct('|');
      if (bar) nest(nesting, NESTING_OF_CLOSURE, next.span);
      after_bar = bar;
      begin_expr = starts_expression(next);
      out.append(ts[at.bump()]);
      continue;
    }
    nest(nesting, nesting_of(next), next.open);
    after_bar = false;
    std::uint32_t group = at.bump();
    Token rebuilt = ts[group];
    rebuilt.origin = syntax::NO_ORIGIN;
    rebuilt.size = 1;
    open.push_back(OpenArgumentGroup{Cursor::inside(ts, group), out.size(), nesting});
    out.tokens.push_back(fw::move(rebuilt));
    begin_expr = true;  // every group's contents start an expression
  }
}

}  // namespace fw
