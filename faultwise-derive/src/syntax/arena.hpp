// The storage of the texts a derive makes: rewritten format strings, made-up names, messages,
// digits. Tokens view their texts (token.hpp); what the input and the templates hold is viewed
// where it lies, and the rest is copied here.
//
// An arena belongs to one derive on one thread: whoever runs a derive (the C entry, a test, the
// CLI) declares one, and for as long as it lives it is the arena of its thread, reached by
// keep(). Chunks never move, so a kept text stays put until the arena goes, all at once.
#pragma once

#include <cstddef>

#include "../base/text.hpp"

namespace fw::syntax {

class TextArena {
 public:
  // Becomes this thread's arena, in place of any other, until destroyed.
  TextArena();
  // Releases every kept text and gives the thread back its previous arena.
  ~TextArena();
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  Str keep(Str text);

 private:
  struct Chunk {
    Chunk* previous;
  };
  Chunk* chunks_ = nullptr;
  char* free_ = nullptr;
  std::size_t left_ = 0;
  TextArena* outer_;
};

// A copy of `text` in this thread's arena, which lasts until the arena goes. Throws
// InternalError when the thread has none.
Str keep(Str text);
inline Str keep(const Text& text) {
  return keep(text.view());
}

}  // namespace fw::syntax
