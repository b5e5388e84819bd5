#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset) and runs every fuzz_* target found under
# build/fuzz/fuzz/ for FUZZ_SECONDS (default 60) with its seed corpus fuzz/corpus/<target>/.
# Exits non-zero when a target crashes, leaks, hangs, trips a sanitizer or cannot be built.
# Findings (crash-*, leak-*, timeout-* inputs) and logs are kept in build/fuzz/findings/<target>/.
#
#   fuzz/run.sh                 build, then run every target
#   FUZZ_SECONDS=10 fuzz/run.sh shorter runs
#   FUZZ_JOBS=2 fuzz/run.sh     at most two targets at once (default 4)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_JOBS:-4}"
bindir="$root/build/fuzz/fuzz"
findroot="$root/build/fuzz/findings"

echo "== building the fuzz targets (preset fuzz)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target qp_fuzz_all -j "${FUZZ_BUILD_JOBS:-8}"

targets=()
for t in "$bindir"/fuzz_*; do
  [[ -f $t && -x $t ]] && targets+=("$t")
done
if ((${#targets[@]} == 0)); then
  echo "fuzz/run.sh: no fuzz_* target under $bindir" >&2
  exit 1
fi

# Scratch corpora (libFuzzer adds what it finds to the first folder): the seeds stay untouched.
work="$(mktemp -d "${TMPDIR:-/tmp}/qp-fuzz-XXXXXX")"
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

run_one() {
  local bin="$1" name
  name="$(basename "$bin")"
  local seeds="$root/fuzz/corpus/$name" out="$findroot/$name"
  rm -rf "$out"
  mkdir -p "$out" "$work/$name"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$out/" "$work/$name")
  if [[ -d $seeds ]]; then
    args+=("$seeds")
  else
    echo "fuzz/run.sh: warning: $name has no seed corpus fuzz/corpus/$name" >&2
  fi
  local rc=0
  "$bin" "${args[@]}" >"$out/log.txt" 2>&1 || rc=$?
  echo "$rc" >"$work/$name.rc"
}

echo "== running ${#targets[@]} target(s) for ${seconds} s each, ${jobs} at a time"
running=0
for t in "${targets[@]}"; do
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$t" &
  running=$((running + 1))
done
wait || true

failed=0
for t in "${targets[@]}"; do
  name="$(basename "$t")"
  out="$findroot/$name"
  rc="$(cat "$work/$name.rc" 2>/dev/null || echo missing)"
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/log.txt" | grep -o '[0-9]*$' || true)"
  artifacts="$(find "$out" -maxdepth 1 -type f ! -name log.txt | wc -l)"
  reports="$(grep -c -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "$out/log.txt" || true)"
  if [[ $rc == 0 && $artifacts == 0 && $reports == 0 ]]; then
    echo "ok      $name (${execs:-?} runs)"
  else
    failed=1
    echo "FAILED  $name (exit $rc, $artifacts finding(s), see $out/)"
    tail -n 40 "$out/log.txt" | sed 's/^/    /'
  fi
done
exit "$failed"
