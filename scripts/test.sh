#!/usr/bin/env bash
# The test command: installs what is missing, builds every configuration and runs every test.
#  - release (GCC, optimised): compiles everything, benchmarks included, and runs the tests;
#  - dev (clang, AddressSanitizer + UndefinedBehaviorSanitizer): runs the tests and each fuzz
#    target on its committed corpus with a fixed seed for VELD_FUZZ_RUNS (default 20000) inputs,
#    so the same commit always gets the same verdict.
# The dev run comes last so that its CTest summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

fuzz_runs=${VELD_FUZZ_RUNS:-20000}

cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release

cmake --preset dev -DVELD_FUZZ_RUNS="$fuzz_runs" >/dev/null
cmake --build --preset dev
ctest --preset dev
