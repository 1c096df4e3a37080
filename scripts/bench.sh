#!/usr/bin/env bash
# Builds the C++ core's benchmark at -O2 and runs it: the time of each case, and its peak memory
# as the counter peak_rss_growth. Arguments go to the benchmark (for example
# --benchmark_filter=large or --benchmark_min_time=0.5s).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

dir=target/cpp-bench
cmake -S faultwise-derive -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target faultwise_bench
bench="$dir/faultwise_bench"
if [[ ! -x "$bench" ]]; then
  echo "bench.sh: Google Benchmark was not found (Debian: libbenchmark-dev)" >&2
  exit 1
fi

"$bench" "$@"
