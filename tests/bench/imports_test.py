#!/usr/bin/python3
# The project's own Python modules import one another one way only: no module of bench/ or
# tools/ reaches itself again through the modules it imports.
"""Native test (tools/python imports_test.py): exits 0 when no import circle is found."""

import ast
import os
import sys
import unittest

import harness

FOLDERS = ("bench", "tools")


def local_imports(path, names):
    """The modules of names that the Python file at path imports, at any depth of its code."""
    with open(path) as source:
        tree = ast.parse(source.read(), path)
    found = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            found.update(alias.name for alias in node.names)
        elif isinstance(node, ast.ImportFrom) and node.level == 0 and node.module:
            found.add(node.module)
    return found & names


def import_graph(folder):
    """{module: the modules of the same folder it imports}, over the folder's .py files."""
    files = {name[:-3]: os.path.join(folder, name) for name in os.listdir(folder)
             if name.endswith(".py")}
    return {module: local_imports(path, set(files)) for module, path in files.items()}


def circles(graph):
    """Each import circle of graph as the list of its modules, the first one repeated at the end
    (found by a depth-first walk: a module met again on the path being walked)."""
    found, done = [], set()

    def walk(module, path):
        if module in path:
            found.append(path[path.index(module):] + [module])
            return
        if module in done:
            return
        for imported in sorted(graph.get(module, ())):
            walk(imported, path + [module])
        done.add(module)

    for module in sorted(graph):
        walk(module, [])
    return found


class Imports(unittest.TestCase):
    def test_a_circle_is_found_and_named(self):
        for graph, expected in (
                ({"a": {"b"}, "b": set()}, []),
                ({"a": {"b"}, "b": {"a"}}, [["a", "b", "a"]]),
                ({"a": {"b"}, "b": {"c"}, "c": {"a"}, "d": {"a"}}, [["a", "b", "c", "a"]]),
                ({"a": {"a"}}, [["a", "a"]])):
            with self.subTest(graph=graph):
                self.assertEqual(circles(graph), expected)

    def test_bench_and_tools_import_one_way_only(self):
        for folder in FOLDERS:
            with self.subTest(folder=folder):
                graph = import_graph(os.path.join(harness.ROOT, folder))
                self.assertTrue(graph, f"no Python found in {folder}/")
                self.assertEqual(circles(graph), [], f"import circles among {folder}/'s modules")


if __name__ == "__main__":
    sys.exit(unittest.main())
