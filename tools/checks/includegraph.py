"""The project's include graph, read from the sources and a build's compile_commands.json.

A translation unit is one source file compiled into one target, with that target's include
directories and forced includes (the precompiled header). Unity sources are opened into the
files they include, so each source file keeps its own closure. Includes are followed through
the project's own files only; a header outside the project (or not found) is a leaf, kept by
its spelling. Every include line counts, even under #if: the check errs on the side of seeing.
"""

import json
import os
import re
import shlex

PROJECT_DIRS = ("engine", "src", "platform", "app", "tests", "bench", "fuzz")
CXX_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".hxx")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def scan_includes(path, _cache={}):
    """(line number, '<' or '"', spelling) of every include line of `path`."""
    if path not in _cache:
        found = []
        in_comment = False
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                if in_comment:
                    if "*/" not in line:
                        continue
                    line = line.split("*/", 1)[1]
                    in_comment = False
                if line.lstrip().startswith("/*") and "*/" not in line:
                    in_comment = True
                    continue
                m = INCLUDE_RE.match(line)
                if m:
                    found.append((number, m.group(1), m.group(2)))
        _cache[path] = found
    return _cache[path]


class Tree:
    def __init__(self, source_dir, build_dir=None):
        self.source_dir = os.path.realpath(source_dir)
        self.build_dir = os.path.realpath(build_dir) if build_dir else None

    def rel(self, path):
        return os.path.relpath(path, self.source_dir)

    def is_project(self, path):
        """A file of ours: under one of the project folders, not in a build folder."""
        path = os.path.realpath(path)
        if self.build_dir and path.startswith(self.build_dir + os.sep):
            return False
        rel = self.rel(path)
        return rel.split(os.sep, 1)[0] in PROJECT_DIRS

    def is_generated(self, path):
        """A build's own wrapper (precompiled header, unity source): followed, never reported."""
        return bool(self.build_dir) and os.path.realpath(path).startswith(self.build_dir + os.sep)

    def project_roots(self):
        return [os.path.join(self.source_dir, d) for d in PROJECT_DIRS]

    def tracked_files(self, dirs=PROJECT_DIRS):
        out = []
        for top in dirs:
            for root, subdirs, files in os.walk(os.path.join(self.source_dir, top)):
                subdirs.sort()
                for name in sorted(files):
                    if name.endswith(CXX_SUFFIXES):
                        out.append(os.path.join(root, name))
        return out


class Unit:
    """One source compiled into one target."""

    def __init__(self, target, source, include_dirs, forced):
        self.target = target
        self.source = source
        self.include_dirs = include_dirs
        self.forced = forced


def _target_of(output):
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
    return m.group(1) if m else "?"


def load_units(tree):
    """Every translation unit of the build, unity sources opened into their files."""
    path = os.path.join(tree.build_dir, "compile_commands.json")
    with open(path) as f:
        entries = json.load(f)
    units = []
    for e in entries:
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        # clang passes the precompiled header as -Xclang -include -Xclang FILE.
        args = [a for a in args if a != "-Xclang"]
        if "c++-header" in args:
            continue  # the precompiled header's own build
        include_dirs, forced, output = [], [], e.get("output", "")
        i = 0
        while i < len(args):
            a = args[i]
            value = None
            for flag in ("-I", "-iquote", "-isystem", "-include", "-o"):
                if a == flag and i + 1 < len(args):
                    value, i = (flag, args[i + 1]), i + 1
                    break
                if a.startswith(flag) and len(a) > len(flag) and flag in ("-I", "-o"):
                    value = (flag, a[len(flag):])
                    break
            if value:
                flag, v = value
                v = os.path.normpath(os.path.join(e["directory"], v))
                if flag in ("-I", "-iquote", "-isystem"):
                    include_dirs.append(v)
                elif flag == "-include":
                    forced.append(v)
                else:
                    output = v
            i += 1
        source = os.path.normpath(os.path.join(e["directory"], e["file"]))
        target = _target_of(output)
        if tree.is_generated(source):  # a unity source: one unit per file it includes
            for _, _, spelling in scan_includes(source):
                if os.path.isabs(spelling) and tree.is_project(spelling):
                    units.append(Unit(target, os.path.realpath(spelling), include_dirs, forced))
        else:
            units.append(Unit(target, os.path.realpath(source), include_dirs, forced))
    return units


def resolve(tree, including, kind, spelling, include_dirs):
    """The file an include names, or None when it lies outside every directory searched."""
    if os.path.isabs(spelling):
        return spelling if os.path.isfile(spelling) else None
    dirs = ([os.path.dirname(including)] if kind == '"' else []) + list(include_dirs)
    for d in dirs:
        candidate = os.path.join(d, spelling)
        if os.path.isfile(candidate):
            return os.path.realpath(candidate)
    return None


class Closure:
    """What one unit reaches: project files and outside headers, each with the first chain
    of (file, line, spelling) steps that reaches it."""

    def __init__(self, tree, unit):
        self.files = {}     # project file -> chain
        self.external = {}  # spelling -> chain
        stack = [(f, []) for f in reversed(unit.forced)] + [(unit.source, [])]
        seen = set()
        while stack:
            path, chain = stack.pop()
            if path in seen:
                continue
            seen.add(path)
            if tree.is_project(path):
                self.files.setdefault(path, chain)
            for line, kind, spelling in scan_includes(path):
                target = resolve(tree, path, kind, spelling, unit.include_dirs)
                if target is None and kind == '"':
                    # Not found where the target looks (so it would not compile): follow the
                    # project file it names anyway, so the check says what it reaches.
                    target = resolve(tree, path, kind, spelling, tree.project_roots())
                step = chain + [(path, line, spelling)]
                if target and (tree.is_project(target) or tree.is_generated(target)):
                    stack.append((target, step))
                else:
                    self.external.setdefault(spelling, step)


def describe_chain(tree, chain):
    """a.cpp:3 "b.h" -> b.h:12 <c.h>: each file, the line and the include it names."""
    parts = []
    for path, line, spelling in chain:
        shown = os.path.basename(path) if tree.is_generated(path) else tree.rel(path)
        parts.append(f"{shown}:{line} {spelling}")
    return " -> ".join(parts)
