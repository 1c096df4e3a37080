// Cursor lookahead and consumers over the flat token layout.
#include "cursor.hpp"

#include "../base/arena.hpp"

namespace fw::syntax {

namespace {

// "expected `what`", kept in the arena.
Str expected_text(Str what) {
  Text text("expected `");
  text += what;
  text += '`';
  // The returned view must outlive the local `text`, so the bytes go to the thread's arena;
  // without an arena on this thread, `keep` throws InternalError.
  return keep(text);
}

}  // namespace

// A group's contents follow its own entry in the flat layout, so they run from `index + 1` up to
// the tree after the group. For an empty group the two are equal and the cursor starts at its end.
Cursor Cursor::inside(const TokenStream& ts, std::uint32_t index) {
  return Cursor(ts, TokenRange{index + 1, ts.next(index)}, ts[index].close);
}

// Hops tree by tree with `next`, so a group ahead counts as one however much it holds.
std::uint32_t Cursor::peek_index(unsigned n) const {
  std::uint32_t i = pos_;
  for (unsigned k = 0; k < n && i < end_; ++k) i = ts_->next(i);
  return i < end_ ? i : end_;
}

const Token* Cursor::peek(unsigned n) const {
  std::uint32_t i = peek_index(n);
  return i < end_ ? &(*ts_)[i] : nullptr;
}

Span Cursor::span() const {
  return eof() ? end_span_ : (*ts_)[pos_].span;
}

std::uint32_t Cursor::bump() {
  if (eof()) throw InternalError{};
  std::uint32_t i = pos_;
  pos_ = ts_->next(pos_);
  return i;
}

// Steps by one entry, not by `next`, which would skip the contents. The loop also passes nested
// and empty invisible groups.
void Cursor::enter_invisible() {
  while (!eof() && (*ts_)[pos_].is_group(Delimiter::None)) ++pos_;
}

bool Cursor::is_punct(char c) const {
  return !eof() && (*ts_)[pos_].is_punct(c);
}

bool Cursor::is_punct_seq(Str chars) const {
  if (chars.empty()) return false;
  for (std::size_t k = 0; k < chars.size(); ++k) {
    // Plain addition is enough here: a group among the entries fails `is_punct` before its
    // contents are reached.
    std::uint32_t i = pos_ + static_cast<std::uint32_t>(k);
    if (i >= end_ || !(*ts_)[i].is_punct(chars[k])) return false;
    // The last character's spacing is not tested, so `<` also matches the start of `<<=`; callers
    // must try longer operators first.
    if (k + 1 < chars.size() && (*ts_)[i].spacing != Spacing::Joint) return false;
  }
  return true;
}

bool Cursor::is_keyword(Str text) const {
  return !eof() && (*ts_)[pos_].is_keyword(text);
}

bool Cursor::is_ident() const {
  return !eof() && (*ts_)[pos_].kind == TokenKind::Ident;
}

bool Cursor::is_group(Delimiter d) const {
  return !eof() && (*ts_)[pos_].is_group(d);
}

bool Cursor::is_literal() const {
  return !eof() && (*ts_)[pos_].kind == TokenKind::Literal;
}

// A lifetime is two tokens, so consuming one takes two bumps.
bool Cursor::is_lifetime() const {
  return is_punct('\'') && (*ts_)[pos_].spacing == Spacing::Joint && pos_ + 1 < end_ &&
         (*ts_)[pos_ + 1].kind == TokenKind::Ident;
}

std::uint32_t Cursor::expect_punct(char c) {
  if (!is_punct(c)) raise(error(expected_text(Str(&c, 1))));
  return bump();
}

void Cursor::expect_punct_seq(Str chars) {
  if (!is_punct_seq(chars)) raise(error(expected_text(chars)));
  for (std::size_t k = 0; k < chars.size(); ++k) bump();
}

std::uint32_t Cursor::expect_keyword(Str text) {
  if (!is_keyword(text)) raise(error(expected_text(text)));
  return bump();
}

std::uint32_t Cursor::expect_ident() {
  if (!is_ident()) raise(error("expected identifier"));
  return bump();
}

std::uint32_t Cursor::expect_group(Delimiter d) {
  if (is_group(d)) return bump();
  switch (d) {
    case Delimiter::Parenthesis:
      raise(error("expected `(`"));
    case Delimiter::Brace:
      raise(error("expected `{`"));
    case Delimiter::Bracket:
      raise(error("expected `[`"));
    case Delimiter::None:
      break;
  }
  raise(error("expected invisible group"));
}

Error Cursor::error(Str what) const {
  // Inside a group, `end_span_` is its closing delimiter.
  if (eof()) return Error(end_span_, Text("unexpected end of input, ") += what);
  return Error((*ts_)[pos_].span, what);
}

}  // namespace fw::syntax
