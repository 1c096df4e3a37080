// The lexer: Rust source text to the token trees the compiler's proc-macro stream would hold.
//
// One pass over the text. Whitespace and comments are skipped between tokens; doc comments
// become `#[doc = "..."]` (with a `!` for inner ones). Multi-character operators come out as
// single-character puncts, joint when the next character is another punct right after them.
// Groups nest through an explicit stack of open delimiters rather than recursion, so deeply
// nested input cannot exhaust the C++ stack.
#include "lexer.hpp"

#include "../base/arena.hpp"
#include "../base/move.hpp"
#include "chars.hpp"
#include "error.hpp"
#include "literal.hpp"

namespace fw::syntax {

Span SourceMap::add(Position p) {
  positions_.push_back(p);
  return static_cast<Span>(positions_.size() - 1);
}

namespace {

// Non-ASCII bytes are taken as identifier characters: Unicode identifiers pass through whole.
bool is_ident_start(char c) {
  return is_ascii_letter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool is_ident_continue(char c) {
  return is_ident_start(c) || is_ascii_digit(c);
}

// The characters that make up punct tokens. `'` is left out: it only opens a lifetime or a char
// literal, neither of which makes the punct before it joint.
bool is_punct_char(char c) {
  static const Str PUNCTS = "=<>!~+-*/%^&|@.,;:#$?";
  return PUNCTS.contains(c);
}

// Bytes in the UTF-8 sequence that starts with `c` (1 for stray continuation bytes).
std::size_t utf8_length(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

struct LexedGroup {
  std::uint32_t handle;
  char closer;
  std::size_t offset;
};

class Lexer {
 public:
  Lexer(Str text, SourceMap* map, Span span) : text_(text), map_(map), span_(span) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') line_starts_.push_back(i + 1);
    }
  }

  TokenStream run() {
    skip_shebang();
    while (true) {
      skip_trivia();
      if (pos_ >= text_.size()) break;
      token();
    }
    if (!open_.empty()) raise(Error(span_at(open_.back().offset), "unclosed delimiter"));
    return fw::move(out_);
  }

 private:
  char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
  char cur() const { return at(pos_); }
  bool starts_with(Str s) const { return text_.substr(pos_).starts_with(s); }

  Span span_at(std::size_t offset) const {
    if (!map_) return span_;
    // Binary search: how many of the later lines start at or before the offset.
    std::size_t low = 0;
    std::size_t high = line_starts_.size();
    while (low < high) {
      std::size_t mid = low + (high - low) / 2;
      if (line_starts_[mid] <= offset) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    std::size_t start = low == 0 ? 0 : line_starts_[low - 1];
    auto number = static_cast<std::uint32_t>(low) + 1;
    return map_->add({number, static_cast<std::uint32_t>(offset - start) + 1});
  }

  [[noreturn]] void fail(std::size_t offset, Str message) const {
    raise(Error(span_at(offset), message));
  }

  // `#!` on the first line that does not open an inner attribute.
  void skip_shebang() {
    if (!starts_with("#!")) return;
    std::size_t i = 2;
    while (is_whitespace(at(i))) ++i;
    if (at(i) == '[') return;
    while (pos_ < text_.size() && cur() != '\n') ++pos_;
  }

  void skip_trivia() {
    while (pos_ < text_.size()) {
      if (is_whitespace(cur())) {
        ++pos_;
      } else if (starts_with("//")) {
        line_comment();
      } else if (starts_with("/*")) {
        block_comment();
      } else {
        return;
      }
    }
  }

  void line_comment() {
    std::size_t start = pos_;
    std::size_t end = text_.find('\n', pos_);
    if (end == Str::NPOS) end = text_.size();
    pos_ = end;
    Str body = text_.substr(start, end - start);
    if (!body.empty() && body.back() == '\r') body = body.substr(0, body.size() - 1);
    bool outer = body.size() >= 3 && body[2] == '/' && (body.size() == 3 || body[3] != '/');
    bool inner = body.size() >= 3 && body[2] == '!';
    if (outer || inner) doc(start, inner, body.substr(3));
  }

  void block_comment() {
    std::size_t start = pos_;
    pos_ += 2;
    int depth = 1;
    while (depth > 0) {
      if (pos_ >= text_.size()) fail(start, "unterminated block comment");
      if (starts_with("/*")) {
        ++depth;
        pos_ += 2;
      } else if (starts_with("*/")) {
        --depth;
        pos_ += 2;
      } else {
        ++pos_;
      }
    }
    Str body = text_.substr(start, pos_ - start);
    // `/**/` and `/***/` are plain comments; `/** x */` and `/*! x */` are docs.
    bool outer = body.size() > 5 && body[2] == '*' && body[3] != '*';
    bool inner = body.size() >= 5 && body[2] == '!';
    if (outer || inner) doc(start, inner, body.substr(3, body.size() - 5));
  }

  void doc(std::size_t offset, bool inner, Str text) {
    Span s = span_at(offset);
    out_.punct('#', inner ? Spacing::Joint : Spacing::Alone, s);
    if (inner) out_.punct('!', Spacing::Alone, s);
    std::uint32_t bracket = out_.open_group(Delimiter::Bracket, s);
    out_.ident("doc", s);
    out_.punct('=', Spacing::Alone, s);
    literal_token(s, keep(quote_string(text)));
    out_.close_group(bracket);
  }

  void literal_token(Span s, Str text) {
    Token t;
    t.kind = TokenKind::Literal;
    t.span = s;
    t.text = text;
    out_.append(t);
  }

  void token() {
    char c = cur();
    if (c == '(' || c == '[' || c == '{') return open_delimiter();
    if (c == ')' || c == ']' || c == '}') return close_delimiter();
    if (c == '"') return literal_from(pos_, quoted_end(pos_, '"', "unterminated string literal"));
    if (c == '\'') return quote_or_lifetime();
    if (is_ascii_digit(c)) return literal_from(pos_, number_end(pos_));
    if (is_ident_start(c)) return word();
    if (is_punct_char(c)) return punct();
    fail(pos_, "unknown start of token");
  }

  void open_delimiter() {
    static const Str OPENERS = "([{", CLOSERS = ")]}";
    std::size_t kind = OPENERS.find(cur());
    static const Delimiter DELIMITERS[] = {Delimiter::Parenthesis, Delimiter::Bracket,
                                           Delimiter::Brace};
    std::uint32_t handle = out_.open_group(DELIMITERS[kind], span_at(pos_));
    open_.push_back({handle, CLOSERS[kind], pos_});
    ++pos_;
  }

  void close_delimiter() {
    if (open_.empty()) fail(pos_, "unexpected closing delimiter");
    if (open_.back().closer != cur()) fail(pos_, "mismatched closing delimiter");
    out_.tokens[open_.back().handle].close = span_at(pos_);
    out_.close_group(open_.back().handle);
    open_.pop_back();
    ++pos_;
  }

  void punct() {
    char c = cur();
    Span s = span_at(pos_);
    ++pos_;
    out_.punct(c, is_punct_char(cur()) ? Spacing::Joint : Spacing::Alone, s);
  }

  // The end of a quoted body that starts at `open` (a `"` or `'`), past the closing quote.
  std::size_t quoted_end(std::size_t open, char quote, Str unterminated) const {
    std::size_t i = open + 1;
    while (i < text_.size() && text_[i] != quote) i += text_[i] == '\\' ? 2 : 1;
    if (i >= text_.size()) fail(open, unterminated);
    return i + 1;
  }

  // The end of a raw string whose `r` is at `r`, past its closing hashes.
  std::size_t raw_end(std::size_t r) const {
    std::size_t i = r + 1, hashes = 0;
    while (at(i) == '#') ++i, ++hashes;
    if (at(i) != '"') fail(r, "expected `\"` in raw string literal");
    // The first `"` followed by as many hashes as opened the literal.
    for (std::size_t end = text_.find('"', i + 1); end != Str::NPOS;
         end = text_.find('"', end + 1)) {
      std::size_t closed = 0;
      while (closed < hashes && at(end + 1 + closed) == '#') ++closed;
      if (closed == hashes) return end + 1 + hashes;
    }
    fail(r, "unterminated raw string literal");
  }

  std::size_t suffix_end(std::size_t i) const {
    if (is_ident_start(at(i))) {
      while (is_ident_continue(at(i))) ++i;
    }
    return i;
  }

  // Digits in any base with `_`, an optional fraction and exponent, and a suffix. A `.` belongs
  // to the number only when no `.`, `_` or identifier follows it: `1..2`, `x.0.name`, `1.max()`.
  std::size_t number_end(std::size_t start) const {
    std::size_t i = start;
    char base = at(i + 1);
    if (at(i) == '0' && (base == 'x' || base == 'o' || base == 'b')) {
      i += 2;
      while (is_ident_continue(at(i))) ++i;
      return i;
    }
    while (is_ascii_digit(at(i)) || at(i) == '_') ++i;
    if (at(i) == '.' && at(i + 1) != '.' && !is_ident_start(at(i + 1))) {
      ++i;
      if (!is_ascii_digit(at(i))) return i;
      while (is_ascii_digit(at(i)) || at(i) == '_') ++i;
    }
    if (at(i) == 'e' || at(i) == 'E') {
      std::size_t j = i + 1;
      if (at(j) == '+' || at(j) == '-') ++j;
      while (at(j) == '_') ++j;
      if (is_ascii_digit(at(j))) {
        i = j;
        while (is_ascii_digit(at(i)) || at(i) == '_') ++i;
      }
    }
    return suffix_end(i);
  }

  void literal_from(std::size_t start, std::size_t body_end) {
    std::size_t end = start == body_end ? body_end : suffix_end(body_end);
    literal_token(span_at(start), text_.substr(start, end - start));
    pos_ = end;
  }

  // `'a'` and `'\n'` are char literals; `'a` and `'static` are lifetimes.
  void quote_or_lifetime() {
    std::size_t start = pos_;
    char next = at(start + 1);
    if (next == '\\') {
      return literal_from(start, quoted_end(start, '\'', "unterminated character literal"));
    }
    if (start + 1 >= text_.size() || next == '\n' || next == '\'') {
      fail(start, "unterminated character literal");
    }
    std::size_t after = start + 1 + utf8_length(next);
    if (at(after) == '\'') return literal_from(start, after + 1);
    if (!is_ident_start(next)) fail(start, "unterminated character literal");
    Span s = span_at(start);
    out_.punct('\'', Spacing::Joint, s);
    ++pos_;
    ident(false);
  }

  void ident(bool raw) {
    std::size_t start = pos_;
    while (is_ident_continue(cur())) ++pos_;
    out_.ident(text_.substr(start, pos_ - start), span_at(raw ? start - 2 : start), raw);
  }

  // An identifier, or a literal with a prefix: `b"..."`, `b'x'`, `c"..."`, raw strings and their
  // byte and C forms, and raw identifiers `r#name`.
  void word() {
    std::size_t start = pos_;
    char c = cur();
    std::size_t after = start + 1;
    if ((c == 'b' || c == 'c') && at(after) == 'r' &&
        (at(after + 1) == '"' || at(after + 1) == '#')) {
      return literal_from(start, raw_end(after));
    }
    if ((c == 'b' || c == 'c') && at(after) == '"') {
      return literal_from(start, quoted_end(after, '"', "unterminated string literal"));
    }
    if (c == 'b' && at(after) == '\'') {
      return literal_from(start, quoted_end(after, '\'', "unterminated byte literal"));
    }
    if (c == 'r' && at(after) == '"') return literal_from(start, raw_end(start));
    if (c == 'r' && at(after) == '#') {
      if (!is_ident_start(at(after + 1))) return literal_from(start, raw_end(start));
      pos_ = after + 1;
      return ident(true);
    }
    ident(false);
  }

  Str text_;
  SourceMap* map_;
  Span span_;
  std::size_t pos_ = 0;
  Vec<std::size_t> line_starts_;
  Vec<LexedGroup> open_;
  TokenStream out_;
};

}  // namespace

TokenStream lex(Str text, SourceMap* map, Span span) {
  return Lexer(text, map, span).run();
}

}  // namespace fw::syntax
