// Moves a cursor over one format-argument expression without building a tree, stopping in front
// of the `,` that ends it (or at the end), by a table-driven state machine.
#pragma once

#include "syntax/cursor.hpp"

namespace fw {

// Throws Error ("unsupported expression", or the parser's own error) when the tokens are no
// expression that the machine knows.
void scan_expr(syntax::Cursor& c);

}  // namespace fw
