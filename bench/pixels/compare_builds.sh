#!/usr/bin/env bash
# The pixels of two builds of the program compared over the whole e2e suite:
# the suite of TEST_BUILD (its e2e_tests, built) runs three times, against
# program A, program B and A again, one test at a time, each run writing
# every screenshot its checks decide on (GLASSLATE_E2E_SHOTS), and the shots
# are compared file by file. The two runs of A show the noise (shots that
# differ between any two runs); a real difference is a shot where B's is
# unlike that shot in both runs of A. Exits 1 on a real difference; a shot
# that is noise in another test or desktop may still show so once: pool the
# runs of A of several calls with compare_shots.py's repeated --noise.
#
#   bench/pixels/compare_builds.sh TEST_BUILD PROGRAM_A PROGRAM_B [OUT_DIR]
#   e.g. bench/pixels/compare_builds.sh build /work/baseline/build/glasslate build/glasslate
#
# PIXELS_TESTS=REGEX runs only the ctest cases it matches (default: label
# e2e). The shots and each run's ctest log stay in OUT_DIR (default: a new
# folder under /tmp), about 0.7 GB a run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 3 ] || { sed -n '2,17p' "$0"; exit 2; }
tests=$(cd "$1" && pwd)
a=$(realpath "$2")
b=$(realpath "$3")
out=${4:-$(mktemp -d /tmp/pixels.XXXXXX)}
[ -x "$tests/e2e_tests" ] || { echo "missing $tests/e2e_tests (build target e2e_tests)"; exit 1; }
for p in "$a" "$b"; do [ -x "$p" ] || { echo "missing program $p"; exit 1; }; done
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ -n "${PIXELS_TESTS:-}" ]; then select=(-R "$PIXELS_TESTS"); else select=(-L e2e); fi
run() {  # run NAME PROGRAM
  rm -rf "${out:?}/$1"
  mkdir -p "$out/$1"
  echo "run $1: $2" >&2
  local status=0
  GLASSLATE_E2E_PROGRAM=$2 GLASSLATE_E2E_SHOTS=$out/$1 ctest --test-dir "$tests" "${select[@]}" -j 1 \
    --output-on-failure > "$out/$1.log" 2>&1 || status=$?
  echo "run $1: $(grep -E 'tests passed|tests failed' "$out/$1.log" | tail -n1) (ctest status $status)" >&2
  grep -E '^\s*[0-9]+ - .*\((Failed|Timeout|Not Run|SEGFAULT|Exception)' "$out/$1.log" | sed 's/^/  failed: /' >&2 || true
}
run a "$a"
run b "$b"
run a2 "$a"
echo "A = $a"
echo "B = $b"
python3 "$here/compare_shots.py" "$out/a" "$out/b" --noise "$out/a2"
