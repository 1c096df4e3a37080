// What the compiler-facing side needs of an output buffer before it can rebuild tokens from it.
// The fuzz targets hold every status-0 output to this: a buffer that breaks one of these rules
// would make the bridge panic (or the compiler reject a token), which is a crash of rustc.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syntax/token.hpp"

namespace fw::fuzz {

// Null when `out` is a well-formed output stream for `input`: known tags and delimiters, group
// child counts that are met exactly, no trailing bytes, references to existing input leaves,
// only spans that the input carried (or the call site), new punctuation the compiler can make,
// new literals it accepts, text that is tokens and starts no shebang line, new identifiers it
// accepts when the input's were, and UTF-8 text when the input's text was UTF-8. Otherwise what is
// wrong.
const char* check_output(const syntax::TokenStream& input, const std::uint8_t* out,
                         std::size_t len);

// Null when the text runs of encode_output(output) carry exactly the tokens that records carry
// without them: the same trees, spans, spacing and literal texts. Otherwise what differs.
const char* check_text_runs(const syntax::TokenStream& output);

// Aborts with the reason when check_output finds a fault, so that libFuzzer keeps the input.
void require_valid_output(const syntax::TokenStream& input, const std::uint8_t* out,
                          std::size_t len);
// Aborts with the reason when check_text_runs finds a difference.
void require_exact_text_runs(const syntax::TokenStream& output);

}  // namespace fw::fuzz
