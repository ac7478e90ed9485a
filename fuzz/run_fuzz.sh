#!/usr/bin/env bash
# Runs every fuzz target of a built fuzz folder: first the inputs under regressions/<target>/ (each
# once), then FUZZ_SECONDS of fuzzing from a scratch copy of corpus/<target>/, so that the committed
# seeds never change. Exits non-zero when any target crashed; crashing inputs are left in
# <build>/fuzz-artifacts/<target>/.
#   fuzz/run_fuzz.sh [build folder] [target...]     (FUZZ_SECONDS=60 by default)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# Absolute, so that no path handed to a target depends on the folder it works in.
build="$(realpath -m "${1:-$here/../build/fuzz}")"
shift || true
seconds="${FUZZ_SECONDS:-60}"
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in "$here"/*.fuzz.cpp; do targets+=("$(basename "$f" .fuzz.cpp)"); done
fi

failed=()
for t in "${targets[@]}"; do
  exe="$build/fuzz/fuzz_$t"
  if [[ ! -x "$exe" ]]; then
    echo "fuzz: $exe is not built" >&2
    failed+=("$t")
    continue
  fi
  artifacts="$build/fuzz-artifacts/$t"
  mkdir -p "$artifacts"
  regressions=("$here/regressions/$t"/*)
  if [[ -e "${regressions[0]}" ]]; then
    echo "== $t: ${#regressions[@]} regression input(s)"
    if ! "$exe" -artifact_prefix="$artifacts/" "${regressions[@]}" >"$artifacts/regressions.log" 2>&1; then
      echo "fuzz: $t crashes on a regression input; see $artifacts/regressions.log" >&2
      failed+=("$t")
      continue
    fi
  fi
  scratch="$build/fuzz-corpus/$t"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  cp -r "$here/corpus/$t/." "$scratch/"
  echo "== $t: fuzzing for ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$scratch" >"$artifacts/fuzz.log" 2>&1; then
    echo "fuzz: $t crashed; see $artifacts/fuzz.log and the input in $artifacts/" >&2
    failed+=("$t")
    continue
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+ +DONE' "$artifacts/fuzz.log" | tail -2
done

if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran without a crash"
