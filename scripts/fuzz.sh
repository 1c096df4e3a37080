#!/usr/bin/env bash
# scripts/fuzz.sh TARGET SECONDS [LIBFUZZER_FLAGS...]: fuzzes fuzz_entry (bytes into the C entry)
# or fuzz_derive (text through the lexer into the derive) for SECONDS, then prints libFuzzer's
# final figures. Builds with clang in target/fuzz; seeds come from the test inputs; the corpus
# grows in target/fuzz/corpus/TARGET across runs; crashes, leaks and timeouts land in
# target/fuzz/artifacts. Later flags override earlier ones, e.g. -max_len=65536 for large inputs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [[ $# -lt 2 || ($1 != fuzz_entry && $1 != fuzz_derive) ]]; then
  echo "usage: scripts/fuzz.sh fuzz_entry|fuzz_derive SECONDS [LIBFUZZER_FLAGS...]" >&2
  exit 2
fi
target="$1"
seconds="$2"
shift 2

dir=target/fuzz
# Optimized, as the fuzzer's speed is its reach; with debug info for the reports.
cmake -S faultwise-derive -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DFAULTWISE_FUZZ=ON >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target "$target" make_seeds >/dev/null

seeds="$dir/seeds"
mkdir -p "$seeds/fuzz_derive" "$seeds/fuzz_entry" "$dir/corpus/$target" "$dir/artifacts" "$dir/logs"
"$dir/make_seeds" "$seeds/fuzz_derive" "$seeds/fuzz_entry" \
  tests/ui/*.rs tests/tests/*.rs faultwise-derive/tests/cpp/*.cpp \
  faultwise-derive/tests/cpp/expand_cli/*.rs >/dev/null

flags=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=4096
  -artifact_prefix="$dir/artifacts/$target-" -print_final_stats=1)
[[ $target == fuzz_derive ]] && flags+=(-dict=faultwise-derive/fuzz/rust.dict)

# One log per run, so that runs in parallel keep theirs.
log="$dir/logs/$target-$(date +%s)-$$.log"
status=0
"$dir/$target" "${flags[@]}" "$@" "$dir/corpus/$target" "$seeds/$target" >"$log" 2>&1 || status=$?
# The last status line carries the coverage (cov:, ft:), the stats the executions.
grep -E '^#[0-9]+' "$log" | tail -n 1 || true
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
if [[ $status -ne 0 ]]; then
  echo "$target failed (exit $status); log: $log" >&2
  grep -E -A 30 '^==[0-9]+==|faultwise output fault|^status [0-9]|malformed buffer' "$log" | head -n 60 >&2 || true
  exit "$status"
fi
