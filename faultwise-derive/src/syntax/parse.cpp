// STUB: replaced by the real implementation.
#include "parse.hpp"
namespace fw::syntax {
DeriveInput parse_derive_input(TokenStream) { throw InternalError{}; }
Type parse_type(Cursor&) { throw InternalError{}; }
Type parse_type_no_bounds(Cursor&) { throw InternalError{}; }
Path parse_expr_path(Cursor&) { throw InternalError{}; }
void parse_turbofish(Cursor&) { throw InternalError{}; }
Expr parse_expr(Cursor&) { throw InternalError{}; }
}  // namespace fw::syntax
