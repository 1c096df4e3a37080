// STUB: replaced by the real implementation.
#include "lib.hpp"
#include "syntax/error.hpp"
namespace fw {
syntax::TokenStream derive_error(syntax::TokenStream) { throw syntax::InternalError{}; }
}  // namespace fw
extern "C" FaultwiseOutput faultwise_derive_error(const std::uint8_t*, std::size_t) { return {nullptr, 0, 2}; }
extern "C" void faultwise_free(std::uint8_t*, std::size_t) {}
