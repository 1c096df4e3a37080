// STUB: replaced by the real implementation.
#include "error.hpp"
namespace fw::syntax {
Error::Error(Span span, std::string text) { messages_.push_back({span, span, std::move(text)}); }
Error Error::spanning(const TokenStream&, TokenRange, std::string) { throw InternalError{}; }
void Error::to_compile_error(TokenStream&) const { throw InternalError{}; }
}  // namespace fw::syntax
