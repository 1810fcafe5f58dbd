#!/usr/bin/env bash
# Coverage-guided fuzzing of the readers of outside text (fuzz/): builds the
# libFuzzer programs with clang, AddressSanitizer and UBSan into build-fuzz/
# (configured on first use), then runs each for SECONDS (default 60), one
# after the other on one core, and prints its executions, speed and coverage
# (libFuzzer's final statistics).
#
#   scripts/fuzz.sh [SECONDS] [PROGRAM...]     e.g. scripts/fuzz.sh 600 fuzz_run_file
#
# Inputs found to add coverage accumulate in build-fuzz/fuzz-corpus/<program>
# (the seeds in fuzz/corpus/<program> are read, never written). A crash, a
# leak, undefined behaviour, an input slower than 10 s or a reader asking for
# more than 2 GB stops that program; its reproducer is kept as
# build-fuzz/fuzz-crashes/<program>/<kind>-<sha1> and the script exits with
# status 1 after running the others. Reproduce one with
#   build-fuzz/fuzz/<program> build-fuzz/fuzz-crashes/<program>/crash-...
# Environment: FUZZ_BUILD (build directory), CC and CXX (default clang-14),
# FUZZ_ARGS (more libFuzzer options, e.g. "-fork=1 -ignore_crashes=1" to go on
# past crashes and collect them all).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS] [PROGRAM...]" >&2
  exit 2
fi
shift $(($# > 0 ? 1 : 0))
all=(fuzz_number fuzz_run_file fuzz_profile_dat fuzz_profile_txt fuzz_spline_control fuzz_spline_data
     fuzz_table fuzz_collect fuzz_tneg)
programs=("${@:-${all[@]}}")

build=${FUZZ_BUILD:-build-fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  CC=${CC:-clang-14} CXX=${CXX:-clang++-14} cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSMAR_FUZZ=ON -DTESSMAR_TESTS=OFF \
    -DTESSMAR_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j2 --target "${programs[@]}"

# The readers' files go to a scratch directory in memory when there is one;
# removed afterwards, also when a crash left files behind.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then shm=/dev/shm; else shm=${TMPDIR:-/tmp}; fi
scratch=$(mktemp -d "$shm/tessmar-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TESSMAR_FUZZ_TMP=$scratch

# Longest input per program: a number or a side file is short, a run file or
# a profile of a few hundred rows longer.
max_len() {
  case $1 in
    fuzz_number) echo 4096 ;;
    fuzz_profile_txt) echo 4096 ;;
    fuzz_spline_control) echo 1024 ;;
    *) echo 65536 ;;
  esac
}
dict_of() {
  case $1 in
    fuzz_profile_*) echo fuzz/fuzz_profile.dict ;;
    # the tables and keys of the dialogs as built, written by the program itself
    fuzz_run_file) echo "$build/fuzz_run_file.dict" ;;
    *) echo "fuzz/$1.dict" ;;
  esac
}

failed=()
for p in "${programs[@]}"; do
  if [ "$p" = fuzz_run_file ]; then
    TESSMAR_FUZZ_DICT=$build/fuzz_run_file.dict "$build/fuzz/$p" >/dev/null 2>&1
  fi
  corpus=$build/fuzz-corpus/$p
  crashes=$build/fuzz-crashes/$p
  log=$build/fuzz-logs/$p.log
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  args=(-max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048
        -max_len="$(max_len "$p")" -artifact_prefix="$crashes/")
  dict=$(dict_of "$p")
  [ -f "$dict" ] && args+=(-dict="$dict")
  # shellcheck disable=SC2206  # FUZZ_ARGS is a list of options
  args+=(${FUZZ_ARGS:-})
  echo "== $p: ${seconds} s"
  status=0
  "$build/fuzz/$p" "${args[@]}" "$corpus" "fuzz/corpus/$p" >"$log" 2>&1 || status=$?
  # The last status line carries the coverage: "#N DONE cov: C ft: F corp: ...".
  grep -E '^#[0-9]+' "$log" | tail -n 1 | sed 's/^/   /' || true
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' \
    "$log" | sed 's/^/   /' || true
  if [ "$status" -ne 0 ]; then
    failed+=("$p")
    echo "   FAILED (status $status), log $log"
    # What went wrong, and where: the report line, the top of the first
    # stack, the summary.
    grep -E 'ERROR:|SUMMARY:|out-of-memory|deadly signal|timeout after' "$log" | head -n 4 |
      sed 's/^/   /'
    awk '/^    #[0-9]+ /{print; if (++n == 6) exit}' "$log" |
      sed -E 's/ \((\/|BuildId:)[^)]*\)//g; s/^/   /'
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failures in ${failed[*]}; reproducers:"
  for p in "${failed[@]}"; do
    sed -n 's/.*Test unit written to /   /p' "$build/fuzz-logs/$p.log"
  done
  exit 1
fi
echo "fuzz: no failures"
