#!/usr/bin/env python3
"""Makes the two projects that project_memory.py opens: one of ours and one of the other program, each of 24
frames with a drawing of its own, drawn through each program's own window on a private X server, the way a
user draws them.

    bench/StartUp/make_24_frame_projects.py OUT_FOLDER \
        [--ours "build/SourceCode/app/ZVS/Zorvane Studio"] [--theirs /usr/bin/pencil2d] [--frames 24]

Both canvases are 800 x 600 (the other program's new document; ours is given that camera size on its start
page). Each frame gets the same three pencil strokes in both, given in canvas pixels and placed on the screen
from where each program shows its canvas: a wave of 21 points across 400 pixels, the frame's strokes moved by
its number so that every drawing is its own. Ours: the start page's Create, the pencil tool (P), a stroke on
each frame and the next frame (the period key), then Ctrl+S. The other: its vector layer, the pencil tool (its
default), on each frame after the first the next frame (period) and a new key frame (F7), then Ctrl+S as its
own project file. It writes OUT_FOLDER/ours/frames24.zvpd/frames24.zvp and OUT_FOLDER/theirs/frames24.pclx,
screenshots of the other program's canvas before drawing, of each program's last frame before saving, and of each
project opened again from its file.
"""
import argparse
import math
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_race import private_display, private_temp, viewable, windows  # noqa: E402

CANVAS = (800, 600)
NAME = "frames24"


def strokes(frame):
    """The frame's strokes, each a list of points in canvas pixels (x right, y down from the top left)."""
    result = []
    for k in range(3):
        x0, y0 = 160 + 8 * frame, 150 + 150 * k
        result.append([(x0 + 20 * j, y0 + 30 * math.sin(2 * math.pi * j / 20 + 0.3 * frame)) for j in range(21)])
    return result


def xdo(env, *args):
    subprocess.run(["xdotool", *map(str, args)], env=env, check=True, stdout=subprocess.DEVNULL)


def wait_for(env, test, timeout=60.0, what="window"):
    t0 = time.monotonic()
    while time.monotonic() - t0 < timeout:
        for window, name in windows(env):
            if test(name) and viewable(env, window):
                return window
        time.sleep(0.05)
    raise SystemExit(f"no {what} within {timeout} s")


def screenshot(env):
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=env, check=True,
                          capture_output=True).stdout
    magic, size, _maxval, pixels = data.split(b"\n", 3)
    width, height = map(int, size.split())
    return width, height, pixels


def save_png(env, path):
    subprocess.run(["import", "-window", "root", path], env=env, check=True)


def pixel(image, x, y):
    width, _, pixels = image
    i = (y * width + x) * 3
    return tuple(pixels[i:i + 3])


def bounds_of_colour(image, colour):
    """The box holding every pixel of one colour: our view's camera frame."""
    width, height, pixels = image
    want = bytes(colour)
    xs, ys = [], []
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        start = row.find(want)
        while start >= 0:
            if start % 3 == 0:
                xs.append(start // 3)
                ys.append(y)
            start = row.find(want, start + 1)
    if not xs:
        raise SystemExit(f"no pixel of {colour} on the screen")
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def bounds_of_run(image, x, y):
    """The box of same-coloured pixels through (x, y) in its row and column: the other program's blank canvas."""
    width, height, _ = image
    colour = pixel(image, x, y)
    left, right, top, bottom = x, x, y, y
    while left > 0 and pixel(image, left - 1, y) == colour:
        left -= 1
    while right < width - 1 and pixel(image, right + 1, y) == colour:
        right += 1
    while top > 0 and pixel(image, x, top - 1) == colour:
        top -= 1
    while bottom < height - 1 and pixel(image, x, bottom + 1) == colour:
        bottom += 1
    return left, top, right + 1, bottom + 1


def check_canvas(box, who):
    left, top, right, bottom = box
    w, h = right - left, bottom - top
    if w < 200 or abs(w * CANVAS[1] - h * CANVAS[0]) > 0.03 * w * CANVAS[1]:
        raise SystemExit(f"{who}: the canvas found on the screen, {box}, is not {CANVAS[0]} x {CANVAS[1]}")
    print(f"{who}: canvas on the screen at {left},{top}, {w} x {h} pixels", flush=True)


def draw(env, box, frame):
    left, top, right, bottom = box
    sx, sy = (right - left) / CANVAS[0], (bottom - top) / CANVAS[1]
    for stroke in strokes(frame):
        points = [(round(left + x * sx), round(top + y * sy)) for x, y in stroke]
        xdo(env, "mousemove", *points[0])
        time.sleep(0.05)
        xdo(env, "mousedown", 1)
        for point in points[1:]:
            time.sleep(0.01)
            xdo(env, "mousemove", *point)
        time.sleep(0.05)
        xdo(env, "mouseup", 1)
        time.sleep(0.2)


def save_through_dialog(env, dialog_title, path):
    xdo(env, "key", "ctrl+s")
    dialog = wait_for(env, lambda name: dialog_title in name, 20, f"'{dialog_title}' dialog")
    xdo(env, "windowactivate", "--sync", dialog)
    time.sleep(0.3)
    # The file name field has the focus with its proposed name selected.
    xdo(env, "key", "ctrl+a")
    xdo(env, "type", path)
    xdo(env, "key", "Return")
    t0 = time.monotonic()
    while not os.path.exists(path) and time.monotonic() - t0 < 20:
        time.sleep(0.1)


def stop(process):
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def make_ours(env, program, folder, frames):
    os.makedirs(folder, exist_ok=True)
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        page = wait_for(env, lambda name: "Welcome to Zorvane Studio" in name, what="start page")
        time.sleep(0.5)
        xdo(env, "windowactivate", "--sync", page)
        # The start page's fields, by their place in its window: name, camera width and height, Create.
        for (x, y), text in (((224, 135), NAME), ((149, 225), CANVAS[0]), ((243, 225), CANVAS[1])):
            xdo(env, "mousemove", "--window", page, x, y)
            xdo(env, "click", 1)
            xdo(env, "key", "ctrl+a")
            xdo(env, "type", text)
        xdo(env, "mousemove", "--window", page, 294, 255)
        xdo(env, "click", 1)
        main = wait_for(env, lambda name: name.endswith(f" - {NAME}"), what="project window")
        time.sleep(1.5)
        xdo(env, "windowactivate", "--sync", main)
        xdo(env, "key", "p")
        box = bounds_of_colour(screenshot(env), (64, 0, 0))
        # The frame's line lies on the camera's edge.
        check_canvas(box, "ours")
        for frame in range(frames):
            if frame:
                xdo(env, "key", "period")
                time.sleep(0.3)
            draw(env, box, frame)
        save_png(env, os.path.join(folder, "last-frame.png"))
        path = os.path.join(folder, NAME)
        save_through_dialog(env, "Save As", path)
        project = os.path.join(folder, f"{NAME}.zvpd", f"{NAME}.zvp")
        t0 = time.monotonic()
        while not os.path.exists(project) and time.monotonic() - t0 < 20:
            time.sleep(0.1)
        time.sleep(1)
    finally:
        stop(process)
    if not os.path.exists(project):
        raise SystemExit("ours: the project was not saved")
    return project


def make_theirs(env, program, folder, frames):
    os.makedirs(folder, exist_ok=True)
    env = private_temp(env)
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = os.path.join(folder, f"{NAME}.pclx")
    try:
        def is_main(name):
            return name.endswith("Pencil2D") and name != "Pencil2D"

        wait_for(env, is_main, what="main window")
        # The window it shows first is made again a moment later.
        time.sleep(3)
        main = wait_for(env, is_main, what="main window")
        xdo(env, "windowactivate", "--sync", main)
        # Its first window is small; a user gives it the screen before drawing on an 800 x 600 canvas.
        for _ in range(10):
            xdo(env, "windowsize", main, 1900, 1040)
            xdo(env, "windowmove", main, 0, 0)
            time.sleep(1)
            geometry = subprocess.run(["xdotool", "getwindowgeometry", main], env=env, capture_output=True,
                                      text=True).stdout
            if "Geometry: 1900x1040" in geometry:
                break
        # The vector layer's name in the timeline, second of its three layers.
        xdo(env, "mousemove", "--window", main, 86, 972)
        xdo(env, "click", 1)
        time.sleep(0.5)
        save_png(env, os.path.join(folder, "first-frame.png"))
        box = bounds_of_run(screenshot(env), 928, 446)
        check_canvas(box, "theirs")
        for frame in range(frames):
            if frame:
                xdo(env, "key", "period")
                time.sleep(0.3)
                xdo(env, "key", "F7")
                time.sleep(0.3)
            draw(env, box, frame)
        save_png(env, os.path.join(folder, "last-frame.png"))
        save_through_dialog(env, "Save animation", path)
        time.sleep(1)
    finally:
        stop(process)
    if not os.path.exists(path):
        raise SystemExit("theirs: the project was not saved")
    return path


def reopen(env, command, title_test, png):
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(env, title_test, what="reopened project")
        time.sleep(3)
        save_png(env, png)
    finally:
        stop(process)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--ours", default="build/SourceCode/app/ZVS/Zorvane Studio")
    parser.add_argument("--theirs", default="/usr/bin/pencil2d")
    parser.add_argument("--frames", type=int, default=24)
    parser.add_argument("--only", choices=["ours", "theirs"])
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    if args.only != "theirs":
        with private_display("make-24-ours-") as env:
            ours = make_ours(env, os.path.abspath(args.ours), os.path.join(out, "ours"), args.frames)
            print(f"ours: {ours}", flush=True)
            reopen(env, [os.path.abspath(args.ours), ours], lambda name: name.endswith(f" - {NAME}"),
                   os.path.join(out, "ours", "reopened.png"))
    if args.only != "ours":
        with private_display("make-24-theirs-") as env:
            theirs = make_theirs(env, args.theirs, os.path.join(out, "theirs"), args.frames)
            print(f"theirs: {theirs}", flush=True)
            reopen(private_temp(env), [args.theirs, theirs], lambda name: f"{NAME}.pclx" in name,
                   os.path.join(out, "theirs", "reopened.png"))


if __name__ == "__main__":
    sys.exit(main())
