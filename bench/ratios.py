#!/usr/bin/env python3
"""Runs vexa-bench and prints each figure as a ratio against its reference and goal."""
import argparse
import json
import subprocess
import sys

LINE_RATE_BYTES = 115200 / 10  # bytes per second on a 115200 bit/s line, 10 bits per byte

# (figure, reference, goal, kind): "rate" compares bytes per second (figure / reference, at least
# goal); "time" compares time per run (figure / reference, at most goal).
PAIRS = [
    ("ReceiveBufferAppendRead", "ReferenceMemcpy", 0.5, "rate"),
    ("ParserPictureBlocks", "ReferenceBufferPictureBlocks", 0.5, "rate"),
    ("ComposeLiveFrameBothOverlays/320/240", "ReferenceDecodeJpeg/320/240", 1.3, "time"),
    ("ComposeLiveFrameBothOverlays/640/480", "ReferenceDecodeJpeg/640/480", 1.3, "time"),
    ("OpenPictureInMeasureWindow/320/240", "ReferenceDecodePictureFile/320/240", 2.0, "time"),
    ("OpenPictureInMeasureWindow/640/480", "ReferenceDecodePictureFile/640/480", 2.0, "time"),
    ("RepaintMeasureCanvas/200", "RepaintMeasureCanvas/0", 2.0, "time"),
] + [(f"RenderAndCacheZoomRow/{row}", "ReferenceDecodeJpeg/320/240", 4.0, "time")
     for row in range(16)]


def run_bench(program, repetitions, extra):
    """The median of each benchmark over its repetitions, which run interleaved in random order:
    a spell of load on the machine then falls on a figure and its reference alike."""
    command = [program, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
               "--benchmark_enable_random_interleaving=true",
               "--benchmark_report_aggregates_only=true"] + extra
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return {b["run_name"]: b for b in json.loads(output)["benchmarks"]
            if b.get("aggregate_name") == "median"}


def verdict(passed):
    return "PASS" if passed else "FAIL"


def report_pair(results, figure, reference, goal, kind):
    if figure not in results or reference not in results:
        print(f"{figure:40s} missing")
        return False
    if kind == "rate":
        ratio = results[figure]["bytes_per_second"] / results[reference]["bytes_per_second"]
        passed, relation = ratio >= goal, ">="
    else:
        ratio = results[figure]["cpu_time"] / results[reference]["cpu_time"]
        passed, relation = ratio <= goal, "<="
    print(f"{figure:40s} {ratio:10.3f} x {reference:30s} goal {relation} {goal:<6} {verdict(passed)}")
    return passed


def report_resync(results, goal=1000.0):
    name = "ParserResyncGarbage"
    if name not in results:
        print(f"{name:40s} missing")
        return False
    ratio = results[name]["bytes_per_second"] / LINE_RATE_BYTES
    passed = ratio >= goal
    print(f"{name:40s} {ratio:10.1f} x {'line rate 115200 bit/s':30s} goal >= {goal:<6} {verdict(passed)}")
    return passed


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program", nargs="?", default="build-bench/bench/vexa-bench")
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("extra", nargs="*", help="more options for vexa-bench")
    args = parser.parse_args()
    results = run_bench(args.program, args.repetitions, args.extra)
    outcomes = [report_pair(results, *pair) for pair in PAIRS] + [report_resync(results)]
    print(f"Medians of {args.repetitions} interleaved repetitions of CPU time; other processes on the"
          " machine still add noise, so repeat runs before judging.")
    return 0 if all(outcomes) else 1


if __name__ == "__main__":
    sys.exit(main())
