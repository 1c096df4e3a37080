// STUB: replaced by the real implementation.
#include "support.hpp"
namespace fw::test {
Source::Source(std::string_view) {}
std::string Source::at(syntax::Span) const { return {}; }
std::string located(const Source&, const syntax::Message&) { return {}; }
std::string located(const Source&, const syntax::Error&) { return {}; }
std::string expand(std::string_view) { return {}; }
}  // namespace fw::test
