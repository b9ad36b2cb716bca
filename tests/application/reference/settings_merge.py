#!/usr/bin/python3
"""Checks a settings file written by settings.update against the file it
replaced and the update's arguments, with Python's own JSON reader: every
member of the old file is still there with its value unless the update named
it (the writer may add a section's defaults), every member the update named
has the update's value, and other top-level members are unchanged.

Usage: settings_merge.py OLD_FILE ARGUMENTS_FILE NEW_FILE
Prints {"ok": true} or {"ok": false, "why": ...}.
"""
import json
import sys

SECTIONS = ["ui", "keybindings", "painting", "brush_presets", "selection", "plugins", "movement", "new_canvas"]


def main(old_path, arguments_path, new_path):
    with open(old_path, encoding="utf-8") as f:
        old = json.load(f)
    with open(arguments_path, encoding="utf-8") as f:
        arguments = json.load(f)
    with open(new_path, encoding="utf-8") as f:
        new = json.load(f)
    for key, value in old.items():
        if key not in SECTIONS or not isinstance(value, dict):
            if new.get(key) != value:
                return "member %s changed" % key
            continue
        # The writer completes a section with its defaults; what was there stays.
        given = arguments.get(key) or {}
        for member, kept in value.items():
            if member not in given and new.get(key, {}).get(member) != kept:
                return "%s.%s changed" % (key, member)
    for key in SECTIONS:
        for member, value in (arguments.get(key) or {}).items():
            if new.get(key, {}).get(member) != value:
                return "%s.%s is not the update's" % (key, member)
    return None


why = main(*sys.argv[1:4])
print(json.dumps({"ok": why is None, "why": why}))
