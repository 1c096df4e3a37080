// Rust source text to tokens: the whole lexical grammar (comments and nested block comments, doc
// comments as `#[doc = "..."]`, raw identifiers, lifetimes, every literal form with its suffix, a
// shebang line). Inside the compiler the plug-in lexes only its own templates; the tests and the
// expander CLI lex user text.
#pragma once

#include <cstdint>

#include "../base/vec.hpp"
#include "token.hpp"

namespace fw::syntax {

// Where each span of lexed text starts. Span 0 (the call site) is line 0, column 0.
class SourceMap {
 public:
  struct Position {
    std::uint32_t line = 0, column = 0;  // 1-based line, 1-based column in bytes
  };
  SourceMap() { positions_.emplace_back(); }
  Span add(Position p);
  Position at(Span s) const { return s < positions_.size() ? positions_[s] : Position{}; }

 private:
  Vec<Position> positions_;
};

// Lexes `text`. The tokens view their texts in `text`, which must outlive them (doc comments
// become literals kept in the arena). With a map, every token (and every group delimiter) gets a
// fresh span recorded there; without one, every token carries `span`. Throws Error on text that is
// not Rust tokens (an unterminated literal or comment, an unmatched delimiter, a stray character).
TokenStream lex(Str text, SourceMap* map, Span span = CALL_SITE);

}  // namespace fw::syntax
