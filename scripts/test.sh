#!/usr/bin/env bash
# Builds and runs every test. GUI tests need a display: they run under Xvfb.
# First the formatting check, then the tests in a gcc build whose project code must
# compile without a warning, then the same tests again in a clang build with
# AddressSanitizer and UndefinedBehaviorSanitizer, together with the fuzz targets
# (each over a fixed number of inputs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --tests

git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

jobs=$(nproc)
display=(xvfb-run -a -s "-screen 0 1280x1024x24")
for preset in test sanitize; do
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j"$jobs"
    "${display[@]}" ctest --preset "$preset"
done
