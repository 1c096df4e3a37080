// STUB: replaced by the real implementation.
#include "generics.hpp"
namespace fw {
ParamsInScope::ParamsInScope(const syntax::TokenStream& ts, const syntax::Generics&) : ts_(&ts) {}
bool ParamsInScope::intersects(const syntax::Type&) const { throw syntax::InternalError{}; }
void crawl(const ParamsInScope&, const syntax::Type&, bool&) { throw syntax::InternalError{}; }
void InferredBounds::insert(TokenStream, TokenStream) { throw syntax::InternalError{}; }
void InferredBounds::insert(TokenStream, Trait) { throw syntax::InternalError{}; }
TokenStream InferredBounds::augment_where_clause(const syntax::TokenStream&, const syntax::Generics&) const { throw syntax::InternalError{}; }
}  // namespace fw
