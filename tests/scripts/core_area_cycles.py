#!/usr/bin/env python3
"""Fails when the includes between the areas of src/core close a cycle.

Each folder of src/core is an area; a file's #include "core/<other>/..." is an
edge from its area to the other. Any cycle among the areas is reported with
the files that make each of its edges, and the check fails.
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"core/([^/"]+)/([^"]+)"')


def area_edges(core: Path):
    """{area: {other area: [(file, line number, included file)]}}"""
    edges = {}
    for path in sorted(core.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        area = path.relative_to(core).parts[0]
        edges.setdefault(area, {})
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if m and m.group(1) != area:
                edges[area].setdefault(m.group(1), []).append((path, number, f"core/{m.group(1)}/{m.group(2)}"))
    return edges


def strongly_connected(edges):
    """Tarjan's components of the area graph, each sorted."""
    index, low, on_stack, stack, out = {}, {}, set(), [], []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            out.append(sorted(component))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


def a_cycle(edges, component):
    """One cycle through the component's first area, as a list of areas."""
    members = set(component)
    start = component[0]
    path, seen = [start], {start}

    def walk(v):
        for w in sorted(edges.get(v, {})):
            if w not in members:
                continue
            if w == start:
                return True
            if w not in seen:
                seen.add(w)
                path.append(w)
                if walk(w):
                    return True
                path.pop()
        return False

    walk(start)
    return path + [start]


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
    core = root / "src" / "core"
    edges = area_edges(core)
    # A wrong folder would otherwise pass as a tree without cycles.
    if not edges:
        print(f"No C++ file under {core}: give the root of the source tree.", file=sys.stderr)
        return 1
    cycles = [c for c in strongly_connected(edges) if len(c) > 1]
    if not cycles:
        print(f"No include cycle between the {len(edges)} areas of {core}.")
        return 0
    for component in cycles:
        cycle = a_cycle(edges, component)
        print("Include cycle between core areas: " + " -> ".join(cycle), file=sys.stderr)
        # Every include between the areas of the cycle, since breaking any
        # one of the cycle's edges may leave another cycle among them.
        for a in component:
            for b in sorted(edges[a]):
                if b in component:
                    for path, number, included in edges[a][b]:
                        print(f"  {a} -> {b}: {path.relative_to(root)}:{number} includes {included}", file=sys.stderr)
    print("Every area of src/core may include only areas that do not include it back, directly or "
          "through others; move the shared piece into the lower area.", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
