#!/usr/bin/env bash
# Checks the #include lines under Source against the layering of the folders:
#  - nothing in engine/ includes editor/, presets/ or components/, except the processor's one
#    include of the editor's header for createEditor;
#  - no folder includes, directly or through others, a folder that includes it (that one
#    include aside).
# Prints each offending include and exits 1; prints nothing and exits 0 when the tree keeps the rule.
set -euo pipefail
source_dir=${1:-"$(cd "$(dirname "$0")/.." && pwd)/Source"}

exec python3 - "$source_dir" <<'PY'
import os, re, sys
from collections import defaultdict

root = sys.argv[1]
allowed = ("engine/PluginProcessor.cpp", "editor/PluginEditor.h")
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
edges = defaultdict(set)      # folder -> folders it includes
where = {}                    # (folder, folder) -> the first include that makes the edge
problems = []

for dirpath, _, files in os.walk(root):
    for name in sorted(files):
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(dirpath, name)
        rel = os.path.relpath(path, root)
        folder = os.path.dirname(rel)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = include.match(line)
                if not m:
                    continue
                if os.path.exists(os.path.join(dirpath, m.group(1))):
                    target = os.path.relpath(os.path.normpath(os.path.join(dirpath, m.group(1))), root)
                elif os.path.exists(os.path.join(root, m.group(1))):
                    target = os.path.normpath(m.group(1))
                else:
                    continue          # generated or outside Source (binary data, the framework)
                to = os.path.dirname(target)
                if (rel, target) == allowed or to == folder:
                    continue
                here = f"{rel}:{number}: #include \"{m.group(1)}\""
                if folder.split("/")[0] == "engine" and to.split("/")[0] in ("editor", "presets", "components"):
                    problems.append(f"{here}: the engine must not depend on {to.split('/')[0]}/")
                edges[folder].add(to)
                where.setdefault((folder, to), here)

def reaches(start, goal):
    seen, stack = set(), [start]
    while stack:
        node = stack.pop()
        if node == goal:
            return True
        if node not in seen:
            seen.add(node)
            stack.extend(edges[node])
    return False

for a in sorted(edges):
    for b in sorted(edges[a]):
        if reaches(b, a):
            problems.append(f"{where[(a, b)]}: {b}/ includes {a}/ back (a cycle)")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
PY
