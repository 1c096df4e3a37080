// STUB: replaced by the real implementation.
#include "cursor.hpp"
namespace fw::syntax {
Cursor Cursor::inside(const TokenStream&, std::uint32_t) { throw InternalError{}; }
const Token* Cursor::peek(unsigned) const { throw InternalError{}; }
std::uint32_t Cursor::peek_index(unsigned) const { throw InternalError{}; }
Span Cursor::span() const { throw InternalError{}; }
std::uint32_t Cursor::bump() { throw InternalError{}; }
void Cursor::enter_invisible() { throw InternalError{}; }
bool Cursor::is_punct(char) const { throw InternalError{}; }
bool Cursor::is_punct_seq(std::string_view) const { throw InternalError{}; }
bool Cursor::is_keyword(std::string_view) const { throw InternalError{}; }
bool Cursor::is_ident() const { throw InternalError{}; }
bool Cursor::is_group(Delimiter) const { throw InternalError{}; }
bool Cursor::is_literal() const { throw InternalError{}; }
bool Cursor::is_lifetime() const { throw InternalError{}; }
std::uint32_t Cursor::expect_punct(char) { throw InternalError{}; }
void Cursor::expect_punct_seq(std::string_view) { throw InternalError{}; }
std::uint32_t Cursor::expect_keyword(std::string_view) { throw InternalError{}; }
std::uint32_t Cursor::expect_ident() { throw InternalError{}; }
std::uint32_t Cursor::expect_group(Delimiter) { throw InternalError{}; }
Error Cursor::error(std::string_view) const { throw InternalError{}; }
}  // namespace fw::syntax
