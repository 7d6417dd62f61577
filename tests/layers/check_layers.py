#!/usr/bin/env python3
"""Checks the layering the build declares.

Reads the target table CMake writes at configure time (each project target's
folder, sources and direct project dependencies) and scans the sources'
include lines. It reports:
  - a file that includes a header of a library its target does not link,
    directly or through the libraries it links;
  - a file under src/ outside the ui/ folders and src/platform/qt that
    includes a Qt header;
  - a cycle among the declared dependencies;
  - an include cycle among the files under src/, where a header and the
    source of the same name count as one unit (hub.h includes role.h while
    role.cpp includes hub.h is a cycle). Cycles listed in KNOWN_CYCLES (one a
    line, its units separated by spaces, "#" starts a comment) are let be, and
    a listed cycle that is gone is a fault, so the list only shrinks.
Exit status 0 when the tree is clean, 1 with one line per fault otherwise.

  check_layers.py TARGETS_JSON [KNOWN_CYCLES]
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


def read_known_cycles(path):
    """The cycles a file lists: each a frozenset of units ("browser/hub")."""
    cycles = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            units = line.split("#", 1)[0].split()
            if units:
                cycles.append(frozenset(units))
    return cycles


def strongly_connected(graph):
    """The strongly connected parts of a graph {node: set(nodes)} with more than one node (Tarjan, no recursion)."""
    index, low, on_stack, stack, parts = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for nxt in edges:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph.get(nxt, ())))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                part = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.add(member)
                    if member == node:
                        break
                if len(part) > 1:
                    parts.append(frozenset(part))
    return parts


class Layers:
    def __init__(self, table, known_cycles=()):
        self.known_cycles = list(known_cycles)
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

    def unit_of(self, path):
        """A file under src/ as its unit: the path below src/ without its suffix."""
        rel = os.path.relpath(path, self.src)
        for suffix in sorted(SOURCE_SUFFIXES, key=len, reverse=True):
            if rel.endswith(suffix):
                return rel[: -len(suffix)]
        return rel

    def include_graph(self):
        """Which unit includes which, over the files under src/."""
        graph = {}
        for dirpath, _, names in os.walk(self.src):
            for n in names:
                path = os.path.join(dirpath, n)
                if not path.endswith(SOURCE_SUFFIXES):
                    continue
                unit = self.unit_of(path)
                graph.setdefault(unit, set())
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = QUOTED_INCLUDE.match(line)
                        header = self.resolve(path, m.group(1)) if m else None
                        if header and inside(header, self.src) and self.unit_of(header) != unit:
                            graph[unit].add(self.unit_of(header))
        return graph

    def include_cycle_faults(self):
        found = strongly_connected(self.include_graph())
        out = [f"include cycle among {', '.join(sorted(c))}" for c in found if c not in self.known_cycles]
        out += [f"listed include cycle is gone, take it off the list: {' '.join(sorted(c))}"
                for c in self.known_cycles if c not in found]
        return sorted(out)

    def faults(self):
        out = []
        for name in self.cycles():
            out.append(f"{name}: its dependencies lead back to it")
        out += self.include_cycle_faults()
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
    if len(argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    known = read_known_cycles(argv[2]) if len(argv) == 3 else []
    with open(argv[1], encoding="utf-8") as f:
        layers = Layers(json.load(f), known)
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
