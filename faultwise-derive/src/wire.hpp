// The flat encoding of token trees between the compiler-facing side and C++.
//
// Pre-order, one record per token: a u8 tag, then its fields (u8s, and u32s in little-endian).
// No field has the width of size_t, so 32- and 64-bit hosts write the same bytes; only a whole
// buffer's length crosses as size_t, which is usize to the bridge, compiled for the same host.
// Delimiters are numbered as syntax::Delimiter (parenthesis 0, brace 1, bracket 2, none 3); a
// group's child count is its number of direct child records (a Text record counts once), which
// follow it.
//   input  (compiler -> C++)
//     0 Group   u8 delimiter, u32 span, u32 open, u32 close, u32 child trees
//     1 Ident   u8 raw, u32 span, u32 len, bytes (name without r#)
//     2 Punct   u8 char, u8 joint, u32 span
//     3 Literal u32 span, u32 len, bytes (as written)
//   output (C++ -> compiler): the same four records (a Literal there is text to be lexed), and
//     4 String  u32 span, u32 len, bytes (the value; the compiler escapes it)
//     5 Integer u32 span, u32 len, bytes (decimal digits; made unsuffixed)
//     6 Ref     u32 leaf: an unchanged copy of the input leaf with that ordinal
//     7 Text    u32 len, bytes: source text of sibling trees, all created on the call site, that
//               the compiler parses in one call; the tokens it yields are exactly those trees
//     8 RefAt   u32 leaf, u32 span: a copy of the input leaf with that ordinal, which resolves
//               as the leaf does, at the location of the span (`Span::located_at`)
// Input leaves are numbered in the order they appear; that ordinal is each token's `origin`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/opt.hpp"
#include "base/vec.hpp"
#include "syntax/token.hpp"

namespace fw {

// Decodes an input buffer, whose bytes the tokens' texts view; nothing when it is malformed
// (truncated, a bad tag or delimiter, a group claiming more trees than follow, trailing bytes).
Opt<syntax::TokenStream> decode_input(const std::uint8_t* data, std::size_t len);
// Encodes an output stream. With `text_runs`, each maximal run of sibling trees that text can
// carry exactly becomes one Text record (one compiler call instead of one value per token).
// Without, every created token is its own record: the encoding of lexed tokens is then exactly
// the input encoding of the same text, which is how the tests and tools make input buffers.
Vec<std::uint8_t> encode_output(const syntax::TokenStream& ts, bool text_runs = true);

}  // namespace fw
