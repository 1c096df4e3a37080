// Arbitrary text through the lexer into the derive. Text that is not Rust tokens stops at the
// lexer. Tokens travel the way the compiler's do: encoded, decoded (so every leaf gets its
// ordinal), expanded, encoded again, and the output is checked as the bridge would read it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include "base/arena.hpp"
#include "lib.hpp"
#include "output_check.hpp"
#include "syntax/error.hpp"
#include "syntax/lexer.hpp"
#include "wire.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fw::Arena arena;  // one derive's, as the C entry has
  fw::syntax::SourceMap map;
  fw::syntax::TokenStream lexed;
  try {
    lexed = fw::syntax::lex(fw::Str(reinterpret_cast<const char*>(data), size), &map);
  } catch (const fw::syntax::Error&) {
    return 0;
  }
  fw::Vec<std::uint8_t> wire = fw::encode_output(lexed, false);
  fw::Opt<fw::syntax::TokenStream> input = fw::decode_input(wire.data(), wire.size());
  if (!input) {
    std::fprintf(stderr, "lexed tokens do not survive the wire\n");
    std::abort();
  }
  // derive_error throws only InternalError and bad_alloc; either one escaping is a fault.
  fw::syntax::TokenStream derived = fw::derive_error(*input);
  fw::fuzz::require_exact_text_runs(derived);
  fw::Vec<std::uint8_t> out = fw::encode_output(derived);
  fw::fuzz::require_valid_output(*input, out.data(), out.size());
  return 0;
}
