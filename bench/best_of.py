#!/usr/bin/env python3
"""Runs lurio_bench several times on one pinned core and prints each benchmark's best
time (the least disturbed run), to compare a build before and after a change.

  bench/best_of.py <lurio_bench> <filter regex> [rounds] [core] [--json out.json]

Each round runs every matching benchmark with three repetitions; the best of all
rounds is kept per benchmark. Rounds of two builds can be interleaved by running this
for each build in turn."""
import json
import subprocess
import sys


def run(binary, pattern, rounds, core):
    best = {}
    for _ in range(rounds):
        out = subprocess.run(
            ["taskset", "-c", str(core), binary, "--benchmark_filter=" + pattern,
             "--benchmark_repetitions=3", "--benchmark_format=json"],
            check=True, capture_output=True, text=True).stdout
        for b in json.loads(out)["benchmarks"]:
            if b.get("run_type") != "iteration":
                continue
            name = b["run_name"]
            t = b["cpu_time"]
            if name not in best or t < best[name][0]:
                best[name] = (t, b["time_unit"], b.get("realtime_factor"))
    return best


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--json")]
    json_out = None
    if "--json" in sys.argv:
        json_out = sys.argv[sys.argv.index("--json") + 1]
        args.remove(json_out)
    binary, pattern = args[0], args[1]
    rounds = int(args[2]) if len(args) > 2 else 5
    core = int(args[3]) if len(args) > 3 else 3
    best = run(binary, pattern, rounds, core)
    for name, (t, unit, factor) in best.items():
        extra = f"  {factor:8.1f}x real time" if factor else ""
        print(f"{name:60s} {t:12.3f} {unit}{extra}")
    if json_out:
        with open(json_out, "w") as f:
            json.dump(best, f, indent=1)


if __name__ == "__main__":
    main()
