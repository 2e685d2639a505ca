#!/usr/bin/env python3
"""Fails when an #include in the source tree runs up the folder order, naming the file, the
line and both folders: tools/check_layers.py [SOURCE_ROOT] (default src).

Lowest first: platform, link, model, data, device, skin, controls, editors, then the window
folders (tools, librarian, sharing, updates) on one floor, then app. A folder may include its
own files and any folder below it; the window folders may not include each other."""

import os
import re
import sys

FLOORS = [
    ["platform"],
    ["link"],
    ["model"],
    ["data"],
    ["device"],
    ["skin"],
    ["controls"],
    ["editors"],
    ["tools", "librarian", "sharing", "updates"],
    ["app"],
]
FLOOR_OF = {folder: level for level, floor in enumerate(FLOORS) for folder in floor}

# Includes that run up the order on purpose, as "including/file:included/file". Keep it empty;
# an entry needs a comment saying why it cannot be mended.
ALLOWED = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl", ".ipp")


def included_folder(root, including_dir, name):
    """The top folder under root that an include names, or None for one outside the tree
    (a generated header, the simulated device, a system header given in quotes)."""
    candidates = [os.path.join(root, name), os.path.join(including_dir, name)]
    first = os.path.normpath(name).split(os.sep)[0]
    if first in FLOOR_OF:
        return first
    for candidate in candidates:
        path = os.path.relpath(os.path.normpath(candidate), root)
        top = path.split(os.sep)[0]
        if top in FLOOR_OF and os.path.exists(candidate):
            return top
    return None


def strip_block_comments(lines):
    """The lines with /* ... */ comments blanked, so a commented-out include counts as none."""
    inside = False
    for line in lines:
        out = ""
        i = 0
        while i < len(line):
            if inside:
                end = line.find("*/", i)
                if end < 0:
                    i = len(line)
                else:
                    inside = False
                    i = end + 2
            else:
                start = line.find("/*", i)
                if start < 0:
                    out += line[i:]
                    i = len(line)
                else:
                    out += line[i:start]
                    inside = True
                    i = start + 2
        yield out


def main():
    root = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else "src")
    if not os.path.isdir(root):
        print(f"Layer check: no source folder '{root}'")
        return 2

    problems = []
    unknown = set()
    checked = 0
    for directory, subdirs, files in os.walk(root):
        subdirs.sort()
        for file in sorted(files):
            if not file.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, file)
            relative = os.path.relpath(path, root)
            folder = relative.split(os.sep)[0]
            if folder not in FLOOR_OF:
                if os.sep in relative:
                    unknown.add(folder)
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
            for number, line in enumerate(strip_block_comments(lines), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                checked += 1
                name = match.group(1)
                target = included_folder(root, directory, name)
                if target is None or target == folder:
                    continue
                upward = FLOOR_OF[target] > FLOOR_OF[folder]
                sideways = FLOOR_OF[target] == FLOOR_OF[folder]
                if not (upward or sideways):
                    continue
                key = relative.replace(os.sep, "/") + ":" + os.path.normpath(name).replace(os.sep, "/")
                if key in ALLOWED:
                    continue
                how = "above it" if upward else "beside it on the same floor"
                problems.append(f"{path}:{number}: '{folder}' includes \"{name}\" from '{target}', {how}")

    for folder in sorted(unknown):
        problems.append(f"{os.path.join(root, folder)}: a folder the layer order does not know; "
                        "give it its floor in tools/check_layers.py")

    if problems:
        print("These includes run against the folder order (" +
              " < ".join("/".join(floor) for floor in FLOORS) + "):")
        for problem in problems:
            print("  " + problem)
        return 1
    print(f"Layer check: all {checked} includes of {root} point down the folder order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
