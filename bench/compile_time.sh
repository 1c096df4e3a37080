#!/usr/bin/env bash
# Compile-time cost of the derive, as users feel it: a generated crate of N error types that
# derives its impls, against the same crate with the impls written by hand. Both crates are built
# in this one run, cold and after a touch, with the same job count; the figures are ratios
# (1.0 is the limit: the derive cannot beat hand-written code).
#
#   bash bench/compile_time.sh [N...]      (default: 50 500; JOBS=2, REPEAT=3)
#
# Each figure is the fastest of REPEAT runs, the derived and the hand-written crate taking turns,
# so that a passing load on the machine does not land on one side only.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-$root/target/bench}
jobs=${JOBS:-2}
repeat=${REPEAT:-3}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(50 500)

# One error type pair per i: a struct with a format string and a source, and an enum with a From
# variant and a field-formatting variant.
derived_item() {
  local i=$1
  cat <<EOF
#[derive(Debug, faultwise::Error)]
#[error("failed to read {path}: {source}")]
pub struct ReadError$i {
    path: String,
    #[source]
    source: std::io::Error,
}

#[derive(Debug, faultwise::Error)]
pub enum Failure$i {
    #[error("io failure")]
    Io(#[from] std::io::Error),
    #[error("bad value {value} at line {line}")]
    Parse { value: String, line: usize },
}

EOF
}

hand_item() {
  local i=$1
  cat <<EOF
#[derive(Debug)]
pub struct ReadError$i {
    path: String,
    source: std::io::Error,
}

impl std::error::Error for ReadError$i {
    fn source(&self) -> Option<&(dyn std::error::Error + 'static)> {
        Some(&self.source)
    }
}

impl std::fmt::Display for ReadError$i {
    fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
        write!(f, "failed to read {}: {}", self.path, self.source)
    }
}

#[derive(Debug)]
pub enum Failure$i {
    Io(std::io::Error),
    Parse { value: String, line: usize },
}

impl std::error::Error for Failure$i {
    fn source(&self) -> Option<&(dyn std::error::Error + 'static)> {
        match self {
            Failure$i::Io(source) => Some(source),
            Failure$i::Parse { .. } => None,
        }
    }
}

impl std::fmt::Display for Failure$i {
    fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
        match self {
            Failure$i::Io(_) => f.write_str("io failure"),
            Failure$i::Parse { value, line } => write!(f, "bad value {} at line {}", value, line),
        }
    }
}

impl From<std::io::Error> for Failure$i {
    fn from(source: std::io::Error) -> Self {
        Failure$i::Io(source)
    }
}

EOF
}

# make_crate DIR NAME N KIND: a library crate whose N error types come from KIND (derived|hand).
make_crate() {
  local dir=$1 name=$2 n=$3 kind=$4 pairs=$(( $3 / 2 ))
  rm -rf "$dir"
  mkdir -p "$dir/src"
  {
    echo "[package]"
    echo "name = \"$name\""
    echo "version = \"0.0.0\""
    echo "edition = \"2021\""
    echo "publish = false"
    echo "[workspace]"
    echo "[dependencies]"
    [ "$kind" = derived ] && echo "faultwise = { path = \"$root/faultwise\" }"
    true
  } >"$dir/Cargo.toml"
  {
    echo "#![allow(dead_code)]"
    for ((i = 0; i < pairs; i++)); do "${kind}_item" "$i"; done
  } >"$dir/src/lib.rs"
  [ $(( n % 2 )) -eq 0 ] || echo "// N is rounded down to an even number of types" >>"$dir/src/lib.rs"
}

# seconds COMMAND...: wall time of one run, in seconds with millisecond resolution.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }

cold_build() { (cd "$1" && cargo clean -q && seconds cargo build -q -j "$jobs"); }
touch_check() {
  (cd "$1" && cargo check -q -j "$jobs" >/dev/null 2>&1 && touch src/lib.rs &&
    seconds cargo check -q -j "$jobs")
}

printf '%-6s %-22s %10s %10s %8s\n' N figure derived_s hand_s ratio
for n in "${sizes[@]}"; do
  make_crate "$work/derived-$n" "bench_derived_$n" "$n" derived
  make_crate "$work/hand-$n" "bench_hand_$n" "$n" hand
  for figure in cold_build touch_check; do
    d=999999 h=999999
    for ((r = 0; r < repeat; r++)); do
      d=$(min "$d" "$("$figure" "$work/derived-$n")")
      h=$(min "$h" "$("$figure" "$work/hand-$n")")
    done
    name="cold cargo build"
    [ "$figure" = touch_check ] && name="check after touch"
    printf '%-6s %-22s %10s %10s %8s\n' "$n" "$name" "$d" "$h" "$(ratio "$d" "$h")"
  done
done
