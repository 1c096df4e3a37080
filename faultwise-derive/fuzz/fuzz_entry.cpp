// Arbitrary bytes into the C entry, as the compiler-facing side would pass them. A buffer that
// does not decode must come back as status 2 with no data; one that decodes must be expanded
// into a well-formed output stream. An internal error counts as a fault: it reaches the user as
// a compiler panic, and no input should lead there.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/arena.hpp"
#include "lib.hpp"
#include "output_check.hpp"
#include "wire.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fw::Arena arena;  // for the checks' own decoding; the C entry has its own
  fw::Opt<fw::syntax::TokenStream> input = fw::decode_input(data, size);
  FaultwiseOutput out = faultwise_derive_error(data, size, 0);
  if (!input) {
    if (out.status != 2 || out.data != nullptr || out.len != 0) {
      std::fprintf(stderr, "malformed buffer answered with status %u\n", out.status);
      std::abort();
    }
  } else if (out.status != 0) {
    std::fprintf(stderr, "status %u: %.*s\n", out.status, static_cast<int>(out.len),
                 reinterpret_cast<const char*>(out.data));
    std::abort();
  } else {
    fw::fuzz::require_valid_output(*input, out.data, out.len);
  }
  faultwise_free(out.data, out.len);
  return 0;
}
