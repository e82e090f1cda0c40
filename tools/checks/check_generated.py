#!/usr/bin/env python3
"""Fails when a generator under tools/ would change the content committed beside it.

Usage: check_generated.py SOURCE_DIR

Copies content/, web/ and tools/ into a temporary folder and runs every tools/gen_*.py there (from
that folder, as from the repository root), so the source tree is never written. Each file a
generator writes differently from the committed one is named with the generator and the first
line that differs; a generator that fails is reported with its output.
"""

import difflib
import glob
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time


def digests(root):
    out = {}
    for folder, _, names in os.walk(root):
        for n in names:
            path = os.path.join(folder, n)
            with open(path, "rb") as f:
                out[os.path.relpath(path, root)] = hashlib.sha1(f.read()).hexdigest()
    return out


def first_difference(committed, generated):
    try:
        with open(committed, encoding="utf-8") as a, open(generated, encoding="utf-8") as b:
            old, new = a.read().splitlines(), b.read().splitlines()
    except (OSError, UnicodeDecodeError):
        return "binary content differs"
    for i, (x, y) in enumerate(zip(old, new), 1):
        if x != y:
            return f"line {i}: committed {x.strip()[:60]!r}, generated {y.strip()[:60]!r}"
    return f"{len(old)} committed lines, {len(new)} generated"


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    source_dir = os.path.abspath(argv[1])
    generators = sorted(glob.glob(os.path.join(source_dir, "tools", "gen_*.py")))
    problems = []
    with tempfile.TemporaryDirectory(prefix="rollpaint-gen-") as work:
        for folder in ("content", "web", "tools"):
            shutil.copytree(os.path.join(source_dir, folder), os.path.join(work, folder),
                            ignore=shutil.ignore_patterns("node_modules"))
        # Generated files live in content/ and, for the browser page, web/.
        def generated():
            return {p: d for p, d in digests(work).items() if p.startswith(("content" + os.sep, "web" + os.sep))}

        content = work
        committed = generated()
        for path in generators:
            name = os.path.relpath(path, source_dir)
            before = generated()
            started = time.monotonic()
            run = subprocess.run([sys.executable, os.path.join(work, name)], cwd=work, capture_output=True,
                                 text=True, timeout=120)
            seconds = time.monotonic() - started
            if run.returncode != 0:
                problems.append(f"{name}: exited with status {run.returncode}:\n{run.stdout}{run.stderr}")
                continue
            after = generated()
            changed = sorted(p for p, d in after.items() if before.get(p) != d)
            print(f"{name}: {seconds:.2f} s, wrote {len(changed)} changed file(s)")
            for rel in changed:
                shown = rel
                if rel not in committed:
                    problems.append(f"{shown}: {name} writes it, but it is not committed")
                elif after[rel] != committed[rel]:
                    why = first_difference(os.path.join(source_dir, shown), os.path.join(content, rel))
                    problems.append(f"{shown}: {name} writes it differently ({why})")
    for p in problems:
        print(p)
    if problems:
        print(f"check_generated: {len(problems)} generated file(s) out of date: run the generator "
              f"from the repository root and commit what it writes")
        return 1
    print(f"check_generated: {len(generators)} generators reproduce the committed content")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
