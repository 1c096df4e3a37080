// STUB: replaced by the real implementation.
#include "wire.hpp"
#include "syntax/error.hpp"
namespace fw {
std::optional<syntax::TokenStream> decode_input(const std::uint8_t*, std::size_t) { throw syntax::InternalError{}; }
std::vector<std::uint8_t> encode_output(const syntax::TokenStream&) { throw syntax::InternalError{}; }
}  // namespace fw
