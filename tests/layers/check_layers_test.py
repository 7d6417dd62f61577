"""The layering checker on small trees: each case is one include and whether it is a fault."""
import os
import tempfile
import unittest

from check_layers import Layers, read_known_cycles

# A small project: low <- mid <- high, ui on high, an adapter under platform/qt,
# an executable in app/ and a test target in tests/.
TARGETS = [
    {"name": "low", "type": "STATIC_LIBRARY", "dir": "src/platform", "deps": []},
    {"name": "low_qt", "type": "STATIC_LIBRARY", "dir": "src/platform/qt", "deps": ["low", "Qt6::Core"]},
    {"name": "mid", "type": "STATIC_LIBRARY", "dir": "src/mid", "deps": ["low"]},
    {"name": "high", "type": "STATIC_LIBRARY", "dir": "src/high", "deps": ["mid"]},
    {"name": "high_ui", "type": "STATIC_LIBRARY", "dir": "src/high/ui", "deps": ["high", "low_qt"]},
    {"name": "empty", "type": "INTERFACE_LIBRARY", "dir": "src/empty", "deps": ["low"]},
    {"name": "tool", "type": "EXECUTABLE", "dir": "app/tool", "deps": ["mid"]},
    {"name": "mid_test", "type": "EXECUTABLE", "dir": "tests/mid", "deps": ["mid"], "sources": ["mid_test.cpp"]},
]

HEADERS = ["src/platform/files.h", "src/platform/qt/qt_shell.h", "src/mid/mid.h", "src/high/high.h",
           "src/high/ui/window.h", "src/empty/empty.h", "app/tool/tool.h", "generated/platform/version.h"]


class CheckLayersTest(unittest.TestCase):
    def faults_with(self, path, text, targets=TARGETS):
        """The faults of the small project with one more file `path` holding `text`."""
        with tempfile.TemporaryDirectory() as root:
            for header in HEADERS:
                os.makedirs(os.path.join(root, os.path.dirname(header)), exist_ok=True)
                open(os.path.join(root, header), "w").close()
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
            table = {
                "source_root": root,
                "generated_root": os.path.join(root, "generated"),
                "targets": [
                    {"name": t["name"], "type": t["type"], "source_dir": os.path.join(root, t["dir"]),
                     "sources": t.get("sources", []), "deps": t["deps"]}
                    for t in targets
                ],
            }
            return Layers(table).faults()

    def test_includes(self):
        cases = [
            # (what, file, text, fault expected)
            ("own folder by root path", "src/mid/mid.cpp", '#include "mid/mid.h"\n', False),
            ("own folder by file name", "src/mid/mid.cpp", '#include "mid.h"\n', False),
            ("a linked library", "src/mid/mid.cpp", '#include "platform/files.h"\n', False),
            ("a library linked through another", "src/high/high.cpp", '#include "platform/files.h"\n', False),
            ("the generated version header", "src/mid/x.cpp", '#include "platform/version.h"\n', False),
            ("a higher library", "src/mid/mid.cpp", '#include "high/high.h"\n', True),
            ("a library not linked, from a header", "src/mid/mid.h", '#include "empty/empty.h"\n', True),
            ("a folder's ui from its logic", "src/high/high.cpp", '#include "high/ui/window.h"\n', True),
            ("the Qt adapters from logic", "src/high/high.cpp", '#include "platform/qt/qt_shell.h"\n', True),
            ("the Qt adapters from ui", "src/high/ui/window.cpp", '#include "platform/qt/qt_shell.h"\n', False),
            ("an executable's library", "app/tool/main.cpp", '#include "mid/mid.h"\n', False),
            ("an executable's unlinked library", "app/tool/main.cpp", '#include "high/high.h"\n', True),
            ("a test's library", "tests/mid/mid_test.cpp", '#include "mid/mid.h"\n', False),
            ("a test's unlinked library", "tests/mid/mid_test.cpp", '#include "high/high.h"\n', True),
            ("a file of no target is not read", "tests/mid/other.cpp", '#include "high/high.h"\n', False),
            ("a header that is not there", "src/mid/mid.cpp", '#include "nowhere/none.h"\n', False),
            ("system headers", "src/mid/mid.cpp", "#include <string>\n#include <queue>\n", False),
            ("spaced directive", "src/mid/mid.cpp", '  #  include "high/high.h"\n', True),
            ("an included kernel, a higher library", "src/mid/steps.inc", '#include "high/high.h"\n', True),
            ("inline definitions, a higher library", "src/mid/mid.inl", '#include "high/high.h"\n', True),
            ("an included kernel, a linked library", "src/mid/steps.inc", '#include "platform/files.h"\n', False),
        ]
        for what, path, text, fault in cases:
            with self.subTest(what):
                self.assertEqual(bool(self.faults_with(path, text)), fault, what)

    def test_qt_includes(self):
        cases = [
            ("a class header in logic", "src/mid/mid.cpp", "#include <QString>\n", True),
            ("a module path in logic", "src/mid/mid.h", "#include <QtCore/QObject>\n", True),
            ("a class header in an included kernel", "src/mid/steps.inc", "#include <QString>\n", True),
            ("a lower-case Qt header in logic", "src/mid/mid.cpp", "#include <qglobal.h>\n", True),
            ("in a ui folder", "src/high/ui/window.cpp", "#include <QWidget>\n", False),
            ("in the adapters", "src/platform/qt/qt_shell.cpp", "#include <QProcess>\n", False),
            ("in an executable", "app/tool/main.cpp", "#include <QCoreApplication>\n", False),
        ]
        for what, path, text, fault in cases:
            with self.subTest(what):
                self.assertEqual(bool(self.faults_with(path, text)), fault, what)

    def test_fault_names_file_line_and_libraries(self):
        faults = self.faults_with("src/mid/mid.cpp", "// first\n#include \"high/high.h\"\n")
        self.assertEqual(faults, ["src/mid/mid.cpp:2: includes high/high.h of high, which mid does not link"])

    def test_a_dependency_cycle_is_a_fault(self):
        cyclic = [dict(t, deps=["high"]) if t["name"] == "low" else t for t in TARGETS]
        faults = self.faults_with("src/mid/mid.cpp", "\n", cyclic)
        self.assertIn("mid: its dependencies lead back to it", faults)
        self.assertIn("low: its dependencies lead back to it", faults)


class IncludeCycleTest(unittest.TestCase):
    def cycle_faults(self, files, known=()):
        """The include-cycle faults of a tree holding `files` ({path: text})."""
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
            table = {"source_root": root, "generated_root": os.path.join(root, "generated"), "targets": []}
            return Layers(table, [frozenset(k) for k in known]).include_cycle_faults()

    def test_case_trees(self):
        inc = '#include "{}"\n'.format
        cases = [
            # (what, files, the units of the cycles expected)
            ("a chain", {"src/a/a.h": inc("b/b.h"), "src/b/b.h": "", "src/b/b.cpp": inc("b/b.h")}, []),
            ("a source with its own header", {"src/a/a.h": "", "src/a/a.cpp": inc("a/a.h") + inc("a.h")}, []),
            ("two headers", {"src/a/a.h": inc("b/b.h"), "src/b/b.h": inc("a/a.h")}, [{"a/a", "b/b"}]),
            ("the hub's role includes the hub from its source",
             {"src/b/hub.h": inc("b/role.h"), "src/b/role.h": "", "src/b/role.cpp": inc("b/hub.h")},
             [{"b/hub", "b/role"}]),
            ("the role includes a narrow interface instead",
             {"src/b/hub.h": inc("b/role.h") + inc("b/context.h"), "src/b/role.h": "",
              "src/b/role.cpp": inc("b/context.h"), "src/b/context.h": ""}, []),
            ("three units round", {"src/a/a.h": inc("b/b.h"), "src/b/b.h": inc("c/c.h"), "src/c/c.h": "",
                                   "src/c/c.cpp": inc("a/a.h")}, [{"a/a", "b/b", "c/c"}]),
            ("by file name beside it", {"src/a/x.h": inc("y.h"), "src/a/y.h": "", "src/a/y.inl": inc("x.h")},
             [{"a/x", "a/y"}]),
            ("two apart cycles", {"src/a/a.h": inc("b/b.h"), "src/b/b.h": inc("a/a.h"),
                                  "src/c/c.h": inc("d/d.h"), "src/d/d.h": "", "src/d/d.cpp": inc("c/c.h")},
             [{"a/a", "b/b"}, {"c/c", "d/d"}]),
            ("outside src is not read", {"tests/t.h": inc("u.h"), "tests/u.h": inc("t.h")}, []),
            ("a header that is not there", {"src/a/a.cpp": inc("nowhere/none.h")}, []),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                faults = self.cycle_faults(files)
                self.assertEqual(faults, sorted(f"include cycle among {', '.join(sorted(c))}" for c in expected))

    def test_known_cycles_are_let_be_and_a_gone_one_is_a_fault(self):
        inc = '#include "{}"\n'.format
        cyclic = {"src/a/a.h": inc("b/b.h"), "src/b/b.cpp": inc("a/a.h"), "src/b/b.h": ""}
        self.assertEqual(self.cycle_faults(cyclic, known=[{"a/a", "b/b"}]), [])
        # Listing only part of a cycle does not let the cycle be.
        self.assertEqual(self.cycle_faults(cyclic, known=[{"a/a", "b/b"}, {"a/a", "c/c"}]),
                         ["listed include cycle is gone, take it off the list: a/a c/c"])
        clean = {"src/a/a.h": inc("b/b.h"), "src/b/b.h": ""}
        self.assertEqual(self.cycle_faults(clean, known=[{"a/a", "b/b"}]),
                         ["listed include cycle is gone, take it off the list: a/a b/b"])

    def test_the_known_cycles_file(self):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write("# a comment\n\nx/a x/b   # why\ny/c y/d y/e\n")
        try:
            self.assertEqual(read_known_cycles(f.name), [frozenset({"x/a", "x/b"}), frozenset({"y/c", "y/d", "y/e"})])
        finally:
            os.unlink(f.name)


if __name__ == "__main__":
    unittest.main()
