// STUB: replaced by the real implementation.
#include "scan_expr.hpp"
namespace fw {
void scan_expr(syntax::Cursor&) { throw syntax::InternalError{}; }
}  // namespace fw
