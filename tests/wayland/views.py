#!/usr/bin/env python3
"""The compositor's windows as the Wayland run reads them: `swaymsg -t get_tree` on standard
input, one line per window: id pid focused x y width height app_id title."""
import json
import sys


def walk(node):
    if node.get("pid") is not None and node.get("type") in ("con", "floating_con"):
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)


for view in walk(json.load(sys.stdin)):
    r = view["rect"]
    print(view["id"], view["pid"], int(bool(view.get("focused"))), r["x"], r["y"], r["width"],
          r["height"], view.get("app_id") or "-", view.get("name") or "-")
