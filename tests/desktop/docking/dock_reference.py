#!/usr/bin/python3
"""Dock layout answers written apart from the code: the golden layout texts
and the shares of the default layout.

    /usr/bin/python3 tests/desktop/docking/dock_reference.py texts
        one JSON line per golden text: {"name", "text", "sha256"}
    /usr/bin/python3 tests/desktop/docking/dock_reference.py default-layouts
        one JSON line per appearance case: its inputs and the bits of the
        three computed shares as 32-bit floats

The golden texts are those of one main surface holding one leaf with the
canvas tab, focused, with the nine built-in panels registered.
"""
import hashlib
import json
import struct
import sys

import numpy as np

# The dock area's texts, in their written order.
TAB_CONTEXT_MENU = [
    ("close_button", "Close"),
    ("eject_button", "Eject"),
]
LEAF = [
    ("close_button_disabled_tooltip", "This leaf contains non-closable tabs."),
    ("close_all_button", "Close window"),
    ("close_all_button_menu_hint", "Right click to close this window."),
    ("close_all_button_modifier_hint", "Press modifier keys (Shift by default) to close this window."),
    ("close_all_button_modifier_menu_hint",
     "Press modifier keys (Shift by default) or right click to close this window."),
    ("close_all_button_disabled_tooltip", "This window contains non-closable tabs."),
    ("minimize_button", "Minimize window"),
    ("minimize_button_menu_hint", "Right click to minimize this window."),
    ("minimize_button_modifier_hint", "Press modifier keys (Shift by default) to minimize this window."),
    ("minimize_button_modifier_menu_hint",
     "Press modifier keys (Shift by default) or right click to minimize this window."),
]

# The ids under which the built-in manifests declare their panels.
BUILTIN_PANELS = ["canvas", "toolbox", "tool-options", "color", "brush", "navigator", "layers",
                  "compositing.nodes", "workflows.editor"]


def zero_rect():
    return {"min": {"x": 0.0, "y": 0.0}, "max": {"x": 0.0, "y": 0.0}}


def canvas_layout():
    """Members in the layout text's order (dicts keep insertion order)."""
    leaf = {"rect": zero_rect(), "viewport": zero_rect(), "tabs": ["Canvas"], "active": 0, "scroll": 0.0,
            "collapsed": False}
    tree = {"nodes": [{"Leaf": leaf}], "focused_node": 0, "collapsed": False, "collapsed_leaf_count": 0}
    return {
        "surfaces": [{"Main": tree}],
        "focused_surface": 0,
        "translations": {"tab_context_menu": dict(TAB_CONTEXT_MENU), "leaf": dict(LEAF)},
    }


def texts():
    layout_text = json.dumps(canvas_layout(), indent=2, separators=(",", ": "))
    snapshot = {"dock": canvas_layout(), "known_panels": sorted(BUILTIN_PANELS, key=lambda s: s.encode()),
                "version": 1}
    snapshot_text = json.dumps(snapshot, indent=2, separators=(",", ": "), sort_keys=True)
    for name, text in (("layout", layout_text), ("snapshot", snapshot_text)):
        print(json.dumps({"name": name, "text": text, "sha256": hashlib.sha256(text.encode()).hexdigest()}))


F = np.float32


def bits(value):
    return struct.unpack("<I", struct.pack("<f", float(value)))[0]


def shares(width, right, toolbox, control, spacing, padding):
    """The three shares of the default layout, every step in 32-bit floats.
    The larger and smaller of two values pass over a NaN, as the clamps do."""
    w, r, t, c, s, p = (F(v) for v in (width, right, toolbox, control, spacing, padding))
    column = F(500) + r
    x = w if np.isnan(column) else np.fmax(w, column)
    canvas = F(1) - np.fmin(F(0.38), np.fmax(F(0.16), r / x))
    tools = np.fmin(F(0.25), np.fmax(F(0.10), t / F(820)))
    strip = F(2) * p + F(7) * (c + F(2) + s) + F(8)
    tools_width = np.fmin(F(0.5), np.fmax(F(0.15), strip / np.fmax(x - r, F(1))))
    return canvas, tools, tools_width


def default_layouts():
    # width, right panel width, toolbox height, control height, item spacing, panel padding
    cases = [
        (1312 - 3 * 6, 272, 80, 26, 4, 8),   # the default appearance at the start-up width
        (1360, 272, 80, 26, 4, 8),
        (1360, 0, 80, 26, 4, 8),             # no right panel: 0.16
        (1360, 440, 80, 26, 4, 8),           # R / X above 0.38
        (300, 272, 80, 26, 4, 8),            # narrow: X = 500 + R
        (1360, 272, 0, 26, 4, 8),            # toolbox 0: 0.10
        (1360, 272, 410, 26, 4, 8),          # 0.25
        (1360, 272, 1000, 26, 4, 8),
        (600, 200, 200, 48, 20, 32),         # a wide tools strip: 0.5
        (float("nan"), 272, 80, 26, 4, 8),   # a width that is not a number
        (1360, float("inf"), 80, 26, 4, 8),  # X - R not a number: the divisor is 1
    ]
    for width, right, toolbox, control, spacing, padding in cases:
        canvas, tools, tools_width = shares(width, right, toolbox, control, spacing, padding)
        print(json.dumps({"width": bits(width), "right": bits(right), "toolbox": bits(toolbox),
                          "control": bits(control), "spacing": bits(spacing), "padding": bits(padding),
                          "canvas": bits(canvas), "tools": bits(tools), "tools_width": bits(tools_width)}))


if __name__ == "__main__":
    with np.errstate(invalid="ignore"):
        {"texts": texts, "default-layouts": default_layouts}[sys.argv[1]]()
