// STUB: replaced by the real implementation.
#include "literal.hpp"
#include "error.hpp"
namespace fw::syntax {
LiteralKind literal_kind(const Token&) { throw InternalError{}; }
std::optional<std::string> string_value(const Token&) { throw InternalError{}; }
std::optional<IntegerParts> integer_parts(const Token&) { throw InternalError{}; }
std::optional<std::uint32_t> parse_u32(std::string_view) { throw InternalError{}; }
std::string quote_string(std::string_view) { throw InternalError{}; }
}  // namespace fw::syntax
