#!/usr/bin/env bash
# Wall time of a 4-point fluence scan of examples/metal-film-hydro.toml run
# two at a time (--jobs 2) against the same points one after another
# (--jobs 1), and their ratio. A whole timed run, not a test: the figure
# depends on what else the machine is doing (see the load average printed).
#
#   bench/scan_speed.sh [TESSMAR] [WORKDIR]
set -euo pipefail
cd "$(dirname "$0")/.."
tessmar=${1:-build/src/tessmar}
work=${2:-$(mktemp -d)}
vary=(--vary source.AEdit=5,10,15,20)
now() { date +%s.%N; }
rm -rf "$work/serial" "$work/parallel"
t0=$(now)
"$tessmar" scan examples/metal-film-hydro.toml "${vary[@]}" -o "$work/serial" --jobs 1 >/dev/null
t1=$(now)
"$tessmar" scan examples/metal-film-hydro.toml "${vary[@]}" -o "$work/parallel" --jobs 2 >/dev/null
t2=$(now)
awk -v a="$t0" -v b="$t1" -v c="$t2" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" -v cores="$(nproc)" \
  'BEGIN { s = b - a; p = c - b;
           printf "one after another: %.1f s\ntwo at a time:     %.1f s\nratio:             %.2f\n", s, p, s / p;
           printf "(%d cores, load average %s)\n", cores, load }'
