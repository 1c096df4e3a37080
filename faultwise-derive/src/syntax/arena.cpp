// Chunks of text storage, one thread-local pointer to the innermost arena.
#include "arena.hpp"

#include <cstring>
#include <new>

#include "error.hpp"

namespace fw::syntax {

namespace {

// Enough for the texts of a typical derive in one or two chunks; a longer text gets a chunk of
// its own size.
constexpr std::size_t CHUNK_BYTES = 4096;

// Per thread: rustc may expand on several, each with its own derive and arena.
thread_local TextArena* current = nullptr;

}  // namespace

TextArena::TextArena() : outer_(current) {
  current = this;
}

TextArena::~TextArena() {
  current = outer_;
  while (chunks_ != nullptr) {
    Chunk* previous = chunks_->previous;
    ::operator delete(chunks_);
    chunks_ = previous;
  }
}

Str TextArena::keep(Str text) {
  if (text.empty()) return Str();
  if (text.size() > left_) {
    std::size_t bytes = text.size() > CHUNK_BYTES ? text.size() : CHUNK_BYTES;
    auto* chunk = static_cast<Chunk*>(::operator new(sizeof(Chunk) + bytes));
    chunk->previous = chunks_;
    chunks_ = chunk;
    free_ = reinterpret_cast<char*>(chunk + 1);
    left_ = bytes;
  }
  char* kept = free_;
  std::memcpy(kept, text.data(), text.size());
  free_ += text.size();
  left_ -= text.size();
  return Str(kept, text.size());
}

Str keep(Str text) {
  if (current == nullptr) throw InternalError{"internal error: no text arena on this thread"};
  return current->keep(text);
}

}  // namespace fw::syntax
