#!/usr/bin/env python3
"""Resident memory with a project open: our program beside another one, each started in turn on a private X
server with a window manager. Ours is taken from its start page to a new project with the keys given (the
start page's Create is its default button), theirs opens with its own new document; VmRSS is read a few
seconds after the project's window shows, with the split of /proc/PID/smaps by what is mapped.

    bench/StartUp/project_memory.py --ours "build/SourceCode/app/ZVS/Zorvane Studio" \
        --ours-title "Welcome to Zorvane Studio" --ours-keys Return \
        --ours-project-title "Zorvane Studio 6.0 - Untitled" \
        --theirs /usr/bin/pencil2d --theirs-title "Pencil2D" [--rounds 3] [--cpus 0-3] [--after 6]

(--theirs-keys and --theirs-project-title take another build of ours to its project the same way.)

With a project of 24 frames on disk (made by make_24_frame_projects.py), each program opens it from its first
argument instead, and the titles are those of the opened project's windows:

    bench/StartUp/project_memory.py --ours "build/SourceCode/app/ZVS/Zorvane Studio" \
        --ours-open OUT/ours/frames24.zvpd/frames24.zvp --ours-title "Zorvane Studio 6.0 - frames24" \
        --theirs /usr/bin/pencil2d --theirs-open OUT/theirs/frames24.pclx --theirs-title "frames24.pclx" \
        --rounds 5 --cpus 0-3

The split: the OpenGL driver's code and data (libLLVM, the DRI driver), the heap (brk heap and anonymous
mappings, which hold malloc's arenas and the driver's buffers), and the rest (the program, Qt and other
libraries, fonts). It prints every start and the medians.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_race import children, private_display, private_temp, viewable, windows  # noqa: E402


def wait_for_window(env, title, process, timeout):
    t0 = time.monotonic()
    while time.monotonic() - t0 < timeout and process.poll() is None:
        for window, name in windows(env):
            if title in name and viewable(env, window):
                return window
        time.sleep(0.02)
    return None


def split_kib(pid):
    """VmRSS of the process and its children, and the smaps split of the process itself."""
    parts = {"llvm": 0, "dri": 0, "heap": 0, "other": 0}
    total = 0
    for child in [pid] + children(pid):
        try:
            with open(f"/proc/{child}/status") as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    name = ""
    try:
        with open(f"/proc/{pid}/smaps") as smaps:
            for line in smaps:
                if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                    fields = line.split(None, 5)
                    name = fields[5].strip() if len(fields) > 5 else ""
                elif line.startswith("Rss:"):
                    kib = int(line.split()[1])
                    if "libLLVM" in name:
                        parts["llvm"] += kib
                    elif "_dri.so" in name or "libgallium" in name:
                        parts["dri"] += kib
                    elif name in ("", "[heap]"):
                        parts["heap"] += kib
                    else:
                        parts["other"] += kib
    except OSError:
        pass
    return total, parts


def measure(command, title, keys, project_title, env, cpus, after, timeout=60.0):
    launch = (["taskset", "-c", cpus] if cpus else []) + command
    env = private_temp(env)
    process = subprocess.Popen(launch, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    result = None
    try:
        window = wait_for_window(env, title, process, timeout)
        if window is None:
            return None
        if keys:
            # The window manager gives the new window the focus a moment after it maps.
            time.sleep(0.5)
            subprocess.run(["xdotool", "windowactivate", "--sync", window], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["xdotool", "key", "--window", window] + keys, env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # No key stays down for the next program on the same server.
            subprocess.run(["xdotool", "keyup"] + keys, env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        if project_title and wait_for_window(env, project_title, process, timeout) is None:
            return None
        time.sleep(after)
        result = split_kib(process.pid)
    finally:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ours", required=True, nargs="+")
    parser.add_argument("--ours-title", required=True)
    parser.add_argument("--ours-keys", nargs="*", default=["Return"])
    parser.add_argument("--ours-project-title", default="")
    parser.add_argument("--theirs", required=True, nargs="+")
    parser.add_argument("--theirs-title", required=True)
    # To compare two builds of ours: the other build taken to its project the same way.
    parser.add_argument("--theirs-keys", nargs="*", default=[])
    parser.add_argument("--theirs-project-title", default="")
    # A project file given as each program's first argument; its window's title is then the one to wait for
    # (--ours-title, --theirs-title) and no keys are pressed unless given.
    parser.add_argument("--ours-open", default="")
    parser.add_argument("--theirs-open", default="")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--cpus", default="")
    parser.add_argument("--after", type=float, default=6.0)
    args = parser.parse_args()
    if args.ours_open:
        args.ours = args.ours + [os.path.abspath(args.ours_open)]
        if "--ours-keys" not in sys.argv:
            args.ours_keys = []
    if args.theirs_open:
        args.theirs = args.theirs + [os.path.abspath(args.theirs_open)]

    with private_display("project-memory-") as env:
        programs = [("ours", args.ours, args.ours_title, args.ours_keys, args.ours_project_title),
                    ("theirs", args.theirs, args.theirs_title, args.theirs_keys, args.theirs_project_title)]
        results = {name: [] for name, *_ in programs}
        for round_number in range(args.rounds):
            order = programs if round_number % 2 == 0 else list(reversed(programs))
            for name, command, title, keys, project_title in order:
                measured = measure(command, title, keys, project_title, env, args.cpus, args.after)
                if measured is None:
                    print(f"round {round_number + 1} {name}: no window", flush=True)
                    continue
                total, parts = measured
                results[name].append((total, parts))
                print(f"round {round_number + 1} {name}: {total / 1024:.1f} MiB "
                      + " ".join(f"{k} {v / 1024:.1f}" for k, v in parts.items()), flush=True)
        medians = {}
        for name, *_ in programs:
            runs = results[name]
            if not runs:
                continue
            medians[name] = statistics.median(t for t, _ in runs) / 1024
            split = {k: statistics.median(p[k] for _, p in runs) / 1024 for k in runs[0][1]}
            print(f"{name}: resident median {medians[name]:.1f} MiB ("
                  + ", ".join(f"{k} {v:.1f}" for k, v in split.items()) + ")")
        if "ours" in medians and "theirs" in medians:
            print(f"ratio {medians['ours'] / medians['theirs']:.2f}")


if __name__ == "__main__":
    sys.exit(main())
