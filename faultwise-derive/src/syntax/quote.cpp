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

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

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

// A template's tokens are made by the first thread to emit it, and others may race it: each
// reads them with an acquiring load, and the first to finish publishes its own.
#if defined(_MSC_VER) && !defined(__clang__)
template <class T>
T* load_acquire(T* const* at) {
  void* at_word = const_cast<void*>(static_cast<const void*>(at));
  return static_cast<T*>(
      _InterlockedCompareExchangePointer(static_cast<void* volatile*>(at_word), nullptr, nullptr));
}
// Publishes `made` unless another thread has; returns what is published.
template <class T>
T* publish(T** at, T* made) {
  void* at_word = static_cast<void*>(at);
  void* before = _InterlockedCompareExchangePointer(
      static_cast<void* volatile*>(at_word), const_cast<void*>(static_cast<const void*>(made)),
      nullptr);
  return before ? static_cast<T*>(before) : made;
}
#else
template <class T>
T* load_acquire(T* const* at) {
  return __atomic_load_n(at, __ATOMIC_ACQUIRE);
}
// Publishes `made` unless another thread has; returns what is published.
template <class T>
T* publish(T** at, T* made) {
  T* before = nullptr;
  __atomic_compare_exchange_n(at, &before, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
  return before ? before : made;
}
#endif

// Lexes `text` into `tokens` without the `#` of its holes, and marks in `hole` each token's hole
// number + 1, or 0; returns the number of distinct holes.
std::uint32_t mark_holes(Str text, TokenStream& tokens, Vec<std::uint32_t>& hole) {
  TokenStream lexed = lex(text, nullptr);
  Vec<Str> names;
  Vec<OpenGroup> open;
  for (std::uint32_t i = 0; i < lexed.size(); ++i) {
    close_groups(tokens, open, i);
    const Token& t = lexed[i];
    bool at_hole = t.is_punct('#') && i + 1 < lexed.size() &&
                   lexed[i + 1].kind == TokenKind::Ident &&
                   (open.empty() || i + 1 < open.back().end);
    if (at_hole) {
      // The lexer saw the punct before a hole joined to its `#`; what really follows it is the
      // hole's stream, so `From<#from>` must not glue `<` to a from-type that starts with `<`.
      if (!tokens.empty() && tokens.tokens.back().kind == TokenKind::Punct) {
        tokens.tokens.back().spacing = Spacing::Alone;
      }
      Str name = lexed[++i].text;
      std::uint32_t number = 0;
      while (number < names.size() && names[number] != name) ++number;
      if (number == names.size()) names.push_back(name);
      tokens.append(lexed[i]);
      hole.push_back(number + 1);
      continue;
    }
    if (t.kind == TokenKind::Group) {
      if (open.size() == MAX_DEPTH) throw InternalError{};
      open.push_back({tokens.open_group(t.delimiter), i + t.size});
    } else {
      tokens.append(t);
    }
    hole.push_back(0);
  }
  close_groups(tokens, open, lexed.size());
  return static_cast<std::uint32_t>(names.size());
}

}  // namespace

struct Template::Lexed {
  TokenStream tokens;       // the template without the `#` of its holes
  Vec<std::uint32_t> hole;  // per token of `tokens`: its hole number + 1, or 0
  std::uint32_t holes = 0;  // number of distinct holes
};

const Template::Lexed& Template::lexed() const {
  if (const Lexed* done = load_acquire(&lexed_)) return *done;
  Lexed* made;
  {
    // In the storage that outlives every derive; the work in a function of its own, as each call
    // made while the Lasting lives would be guarded by its cleanup. A thread that loses the race
    // to publish leaves its copy there.
    Lasting lasting;
    made = new (allocate(sizeof(Lexed))) Lexed();
    made->holes = mark_holes(text_, made->tokens, made->hole);
  }
  return *publish<const Lexed>(&lexed_, made);
}

void Template::emit(TokenStream& out, std::initializer_list<const TokenStream*> holes,
                    Span span) const {
  const Lexed& lexed = this->lexed();
  if (holes.size() != lexed.holes) throw InternalError{};
  // Plain pointers rather than container calls: this loop runs for every generated token, and
  // the plug-in is usually built without optimisation.
  const Token* tokens = lexed.tokens.tokens.data();
  const std::uint32_t* hole = lexed.hole.data();
  const TokenStream* const* fills = holes.begin();
  const std::uint32_t n = lexed.tokens.size();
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
