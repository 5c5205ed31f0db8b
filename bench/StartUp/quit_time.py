#!/usr/bin/env python3
"""How soon Ctrl+Q ends the program, beside how long the same program takes to start: each round starts it
on a private X server with a window manager, takes it from its start page to a new project (Return presses
the start page's Create), presses Ctrl+Q in the project's window and times, from the key, the last of the
program's windows gone from the screen and the process ended.

    bench/StartUp/quit_time.py --program "build/SourceCode/app/ZVS/Zorvane Studio" [--rounds 7] [--cpus 0-3]
        [--also OTHER_BUILD]

Every start gets a home folder of its own, as a first start has, so that what one run kept cannot change the
next one's start or quit. The goodbye message the program shows on quitting closes itself (nothing is
pressed): the windows' close is the last moment from which the window manager manages none of the program's windows.
With --also, another build (the previous one, say) is started in turn with ours, round by round. It prints
every run and the medians, and exits with 1 when a run did not end with exit code 0.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_race import private_display, viewable, windows  # noqa: E402

START_TITLE = "Welcome to Zorvane Studio"
PROJECT_TITLE = "Zorvane Studio 6.0 - Untitled"


def watch_client_list(env, changes):
    """Follows the window manager's list of the windows it manages: each change, stamped as it comes, goes to
    `changes` as (time, number of windows). Only the program runs on the bench's display, so every window in
    the list is one of its own. A single watcher, woken by the server, stamps a change within a scheduler's
    wake-up even on a loaded machine, where a new client for each look would take tens of milliseconds."""
    spy = subprocess.Popen(["xprop", "-spy", "-root", "_NET_CLIENT_LIST"], env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)

    def read():
        for line in spy.stdout:
            stamp = time.monotonic()
            ids = line.split("#", 1)[1] if "#" in line else ""
            changes.append((stamp, len([w for w in ids.split(",") if w.strip()])))

    threading.Thread(target=read, daemon=True).start()
    return spy


def wait_for_window(env, title, process, timeout):
    t0 = time.monotonic()
    while time.monotonic() - t0 < timeout and process.poll() is None:
        for window, name in windows(env):
            if title in name and viewable(env, window):
                return window
        time.sleep(0.01)
    return None


def press(env, window, keys):
    subprocess.run(["xdotool", "windowactivate", "--sync", window], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "key", "--window", window] + keys, env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "keyup"] + keys, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def one_run(program, env, cpus, timeout=90.0):
    home = tempfile.mkdtemp(dir=env["HOME"])
    run_env = dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), TMPDIR=home)
    launch = (["taskset", "-c", cpus] if cpus else []) + [program]
    t0 = time.monotonic()
    process = subprocess.Popen(launch, env=run_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ended = {}

    def wait_end():
        process.wait()
        ended["at"] = time.monotonic()

    waiter = threading.Thread(target=wait_end, daemon=True)
    waiter.start()
    result = None
    try:
        start_page = wait_for_window(run_env, START_TITLE, process, timeout)
        if start_page is None:
            return None
        started = time.monotonic() - t0
        # The window manager gives the new window the focus a moment after it maps.
        time.sleep(0.5)
        press(run_env, start_page, ["Return"])
        window = wait_for_window(run_env, PROJECT_TITLE, process, timeout)
        if window is None:
            return None
        # The project's windows settled (their first paints and deferred set-up done).
        time.sleep(2.0)
        subprocess.run(["xdotool", "windowactivate", "--sync", window], env=run_env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        changes = []
        spy = watch_client_list(run_env, changes)
        # The watcher's first line is the list as it stands.
        while not changes and time.monotonic() - t0 < timeout:
            time.sleep(0.01)
        quit_at = time.monotonic()
        subprocess.run(["xdotool", "key", "--window", window, "ctrl+q"], env=run_env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        waiter.join(timeout)
        spy.terminate()
        spy.wait()
        if "at" not in ended:
            return None
        # The project's windows close, the main window shows the goodbye message, which closes itself: the
        # windows' close is the last change that left no window, before the process ended.
        empties = [stamp for stamp, count in changes if count == 0 and quit_at < stamp <= ended["at"] + 0.5]
        closed = (min(empties[-1], ended["at"]) if empties else ended["at"]) - quit_at
        result = {"start": started, "closed": closed, "ended": ended["at"] - quit_at,
                  "code": process.returncode}
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--also", default="")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--cpus", default="")
    args = parser.parse_args()

    programs = [("ours", args.program)] + ([("also", args.also)] if args.also else [])
    results = {name: [] for name, _ in programs}
    with private_display("quit-time-") as env:
        for round_number in range(args.rounds):
            order = programs if round_number % 2 == 0 else list(reversed(programs))
            for name, program in order:
                run = one_run(program, env, args.cpus)
                if run is None:
                    print(f"round {round_number + 1} {name}: no result", flush=True)
                    continue
                print(f"round {round_number + 1} {name}: start {run['start'] * 1000:.0f} ms, Ctrl+Q to the "
                      f"windows gone {run['closed'] * 1000:.0f} ms, to the process ended "
                      f"{run['ended'] * 1000:.0f} ms (exit code {run['code']})", flush=True)
                results[name].append(run)
    failed = False
    for name, _ in programs:
        runs = results[name]
        if not runs:
            print(f"{name}: no run measured")
            failed = True
            continue

        def median(key):
            return statistics.median(r[key] for r in runs) * 1000

        after = [r["ended"] - r["closed"] for r in runs]
        print(f"{name}: {len(runs)} runs, medians: start {median('start'):.0f} ms, Ctrl+Q to the windows gone "
              f"{median('closed'):.0f} ms, to the process ended {median('ended'):.0f} ms; the process outlived "
              f"its windows by {statistics.median(after) * 1000:.0f} ms (at most {max(after) * 1000:.0f} ms)")
        failed = failed or any(r["code"] != 0 for r in runs)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
