#!/usr/bin/env python3
"""Fails when one more file or target sees a heavy third-party header than the budget allows.

Usage: check_include_budget.py SOURCE_DIR BUILD_DIR

The budget is tools/checks/include_budget.txt. Every translation unit of the build's
compile_commands.json is followed through the project's headers (the precompiled header
included); each family's headers it reaches must be allowed by a `see` entry, and each project
file that includes one itself must be an `include` entry. Entries that nothing needs any more
are errors too, so the budget stays the true list.
"""

import fnmatch
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import includegraph as ig  # noqa: E402

BUDGET = "tools/checks/include_budget.txt"


class Family:
    def __init__(self, name, patterns, number):
        self.name = name
        self.patterns = patterns
        self.number = number
        self.include = {}  # path -> line of the budget
        self.see = {}

    def matches(self, spelling):
        for p in self.patterns:
            if p.endswith("/") and spelling.startswith(p):
                return True
            if "*" in p and fnmatch.fnmatch(spelling.split("/")[0], p):
                return True
            if spelling == p:
                return True
        return False


def read_budget(path):
    families, errors, current = [], [], None
    with open(path) as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("["):
                name, _, rest = line[1:].partition("]")
                patterns = [p.strip() for p in rest.split(",") if p.strip()]
                current = Family(name, patterns, number)
                families.append(current)
                continue
            kind, _, entry = line.partition(" ")
            entry = entry.strip()
            if current is None or kind not in ("include", "see") or not entry:
                errors.append(f"{BUDGET}:{number}: expected `include PATH` or `see UNIT` under a [family], got {line!r}")
                continue
            getattr(current, kind)[entry] = number
    return families, errors


def covers(entry, unit, rel_source):
    return entry == unit.target or rel_source == entry or rel_source.startswith(entry + "/")


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    tree = ig.Tree(argv[1], argv[2])
    families, errors = read_budget(os.path.join(tree.source_dir, BUDGET))
    used_see = set()
    reported = set()

    # Direct includers, over every file of the project (headers included), built or not.
    direct = {f.name: set() for f in families}
    for path in tree.tracked_files():
        rel = tree.rel(path)
        for line, kind, spelling in ig.scan_includes(path):
            if kind == '"' and ig.resolve(tree, path, kind, spelling, []):
                continue  # a file beside it, not a library
            for fam in families:
                if fam.matches(spelling):
                    direct[fam.name].add(rel)
                    if rel not in fam.include:
                        errors.append(f"{rel}:{line}: #include {spelling}: a new includer of [{fam.name}] "
                                      f"(rule: {BUDGET}:{fam.number}: only its `include` entries may)")
    for fam in families:
        for entry, number in fam.include.items():
            if entry not in direct[fam.name]:
                errors.append(f"{BUDGET}:{number}: include {entry}: it no longer includes [{fam.name}]: drop the entry")

    # What each translation unit sees, through project headers.
    for unit in ig.load_units(tree):
        closure = ig.Closure(tree, unit)
        rel_source = tree.rel(unit.source)
        for fam in families:
            seen = [(s, chain) for s, chain in closure.external.items() if fam.matches(s)]
            if not seen:
                continue
            entries = [e for e in fam.see if covers(e, unit, rel_source)]
            if entries:
                used_see.update((fam.name, e) for e in entries)
                continue
            key = (fam.name, rel_source)
            if key in reported:
                continue  # one source in several targets: said once
            reported.add(key)
            spelling, chain = min(seen, key=lambda s: len(s[1]))
            errors.append(f"{rel_source} (target {unit.target}) sees [{fam.name}] <{spelling}> through "
                          f"{ig.describe_chain(tree, chain)} (rule: {BUDGET}:{fam.number}: no `see` entry "
                          f"allows it; keep the header out, or add the entry)")
    for fam in families:
        for entry, number in fam.see.items():
            if (fam.name, entry) not in used_see:
                errors.append(f"{BUDGET}:{number}: see {entry}: nothing there sees [{fam.name}] any more: drop the entry")

    for e in errors:
        print(e)
    if errors:
        print(f"check_include_budget: {len(errors)} broken rule(s); the budget is {BUDGET}")
        return 1
    names = ", ".join(f.name for f in families)
    print(f"check_include_budget: {names} are seen only where {BUDGET} allows")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
