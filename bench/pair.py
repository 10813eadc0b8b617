#!/usr/bin/env python3
"""Prints each benchmark of Google Benchmark's JSON files beside its bare twin: program, bare, ratio.

Usage: pair.py result.json ...  (medians when the run had repetitions, else the single figure)
"""
import json
import re
import sys


def figures(path):
    with open(path) as f:
        data = json.load(f)
    plain, median = {}, {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        # cases measured in wall time carry "/real_time"; their twins pair by the plain name
        # and options Google Benchmark adds to the name (min_time, iterations, repeats) pair by it too
        name = re.sub(r"/(real_time|min_time:[0-9.]+|iterations:[0-9]+|repeats:[0-9]+)", "", b.get("run_name", b["name"]))
        ms = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                median[name] = ms
        else:
            plain.setdefault(name, []).append(ms)
    out = dict(median)
    for name, values in plain.items():
        if name not in out:
            values.sort()
            out[name] = values[len(values) // 2]
    return out


def main():
    print(f"{'benchmark':<44} {'program':>12} {'bare':>12} {'ratio':>7}")
    for path in sys.argv[1:]:
        f = figures(path)
        for name, ms in f.items():
            if name.endswith("/bare"):
                continue
            bare = f.get(name + "/bare")
            ratio = f"{ms / bare:6.2f}x" if bare else "      -"
            twin = f"{bare:10.3f} ms" if bare else f"{'-':>12}"
            print(f"{name:<44} {ms:9.3f} ms {twin} {ratio}")


if __name__ == "__main__":
    main()
