#!/usr/bin/env python3
"""Checks the layering the build declares.

Reads the target table CMake writes at configure time (each project target's
folder, sources and direct project dependencies) and scans the sources'
include lines. It reports:
  - a file that includes a header of a library its target does not link,
    directly or through the libraries it links;
  - a file under src/ outside the ui/ folders and src/platform/qt that
    includes a Qt header;
  - a cycle among the declared dependencies.
Exit status 0 when the tree is clean, 1 with one line per fault otherwise.

  check_layers.py TARGETS_JSON
"""
import json
import os
import re
import sys

# .inc and .inl: text included into a source (a kernel compiled twice, inline definitions).
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".h.in", ".inc", ".inl")
LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY"}
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# <QString>, <QtCore/QObject>, <qglobal.h>: the ways a Qt header is named.
QT_INCLUDE = re.compile(r"^\s*#\s*include\s*<(Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/[^>]*|q[a-z0-9_]*\.h)>")


def inside(path, folder):
    return path == folder or path.startswith(folder + os.sep)


class Layers:
    def __init__(self, table):
        self.root = os.path.normpath(table["source_root"])
        self.src = os.path.join(self.root, "src")
        self.generated = os.path.normpath(table["generated_root"])
        self.targets = {t["name"]: t for t in table["targets"]}
        for t in self.targets.values():
            t["source_dir"] = os.path.normpath(t["source_dir"])
            t["sources"] = [os.path.normpath(os.path.join(t["source_dir"], s)) for s in t.get("sources", [])]
            t["deps"] = [d for d in t.get("deps", []) if d in self.targets and d != t["name"]]
        # Folder owners: libraries under src/ and executables under app/ own their
        # folder and everything below it that no deeper target owns.
        self.owners = {}
        for name, t in self.targets.items():
            d = t["source_dir"]
            if (t["type"] in LIBRARY_TYPES and inside(d, self.src)) or (
                t["type"] == "EXECUTABLE" and inside(d, os.path.join(self.root, "app"))
            ):
                self.owners[d] = name

    def owner_of(self, path):
        """The target owning a file by its folder; None outside the owned folders."""
        if inside(path, self.generated):
            path = os.path.join(self.src, os.path.relpath(path, self.generated))
        best = None
        for folder, name in self.owners.items():
            if inside(path, folder) and (best is None or len(folder) > len(best)):
                best = folder
        return self.owners[best] if best else None

    def closure(self, name):
        seen, todo = set(), [name]
        while todo:
            for d in self.targets[todo.pop()]["deps"]:
                if d not in seen:
                    seen.add(d)
                    todo.append(d)
        return seen

    def cycles(self):
        return sorted(n for n in self.targets if n in self.closure(n))

    def files_of(self, name):
        """Folder owners: every source file under the folder they own; other targets: their listed sources."""
        t = self.targets[name]
        if t["source_dir"] not in self.owners or self.owners[t["source_dir"]] != name:
            return [s for s in t["sources"] if s.endswith(SOURCE_SUFFIXES) and os.path.isfile(s)]
        files = []
        for dirpath, _, names in os.walk(t["source_dir"]):
            for n in names:
                path = os.path.join(dirpath, n)
                if path.endswith(SOURCE_SUFFIXES) and self.owner_of(path) == name:
                    files.append(path)
        return sorted(files)

    def resolve(self, including, header):
        for base in (os.path.dirname(including), self.src, self.generated):
            candidate = os.path.normpath(os.path.join(base, header))
            if os.path.isfile(candidate):
                return candidate
        return None

    def qt_allowed(self, path):
        if not inside(path, self.src):
            return True  # executables and tests sit above every layer
        rel = os.path.relpath(path, self.src).split(os.sep)
        return "ui" in rel[:-1] or rel[:2] == ["platform", "qt"]

    def faults(self):
        out = []
        for name in self.cycles():
            out.append(f"{name}: its dependencies lead back to it")
        checked = set()
        for name in sorted(self.targets):
            allowed = self.closure(name) | {name}
            # A header beside one of the target's own sources is the target's own,
            # also where another target owns the folder.
            own_stems = {os.path.splitext(p)[0] for p in self.files_of(name)}
            for path in self.files_of(name):
                if (name, path) in checked:
                    continue
                checked.add((name, path))
                rel = os.path.relpath(path, self.root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        if QT_INCLUDE.match(line) and not self.qt_allowed(path):
                            out.append(f"{rel}:{number}: includes Qt outside ui/ and src/platform/qt: {line.strip()}")
                        m = QUOTED_INCLUDE.match(line)
                        if not m:
                            continue
                        header = self.resolve(path, m.group(1))
                        owner = self.owner_of(header) if header else None
                        if header and os.path.splitext(header)[0] in own_stems:
                            continue
                        if owner and owner not in allowed:
                            out.append(
                                f"{rel}:{number}: includes {m.group(1)} of {owner}, which {name} does not link"
                            )
        return out


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        layers = Layers(json.load(f))
    faults = layers.faults()
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layering fault(s)")
        return 1
    print(f"layering clean: {len(layers.targets)} targets")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
