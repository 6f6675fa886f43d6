#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the application's areas depend on one another only in their order of building.

    check-area-order.py <app folder>

The order is the list of areas in <app folder>/CMakeLists.txt. An area's code (its tests and
fuzz targets aside, which may put it together with later areas) includes headers of its own
area and of earlier ones only, and its libraries link only libraries of its own area and of
earlier ones. Each breach is printed as "file:line: <area> uses <later area>"; the exit code is
1 when there is one, 0 otherwise.
"""
import os
import re
import sys

AREA_LIST = re.compile(r'foreach\(area\s+([^)]*)\)', re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
ADD_LIBRARY = re.compile(r'add_library\((lumetra-[a-z0-9-]+)')
LINK = re.compile(r'target_link_libraries\((lumetra-[a-z0-9-]+)([^)]*)\)', re.S)
LIBRARY_NAME = re.compile(r'lumetra-[a-z0-9-]+')
EXEMPT_FOLDERS = ('tests', 'fuzz')


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def line_of(text, offset):
    return text.count('\n', 0, offset) + 1


def area_order(app):
    found = AREA_LIST.search(read(os.path.join(app, 'CMakeLists.txt')))
    if not found:
        sys.exit(f'{app}/CMakeLists.txt: no "foreach(area ...)" list of areas')
    return found.group(1).split()


def area_files(app, area, suffixes):
    for folder, subfolders, files in os.walk(os.path.join(app, area)):
        subfolders[:] = [s for s in subfolders if s not in EXEMPT_FOLDERS]
        for name in sorted(files):
            if name.endswith(suffixes):
                yield os.path.join(folder, name)


def main():
    app = sys.argv[1] if len(sys.argv) > 1 else 'app'
    order = area_order(app)
    rank = {area: index for index, area in enumerate(order)}
    breaches = []

    for area in order:
        for path in area_files(app, area, ('.h', '.cpp')):
            for number, line in enumerate(read(path).splitlines(), 1):
                used = INCLUDE.match(line)
                if used and rank.get(used.group(1), -1) > rank[area]:
                    breaches.append(f'{path}:{number}: {area} uses {used.group(1)}')

    library_area = {}
    for area in order:
        for path in area_files(app, area, ('CMakeLists.txt',)):
            for name in ADD_LIBRARY.findall(read(path)):
                library_area[name] = area
    for area in order:
        for path in area_files(app, area, ('CMakeLists.txt',)):
            text = read(path)
            for link in LINK.finditer(text):
                if library_area.get(link.group(1)) != area:
                    continue  # a test's or a tool's links
                for used in LIBRARY_NAME.findall(link.group(2)):
                    used_area = library_area.get(used)
                    if used_area and rank[used_area] > rank[area]:
                        breaches.append(f'{path}:{line_of(text, link.start())}: {area} uses {used_area} ({used})')

    for breach in breaches:
        print(breach)
    return 1 if breaches else 0


if __name__ == '__main__':
    sys.exit(main())
