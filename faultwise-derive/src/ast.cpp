// STUB: replaced by the real implementation.
#include "ast.hpp"
namespace fw {
bool Member::operator==(const Member&) const { throw syntax::InternalError{}; }
Span member_span(const Member&) { throw syntax::InternalError{}; }
Input Input::from_syntax(const DeriveInput&) { throw syntax::InternalError{}; }
}  // namespace fw
