#!/usr/bin/env python3
"""The game's window side by side with the floor program (bench/floor): time from launch to
the first frame shown, from the last frame to the exit, peak resident memory, and CPU per frame
across all threads.

Both programs run in turn, RUNS times each, pinned to the given processors; medians are
printed. CPU per frame is the difference of two runs' user + system time (a short and a long
one) over the difference of their frames, so start and exit drop out.

    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \\
        bench/startup.py build/release [--runs 7] [--cpus 0,1]
"""
import argparse
import os
import resource
import statistics
import subprocess
import tempfile
import time


def run(cmd, env, cpus):
    """(seconds to "first frame", seconds from "last frame" to the exit, peak RSS in MiB,
    user + system seconds) of one run."""
    if cpus:
        cmd = ["taskset", "-c", cpus] + cmd
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    first = last = None
    for line in proc.stdout:
        if first is None and line.strip() == "first frame":
            first = time.monotonic() - start
        if line.strip() == "last frame":
            last = time.monotonic()
    _, status, usage = os.wait4(proc.pid, 0)
    end = time.monotonic()
    if status != 0 or first is None or last is None:
        raise SystemExit(f"{cmd} failed with status {status}")
    return first, end - last, usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", help="the build folder, e.g. build/release")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--cpus", default="0,1", help="taskset list; empty for none")
    ap.add_argument("--frames", type=int, default=300, help="frames of the long run")
    args = ap.parse_args()

    env = dict(os.environ, QV_BENCH_FIRST_FRAME="1")
    data = tempfile.mkdtemp(prefix="qv-bench-")
    game = [os.path.join(args.build, "quillvane"), "--windowed", "--data-dir", data, "--frames"]
    floor = [os.path.join(args.build, "bench", "bench_floor")]
    short = 30
    results = {"game": [], "floor": []}
    for _ in range(args.runs):
        for name, cmd in (("game", game), ("floor", floor)):
            first, exit_, rss, cpu_short = run(cmd + [str(short)], env, args.cpus)
            _, _, rss_long, cpu_long = run(cmd + [str(args.frames)], env, args.cpus)
            per_frame = (cpu_long - cpu_short) / (args.frames - short)
            results[name].append((first, exit_, max(rss, rss_long), per_frame))

    def med(name, i):
        return statistics.median(r[i] for r in results[name])

    print(f"{'median of ' + str(args.runs):<14}{'game':>10}{'floor':>10}{'ratio':>8}")
    rows = (("first frame", 0, 1e3, "ms"), ("exit", 1, 1e3, "ms"), ("peak RSS", 2, 1.0, "MiB"),
            ("CPU / frame", 3, 1e3, "ms"))
    for label, i, scale, unit in rows:
        g, f = med("game", i) * scale, med("floor", i) * scale
        print(f"{label + ' (' + unit + ')':<14}{g:>10.2f}{f:>10.2f}{g / f:>8.2f}")


if __name__ == "__main__":
    main()
