#!/usr/bin/env bash
# Compile-time cost of the derive as users meet it: the same error types written by hand, derived
# with faultwise, and derived with the syn-based peer (derive_more 0.99 on syn 1), built in one run.
#
#   [REPEAT=5] [BENCH_DIR=target/bench] bash bench/compile_time.sh [FIGURE...]   (default: all)
#
# Figures, each on generated scratch crates under BENCH_DIR, one per variant:
#   app        an app that already uses serde and clap (both with derive), 50 error types, cold
#              `cargo build` at -j 2 and at -j 8: wall and CPU seconds added over hand-written
#   lib50      a crate of 50 error types alone, cold, -j 2: ratio to hand-written; the peer also
#              with its dependencies (syn) already built, as in most real projects
#   lib500     a crate of 500 error types alone, cold, -j 2: ratio to hand-written
#   check500   `cargo check` after touching that crate, -j 2: ratio to hand-written
#   chain      the cold build of the 50 types with faultwise piece by piece (`cargo build --timings`,
#              -j 2): cargo's start, the plug-in's build script compiled and run, its token bridge
#              (compiled beside them, so off the path while they take longer), its proc-macro
#              crate, the runtime and the user's crate, each beside its floor: the same build of
#              the hand-written types with a stand-in crate of an empty build script and a derive
#              that writes nothing, and the C++ core alone, its two unity files side by side
# Wall is elapsed time; CPU is user + sys of cargo and every process it waits for (rustc, build
# scripts, the C++ compiler), from bash's `time`. Each crate builds in its own target directory.
#
# Each figure is the median of REPEAT runs, the variants taking turns run by run, so that a
# passing load on the machine lands on all of them alike. The median rather than the fastest:
# these builds are parallel (cargo's schedule, the plug-in's C++ compiled in groups), so part of
# their spread is the build's own, and the fastest run would report a schedule users seldom get;
# one disturbed run cannot move a median; and the project's earlier figures are medians.
#
# Every crate comes from a registry, as users meet it: cargo builds a registry crate without
# incremental state, a path dependency with it (~0.1 s more for a build script alone). faultwise
# is packaged from this checkout (`cargo package`); the peer and the app's dependencies are
# Debian's packaged crates. Both are read by cargo --offline from one directory registry under
# BENCH_DIR (a [source] replacement in each scratch crate's .cargo/config.toml). The Debian ones:
#   apt-get install librust-derive-more-dev librust-serde-derive-dev librust-clap-dev
# Without derive_more the peer columns are skipped; without serde and clap the app figure is.
# The peer gets only the features these types use (display, error, from): its cheapest build.
set -euo pipefail
shopt -s inherit_errexit

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-$root/target/bench}
repeat=${REPEAT:-5}
debian=/usr/share/cargo/registry
registry=$work/registry
figures=("$@")
[ ${#figures[@]} -gt 0 ] || figures=(app lib50 lib500 check500 chain)
# A shared target directory or a compiler cache would make a cold build warm.
unset CARGO_TARGET_DIR CARGO_BUILD_TARGET_DIR RUSTC_WRAPPER CARGO_BUILD_RUSTC_WRAPPER
TIMEFORMAT='%3R %3U %3S'

packaged() { compgen -G "$debian/$1-[0-9]*" >/dev/null; }
has_variant() { [[ " ${variants[*]} " == *" $1 "* ]]; }
variants=(hand faultwise)
skipped=()
if packaged derive_more; then
  variants+=(peer)
else
  skipped+=("the peer columns: derive_more is not in $debian;\
 apt-get install librust-derive-more-dev")
fi
have_app=yes
if ! packaged serde_derive || ! packaged clap_derive; then
  have_app=
  skipped+=("the app figure: serde_derive or clap_derive is not in $debian;\
 apt-get install librust-serde-derive-dev librust-clap-dev")
fi
for note in "${skipped[@]}"; do echo "skipped: $note" >&2; done

# One pair of error types per i, in each variant's own words: a struct with a format string over
# its fields and a source, and an enum with a From variant (its source) and a formatted variant.
faultwise_item() {
  cat <<EOF
#[derive(Debug, faultwise::Error)]
#[error("failed to read {path}: {source}")]
pub struct ReadError$1 {
    path: String,
    #[source]
    source: std::io::Error,
}

#[derive(Debug, faultwise::Error)]
pub enum Failure$1 {
    #[error("io failure")]
    Io(#[from] std::io::Error),
    #[error("bad value {value} at line {line}")]
    Parse { value: String, line: usize },
}

EOF
}

# derive_more takes a single unnamed field as the source, and #[from] on one variant leaves the
# others without a From impl.
peer_item() {
  cat <<EOF
#[derive(Debug, derive_more::Display, derive_more::Error)]
#[display(fmt = "failed to read {}: {}", path, source)]
pub struct ReadError$1 {
    path: String,
    #[error(source)]
    source: std::io::Error,
}

#[derive(Debug, derive_more::Display, derive_more::Error, derive_more::From)]
pub enum Failure$1 {
    #[display(fmt = "io failure")]
    #[from]
    Io(std::io::Error),
    #[display(fmt = "bad value {} at line {}", value, line)]
    Parse { value: String, line: usize },
}

EOF
}

hand_item() {
  cat <<EOF
#[derive(Debug)]
pub struct ReadError$1 {
    path: String,
    source: std::io::Error,
}

impl std::error::Error for ReadError$1 {
    fn source(&self) -> Option<&(dyn std::error::Error + 'static)> {
        Some(&self.source)
    }
}

impl std::fmt::Display for ReadError$1 {
    fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
        write!(f, "failed to read {}: {}", self.path, self.source)
    }
}

#[derive(Debug)]
pub enum Failure$1 {
    Io(std::io::Error),
    Parse { value: String, line: usize },
}

impl std::error::Error for Failure$1 {
    fn source(&self) -> Option<&(dyn std::error::Error + 'static)> {
        match self {
            Failure$1::Io(source) => Some(source),
            Failure$1::Parse { .. } => None,
        }
    }
}

impl std::fmt::Display for Failure$1 {
    fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
        match self {
            Failure$1::Io(_) => f.write_str("io failure"),
            Failure$1::Parse { value, line } => write!(f, "bad value {} at line {}", value, line),
        }
    }
}

impl From<std::io::Error> for Failure$1 {
    fn from(source: std::io::Error) -> Self {
        Failure$1::Io(source)
    }
}

EOF
}

# The app's own use of its dependencies, the same in every variant.
app_main() {
  cat <<'EOF'
use clap::Parser;
use serde::{Deserialize, Serialize};

#[allow(dead_code)]
mod errors;

#[derive(Parser, Debug)]
struct Args {
    #[arg(long, default_value = "app.toml")]
    config: String,
    #[arg(short, long)]
    verbose: bool,
}

#[derive(Serialize, Deserialize, Debug)]
struct Config {
    name: String,
    retries: u32,
    paths: Vec<String>,
}

fn main() {
    let args = Args::parse();
    let config = Config { name: args.config, retries: 3, paths: Vec::new() };
    println!("{config:?} {}", args.verbose);
}
EOF
}

# The scratch crate of a variant (crate_dir KIND VARIANT N), and the package name it gets.
crate_dir() { echo "$work/$1-$2-$3"; }
package() {
  local base=${1##*/}
  echo "bench_${base//-/_}"
}

# make_crate KIND VARIANT N: the scratch crate (KIND lib or app) whose N error types are written
# by VARIANT.
make_crate() {
  local kind=$1 variant=$2 n=$3 dir errors
  dir=$(crate_dir "$@")
  rm -rf "$dir"
  mkdir -p "$dir/src" "$dir/.cargo"
  printf '[source.crates-io]\nreplace-with = "local"\n\n[source.local]\ndirectory = "%s"\n' \
    "$registry" >"$dir/.cargo/config.toml"
  {
    printf '[package]\nname = "%s"\nversion = "0.0.0"\n' "$(package "$dir")"
    printf 'edition = "2021"\npublish = false\n\n[workspace]\n\n[dependencies]\n'
    case $variant in
      faultwise) echo 'faultwise = "0.1"' ;;
      floor) echo 'faultwise-floor = "0.1"' ;;
      peer) echo 'derive_more = { version = "0.99", default-features = false,' \
        'features = ["display", "error", "from"] }' ;;
    esac
    if [ "$kind" = app ]; then
      echo 'serde = { version = "1", features = ["derive"] }'
      echo 'clap = { version = "4", features = ["derive"] }'
    fi
  } >"$dir/Cargo.toml"
  if [ "$kind" = app ]; then
    app_main >"$dir/src/main.rs"
    errors=$dir/src/errors.rs
  else
    echo '#![allow(dead_code)]' >"$dir/src/lib.rs"
    errors=$dir/src/lib.rs
  fi
  # The floor's crate is the hand-written one, beside a dependency that does nothing.
  local items=${variant/floor/hand}
  for ((i = 0; i < n / 2; i++)); do "${items}_item" "$i"; done >>"$errors"
}

# quietly DIR ARGS...: cargo ARGS --offline in DIR, where its .cargo/config.toml applies; the
# output goes to a log, shown if cargo fails.
quietly() {
  local dir=$1
  shift
  if ! (cd "$dir" && cargo "$@" --offline) >"$work/cargo.log" 2>&1; then
    echo "error: cargo $* failed in $dir:" >&2
    cat "$work/cargo.log" >&2
    return 1
  fi
}

# timed DIR ARGS...: "wall,cpu" seconds of one quietly DIR ARGS.
timed() {
  local t
  # The report of `time` is captured; a failing cargo's log still reaches the terminal.
  t=$({ time quietly "$@" 2>&3; } 3>&2 2>&1)
  awk '{ printf "%.3f,%.3f", $1, $2 + $3 }' <<<"$t"
}

# Measurements: one timed run on the crate in DIR, with $jobs jobs.
cold_build() {
  quietly "$1" clean
  timed "$1" build -j "$jobs"
}
# The peer's dependencies (syn and the rest) stay built: only derive_more and the crate build.
cold_build_syn_built() {
  quietly "$1" build -j "$jobs"
  quietly "$1" clean -p derive_more -p "$(package "$1")"
  timed "$1" build -j "$jobs"
}
touch_check() {
  quietly "$1" check -j "$jobs"
  touch "$1/src/lib.rs"
  timed "$1" check -j "$jobs"
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# Medians of each figure's columns: wall[ROW/COLUMN], cpu[ROW/COLUMN]. The rows in measured
# order, each with its label and its columns (a variant, or a variant measured another way).
declare -A wall cpu columns label
rows=()

# measure ROW LABEL KIND N MEASUREMENT [VARIANT:COLUMN:MEASUREMENT...]: REPEAT rounds, each running
# MEASUREMENT once on the KIND-N crate of every variant in turn, then the extra columns whose
# variant is present.
measure() {
  local row=$1 kind=$3 n=$4 how=$5 r col v name m s
  label[$row]=$2
  shift 5
  local cols=() samples=()
  local -A runs=()
  for v in "${variants[@]}"; do cols+=("$v:$v:$how"); done
  for col in "$@"; do
    if has_variant "${col%%:*}"; then cols+=("$col"); fi
  done
  echo "measuring: ${label[$row]}" >&2
  for ((r = 0; r < repeat; r++)); do
    for col in "${cols[@]}"; do
      IFS=: read -r v name m <<<"$col"
      runs[$name]+="$("$m" "$(crate_dir "$kind" "$v" "$n")") "
    done
  done
  for col in "${cols[@]}"; do
    IFS=: read -r v name m <<<"$col"
    read -ra samples <<<"${runs[$name]}"
    wall[$row/$name]=$(for s in "${samples[@]}"; do echo "${s%,*}"; done | median)
    cpu[$row/$name]=$(for s in "${samples[@]}"; do echo "${s#*,}"; done | median)
    columns[$row]+="$name "
  done
  rows+=("$row")
}

# crates KIND N: the scratch crates of every variant, made once per run.
declare -A made
crates() {
  if [ -z "${made[$1-$2]:-}" ]; then
    for v in "${variants[@]}"; do make_crate "$1" "$v" "$2"; done
    made[$1-$2]=yes
  fi
}

# The directory registry: Debian's crates and this checkout's three, unpacked from their packages,
# and the chain's stand-in for the plug-in: an empty build script, and a proc-macro crate whose
# one derive writes nothing.
# A directory source wants a checksum file per crate; it lists no files, so none is checked.
make_registry() {
  local crate name floor=$registry/faultwise-floor-0.1.0
  rm -rf "$registry"
  mkdir -p "$registry" "$floor/src"
  printf '[package]\nname = "faultwise-floor"\nversion = "0.1.0"\nedition = "2021"\n\n' \
    >"$floor/Cargo.toml"
  printf '[lib]\nproc-macro = true\n' >>"$floor/Cargo.toml"
  echo 'fn main() {}' >"$floor/build.rs"
  cat >"$floor/src/lib.rs" <<'EOF'
extern crate proc_macro;

#[proc_macro_derive(Error)]
pub fn derive_error(_: proc_macro::TokenStream) -> proc_macro::TokenStream {
    proc_macro::TokenStream::new()
}
EOF
  printf '{"files":{},"package":"%s"}' "$(sha256sum "$floor/Cargo.toml" | cut -d' ' -f1)" \
    >"$floor/.cargo-checksum.json"
  if [ -d "$debian" ]; then
    for crate in "$debian"/*; do ln -s "$crate" "$registry/"; done
  fi
  (cd "$root" && cargo package -q -p faultwise -p faultwise-bridge -p faultwise-derive \
    --no-verify --allow-dirty --offline --target-dir "$work/package") >"$work/cargo.log" 2>&1 || {
    echo "error: cargo package failed:" >&2
    cat "$work/cargo.log" >&2
    return 1
  }
  for crate in "$work"/package/package/faultwise-*.crate; do
    name=$(basename "$crate" .crate)
    tar -xzf "$crate" -C "$registry"
    printf '{"files":{},"package":"%s"}' "$(sha256sum "$crate" | cut -d' ' -f1)" \
      >"$registry/$name/.cargo-checksum.json"
  done
}

# units DIR: "NAME/KIND START DURATION" for each unit of the last `cargo build --timings` in DIR,
# KIND being build-script, run or lib, from the report's table of units.
units() {
  awk '/const UNIT_DATA = \[/ { on = 1; next }
    on && /^\];/ { exit }
    on && /"name":/ { gsub(/[",]/, "", $2); name = $2 }
    on && /"target":/ { kind = /\(run\)/ ? "run" : /build-script/ ? "build-script" : "lib" }
    on && /"start":/ { gsub(/,/, "", $2); start = $2 }
    on && /"duration":/ { gsub(/,/, "", $2); print name "/" kind, start, $2 }' \
    "$1/target/cargo-timings/cargo-timing.html"
}

# chain_run DIR PLUGIN: one cold `cargo build --timings` of DIR, whose plug-in crate is PLUGIN
# and whose runtime and bridge (if any) are faultwise's:
# "start compile run proc-macro runtime crate end bridge".
chain_run() {
  quietly "$1" clean
  quietly "$1" build -j 2 --timings
  units "$1" | awk -v p="$2" -v c="$(package "$1")" '
    { start[$1] = $2; took[$1] = $3; if ($2 + $3 > end) end = $2 + $3
      if (first == "" || $2 < first) first = $2 }
    END { printf "%s %s %s %s %s %s %.2f %s\n", first, took[p "/build-script"], took[p "/run"],
      took[p "/lib"], ("faultwise/lib" in took ? took["faultwise/lib"] : "-"), took[c "/lib"], end,
      ("faultwise-bridge/lib" in took ? took["faultwise-bridge/lib"] : "-") }'
}

# cxx_alone: wall seconds of the core's two unity files compiled side by side, with the commands
# the build script runs here by default (clang++ -O0 where it is on PATH, c++ -Og otherwise).
cxx_alone() {
  local crate=$registry/faultwise-derive-0.1.0 cxx=(c++ -Og) t unit
  if command -v clang++ >/dev/null; then cxx=(clang++ -O0); fi
  mkdir -p "$work/cxx-alone"
  t=$({ time {
    for unit in 1 2; do
      "${cxx[0]}" -std=c++17 "${cxx[1]}" -fPIC -I"$crate/src" -c \
        "$crate/build/faultwise_core_$unit.cpp" -o "$work/cxx-alone/$unit.o" &
    done
    wait
  }; } 2>&1)
  printf '%.2f' "${t%% *}"
}

# The chain's pieces, medians of REPEAT alternating runs, each beside its floor.
measure_chain() {
  local r
  local -a fws=() fls=() cxxs=()
  echo "measuring: the cold chain of 50 types, -j 2" >&2
  for ((r = 0; r < repeat; r++)); do
    fws+=("$(chain_run "$(crate_dir lib faultwise 50)" faultwise-derive)")
    cxxs+=("$(cxx_alone)")
    fls+=("$(chain_run "$(crate_dir lib floor 50)" faultwise-floor)")
  done
  # col N LINE...: the median of field N of the lines, in hundredths.
  col() {
    local line f
    for line in "${@:2}"; do
      read -ra f <<<"$line"
      echo "${f[$1]}"
    done | median | awk '{ printf "%.2f", $1 }'
  }
  chain_fmt='%-24s %9s %9s  %s\n'
  # shellcheck disable=SC2059 # the format is the table's
  chain_report=$(
    printf '\n%s\n' "the cold chain of 50 types, -j 2 (cargo --timings, seconds)"
    printf "$chain_fmt" piece faultwise floor "the floor"
    printf "$chain_fmt" "cargo's start" "$(col 0 "${fws[@]}")" "$(col 0 "${fls[@]}")" \
      "cargo with the stand-in"
    printf "$chain_fmt" "build script: compile" "$(col 1 "${fws[@]}")" "$(col 1 "${fls[@]}")" \
      "an empty build script"
    printf "$chain_fmt" "build script: run" "$(col 2 "${fws[@]}")" "$(col 0 "${cxxs[@]}")" \
      "the C++ alone, both units side by side"
    printf "$chain_fmt" "token bridge" "$(col 7 "${fws[@]}")" - \
      "none: beside the build script, which takes longer"
    printf "$chain_fmt" "proc-macro crate" "$(col 3 "${fws[@]}")" "$(col 3 "${fls[@]}")" \
      "a derive that writes nothing"
    printf "$chain_fmt" "runtime crate" "$(col 4 "${fws[@]}")" - ""
    printf "$chain_fmt" "the user's crate" "$(col 5 "${fws[@]}")" "$(col 5 "${fls[@]}")" \
      "hand-written, after the stand-in"
    printf "$chain_fmt" "end of the build" "$(col 6 "${fws[@]}")" "$(col 6 "${fls[@]}")" \
      "the stand-in's build"
  )
}

mkdir -p "$work"
make_registry
for figure in "${figures[@]}"; do
  case $figure in
    app)
      [ -n "$have_app" ] || continue
      crates app 50
      for jobs in 2 8; do
        measure "app-j$jobs" "app (serde + clap), 50 types, cold -j $jobs" app 50 cold_build
      done
      ;;
    lib50)
      crates lib 50
      jobs=2
      measure lib50 "50 types alone, cold -j 2" lib 50 cold_build \
        peer:peer-syn-built:cold_build_syn_built
      ;;
    lib500)
      crates lib 500
      jobs=2
      measure lib500 "500 types alone, cold -j 2" lib 500 cold_build
      ;;
    check500)
      crates lib 500
      jobs=2
      measure check500 "500 types, check after a touch -j 2" lib 500 touch_check
      ;;
    chain)
      crates lib 50
      make_crate lib floor 50
      measure_chain
      ;;
    *)
      echo "unknown figure $figure (choose from: app lib50 lib500 check500 chain)" >&2
      exit 2
      ;;
  esac
done

# Every column against hand-written: seconds, ratios and seconds added.
echo "median of $repeat alternating runs; CPU = user + sys of cargo and its children"
row_fmt='%-16s %8s %8s %7s %7s %8s %8s\n'
for row in "${rows[@]}"; do
  printf '\n%s\n' "${label[$row]}"
  # shellcheck disable=SC2059 # the format is the table's
  printf "$row_fmt" column "wall s" "CPU s" "wall x" "CPU x" "+wall s" "+CPU s"
  for col in ${columns[$row]}; do
    awk -v f="$row_fmt" -v c="$col" -v w="${wall[$row/$col]}" -v u="${cpu[$row/$col]}" \
      -v hw="${wall[$row/hand]}" -v hu="${cpu[$row/hand]}" 'BEGIN {
        printf f, c, sprintf("%.2f", w), sprintf("%.2f", u), sprintf("%.2f", w / hw),
          sprintf("%.2f", u / hu), sprintf("%+.2f", w - hw), sprintf("%+.2f", u - hu)
      }'
  done
done

# headline ROW COLUMN: the figure that row is quoted by, seconds added for the app and the wall
# ratio for a crate alone; nothing for a column not measured.
headline() {
  [ -n "${wall[$1/$2]:-}" ] || return 0
  awk -v row="$1" -v w="${wall[$1/$2]}" -v u="${cpu[$1/$2]}" \
    -v hw="${wall[$1/hand]}" -v hu="${cpu[$1/hand]}" 'BEGIN {
      if (row ~ /^app/) printf "%+.2f s wall, %+.2f s CPU", w - hw, u - hu
      else printf "%.2fx", w / hw
    }'
}
summary_fmt='%-44s | %-28s | %s\n'
peer_title="peer: skipped"
if has_variant peer; then peer_title="derive_more 0.99 + syn 1"; fi
echo
# shellcheck disable=SC2059
printf "$summary_fmt" "figure (added over / ratio to hand-written)" faultwise "$peer_title"
for row in "${rows[@]}"; do
  peer=$(headline "$row" peer)
  built=$(headline "$row" peer-syn-built)
  [ -z "$built" ] || peer="$peer; $built with syn built"
  # shellcheck disable=SC2059
  printf "$summary_fmt" "${label[$row]}" "$(headline "$row" faultwise)" "${peer:--}"
done
[ -z "${chain_report:-}" ] || echo "$chain_report"
for note in "${skipped[@]}"; do echo "skipped: $note"; done
