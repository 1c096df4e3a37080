// STUB: replaced by the real implementation.
#include "token.hpp"
#include "error.hpp"
namespace fw::syntax {
void TokenStream::ident(std::string_view, Span, bool) { throw InternalError{}; }
void TokenStream::punct(char, Spacing, Span) { throw InternalError{}; }
void TokenStream::op(std::string_view, Span) { throw InternalError{}; }
void TokenStream::lifetime(std::string_view, Span) { throw InternalError{}; }
void TokenStream::string_literal(std::string_view, Span) { throw InternalError{}; }
void TokenStream::integer_literal(std::uint64_t, Span) { throw InternalError{}; }
std::uint32_t TokenStream::open_group(Delimiter, Span) { throw InternalError{}; }
void TokenStream::close_group(std::uint32_t) { throw InternalError{}; }
void TokenStream::append_tree(const TokenStream&, std::uint32_t) { throw InternalError{}; }
void TokenStream::append_range(const TokenStream&, TokenRange) { throw InternalError{}; }
void TokenStream::append_all(const TokenStream&) { throw InternalError{}; }
std::uint32_t TokenStream::count_trees(TokenRange) const { throw InternalError{}; }
std::uint32_t TokenStream::last_tree(TokenRange) const { throw InternalError{}; }
std::string to_string(const TokenStream&) { throw InternalError{}; }
std::string to_string(const TokenStream&, TokenRange) { throw InternalError{}; }
}  // namespace fw::syntax
