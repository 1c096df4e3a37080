// The entry the compiler-facing side calls. Everything C++ can throw stops here: the plug-in runs
// inside rustc, and an exception unwinding into Rust would abort the compiler.
#include "lib.hpp"

#include <cstring>
#include <new>

#include "base/arena.hpp"
#include "base/move.hpp"
#include "expand.hpp"
#include "syntax/error.hpp"
#include "syntax/parse.hpp"
#include "wire.hpp"

namespace fw {

syntax::TokenStream derive_error(syntax::TokenStream input, const Options& options) {
  syntax::DeriveInput parsed;
  Opt<syntax::Error> error;
  syntax::Parsed read = syntax::parse_derive_input(fw::move(input), parsed, error);
  if (read == syntax::Parsed::Item) return derive(parsed, options);
  return unparsed(parsed, read, *error);
}

}  // namespace fw

namespace {

constexpr std::uint32_t STATUS_OK = 0;
constexpr std::uint32_t STATUS_INTERNAL_ERROR = 1;
constexpr std::uint32_t STATUS_MALFORMED_INPUT = 2;

// Hands bytes to the caller in memory that faultwise_free releases. The nothrow new, so that
// running out of memory here is a null pointer, not another exception.
FaultwiseOutput hand_over(const std::uint8_t* bytes, std::size_t len, std::uint32_t status) {
  if (len == 0) return {nullptr, 0, status};
  auto* data = static_cast<std::uint8_t*>(::operator new(len, std::nothrow));
  if (data == nullptr) return {nullptr, 0, STATUS_INTERNAL_ERROR};
  std::memcpy(data, bytes, len);
  return {data, len, status};
}

FaultwiseOutput internal_error(fw::Str message) {
  return hand_over(reinterpret_cast<const std::uint8_t*>(message.data()), message.size(),
                   STATUS_INTERNAL_ERROR);
}

FaultwiseOutput run(const std::uint8_t* input, std::size_t len, std::uint32_t options) {
  // All the derive builds, until its output is on the wire. The input's texts stay in `input`.
  fw::Arena arena;
  fw::Opt<fw::syntax::TokenStream> decoded = fw::decode_input(input, len);
  if (!decoded) return {nullptr, 0, STATUS_MALFORMED_INPUT};
  fw::Options chosen;
  chosen.provide = (options & FAULTWISE_NO_PROVIDE) == 0;
  fw::Vec<std::uint8_t> out = fw::encode_output(fw::derive_error(fw::move(*decoded), chosen));
  return hand_over(out.data(), out.size(), STATUS_OK);
}

}  // namespace

extern "C" FaultwiseOutput faultwise_derive_error(const std::uint8_t* input, std::size_t len,
                                                  std::uint32_t options) {
  try {
    return run(input, len, options);
  } catch (const fw::InternalError& e) {
    return internal_error(
        fw::Str::of_c_string(e.message != nullptr ? e.message : "internal error"));
  } catch (const std::bad_alloc&) {
    return internal_error("internal error: out of memory");
  } catch (...) {
    return internal_error("internal error: unexpected C++ exception in faultwise-derive");
  }
}

extern "C" void faultwise_free(std::uint8_t* data, std::size_t) {
  ::operator delete(data);
}
