// The plug-in's entry: a derive input's tokens in, the tokens to splice after the item out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "expand.hpp"
#include "syntax/token.hpp"

namespace fw {

// Parses the item and expands it; a stream that is no derive input gives its parse error's
// compile errors only. Throws only InternalError and std::bad_alloc. The output's texts view the
// input's and the caller's Arena: both must outlive it.
syntax::TokenStream derive_error(syntax::TokenStream input, const Options& options = {});

}  // namespace fw

extern "C" {

// What the C entry hands back. `data` is owned by C++ and released with faultwise_free.
struct FaultwiseOutput {
  std::uint8_t* data;
  std::size_t len;
  // 0: data is the output token stream on the wire. 1: data is the message of an internal
  // error, for the caller to panic with. 2: the input buffer was malformed.
  std::uint32_t status;
};

// Bits of the entry's `options`: what the plug-in's build found of the compiler.
// The compiler lacks the error-request API (a stable one): no `provide`, see fw::Options.
constexpr std::uint32_t FAULTWISE_NO_PROVIDE = 1;

// Never throws: every C++ failure becomes a status.
FaultwiseOutput faultwise_derive_error(const std::uint8_t* input, std::size_t len,
                                       std::uint32_t options);
void faultwise_free(std::uint8_t* data, std::size_t len);
}
