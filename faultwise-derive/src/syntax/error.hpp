// The one error value of the plug-in: one or more messages, each from a start span to an end span.
//
// Parse failures travel as a thrown Error up to the one place that turns them into output (the
// driver, or a speculative parse that discards them); nothing else in the code throws. They are
// thrown by raise(), not by a throw expression at each site.
#pragma once

#include "../base/internal_error.hpp"
#include "../base/text.hpp"
#include "../base/vec.hpp"
#include "token.hpp"

namespace fw::syntax {

struct Message {
  Span start = CALL_SITE, end = CALL_SITE;
  Str text;  // a literal, or kept in the arena
};

class Error {
 public:
  // A message at one token. `text` must outlive the error: a literal, or kept in the arena.
  Error(Span span, Str text);
  // The same, the text kept in the arena.
  Error(Span span, const Text& text);
  // A message spanning a run of trees, from its first token to its last (for a group, the whole
  // group). An empty range gives the call site.
  static Error spanning(const TokenStream& ts, TokenRange range, Str text);

  const Vec<Message>& messages() const { return messages_; }
  // Appends `::core::compile_error! { "message" }` once per message, in order: the path and the
  // `!` on the start span, the literal and the braces on the end span.
  void to_compile_error(TokenStream& out) const;

 private:
  Vec<Message> messages_;
};

// Throws `error`. One function for every site: a throw expression compiles there the
// exception's allocation, its construction guarded by a cleanup that frees it, and the throw,
// and its guarded call leaves the whole block to the compiler's slow instruction selector at -O0.
[[noreturn]] void raise(Error error);

}  // namespace fw::syntax
