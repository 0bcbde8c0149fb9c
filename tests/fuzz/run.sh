#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in
# build-fuzz and runs each one for SECONDS (default 60) from its seeds in
# tests/fuzz/corpus. Fails on any crash, leak, hang (an input running over
# 10 s), or memory over 2 GiB; prints each target's executions per second and
# coverage. New inputs go to build-fuzz/corpus/<target>, never into the
# committed seeds; findings to build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
source scripts/packages.sh
scripts/ensure-packages.sh "${FUZZ_PACKAGES[@]}"

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLASSLATE_FUZZ=ON \
  -DGLASSLATE_QT_SHELL=OFF -DGLASSLATE_BENCHMARKS=OFF -DBUILD_TESTING=OFF >/dev/null
# The machine is shared: two compile jobs, one fuzzer at a time.
targets=(reg_file_fuzz store_fuzz str_to_float_fuzz format_float_fuzz)
cmake --build "$build" -j 2 --target "${targets[@]}"

# The longest input each target reads: the settings file up to its limit
# (and the store's two length bytes and operations), an entry field's text.
declare -A max_len=([reg_file_fuzz]=1048576 [store_fuzz]=70000 [str_to_float_fuzz]=4096 [format_float_fuzz]=4096)
failed=()
summary=()
for target in "${targets[@]}"; do
  scratch="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/findings/$target.log"
  mkdir -p "$scratch" "$findings"
  echo "== Fuzzing $target for ${seconds} s"
  status=0
  "$build/$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$scratch" "tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -oE '^#[0-9]+.*cov: [0-9]+' "$log" | tail -1 | sed 's/.*cov: //')
  line=$(printf '%-18s %8s exec/s  cov: %s edges' "$target" "${execs:-?}" "${cov:-?}")
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
    grep -E 'ERROR|SUMMARY|_fuzz: |Test unit written' "$log" | head -20 || true
    line+="  FAILED (exit $status; log $log, input in $findings)"
    failed+=("$target")
  fi
  echo "$line"
  summary+=("$line")
done

echo "== Fuzzing summary (${seconds} s each)"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
