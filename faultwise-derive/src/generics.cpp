// Inferred bounds.
//
// A field whose type mentions a type parameter (scope.hpp) may need a bound in the generated
// impl: a source must be an Error, a displayed field must implement its formatting trait.
//
// The bounds collected for one impl are keyed by the canonical text of their type, so the same
// type written in two places (with different spans) gets one predicate. Predicates come out in
// the order their types were first inserted, after the item's own predicates.
#include "generics.hpp"

#include "base/move.hpp"
#include "expand.hpp"

namespace fw {

void InferredBounds::insert(TokenStream ty, TokenStream bound) {
  Text key = syntax::to_string(ty);
  auto it = entry_of_type_.lower_bound({key, 0});
  std::uint32_t index = 0;
  if (it != entry_of_type_.end() && it->first == key) {
    index = it->second;  // on a repeat the first insertion's tokens (and spans) are emitted
  } else {
    index = static_cast<std::uint32_t>(entries_.size());
    entry_of_type_.insert({fw::move(key), index});
    entries_.push_back(Entry{fw::move(ty), {}, {}});
  }
  Entry& entry = entries_[index];
  if (entry.seen.insert(syntax::to_string(bound))) entry.bounds.push_back(fw::move(bound));
}

void InferredBounds::insert(TokenStream ty, Trait bound) {
  TokenStream rendered;
  render_trait(rendered, bound);
  insert(fw::move(ty), fw::move(rendered));
}

// The item's predicates exactly as written, the separating commas and any trailing comma
// included.
static void append_own_predicates(TokenStream& out, const syntax::TokenStream& ts,
                                  const syntax::WhereClause& clause) {
  if (clause.predicates.empty()) return;
  std::uint32_t end = clause.predicates.back().range.end;
  if (clause.trailing_comma) end = ts.next(end);
  out.append_range(ts, syntax::TokenRange{clause.predicates.front().range.begin, end});
}

TokenStream InferredBounds::augment_where_clause(const syntax::TokenStream& ts,
                                                 const syntax::Generics& generics) const {
  const Opt<syntax::WhereClause>& own = generics.where_clause;
  bool has_own_predicates = own && !own->predicates.empty();
  TokenStream out;
  if (!has_own_predicates && entries_.empty()) return out;

  if (own) {
    out.append_tree(ts, own->where_token);
    append_own_predicates(out, ts, *own);
  } else {
    out.ident("where");
  }
  bool ends_in_comma = !has_own_predicates || own->trailing_comma;
  for (const Entry& entry : entries_) {
    if (!ends_in_comma) out.punct(',');
    ends_in_comma = false;
    out.append_all(entry.ty);
    out.punct(':');
    for (std::size_t i = 0; i < entry.bounds.size(); ++i) {
      if (i != 0) out.punct('+');
      out.append_all(entry.bounds[i]);
    }
  }
  return out;
}

}  // namespace fw
