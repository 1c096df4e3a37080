// Arena: the storage of everything a derive builds, released all at once when the derive ends.
//
// Vectors, texts and the trees made of them live as long as their derive, so nothing in them is
// freed on its own: the core's containers have no destructors. That spares each derive its
// frees, and spares the unoptimised build, the plug-in's default, the cleanup code that every
// function holding a container would otherwise compile for exceptions to unwind through.
//
// An arena belongs to one derive on one thread: whoever runs a derive (the C entry, a test, the
// CLI) declares one, and for as long as it lives every allocation of its thread comes from it.
// It is a local, never a static: it must end before its thread's thread-locals do.
// Chunks never move, so a kept text or a vector's elements stay put until the arena goes; a
// vector that grows leaves its old storage behind, unless it was the last thing allocated and
// can grow in place. Storage asked for with no arena at all is an internal error.
#pragma once

#include <cstddef>

namespace fw {

class Str;
class Text;

// The bump allocator behind an arena: a chain of chunks, the newest in use. Trivial, so that
// each thread's lasting storage is one without a destructor to run at thread exit.
struct Chunks {
  struct Chunk {
    Chunk* previous;
    std::size_t bytes;
  };
  Chunk* newest = nullptr;
  char* free = nullptr;
  std::size_t left = 0;
  bool never_released = false;  // a thread's lasting chunks

  void* take(std::size_t bytes, std::size_t align);
  bool extend(void* block, std::size_t bytes, std::size_t more);
  void release();
};

class Arena {
 public:
  // Becomes this thread's arena, in place of any other, until destroyed.
  Arena();
  // Releases all its storage and gives the thread back its previous arena.
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

 private:
  Chunks chunks_;
  Chunks* outer_;
};

// While one lives, its thread allocates storage that lasts as long as the process: for the
// caches that are built once and then read by every derive (templates), which the arena of the
// derive that first needs them would release under the others.
class Lasting {
 public:
  Lasting();
  ~Lasting();
  Lasting(const Lasting&) = delete;
  Lasting& operator=(const Lasting&) = delete;

 private:
  Chunks* outer_;
};

// The alignment of every block: enough for any of the core's types (Vec checks its elements').
constexpr std::size_t ARENA_ALIGN = 8;

// `bytes` of storage aligned to ARENA_ALIGN, from this thread's arena. Throws InternalError when
// it has none.
void* allocate(std::size_t bytes);
// Grows `block`, of `bytes`, by `more` where it lies, when it is the arena's newest block and its
// chunk has room; false otherwise.
bool extend(void* block, std::size_t bytes, std::size_t more);

// A copy of `text` in this thread's arena (text.hpp has both types).
Str keep(Str text);
Str keep(const Text& text);

}  // namespace fw
