#!/usr/bin/env bash
# Builds and runs every test. GUI tests need a display: they run under Xvfb.
# Then the same tests again in a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer, together with the fuzz targets (each for a bounded time).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --tests

jobs=$(nproc)
build=build/test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -j2

sanitized=build/sanitize
cmake -S . -B "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DGLIMMERFEN_SANITIZE=ON -DGLIMMERFEN_FUZZ=ON -DGLIMMERFEN_BENCH=OFF
cmake --build "$sanitized" -j"$jobs"
export ASAN_OPTIONS=abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$sanitized" --output-on-failure -j2
