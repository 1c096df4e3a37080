// Errors and their rendering as compile errors.
#include "error.hpp"

#include "../base/arena.hpp"

namespace fw::syntax {

Error::Error(Span span, Str text) {
  messages_.push_back({span, span, text});
}

// The text is copied into the arena first, since the message only views it and a temporary Text
// would be gone by the time the error is caught.
Error::Error(Span span, const Text& text) : Error(span, keep(text)) {}

Error Error::spanning(const TokenStream& ts, TokenRange range, Str text) {
  if (range.empty()) return Error(CALL_SITE, text);
  Error e(ts[range.begin].span, text);
  // The constructor set both ends to the first token, so only the end moves.
  e.messages_.front().end = ts[ts.last_tree(range)].span;
  return e;
}

void raise(Error error) {
  throw static_cast<Error&&>(error);
}

void Error::to_compile_error(TokenStream& out) const {
  for (const Message& m : messages_) {
    out.op("::", m.start);
    out.ident("core", m.start);
    out.op("::", m.start);
    out.ident("compile_error", m.start);
    out.punct('!', Spacing::Alone, m.start);
    // A macro call in braces needs no semicolon after it, so several messages can follow one
    // another as items.
    std::uint32_t braces = out.open_group(Delimiter::Brace, m.end);
    out.string_literal(m.text, m.end);
    out.close_group(braces);
  }
}

}  // namespace fw::syntax
