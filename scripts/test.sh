#!/usr/bin/env bash
# The whole test suite: formatting, the C++ unit tests (plain, then under AddressSanitizer and
# UndefinedBehaviorSanitizer), a short run of each fuzz target, the workspace's Rust tests with
# the compile-fail cases, the per-edition programs and doc tests, the programs that need the
# compiler's unstable error-provide support, clippy on the end-to-end programs, and both crates
# packaged and built from their packages. C++ build directories live under target/ so a clone
# stays clean.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs="$(nproc 2>/dev/null || echo 2)"

cpp_tests() {
  local dir="$1"
  shift
  cmake -S faultwise-derive -B "$dir" -DCMAKE_BUILD_TYPE=Debug "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

# Formatting is part of the code: clang-format for C++, rustfmt for Rust.
if command -v clang-format >/dev/null; then
  find faultwise-derive/{src,tests,tools,bench,fuzz} \( -name '*.cpp' -o -name '*.hpp' \) -print0 |
    xargs -0 clang-format --dry-run --Werror
else
  echo "clang-format not found: C++ formatting not checked"
fi
cargo fmt --all -- --check
# The crates that the tests build on their own are workspaces of their own.
for manifest in tests/no_std/Cargo.toml tests/crate_paths/Cargo.toml; do
  cargo fmt --all --manifest-path "$manifest" -- --check
done

cpp_tests target/cpp-debug
cpp_tests target/cpp-sanitize -DFAULTWISE_SANITIZE=ON

# A brief run of each fuzz target, where clang can link libFuzzer; scripts/fuzz.sh runs longer.
if command -v clang++ >/dev/null &&
  echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  scripts/fuzz.sh fuzz_entry 20
  scripts/fuzz.sh fuzz_derive 20
else
  echo "clang with libFuzzer not found: fuzz targets skipped"
fi

cargo test --workspace
# The programs and examples that use the compiler's unstable error-request API, on a stable
# compiler told to accept it.
RUSTC_BOOTSTRAP=1 cargo test -p faultwise-tests --features nightly
RUSTC_BOOTSTRAP=1 RUSTDOCFLAGS="--cfg faultwise_provide" cargo test -p faultwise
# The derive's one nightly-only doc example is marked ignore; this runs it.
RUSTC_BOOTSTRAP=1 cargo test -p faultwise-derive --doc -- --ignored
# --no-deps: the pedantic set is for the end-to-end programs, not the crates they build on.
cargo clippy -p faultwise-tests --tests --no-deps -- -D warnings -D clippy::all -D clippy::pedantic
# Both crates as they would be published, built from their .crate files: a source that build.rs
# needs and the package leaves out fails here. The runtime crate is verified against the packaged
# plug-in. --allow-dirty: the check is of the working tree, committed or not.
cargo package --workspace --exclude faultwise-tests --offline --allow-dirty
