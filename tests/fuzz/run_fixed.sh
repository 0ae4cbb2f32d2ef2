#!/usr/bin/env bash
# Runs a fuzz target the same way every time: its committed seeds, a fixed random seed and a
# fixed number of runs, with new inputs kept in a fresh scratch folder that is removed after.
# The same commit thus always gives the same verdict.
#   run_fixed.sh PROGRAM SEEDS RUNS
set -euo pipefail
program=$1 seeds=$2 runs=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" "$work" "$seeds" -seed=1 -runs="$runs" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1
