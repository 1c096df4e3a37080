// STUB: replaced by the real implementation.
#include "quote.hpp"
#include "error.hpp"
namespace fw::syntax {
Template::Template(std::string_view) {}
void Template::emit(TokenStream&, std::initializer_list<const TokenStream*>, Span) const { throw InternalError{}; }
}  // namespace fw::syntax
