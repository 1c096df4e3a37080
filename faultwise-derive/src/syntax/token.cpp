// Builders, copies and the canonical text of token streams.
//
// Canonical text walks the flat stream once, keeping a stack of the closing delimiters still
// owed: a group's closer is printed when the walk reaches the index where its tree ends.
#include "token.hpp"

#include "../base/arena.hpp"
#include "literal.hpp"

namespace fw::syntax {

namespace {

// Builds each new token in place, which an unoptimised build does not elide.
Token& new_leaf(Vec<Token>& tokens, TokenKind kind, Span span) {
  Token& t = tokens.emplace_back();
  t.kind = kind;
  t.span = span;
  return t;
}

}  // namespace

Token located_at(Token t, Span at) {
  if (t.origin == NO_ORIGIN) {
    t.span = at;
  } else {
    t.located = at;
  }
  return t;
}

void TokenStream::ident(Str name, Span span, bool raw) {
  Token& t = new_leaf(tokens, TokenKind::Ident, span);
  t.text = name;
  t.raw = raw;
}

void TokenStream::punct(char c, Spacing spacing, Span span) {
  Token& t = new_leaf(tokens, TokenKind::Punct, span);
  t.ch = c;
  t.spacing = spacing;
}

void TokenStream::op(Str op, Span span) {
  for (std::size_t i = 0; i < op.size(); ++i) {
    punct(op[i], i + 1 < op.size() ? Spacing::Joint : Spacing::Alone, span);
  }
}

void TokenStream::string_literal(Str value, Span span) {
  Token& t = new_leaf(tokens, TokenKind::Literal, span);
  t.form = LiteralForm::String;
  t.text = value;
}

void TokenStream::integer_literal(std::uint64_t value, Span span) {
  Token& t = new_leaf(tokens, TokenKind::Literal, span);
  t.form = LiteralForm::Integer;
  // Most are field indices: one digit, viewed where it lies.
  static const char DIGITS[] = "0123456789";
  t.text = value < 10 ? Str(DIGITS + value, 1) : keep(Text().append_decimal(value));
}

std::uint32_t TokenStream::open_group(Delimiter d, Span span) {
  Token& t = new_leaf(tokens, TokenKind::Group, span);
  t.delimiter = d;
  t.open = span;
  t.close = span;
  return size() - 1;
}

void TokenStream::close_group(std::uint32_t handle) {
  tokens[handle].size = size() - handle;
}

void TokenStream::append_tree(const TokenStream& from, std::uint32_t index) {
  append_range(from, TokenRange{index, from.next(index)});
}

void TokenStream::append_range(const TokenStream& from, TokenRange range) {
  tokens.append(from.tokens.begin() + range.begin, from.tokens.begin() + range.end);
}

void TokenStream::append_all(const TokenStream& from) {
  tokens.append(from.tokens.begin(), from.tokens.end());
}

void TokenStream::reserve_more(std::size_t n) {
  std::size_t needed = tokens.size() + n;
  if (needed > tokens.capacity()) tokens.reserve(2 * needed);
}

std::uint32_t TokenStream::count_trees(TokenRange range) const {
  std::uint32_t n = 0;
  for (std::uint32_t i = range.begin; i < range.end; i = next(i)) ++n;
  return n;
}

std::uint32_t TokenStream::last_tree(TokenRange range) const {
  std::uint32_t last = range.begin;
  for (std::uint32_t i = range.begin; i < range.end; i = next(i)) last = i;
  return last;
}

namespace {

char opener(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return '(';
    case Delimiter::Brace:
      return '{';
    case Delimiter::Bracket:
      return '[';
    case Delimiter::None:
      break;
  }
  return 0;
}

char closer(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return ')';
    case Delimiter::Brace:
      return '}';
    case Delimiter::Bracket:
      return ']';
    case Delimiter::None:
      break;
  }
  return 0;
}

bool is_punct_at(const TokenStream& ts, std::uint32_t i, std::uint32_t end, char c) {
  return i < end && ts[i].is_punct(c);
}

// A path separator: a joint `:` followed by another `:`.
bool is_path_sep(const TokenStream& ts, std::uint32_t i, std::uint32_t end) {
  return is_punct_at(ts, i, end, ':') && ts[i].spacing == Spacing::Joint &&
         is_punct_at(ts, i + 1, end, ':');
}

// Paths read as written (`::core::fmt::Display`, `std::error::Error`): beside the plain
// joint-spacing rule, a `::` is glued to the identifier after it (here) and to a path segment
// before it (in to_string, which knows what it printed last).
//
// A keyword other than the path keywords starts no path: `&mut ::T`, `dyn ::Tr`, `as ::U`.
bool is_path_segment(const Token& t) {
  // Sorted, for is_in_sorted.
  static constexpr Str KEYWORDS[] = {
      "as",     "async", "await", "break",  "const", "continue", "dyn",    "else",   "enum",
      "extern", "false", "fn",    "for",    "if",    "impl",     "in",     "let",    "loop",
      "match",  "mod",   "move",  "mut",    "pub",   "ref",      "return", "static", "struct",
      "trait",  "true",  "type",  "unsafe", "use",   "where",    "while",
  };
  return t.kind == TokenKind::Ident &&
         (t.raw || !is_in_sorted(t.text, KEYWORDS, sizeof KEYWORDS / sizeof KEYWORDS[0]));
}

bool glued_to_next(const TokenStream& ts, std::uint32_t i, std::uint32_t end) {
  const Token& t = ts[i];
  if (t.kind != TokenKind::Punct) return false;
  if (t.spacing == Spacing::Joint) return true;
  return t.ch == ':' && i > 0 && ts[i - 1].is_punct(':') && ts[i - 1].spacing == Spacing::Joint &&
         i + 1 < end && ts[i + 1].kind == TokenKind::Ident;
}

void append_leaf(Text& out, const Token& t) {
  switch (t.kind) {
    case TokenKind::Ident:
      if (t.raw) out += "r#";
      out += t.text;
      break;
    case TokenKind::Punct:
      out += t.ch;
      break;
    case TokenKind::Literal:
      if (t.form == LiteralForm::String) {
        out += quote_string(t.text).view();
      } else {
        out += t.text;
      }
      break;
    case TokenKind::Group:
      break;
  }
}

}  // namespace

Text to_string(const TokenStream& ts) {
  return to_string(ts, TokenRange{0, ts.size()});
}

Text to_string(const TokenStream& ts, TokenRange range) {
  struct Pending {
    std::uint32_t end;
    char closer;
  };
  Vec<Pending> pending;
  Text out;
  bool glue = true;            // no space before the next piece
  bool after_segment = false;  // the last piece was a path segment
  auto piece = [&](bool glued) {
    if (!glue && !glued) out += ' ';
    glue = false;
  };
  auto close_until = [&](std::uint32_t i) {
    while (!pending.empty() && pending.back().end <= i) {
      if (pending.back().closer) {
        piece(false);
        out += pending.back().closer;
      }
      pending.pop_back();
    }
  };
  for (std::uint32_t i = range.begin; i < range.end; ++i) {
    if (!pending.empty() && pending.back().end <= i) after_segment = false;
    close_until(i);
    const Token& t = ts[i];
    if (t.kind == TokenKind::Group) {
      after_segment = false;
      char open = opener(t.delimiter);
      if (open) {
        piece(false);
        out += open;
        if (t.size == 1) out += closer(t.delimiter);
      }
      if (t.size > 1) pending.push_back({i + t.size, closer(t.delimiter)});
      continue;
    }
    piece(after_segment && is_path_sep(ts, i, range.end));
    append_leaf(out, t);
    after_segment = is_path_segment(t);
    glue = glued_to_next(ts, i, range.end);
  }
  close_until(range.end);
  return out;
}

}  // namespace fw::syntax
