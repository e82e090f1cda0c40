#!/usr/bin/env python3
"""Fails when an include breaks the engine's layer order or a target reaches a folder it may not.

Usage: check_layers.py SOURCE_DIR [BUILD_DIR]

The table is tools/checks/engine_layers.txt. Without BUILD_DIR only the engine's folders are
checked (from the sources alone); with it, every target of the build's compile_commands.json
too: the project folders its units reach and the project include directories it is given.
"""

import fnmatch
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import includegraph as ig  # noqa: E402

TABLE = "tools/checks/engine_layers.txt"


def read_table(path):
    layers, targets, errors = {}, {}, []
    section = layers
    with open(path) as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line == "[targets]":
                section = targets
                continue
            name, sep, rest = line.partition(":")
            if not sep:
                errors.append(f"{TABLE}:{number}: expected `name: allowed ...`, got {line!r}")
                continue
            section[name.strip()] = (rest.split(), number)
    return layers, targets, errors


def table_errors(layers, engine_dir):
    errors = []
    for layer, (allowed, number) in layers.items():
        for other in allowed:
            if other not in layers:
                errors.append(f"{TABLE}:{number}: {layer} names {other}, which is no layer of the table")
            if other == layer:
                errors.append(f"{TABLE}:{number}: {layer} names itself")
    folders = sorted(d for d in os.listdir(engine_dir) if os.path.isdir(os.path.join(engine_dir, d)))
    for d in folders:
        if d not in layers:
            errors.append(f"engine/{d}/: a folder of the engine with no row in {TABLE}: add it where it belongs")
    # No cycles: a layer's rows may not lead back to it.
    state = {}

    def visit(layer, path):
        if state.get(layer) == "done":
            return
        if state.get(layer) == "open":
            cycle = path[path.index(layer):] + [layer]
            errors.append(f"{TABLE}: the layers form a cycle: {' -> '.join(cycle)}")
            return
        state[layer] = "open"
        for other in layers.get(layer, ([], 0))[0]:
            if other in layers:
                visit(other, path + [layer])
        state[layer] = "done"

    for layer in layers:
        visit(layer, [])
    return errors


def engine_errors(tree, layers):
    engine_dir = os.path.join(tree.source_dir, "engine")
    errors = []
    for path in tree.tracked_files(("engine",)):
        layer = os.path.relpath(path, engine_dir).split(os.sep)[0]
        if layer not in layers:
            continue  # reported by the table check
        allowed = layers[layer][0]
        for line, kind, spelling in ig.scan_includes(path):
            target = ig.resolve(tree, path, kind, spelling, [engine_dir])
            where = f"{tree.rel(path)}:{line}: #include {kind}{spelling}{'>' if kind == '<' else kind}"
            if target is None:
                # Not a file of the engine: fine unless it names one of the project's other folders.
                other = ig.resolve(tree, path, kind, spelling, [os.path.join(tree.source_dir, d) for d in ig.PROJECT_DIRS])
                if other and tree.is_project(other):
                    errors.append(f"{where}: the engine includes {tree.rel(other)}, outside engine/ "
                                  f"(rule: engine/ includes only engine/ and libraries)")
                continue
            if not tree.is_project(target):
                continue
            rel = tree.rel(target)
            if not rel.startswith("engine" + os.sep):
                errors.append(f"{where}: the engine includes {rel}, outside engine/ "
                              f"(rule: engine/ includes only engine/ and libraries)")
                continue
            other = os.path.relpath(target, engine_dir).split(os.sep)[0]
            if other != layer and other not in allowed:
                may = " ".join(allowed) or "no other layer"
                errors.append(f"{where}: {layer} may not include {other} "
                              f"(rule: {TABLE}:{layers[layer][1]}: {layer} may include {may})")
    return errors


def roots_of(targets, target):
    for name, (roots, number) in targets.items():
        if name == target or (name.endswith("*") and fnmatch.fnmatch(target, name)):
            return roots, number
    return None, None


def under(rel, root):
    return rel == root or rel.startswith(root + os.sep)


def target_errors(tree, targets):
    errors, reported = [], set()
    for unit in ig.load_units(tree):
        roots, number = roots_of(targets, unit.target)
        if roots is None:
            if unit.target not in reported:
                reported.add(unit.target)
                errors.append(f"target {unit.target} ({tree.rel(unit.source)}): no row in the [targets] "
                              f"section of {TABLE}: add the folders it may reach")
            continue
        rule = f"{TABLE}:{number}: {unit.target} may reach {' '.join(roots)}"
        for d in unit.include_dirs:
            if not tree.is_project(d) or not os.path.isdir(d):
                continue
            rel = tree.rel(d)
            if not any(under(rel, r) or under(r, rel) for r in roots):
                key = (unit.target, "dir", rel)
                if key not in reported:
                    reported.add(key)
                    errors.append(f"target {unit.target} is given the include directory {rel}/ "
                                  f"(it links a layer it may not) (rule: {rule})")
        closure = ig.Closure(tree, unit)
        for path, chain in closure.files.items():
            rel = tree.rel(path)
            if any(under(rel, r) for r in roots):
                continue
            if any(not any(under(tree.rel(step), r) for r in roots) for step, _, _ in chain if tree.is_project(step)):
                continue  # reached only through another file it may not reach: that one is said
            key = (unit.target, tree.rel(unit.source), rel)
            if key in reported:
                continue
            reported.add(key)
            errors.append(f"{tree.rel(unit.source)} (target {unit.target}) reaches {rel}: "
                          f"{ig.describe_chain(tree, chain)} (rule: {rule})")
    return errors


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__)
        return 2
    tree = ig.Tree(argv[1], argv[2] if len(argv) == 3 else None)
    layers, targets, errors = read_table(os.path.join(tree.source_dir, TABLE))
    errors += table_errors(layers, os.path.join(tree.source_dir, "engine"))
    errors += engine_errors(tree, layers)
    if tree.build_dir:
        errors += target_errors(tree, targets)
    for e in errors:
        print(e)
    if errors:
        print(f"check_layers: {len(errors)} broken rule(s); the table is {TABLE}")
        return 1
    print(f"check_layers: the engine's {len(layers)} layers and every target keep to {TABLE}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
