#!/usr/bin/env bash
# The whole test suite: formatting, the C++ unit tests (plain, then under AddressSanitizer and
# UndefinedBehaviorSanitizer), a short run of each fuzz target, the workspace's Rust tests with
# the compile-fail cases, the per-edition programs and doc tests, the programs that need the
# compiler's unstable error-provide support, derived errors beside Debian's packaged crates,
# clippy on the end-to-end programs, and the three crates packaged and built from their packages.
# Then the same code on other compilers and systems: the C++ unit tests built for 32-bit x86 and
# for Windows (MinGW-w64, run under Wine, with the expander compared against the Linux one), and
# the workspace's tests on Debian's rustc of the crates' rust-version. Each of those runs only
# where its packages are installed (the set-up installs them when FAULTWISE_EXTRA_RUNS=1, as
# .ci/run asks; the interop tests' crates wherever it can) and is otherwise skipped with a message,
# repeated at the end. C++ build directories live under target/ so a clone stays clean.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# What the tests need, installed where it is missing, or one message that says how.
bash scripts/setup.sh

jobs="$(nproc 2>/dev/null || echo 2)"
skipped=()
skip() {
  echo "SKIPPED: $1"
  skipped+=("$1")
}

cpp_tests() {
  local dir="$1"
  shift
  cmake -S faultwise-derive -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DFAULTWISE_REQUIRE_GTEST=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

# Formatting is part of the code: clang-format for C++, rustfmt for Rust.
if command -v clang-format >/dev/null; then
  find faultwise-derive/{src,build,tests,tools,bench,fuzz} \( -name '*.cpp' -o -name '*.hpp' \) -print0 |
    xargs -0 clang-format --dry-run --Werror
else
  echo "clang-format not found: C++ formatting not checked"
fi
cargo fmt --all -- --check
# The crates that the tests build on their own are workspaces of their own.
for manifest in tests/no_std/Cargo.toml tests/crate_paths/Cargo.toml tests/interop/Cargo.toml; do
  cargo fmt --all --manifest-path "$manifest" -- --check
done

cpp_tests target/cpp-debug
cpp_tests target/cpp-sanitize -DFAULTWISE_SANITIZE=ON
# Where GoogleTest is missing, the core, the expander and the benchmark still build.
cmake -S faultwise-derive -B target/cpp-no-gtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
cmake --build target/cpp-no-gtest -j "$jobs"

# GoogleTest from Debian's sources, built once per toolchain (the installed one is the host's)
# and kept in target/ for later runs; sets gtest_dir to its CMake package.
gtest_for() {
  local toolchain="$PWD/faultwise-derive/cmake/$2.cmake" dir="$PWD/target/gtest-$1"
  gtest_dir="$dir/lib/cmake/GTest"
  [[ -f "$gtest_dir/GTestConfig.cmake" ]] && return
  cmake -S /usr/src/googletest -B "$dir/build" --toolchain "$toolchain" -DBUILD_GMOCK=OFF \
    -DCMAKE_INSTALL_PREFIX="$dir"
  cmake --build "$dir/build" -j "$jobs"
  cmake --install "$dir/build"
}

# 32-bit x86, where size_t and pointers have 32 bits.
if [[ ! -f /usr/src/googletest/CMakeLists.txt ]]; then
  skip "32-bit and Windows C++ tests: no GoogleTest sources in /usr/src/googletest (googletest)"
elif ! echo '#include <string>' | g++ -m32 -x c++ -c - -o /dev/null 2>/dev/null; then
  skip "32-bit C++ tests: g++ -m32 cannot build C++ (g++-multilib)"
else
  gtest_for m32 linux-i686
  cpp_tests target/cpp-m32 --toolchain "$PWD/faultwise-derive/cmake/linux-i686.cmake" \
    -DGTest_DIR="$gtest_dir"
fi

# Windows (LLP64, its own C runtime): MinGW-w64's GCC, and Wine to run what it builds. Debian
# keeps wine64 off PATH.
wine64="$(command -v wine64 || echo /usr/lib/wine/wine64)"
if [[ ! -f /usr/src/googletest/CMakeLists.txt ]]; then
  : # said above
elif ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  skip "Windows C++ tests: no MinGW-w64 g++ (g++-mingw-w64-x86-64-posix)"
elif [[ ! -x "$wine64" ]]; then
  skip "Windows C++ tests: no Wine to run them (wine64)"
else
  gtest_for mingw mingw-w64-x86_64
  # The toolchain file runs the tests under Wine with its prefix in the build directory.
  cpp_tests target/cpp-mingw --toolchain "$PWD/faultwise-derive/cmake/mingw-w64-x86_64.cmake" \
    -DGTest_DIR="$gtest_dir"
  # The Windows expander says what the Linux one says of every test input: the same output, the
  # same messages and the same exit code (the Windows console ends its lines with CRLF).
  wine=(env WINEPREFIX="$PWD/target/cpp-mingw/wine" WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=" "$wine64")
  out=target/expand-windows
  mkdir -p "$out"
  # windows_matches INPUT: the Windows expander's output, messages and exit code for INPUT are
  # the Linux one's (in $out/linux.*, exit code $linux); otherwise $out/report says how.
  windows_matches() {
    local windows=0 stream
    "${wine[@]}" target/cpp-mingw/faultwise-expand.exe "$1" >"$out/windows.out" \
      2>"$out/windows.err" || windows=$?
    for stream in out err; do
      if ! tr -d '\r' <"$out/windows.$stream" | diff -u "$out/linux.$stream" - >"$out/diff"; then
        { echo "faultwise-expand $1: the Windows build's std$stream differs:"
          head -n 40 "$out/diff"; } >"$out/report"
        return 1
      fi
    done
    if ((linux != windows)); then
      echo "faultwise-expand $1: exit code $windows on Windows, $linux on Linux" >"$out/report"
      return 1
    fi
  }
  for input in faultwise-derive/tests/cpp/expand_cli/items.rs tests/{ui,run,tests}/*.rs; do
    linux=0
    target/cpp-debug/faultwise-expand "$input" >"$out/linux.out" 2>"$out/linux.err" || linux=$?
    # Wine now and then loses a console program's output or its connection to the wine server
    # ("wine client error"). The expander is deterministic, so a difference of its own shows
    # again in a second run, and only one that does fails.
    if ! windows_matches "$input" && ! windows_matches "$input"; then
      cat "$out/report"
      exit 1
    fi
  done
  echo "faultwise-expand on Windows: the same as on Linux for every test input"
fi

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
# Derived errors beside the crates users combine them with, from Debian's packages: a crate of
# its own that cargo --offline builds from a directory registry of Debian's crates, as the
# benchmark does, so that nothing else here depends on a registry.
debian_crates=/usr/share/cargo/registry
interop_missing=()
for crate in anyhow-1 eyre-0.6 serde-1 serde_derive-1 serde_fmt-1 tokio-1 tokio-macros-1 \
  tracing-0.1 tracing-attributes-0.1 regex-1 clap-4 derive_more-0.99 log-0.4; do
  compgen -G "$debian_crates/$crate.*" >/dev/null || interop_missing+=("${crate%-*}")
done
if ((${#interop_missing[@]})); then
  packages="librust-anyhow-dev librust-eyre-dev librust-serde-dev librust-serde-derive-dev"
  packages+=" librust-serde-fmt-dev librust-tokio-dev librust-tracing-dev librust-regex-dev"
  packages+=" librust-clap-dev librust-derive-more-dev librust-log-dev"
  skip "interop tests: ${interop_missing[*]} not in $debian_crates ($packages)"
else
  cargo test --offline --manifest-path tests/interop/Cargo.toml --target-dir target/interop \
    --config "source.crates-io.replace-with='debian'" \
    --config "source.debian.directory='$debian_crates'"
fi
# The programs and examples that use the compiler's unstable error-request API, on a stable
# compiler told to accept it.
RUSTC_BOOTSTRAP=1 cargo test -p faultwise-tests --features nightly
# The runtime's tests on that compiler, where its reports ask errors for what they provide, with
# its examples that use the API.
RUSTC_BOOTSTRAP=1 RUSTDOCFLAGS="--cfg faultwise_provide" cargo test -p faultwise
# The derive's doc examples, its nightly-only one included: its build finds the API.
RUSTC_BOOTSTRAP=1 cargo test -p faultwise-derive --doc
# --no-deps: the pedantic set is for the end-to-end programs, not the crates they build on.
cargo clippy -p faultwise-tests --tests --no-deps -- -D warnings -D clippy::all -D clippy::pedantic
# The three crates as they would be published, built from their .crate files: a source that
# build.rs needs and the package leaves out fails here. The runtime crate is verified against the
# packaged plug-in, and the plug-in against the packaged bridge. --allow-dirty: the check is of
# the working tree, committed or not. Cargo unpacks the packaged crates into its home, keyed by
# each package's path and version, and reuses what an earlier run unpacked there, so a clone at a
# path used before would verify old sources: a cargo home of its own, made anew, holds only what
# was just packaged.
rm -rf target/package-home
CARGO_HOME="$PWD/target/package-home" \
  cargo package --workspace --exclude faultwise-tests --offline --allow-dirty

# The oldest compiler the crates claim, Debian's rustc-web, which installs as /usr/bin/rustc
# beside rustup's: cargo drives it through RUSTC, in a target directory of its own. Every test
# that needs no nightly, but the compile-fail cases: their expected diagnostics are as rustup's
# stable compiler renders them.
rust_version="$(sed -n 's/^rust-version = "\(.*\)"/\1/p' Cargo.toml)"
old_rustc=/usr/bin/rustc
if [[ ! -x "$old_rustc" ]] || [[ "$("$old_rustc" -V)" != "rustc $rust_version."* ]]; then
  skip "Rust $rust_version: no Debian rustc $rust_version at $old_rustc (rustc-web)"
elif [[ "$(rustc -V)" == "$("$old_rustc" -V)" ]]; then
  echo "error: rustc on PATH is Debian's $rust_version, so the tests above did not run on rustup's"
  exit 1
else
  RUSTC="$old_rustc" RUSTDOC="${old_rustc%rustc}rustdoc" CARGO_TARGET_DIR=target/rust-old \
    cargo test --workspace -- --exact --skip ui --skip ui_stable --skip ui_no_std
fi

# The no_std library built for a target that has no std at all, x86_64-unknown-none, on the same
# Debian rustc: no rustup target can be fetched here, so its core and alloc are built from that
# rustc's own library sources (rust-web-src), once, into a sysroot under target/. Nothing is
# linked, so compiler_builtins, which only a final link needs, is an empty stand-in.
library="$("$old_rustc" --print sysroot 2>/dev/null)/lib/rustlib/src/rust/library"
no_std_target=x86_64-unknown-none
if [[ ! -x "$old_rustc" ]] || [[ "$("$old_rustc" -V)" != "rustc $rust_version."* ]]; then
  : # said above
elif [[ ! -f "$library/core/src/lib.rs" ]]; then
  skip "no_std library for $no_std_target: no library sources of Debian's rustc (rust-web-src)"
else
  sysroot="$PWD/target/no-std-sysroot"
  libs="$sysroot/lib/rustlib/$no_std_target/lib"
  if [[ ! -f "$libs/liballoc.rlib" ]]; then
    mkdir -p "$libs"
    # The host's libraries stay reachable: the plug-in, which the compiler loads, is the host's.
    host="$("$old_rustc" -vV | sed -n 's/^host: //p')"
    ln -sfn "$("$old_rustc" --print sysroot)/lib/rustlib/$host" "$sysroot/lib/rustlib/$host"
    echo '#![feature(compiler_builtins)] #![compiler_builtins] #![no_std]' >"$sysroot/builtins.rs"
    for crate in core:"$library/core/src/lib.rs" compiler_builtins:"$sysroot/builtins.rs" \
      alloc:"$library/alloc/src/lib.rs"; do
      RUSTC_BOOTSTRAP=1 "$old_rustc" --edition 2021 --crate-type lib --crate-name "${crate%%:*}" \
        --target "$no_std_target" --sysroot "$sysroot" -C panic=abort -Zforce-unstable-if-unmarked \
        -A internal_features --out-dir "$libs" "${crate#*:}"
    done
  fi
  RUSTC="$old_rustc" RUSTFLAGS="--sysroot $sysroot" CARGO_TARGET_DIR=target/no-std-target \
    cargo build --manifest-path tests/no_std/Cargo.toml --lib --target "$no_std_target" --offline
  echo "no_std library: built for $no_std_target"
fi

if ((${#skipped[@]})); then
  printf 'SKIPPED: %s\n' "${skipped[@]}"
fi
