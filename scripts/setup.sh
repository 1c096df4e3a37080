#!/usr/bin/env bash
# The set-up that scripts/test.sh runs first: finds what the tests need and is missing, and
# installs it from Debian's or Ubuntu's packages, as root or through sudo where sudo asks for no
# password, without asking anything. Where it cannot, it stops with one message that names the
# packages and the command that installs them. What only checks need that the suite skips with a
# message (the formatting check, the fuzz runs, the builds with ccache and libc++, the
# benchmark's build, the interop tests with Debian's packaged crates) is installed where it can
# be, and otherwise named in a note. The packages of
# the runs on other compilers and systems (Debian's rustc of the crates' rust-version and a target
# without std on it, 32-bit x86, Windows under Wine) are large: they are installed only with
# FAULTWISE_EXTRA_RUNS=1, as CI asks, and their runs are otherwise skipped with a message.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

has_command() { command -v "$1" >/dev/null; }
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
# A package as `name` or `name=version`, the version exactly.
has_package() {
  local name="${1%%=*}"
  installed "$name" && { [[ "$1" != *=* ]] || [[ "$(dpkg-query -W -f='${Version}' "$name")" == "${1#*=}" ]]; }
}

# GoogleTest as the C++ tests' build finds it: Debian's libgtest-dev, or wherever
# CMAKE_PREFIX_PATH points. Without CMake or a C++ compiler it cannot be looked for, and counts as
# missing (installing an installed package changes nothing).
has_gtest() {
  has_command cmake && has_command c++ || return 1
  local dir found=0
  dir="$(mktemp -d)"
  printf '%s\n' 'cmake_minimum_required(VERSION 3.16)' 'project(probe CXX)' \
    'find_package(GTest REQUIRED)' >"$dir/CMakeLists.txt"
  cmake -S "$dir" -B "$dir/build" >/dev/null 2>&1 || found=$?
  rm -rf "$dir"
  return "$found"
}

# Sets `needed` to the packages without which the suite cannot run.
find_needed() {
  needed=()
  has_command cmake || needed+=(cmake)
  has_command c++ || needed+=(g++)
  has_gtest || needed+=(libgtest-dev)
}

# Only rustup installs the toolchain and its tools; Debian's cargo is too old for the crates.
rust=()
if ! has_command cargo; then
  rust+=("Rust's stable toolchain with rustfmt and clippy, from rustup (https://rustup.rs)")
else
  for tool in fmt clippy; do
    cargo "$tool" --version >/dev/null 2>&1 || rust+=("cargo $tool: rustup component add ${tool/fmt/rustfmt}")
  done
fi

find_needed
wanted=()
has_command clang-format || wanted+=(clang-format)
has_command ccache || wanted+=(ccache)
if ! has_command clang++; then
  wanted+=(clang) # with libFuzzer's runtime, which apt installs as a recommended package
elif ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  wanted+=("libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev")
fi
if has_command dpkg-query; then
  # The interop tests' crates: anyhow, eyre, serde (with serde_fmt to show what it sees), tokio,
  # tracing, regex, clap, derive_more and log; each package brings the crates it depends on.
  for pkg in libc++-dev libc++abi-dev libbenchmark-dev librust-anyhow-dev librust-eyre-dev \
    librust-serde-dev librust-serde-derive-dev librust-serde-fmt-dev librust-tokio-dev \
    librust-tracing-dev librust-regex-dev librust-clap-dev librust-derive-more-dev \
    librust-log-dev; do
    installed "$pkg" || wanted+=("$pkg")
  done
fi

# Each run installed on its own, so that one whose packages cannot be had does not keep the
# others out. Debian's rustc of the crates' rust-version goes to /usr/bin beside rustup's
# toolchains, which stay first on PATH; it is pinned, as bookworm's security updates offer a
# newer one, and so are its library sources, from which the no_std library's build for a target
# without std takes its core. GoogleTest's sources are built for the 32-bit and Windows runs.
runs=()
if [[ "${FAULTWISE_EXTRA_RUNS:-}" == 1 ]]; then
  rust_old=(rustc-web=1.85.0+dfsg3-1~deb12u3 libstd-rust-web-dev=1.85.0+dfsg3-1~deb12u3
    libstd-rust-web-1.85=1.85.0+dfsg3-1~deb12u3)
  for run in "${rust_old[*]}" rust-web-src=1.85.0+dfsg3-1~deb12u3 "googletest g++-multilib" \
    "g++-mingw-w64-x86-64-posix wine64"; do
    for pkg in $run; do
      has_package "$pkg" || { runs+=("$run"); break; }
    done
  done
fi

as_root=()
can_install=false
if has_command apt-get; then
  if [[ "$(id -u)" == 0 ]]; then
    can_install=true
  elif has_command sudo && sudo -n true 2>/dev/null; then
    as_root=(sudo -n)
    can_install=true
  fi
fi
# Waits for another apt or dpkg to finish rather than failing on its lock.
apt_get() {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@" \
    </dev/null
}

if $can_install && ((${#needed[@]} + ${#wanted[@]} + ${#runs[@]})); then
  echo "setup: installing" "${needed[@]}" "${wanted[@]}" "${runs[@]}"
  apt_get update -q || echo "setup: apt-get update failed; installing from the package lists at hand"
  ((${#needed[@]} == 0)) || apt_get install -y -q "${needed[@]}" || true
  for pkg in "${wanted[@]}"; do
    apt_get install -y -q "$pkg" || echo "setup: could not install $pkg: the check that needs it is skipped"
  done
  for run in "${runs[@]}"; do
    # shellcheck disable=SC2086 # a run is a list of packages
    apt_get install -y -q --no-install-recommends --allow-downgrades $run ||
      echo "setup: could not install $run: scripts/test.sh skips the run that needs it"
  done
  find_needed
  wanted=()
fi

if ((${#needed[@]} + ${#rust[@]})); then
  {
    echo "scripts/test.sh cannot run: what the tests need is missing."
    if ((${#needed[@]})); then
      if ! has_command apt-get; then
        echo "Install these (their Debian and Ubuntu names), then run it again: ${needed[*]}"
      elif $can_install; then
        echo "Installing them failed (apt-get's output is above); the command is:"
      else
        echo "Install these Debian or Ubuntu packages as root (not root here, nor sudo without" \
          "a password), then run it again:"
      fi
      has_command apt-get && echo "  sudo apt-get install -y ${needed[*]}"
    fi
    for item in "${rust[@]}"; do
      echo "  $item"
    done
  } >&2
  exit 1
fi
if ((${#wanted[@]})); then
  echo "setup: not installed, so the checks that need them are skipped: ${wanted[*]}" \
    "(sudo apt-get install -y ${wanted[*]})"
fi
