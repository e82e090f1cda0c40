#!/usr/bin/env python3
"""Rewrites content JSON files in the layout the repository keeps: objects indented two
spaces, short arrays and small flat objects on one line. Usage: tools/format_json.py FILE..."""
import json
import sys

WIDTH = 100


def inline(value):
    return json.dumps(value, ensure_ascii=False)


def fmt(value, indent=0):
    pad = "  " * indent
    flat = inline(value)
    simple = not isinstance(value, (dict, list)) or all(not isinstance(v, (dict, list)) for v in (
        value.values() if isinstance(value, dict) else value))
    if len(pad) + len(flat) <= WIDTH and (simple or len(flat) <= 60):
        return flat
    inner = "  " * (indent + 1)
    if isinstance(value, dict):
        items = [f'{inner}{json.dumps(k, ensure_ascii=False)}: {fmt(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    items = [inner + fmt(v, indent + 1) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + pad + "]"


for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    with open(path, "w", encoding="utf-8") as f:
        f.write(fmt(data) + "\n")
