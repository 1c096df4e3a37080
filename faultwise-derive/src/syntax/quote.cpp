// Templates: text lexed once into a stream whose holes are marked, then replayed on a span.
//
// The `#` of each hole is dropped at construction, so the template stream holds one placeholder
// identifier per hole and its group sizes describe the template without the `#`s. Emission then
// walks that stream once, reopening each group in the output and closing it where its template
// tree ends, so holes at any depth splice in their streams and every group gets its true size.
#include "quote.hpp"

#include "../base/arena.hpp"
#include "error.hpp"
#include "lexer.hpp"

namespace fw::syntax {

namespace {

// The deepest nesting of groups a template may have; emission keeps its open groups on the stack.
constexpr std::size_t MAX_DEPTH = 16;

struct OpenGroup {
  std::uint32_t handle;  // the group in the stream being written
  std::uint32_t end;     // the index in the stream being read where its tree ends
};

// Closes the groups of `open` whose trees end at or before `i`.
void close_groups(TokenStream& out, Vec<OpenGroup>& open, std::uint32_t i) {
  while (!open.empty() && open.back().end <= i) {
    out.close_group(open.back().handle);
    open.pop_back();
  }
}

}  // namespace

Template::Template(Str text) {
  Lasting lasting;  // templates are built once, by the first derive that needs them
  TokenStream lexed = lex(text, nullptr);
  Vec<Str> names;
  Vec<OpenGroup> open;
  for (std::uint32_t i = 0; i < lexed.size(); ++i) {
    close_groups(tokens_, open, i);
    const Token& t = lexed[i];
    bool hole = t.is_punct('#') && i + 1 < lexed.size() && lexed[i + 1].kind == TokenKind::Ident &&
                (open.empty() || i + 1 < open.back().end);
    if (hole) {
      // The lexer saw the punct before a hole joined to its `#`; what really follows it is the
      // hole's stream, so `From<#from>` must not glue `<` to a from-type that starts with `<`.
      if (!tokens_.empty() && tokens_.tokens.back().kind == TokenKind::Punct) {
        tokens_.tokens.back().spacing = Spacing::Alone;
      }
      Str name = lexed[++i].text;
      std::uint32_t number = 0;
      while (number < names.size() && names[number] != name) ++number;
      if (number == names.size()) names.push_back(name);
      tokens_.append(lexed[i]);
      hole_.push_back(number + 1);
      continue;
    }
    if (t.kind == TokenKind::Group) {
      if (open.size() == MAX_DEPTH) throw InternalError{};
      open.push_back({tokens_.open_group(t.delimiter), i + t.size});
    } else {
      tokens_.append(t);
    }
    hole_.push_back(0);
  }
  close_groups(tokens_, open, lexed.size());
  holes_ = static_cast<std::uint32_t>(names.size());
}

void Template::emit(TokenStream& out, std::initializer_list<const TokenStream*> holes,
                    Span span) const {
  if (holes.size() != holes_) throw InternalError{};
  // Plain pointers rather than container calls: this loop runs for every generated token, and
  // the plug-in is usually built without optimisation.
  const Token* tokens = tokens_.tokens.data();
  const std::uint32_t* hole = hole_.data();
  const TokenStream* const* fills = holes.begin();
  const std::uint32_t n = tokens_.size();
  // Room for the whole emission at once: growing the destination token by token would relocate
  // every token already written each time it fills up.
  std::size_t added = n;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!hole[i]) continue;
    // A stream cannot fill a hole of its own emission: its tokens would move while being read.
    if (!fills[hole[i] - 1] || fills[hole[i] - 1] == &out) throw InternalError{};
    added += fills[hole[i] - 1]->size();
  }
  out.reserve_more(added);
  // Templates nest a handful of groups; the bound is checked once, when the template is built.
  OpenGroup open[MAX_DEPTH];
  std::uint32_t depth = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    while (depth > 0 && open[depth - 1].end <= i) out.close_group(open[--depth].handle);
    const Token& t = tokens[i];
    if (hole[i]) {
      out.append_all(*fills[hole[i] - 1]);
    } else if (t.kind == TokenKind::Group) {
      open[depth++] = {out.open_group(t.delimiter, span), i + t.size};
    } else {
      out.tokens.push_back(t);
      out.tokens.back().span = span;
    }
  }
  while (depth > 0) out.close_group(open[--depth].handle);
}

}  // namespace fw::syntax
