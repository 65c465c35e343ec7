#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang, libFuzzer, ASan, UBSan) in build-fuzz/ and runs each for
# the given seconds (default 60), one after another, on its seeds from fuzz/korpus/<target>/.
# New inputs go to build-fuzz/fuzz/korpus/<target>/, findings to build-fuzz/fuzz/wyniki/<target>/,
# the fuzzer's output to build-fuzz/fuzz/<target>.log.
#   scripts/fuzz.sh [seconds] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
zrodla=$PWD
sekundy=${1:-60}
[ $# -gt 0 ] && shift
cele=("$@")
if [ ${#cele[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do cele+=("$(basename "$f" .cpp)"); done
fi

if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DKT_FUZZ=ON -DKT_TESTS=OFF -DKT_BENCH=OFF
fi
cmake --build build-fuzz --target "${cele[@]}"

# The readers write their files into a private folder; a memory file system keeps that fast.
tmp=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && tmp=/dev/shm
export TMPDIR=$tmp
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$zrodla/scripts/lsan.supp:print_suppressions=0

status=0
for cel in "${cele[@]}"; do
  korpus=build-fuzz/fuzz/korpus/$cel
  wyniki=build-fuzz/fuzz/wyniki/$cel
  mkdir -p "$korpus" "$wyniki"
  opcje=(-max_total_time="$sekundy" -artifact_prefix="$wyniki/" -print_final_stats=1 -timeout=20 -rss_limit_mb=4096)
  [ -f "fuzz/slowniki/$cel.dict" ] && opcje+=(-dict="fuzz/slowniki/$cel.dict")
  echo "== $cel ($sekundy s)"
  if ! "build-fuzz/fuzz/$cel" "${opcje[@]}" "$korpus" "fuzz/korpus/$cel" >"build-fuzz/fuzz/$cel.log" 2>&1; then
    echo "   FINDING: see build-fuzz/fuzz/$cel.log and $wyniki/"
    status=1
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|cov: [0-9]+' "build-fuzz/fuzz/$cel.log" | tail -3 || true
done
exit $status
