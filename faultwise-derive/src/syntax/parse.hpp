// The parser: derive inputs, and the pieces of Rust syntax that the system reads on its own
// (types, paths, generic arguments). Every function throws Error where the tokens do not fit.
#pragma once

#include "../base/opt.hpp"
#include "cursor.hpp"
#include "error.hpp"
#include "tree.hpp"

namespace fw::syntax {

// The whole stream as a struct, enum or union item: outer attributes, visibility, name,
// generics with their where clause, and body. Accepts every such item that rustc accepts.
DeriveInput parse_derive_input(TokenStream tokens);

// How much of an item parse_derive_input's rules read: the whole item; its head alone when its
// body does not parse (attributes, visibility, name, generics and where clause, with no fields
// or variants); or nothing.
enum class Parsed : std::uint8_t { Item, Header, Nothing };
// The same parse into `d`, without throwing: `error` gets the first failure.
Parsed parse_derive_input(TokenStream tokens, DeriveInput& d, Opt<Error>& error);

// A type, with `+` bounds allowed where the grammar allows them (`dyn A + B`, `impl A + 'a`).
Type parse_type(Cursor& c);
// A type in the form that admits no `+` bound list (a cast target, a closure's return type).
Type parse_type_no_bounds(Cursor& c);

// A path in expression position: outer attributes, an optional `<T as Tr>::` prefix, and
// `::`-separated segments each with optional `::<...>` arguments.
Path parse_expr_path(Cursor& c);
// When the next tokens are `::<`, the angle-bracketed arguments after them; otherwise nothing.
void parse_turbofish(Cursor& c);

// An expression. This platform does not parse expressions: it keeps every expression as its
// raw tokens, everything up to the next top-level `,` (or the end).
struct Expr {
  enum class Kind : std::uint8_t { Block, Verbatim };
  Kind kind = Kind::Verbatim;
  TokenRange range;
};
Expr parse_expr(Cursor& c);

}  // namespace fw::syntax
