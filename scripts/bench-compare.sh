#!/usr/bin/env bash
# Runs the benchmark programs found in two folders side by side, before and
# after, alternating run by run on the same pinned core(s), and prints each
# benchmark's median of the runs from both (wall and CPU time, counters).
# usage: bench-compare.sh BEFORE_DIR AFTER_DIR [RUNS] [CORES] [-- benchmark args]
set -euo pipefail
before=$1 after=$2 runs=${3:-5} cores=${4:-3}
shift $(($# < 4 ? $# : 4)); [ "${1:-}" = "--" ] && shift
out=$(mktemp -d)
for b in "$after"/bench_*; do
  name=$(basename "$b")
  for side in before after; do [ -x "$([ $side = before ] && echo "$before" || echo "$after")/$name" ] || continue 2; done
  for run in $(seq "$runs"); do
    for side in before after; do
      dir=$([ $side = before ] && echo "$before" || echo "$after")
      taskset -c "$cores" "$dir/$name" --benchmark_format=json --benchmark_min_time=0.2 "$@" \
        > "$out/$name.$side.$run.json" 2>/dev/null || true
    done
  done
done
python3 - "$out" <<'PY'
import glob, json, os, statistics, sys
d = sys.argv[1]
rows = {}
for f in sorted(glob.glob(os.path.join(d, "*.json"))):
    prog, side, _run, _ = os.path.basename(f).rsplit(".", 3)
    try:
        data = json.load(open(f))
    except ValueError:
        continue
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        r = rows.setdefault((prog, b["name"]), {"before": [], "after": []})
        r[side].append(b)
def med(bs, key):
    v = [b[key] for b in bs if key in b]
    return statistics.median(v) if v else None
print(f"{'benchmark':62} {'unit':4} {'before wall/cpu':>19} {'after wall/cpu':>19}  counters (after)")
for (prog, name), r in rows.items():
    unit = (r["after"] or r["before"])[0].get("time_unit", "")
    def cell(side):
        w, c = med(r[side], "real_time"), med(r[side], "cpu_time")
        return "-" if w is None else f"{w:8.3f}/{c:8.3f}"
    extra = {k: v for k, v in (r["after"] or r["before"])[0].items()
             if isinstance(v, float) and k not in ("real_time", "cpu_time", "iterations")}
    ctr = " ".join(f"{k}={med(r['after'] or r['before'], k):.4g}" for k in extra)
    print(f"{name[:62]:62} {unit:4} {cell('before'):>19} {cell('after'):>19}  {ctr}")
PY
rm -rf "$out"
