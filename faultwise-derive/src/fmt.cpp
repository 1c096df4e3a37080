// STUB: replaced by the real implementation.
#include "fmt.hpp"
namespace fw {
FmtArguments explicit_named_args(syntax::Cursor&) { throw syntax::InternalError{}; }
FmtArguments try_explicit_named_args(syntax::Cursor&) { throw syntax::InternalError{}; }
FmtArguments fallback_explicit_named_args(syntax::Cursor&) { throw syntax::InternalError{}; }
bool has_full_expression_parser() { throw syntax::InternalError{}; }
void expand_shorthand(Display&, const std::vector<Field>&) { throw syntax::InternalError{}; }
}  // namespace fw
