#!/usr/bin/python3
"""Whole actions as a user feels them: JSONL scripts through `tavelu-cli run`
(history and the replay journal included), each timed as the script with the
action less the same script without it, best of three, beside a plain
baseline on the same pixels in the same run (OpenCV's floodFill, Pillow's
resize, or a write and fsync / a read of the same bytes). Both sides run on
the same processors: the script holds itself, and so every process it
starts, to the CPU list it is given (all it may use otherwise):

    bench/bin/whole_actions.py build/release/bin/tavelu-cli --cpus 12-14

A ratio is the baseline's time over ours (an undo's: the action's over the
undo's); the goal is the least ratio wanted.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import cv2
import numpy as np
from PIL import Image

RUNS = 3


def best(fn):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return min(times)


def run_script(cli, folder, lines):
    script = os.path.join(folder, "script.jsonl")
    with open(script, "w") as out:
        for line in lines:
            out.write(json.dumps(line) + "\n")
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_STATE_HOME=os.path.join(folder, "state"), XDG_RUNTIME_DIR=os.path.join(folder, "runtime"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    done = subprocess.run([cli, "run", script], env=env, capture_output=True, text=True)
    for reply in done.stdout.splitlines():
        if not json.loads(reply).get("ok"):
            sys.exit("a step failed: " + reply[:300])


def action_seconds(cli, folder, prefix, action):
    """The time of `action` after `prefix`, and of the prefix alone."""
    alone = best(lambda: run_script(cli, folder, prefix))
    whole = best(lambda: run_script(cli, folder, prefix + action))
    return max(whole - alone, 0.0)


def photo(side, seed):
    """Smooth colour ramps with a little noise: compressible, as photographs are."""
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:side, 0:side].astype(np.float32) / side
    rgb = np.stack([x * 255, y * 255, (x + y) * 127], axis=-1)
    rgb += rng.normal(0, 6, rgb.shape)
    rgba = np.empty((side, side, 4), np.uint8)
    rgba[..., :3] = np.clip(rgb, 0, 255)
    rgba[..., 3] = 255
    return Image.fromarray(rgba, "RGBA")


def maze(side):
    """A perfect maze of one-pixel corridors (cells on odd positions), walls black."""
    rng = np.random.default_rng(3)
    cells = (side - 1) // 2
    grid = np.zeros((side, side), np.uint8)
    seen = np.zeros((cells, cells), bool)
    stack = [(0, 0)]
    seen[0, 0] = True
    grid[1, 1] = 255
    while stack:
        cx, cy = stack[-1]
        options = [(cx + dx, cy + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                   if 0 <= cx + dx < cells and 0 <= cy + dy < cells and not seen[cy + dy, cx + dx]]
        if not options:
            stack.pop()
            continue
        nx, ny = options[rng.integers(len(options))]
        seen[ny, nx] = True
        grid[2 * ny + 1, 2 * nx + 1] = 255
        grid[cy + ny + 1, cx + nx + 1] = 255
        stack.append((nx, ny))
    rgba = np.zeros((side, side, 4), np.uint8)
    rgba[..., :3] = grid[..., None]
    rgba[..., 3] = 255
    return Image.fromarray(rgba, "RGBA")


def fsync_write(path, data):
    with open(path, "wb") as out:
        out.write(data)
        out.flush()
        os.fsync(out.fileno())


def cpu_list(text):
    cpus = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        cpus.update(range(int(first), int(last or first) + 1))
    return cpus


def image_size(width, method):
    return {"action": "canvas.image_size",
            "args": {"width": width, "height": width, "lock_aspect": False, "method": method}}


def opencv_fill_seconds(walls):
    """floodFill, 4-connected with zero differences, from the same seed on a
    fresh copy of the maze each round (OpenCV takes three channels at most)."""
    rgb = np.ascontiguousarray(np.asarray(Image.open(walls))[..., :3])
    times = []
    for _ in range(RUNS):
        copy = rgb.copy()
        start = time.perf_counter()
        cv2.floodFill(copy, None, (1, 1), (0, 0, 255), loDiff=(0, 0, 0), upDiff=(0, 0, 0), flags=4)
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    cli = os.path.abspath(sys.argv[1])
    if "--cpus" in sys.argv:
        os.sched_setaffinity(0, cpu_list(sys.argv[sys.argv.index("--cpus") + 1]))
    cpus = sorted(os.sched_getaffinity(0))
    print("cpus %s, load average %s" % (",".join(map(str, cpus)), " ".join(map(str, os.getloadavg()))))
    rows = []
    undo = {"action": "history.undo"}
    with tempfile.TemporaryDirectory() as folder:
        walls = os.path.join(folder, "maze.png")
        maze(4096).save(walls)
        open_walls = [{"action": "document.open", "args": {"path": walls}}]
        fill = {"action": "layer.fill", "args": {"x": 1, "y": 1, "color": "#FF0000", "tolerance": 0}}
        ours = action_seconds(cli, folder, open_walls, [fill])
        rows.append(("layer.fill of a 4096 maze (OpenCV floodFill)", ours, opencv_fill_seconds(walls), 0.6))
        rows.append(("  its undo", action_seconds(cli, folder, open_walls + [fill], [undo]), ours, 1.0))

        big = os.path.join(folder, "photo.png")
        photo(4096, 1).save(big)
        open_big = [{"action": "document.open", "args": {"path": big}}]
        small = os.path.join(folder, "small.png")
        photo(1000, 2).save(small)
        open_small = [{"action": "document.open", "args": {"path": small}}]
        for method, filter_name, kernel in (("area", "BOX", Image.BOX), ("bilinear", "BILINEAR", Image.BILINEAR)):
            for prefix, path, side in ((open_big, big, 1000), (open_small, small, 4096)):
                image = Image.open(path)
                image.load()
                resize = image_size(side, method)
                ours = action_seconds(cli, folder, prefix, [resize])
                pillow = best(lambda: image.resize((side, side), kernel))
                name = "canvas.image_size %d to %d %s (Pillow %s)" % (image.width, side, method, filter_name)
                rows.append((name, ours, pillow, 0.6))
                rows.append(("  its undo", action_seconds(cli, folder, prefix + [resize], [undo]), ours, 1.0))

        ours = action_seconds(cli, folder, [], open_big)
        rows.append(("document.open of a 4096 PNG", ours, best(lambda: Image.open(big).load()), 0.7))

        gradient = {"action": "layer.gradient", "args": {"x0": 0, "y0": 0, "x1": 4096, "y1": 4096,
                                                           "start_color": "#102030", "end_color": "#F0E0D0"}}
        ours = action_seconds(cli, folder, open_big, [gradient])
        rows.append(("layer.gradient 4096 (baseline: none here)", ours, None, 0.5))

        middle = os.path.join(folder, "middle.png")
        photo(2048, 2).save(middle)
        stack = [{"action": "document.open", "args": {"path": middle}}]
        for k in range(15):
            stack.append({"action": "layer.add"})
            stack.append({"action": "layer.gradient", "args": {"x0": 0, "y0": k * 64, "x1": 2048, "y1": 2048 - k * 64,
                                                               "start_color": "#%02X2040" % (k * 16),
                                                               "end_color": "#40%02X20" % (255 - k * 16)}})
        project = os.path.join(folder, "stack.tvl")
        save = {"action": "document.save", "args": {"path": project}}
        ours = action_seconds(cli, folder, stack, [save])
        with open(project, "rb") as saved:
            data = saved.read()
        copy = os.path.join(folder, "copy.bin")
        rows.append(("document.save of 16 layers 2048", ours, best(lambda: fsync_write(copy, data)), 0.7))

        def read_back():
            with open(project, "rb") as saved:
                saved.read()
        ours = action_seconds(cli, folder, [], [{"action": "document.open", "args": {"path": project}}])
        rows.append(("document.open of it", ours, best(read_back), 0.7))

    print("%-56s %9s %9s %8s %6s" % ("action", "ours_s", "base_s", "ratio", "goal"))
    for name, ours, base, goal in rows:
        if base is None:
            print("%-56s %9.3f %9s %8s %6s" % (name, ours, "-", "-", "-"))
        else:
            ratio = base / ours if ours > 0 else float("inf")
            print("%-56s %9.3f %9.3f %8.2f %6.2f %s" % (name, ours, base, ratio, goal,
                                                          "met" if ratio >= goal else "NOT MET"))
    print("load average after: %s" % " ".join(map(str, os.getloadavg())))


if __name__ == "__main__":
    main()
