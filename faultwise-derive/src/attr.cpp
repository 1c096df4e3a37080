// STUB: replaced by the real implementation.
#include "attr.hpp"
namespace fw {
std::optional<Span> Attrs::span() const { throw syntax::InternalError{}; }
Attrs get(const DeriveInput&, const std::vector<Attribute>&) { throw syntax::InternalError{}; }
void parse_error_attribute(const DeriveInput&, Attrs&, const Attribute&) { throw syntax::InternalError{}; }
TokenStream parse_token_expr(syntax::Cursor&, bool) { throw syntax::InternalError{}; }
}  // namespace fw
