// A position in a token stream, bounded by the end of its scope (the stream, or a group's
// contents). Copying a cursor is a speculative fork: the stream is never copied.
#pragma once

#include "error.hpp"
#include "token.hpp"

namespace fw::syntax {

class Cursor {
 public:
  // The trees in `range` of `ts`; `end_span` is where "unexpected end of input" points.
  Cursor(const TokenStream& ts, TokenRange range, Span end_span = CALL_SITE)
      : ts_(&ts), pos_(range.begin), end_(range.end), end_span_(end_span) {}
  // The whole stream.
  explicit Cursor(const TokenStream& ts) : Cursor(ts, TokenRange{0, ts.size()}) {}
  // The contents of the group at `index`; its end points at the group's closing delimiter.
  static Cursor inside(const TokenStream& ts, std::uint32_t index);

  const TokenStream& stream() const { return *ts_; }
  std::uint32_t pos() const { return pos_; }
  std::uint32_t end() const { return end_; }
  Span end_span() const { return end_span_; }
  bool eof() const { return pos_ >= end_; }

  // The n-th tree ahead at this level, or nullptr past the end.
  const Token* peek(unsigned n = 0) const;
  std::uint32_t peek_index(unsigned n = 0) const;  // index of the n-th tree ahead (end() past it)
  // The span of the next token, or end_span() at the end.
  Span span() const;

  // Moves past one tree; returns its index. Requires !eof().
  std::uint32_t bump();
  void set_pos(std::uint32_t pos) { pos_ = pos; }

  // Steps into any invisible groups that start here, so the next token is the first one inside
  // them. The flat layout lets the cursor walk on past their end as if they were not there.
  void enter_invisible();

  // Lookahead. Puncts honour spacing: in `punct_seq("::")` every char but the last must be joint.
  bool is_punct(char c) const;
  bool is_punct_seq(Str chars) const;
  bool is_keyword(Str text) const;  // a non-raw ident with this text
  bool is_ident() const;            // any ident, keywords included
  bool is_group(Delimiter d) const;
  bool is_literal() const;
  bool is_lifetime() const;  // `'` joint to an ident

  // Consumers that fail with an Error at the next token ("expected ...").
  std::uint32_t expect_punct(char c);
  void expect_punct_seq(Str chars);
  std::uint32_t expect_keyword(Str text);
  std::uint32_t expect_ident();
  std::uint32_t expect_group(Delimiter d);

  // An Error at the next token, or "unexpected end of input, <what>" at the end span.
  Error error(Str what) const;

 private:
  const TokenStream* ts_;
  std::uint32_t pos_, end_;
  Span end_span_;
};

}  // namespace fw::syntax
