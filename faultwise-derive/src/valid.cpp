// STUB: replaced by the real implementation.
#include "valid.hpp"
namespace fw {
void validate(const syntax::DeriveInput&, const Input&) { throw syntax::InternalError{}; }
bool contains_non_static_lifetime(const syntax::TokenStream&, const syntax::Type&) { throw syntax::InternalError{}; }
}  // namespace fw
