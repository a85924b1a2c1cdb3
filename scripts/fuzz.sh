#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, in build-fuzz/) and runs one.
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]   fuzz for that long; finds go to build-fuzz/finds/
#   scripts/fuzz.sh --smoke [RUNS]                          every target, a fixed number of runs, fixed seed
# Targets: scene project ownership input_script clips animator.
# Each runs over its seed corpus (fuzz/corpus/TARGET) and, where it has them, the shipped
# content files of its kind; new inputs found go to build-fuzz/corpus/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(scene project ownership input_script clips animator)

build() {
  if [ ! -f build-fuzz/CMakeCache.txt ]; then
    gen=()
    if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
    cmake -S . -B build-fuzz "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DTRIFORM_FUZZ=ON -DTRIFORM_TESTS=OFF -DTRIFORM_BENCH=OFF >/dev/null
  fi
  cmake --build build-fuzz --target fuzz_targets --parallel "${TRIFORM_JOBS:-$(nproc)}"
}

# Seed folders of a target: its own corpus and the shipped content of its kind.
seeds() {
  local t=$1
  if [ -d "fuzz/corpus/$t" ]; then echo "fuzz/corpus/$t"; fi
  case $t in
    scene) echo content/scenes content/templates ;;
    animator) echo content/anim ;;
    clips) echo content/audio ;;
  esac
}

run() {
  local t=$1 out=$2; shift 2
  mkdir -p "$out" build-fuzz/finds
  # shellcheck disable=SC2046
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "build-fuzz/fuzz/fuzz_$t" -artifact_prefix="build-fuzz/finds/$t-" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 "$@" "$out" $(seeds "$t")
}

if [ "${1:-}" = "--smoke" ]; then
  runs=${2:-300}
  build
  for t in "${targets[@]}"; do
    echo "fuzz smoke: $t ($runs runs)"
    # A fresh output folder each time, so that every smoke run starts from the same corpus.
    rm -rf "build-fuzz/smoke/$t"
    run "$t" "build-fuzz/smoke/$t" -runs="$runs" -seed=1 2>"build-fuzz/smoke-$t.log" || {
      tail -n 40 "build-fuzz/smoke-$t.log" >&2
      exit 1
    }
  done
  exit 0
fi

if [ $# -lt 2 ] || [[ ! " ${targets[*]} " == *" $1 "* ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]  (targets: ${targets[*]})" >&2
  echo "       scripts/fuzz.sh --smoke [RUNS]" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
build
run "$target" "build-fuzz/corpus/$target" -max_total_time="$seconds" "$@"
