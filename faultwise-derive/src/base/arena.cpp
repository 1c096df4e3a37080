// Chunks of storage and one thread-local pointer to the chunks in use.
#include "arena.hpp"

#include <cstdint>
#include <cstring>
#include <new>

#include "internal_error.hpp"
#include "text.hpp"

namespace fw {

namespace {

// The first chunk holds a small derive; each further one is twice the last, up to MAX_CHUNK, so
// a large derive needs few. A block larger than that gets a chunk of its own size.
constexpr std::size_t FIRST_CHUNK = 8192;
constexpr std::size_t MAX_CHUNK = 1 << 20;

// Per thread: rustc may expand on several, each with its own derive and arena. The chunks of the
// innermost Arena, or the thread's lasting ones under a Lasting, which are never released; null
// outside both, where allocating is a fault (it would fill memory no derive gives back). Both
// are constant initialised, so reaching them needs no per-thread initialisation.
thread_local Chunks lasting{nullptr, nullptr, 0, true};
thread_local Chunks* current = nullptr;

Chunks& in_use() {
  if (current == nullptr) throw InternalError{"internal error: no arena on this thread"};
  return *current;
}

// Once the thread that made them has gone, lasting chunks are reached only by pointers into them
// from the caches they hold, which a leak checker does not follow: tell it they are kept on
// purpose.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FW_LEAK_CHECKED
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(_MSC_VER)  // MSVC's has no leak checker
#define FW_LEAK_CHECKED
#endif
#if defined(FW_LEAK_CHECKED)
extern "C" void __lsan_ignore_object(const void* block);
void kept_on_purpose(const void* chunk) {
  __lsan_ignore_object(chunk);
}
#else
void kept_on_purpose(const void*) {}
#endif

// The largest chunk of the thread's last arena, up to MAX_CHUNK, kept for its next one: derives
// come one after another, and a large block handed back to the C allocator can come back as fresh
// pages to fault in (glibc gives such blocks back to the system). Freed when the thread ends.
struct Spare {
  Chunks::Chunk* chunk = nullptr;
  ~Spare() { ::operator delete(chunk); }
};
thread_local Spare spare;

std::size_t padding(const char* at, std::size_t align) {
  return (align - reinterpret_cast<std::uintptr_t>(at) % align) % align;
}

}  // namespace

void* Chunks::take(std::size_t bytes, std::size_t align) {
  std::size_t pad = padding(free, align);
  if (newest == nullptr || bytes > left || pad > left - bytes) {
    std::size_t size = newest == nullptr ? FIRST_CHUNK : newest->bytes * 2;
    if (size > MAX_CHUNK) size = MAX_CHUNK;
    if (size < bytes) size = bytes;
    // Where size_t has 32 bits, a request near its limit would wrap with the header added.
    if (size > SIZE_MAX - sizeof(Chunk)) throw std::bad_alloc();
    // The header is ARENA_ALIGN long, so the chunk's storage starts aligned as new's does.
    static_assert(sizeof(Chunk) % ARENA_ALIGN == 0, "chunk storage starts aligned");
    Chunk* chunk;
    if (!never_released && spare.chunk != nullptr && spare.chunk->bytes >= size) {
      chunk = spare.chunk;
      spare.chunk = nullptr;
    } else {
      chunk = static_cast<Chunk*>(::operator new(sizeof(Chunk) + size));
      chunk->bytes = size;
      if (never_released) kept_on_purpose(chunk);
    }
    chunk->previous = newest;
    size = chunk->bytes;
    newest = chunk;
    free = reinterpret_cast<char*>(chunk + 1);
    left = size;
    pad = 0;
  }
  char* block = free + pad;
  free = block + bytes;
  left -= pad + bytes;
  return block;
}

bool Chunks::extend(void* block, std::size_t bytes, std::size_t more) {
  if (static_cast<char*>(block) + bytes != free || more > left) return false;
  free += more;
  left -= more;
  return true;
}

void Chunks::release() {
  while (newest != nullptr) {
    Chunk* previous = newest->previous;
    Chunk* freed = newest;
    if (freed->bytes <= MAX_CHUNK &&
        (spare.chunk == nullptr || freed->bytes > spare.chunk->bytes)) {
      freed = spare.chunk;
      spare.chunk = newest;
    }
    ::operator delete(freed);
    newest = previous;
  }
}

Arena::Arena() : outer_(current) {
  current = &chunks_;
}

Arena::~Arena() {
  current = outer_;
  chunks_.release();
}

Lasting::Lasting() : outer_(current) {
  current = &lasting;
}

Lasting::~Lasting() {
  current = outer_;
}

void* allocate(std::size_t bytes) {
  return in_use().take(bytes, ARENA_ALIGN);
}

bool extend(void* block, std::size_t bytes, std::size_t more) {
  return in_use().extend(block, bytes, more);
}

Str keep(Str text) {
  if (text.empty()) return Str();
  char* kept = static_cast<char*>(in_use().take(text.size(), 1));
  std::memcpy(kept, text.data(), text.size());
  return Str(kept, text.size());
}

Str keep(const Text& text) {
  return keep(text.view());
}

}  // namespace fw
