// STUB: replaced by the real implementation.
#include "lexer.hpp"
#include "error.hpp"
namespace fw::syntax {
Span SourceMap::add(Position p) { positions_.push_back(p); return static_cast<Span>(positions_.size() - 1); }
TokenStream lex(std::string_view, SourceMap*, Span) { throw InternalError{}; }
}  // namespace fw::syntax
