#!/usr/bin/env python3
"""The start-up race: our program beside another one, started in turn on a private X server with a window
manager, each start timed from the launch to its first window of a given title being viewable, and its
resident memory read a few seconds after the start.

    bench/StartUp/startup_race.py --ours build/SourceCode/app/ZVS/ZVS --ours-title "..." \
        --theirs /usr/bin/pencil2d --theirs-title "Pencil2D" [--rounds 3] [--warm 3] [--cpus 0-3]

Each round is one cold start (the program's files and libraries dropped from the page cache first) and
`--warm` warm starts of each program, alternating. It prints every start and the medians.
"""
import argparse
import contextlib
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def free_display():
    for n in range(140, 240):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise SystemExit("no free display number")


@contextlib.contextmanager
def private_display(prefix):
    """An X server of its own with a window manager, and a private home: the environment to start programs in."""
    display = free_display()
    home = tempfile.mkdtemp(prefix=prefix)
    os.chmod(home, 0o700)
    env = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb", HOME=home,
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_RUNTIME_DIR=home)
    server = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(200):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.025)
        manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        try:
            yield env
        finally:
            manager.terminate()
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(home, ignore_errors=True)


def windows(env):
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
    for line in out.splitlines():
        m = re.match(r'\s*(0x[0-9a-f]+) "(.*)":', line)
        if m:
            yield m.group(1), m.group(2)


def viewable(env, window):
    out = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True, text=True).stdout
    return "IsViewable" in out


def private_temp(env):
    """Pencil2D keeps its working copy of a document in the temporary folder and, finding one there that a
    start stopped by a signal left, opens with a dialog asking whether to restore it: each start gets a
    temporary folder of its own."""
    return dict(env, TMPDIR=tempfile.mkdtemp(dir=env["HOME"]))


def libraries(program):
    files = [os.path.realpath(program)]
    out = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    for line in out.splitlines():
        m = re.search(r"=> (/\S+)", line) or re.match(r"\s*(/\S+)", line)
        if m:
            files.append(os.path.realpath(m.group(1)))
    return files


def drop_from_cache(paths):
    for path in paths:
        try:
            fd = os.open(path, os.O_RDONLY)
        except OSError:
            continue
        try:
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)


def resident_kib(pid):
    total = 0
    # The program and any process it started.
    for child in [pid] + children(pid):
        try:
            with open(f"/proc/{child}/status") as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(c) for c in f.read().split()]
    except OSError:
        return []


def start(command, title, env, cpus, memory_after, timeout=30.0):
    launch = (["taskset", "-c", cpus] if cpus else []) + command
    t0 = time.monotonic()
    process = subprocess.Popen(launch, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = None
    while time.monotonic() - t0 < timeout and process.poll() is None:
        for window, name in windows(env):
            if title in name and viewable(env, window):
                shown = time.monotonic() - t0
                break
        if shown is not None:
            break
        time.sleep(0.005)
    rss = None
    if shown is not None and memory_after > 0:
        time.sleep(max(0.0, memory_after - (time.monotonic() - t0)))
        rss = resident_kib(process.pid) / 1024.0
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    return shown, rss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ours", required=True, nargs="+")
    parser.add_argument("--ours-title", required=True)
    parser.add_argument("--theirs", required=True, nargs="+")
    parser.add_argument("--theirs-title", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--warm", type=int, default=3)
    parser.add_argument("--cpus", default="")
    parser.add_argument("--memory-after", type=float, default=5.0)
    args = parser.parse_args()

    with private_display("startup-race-") as env:
        programs = [("ours", args.ours, args.ours_title), ("theirs", args.theirs, args.theirs_title)]
        files = {name: libraries(command[0]) for name, command, _ in programs}
        results = {name: {"cold": [], "warm": [], "rss": []} for name, _, _ in programs}
        for round_number in range(args.rounds):
            order = programs if round_number % 2 == 0 else list(reversed(programs))
            for name, command, title in order:
                drop_from_cache(files[name])
                shown, rss = start(command, title, env, args.cpus, args.memory_after)
                print(f"round {round_number + 1} {name} cold: {shown} s, {rss} MiB", flush=True)
                results[name]["cold"].append(shown)
                if rss:
                    results[name]["rss"].append(rss)
            for _ in range(args.warm):
                for name, command, title in order:
                    shown, rss = start(command, title, env, args.cpus, args.memory_after)
                    print(f"round {round_number + 1} {name} warm: {shown} s, {rss} MiB", flush=True)
                    results[name]["warm"].append(shown)
                    if rss:
                        results[name]["rss"].append(rss)
        for name, _, _ in programs:
            r = results[name]
            cold = [t for t in r["cold"] if t is not None]
            warm = [t for t in r["warm"] if t is not None]
            print(f"{name}: cold median {statistics.median(cold) if cold else None} s, "
                  f"warm median {statistics.median(warm) if warm else None} s, "
                  f"resident median {statistics.median(r['rss']) if r['rss'] else None} MiB")
        ours, theirs = results["ours"]["warm"], results["theirs"]["warm"]
        if all(ours) and all(theirs) and ours and theirs:
            print(f"warm ratio {statistics.median(ours) / statistics.median(theirs):.2f}")


if __name__ == "__main__":
    sys.exit(main())
