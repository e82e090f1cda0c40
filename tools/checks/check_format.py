#!/usr/bin/env python3
"""Fails when a C++ file of the project is not laid out as .clang-format says.

Usage: check_format.py SOURCE_DIR [CLANG_FORMAT]

Every C++ file git knows of under the project's folders (tracked, or new and not ignored) goes
through `clang-format --dry-run -Werror`; each file it would change is named with the first
line it would change. `clang-format -i FILE` fixes one.
"""

import os
import re
import shutil
import subprocess
import sys

DIRS = ("engine", "src", "platform", "app", "tests", "bench", "fuzz")
SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".hxx")


def project_files(source_dir):
    try:
        out = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "--", *DIRS],
                             cwd=source_dir, capture_output=True, text=True, check=True).stdout.split("\n")
        files = [f for f in out if f.endswith(SUFFIXES) and os.path.isfile(os.path.join(source_dir, f))]
    except (OSError, subprocess.CalledProcessError):  # not a git checkout: every file there
        files = []
        for top in DIRS:
            for root, _, names in os.walk(os.path.join(source_dir, top)):
                files += [os.path.relpath(os.path.join(root, n), source_dir) for n in names if n.endswith(SUFFIXES)]
    return sorted(set(files))


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__)
        return 2
    source_dir = argv[1]
    tool = argv[2] if len(argv) == 3 else (shutil.which("clang-format") or shutil.which("clang-format-14"))
    if not tool or not shutil.which(tool):
        print("check_format: no clang-format found (Debian: apt-get install clang-format)")
        return 1
    files = project_files(source_dir)
    broken = {}
    for start in range(0, len(files), 200):
        batch = files[start:start + 200]
        run = subprocess.run([tool, "--dry-run", "-Werror", "--style=file", *batch], cwd=source_dir,
                             capture_output=True, text=True)
        for line in run.stderr.splitlines():
            m = re.match(r"^(.*?):(\d+):\d+: (?:error|warning): (.*)$", line)
            if m and m.group(1) not in broken:
                broken[m.group(1)] = (m.group(2), m.group(3))
        if run.returncode != 0 and not broken:
            print(run.stderr)
            print(f"check_format: {tool} failed")
            return 1
    for path, (line, what) in sorted(broken.items()):
        print(f"{os.path.relpath(os.path.join(source_dir, path), source_dir)}:{line}: {what} "
              f"(rule: .clang-format; fix with clang-format -i {path})")
    if broken:
        print(f"check_format: {len(broken)} of {len(files)} C++ files are not formatted")
        return 1
    print(f"check_format: all {len(files)} C++ files are formatted as .clang-format says")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
