#!/usr/bin/env python3
"""Checks that every file and folder a document names in backticks exists in the tree.

    check-doc-paths.py <root> <document>...

Documents and the paths they name are relative to <root>. A backticked span names a path when it
is one word of path characters (letters, digits, "_", ".", "-") with a "/" between two of them,
and it ends in "/" or a file extension or begins with a folder or file at the top of <root>:
`app/graph`, `libs/hw/`, `scripts/check-area-order.py`. Spans such as `a b/c`, `app/<area>`,
`/jsonrpc` or `HoldChanges/ReleaseChanges` name none. Fenced code blocks are not read. Each path
that does not exist is printed as "<document>:<line>: <path> does not exist"; the exit code is 1
when there is one, 0 otherwise.
"""
import os
import re
import sys

SPAN = re.compile(r'`([^`\n]+)`')
PATH = re.compile(r'[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)+/?')
EXTENSION = re.compile(r'\.[A-Za-z0-9]+$')
FENCE = re.compile(r'^\s*(```|~~~)')


def names_path(span, top_entries):
    if not PATH.fullmatch(span):
        return False
    return span.endswith('/') or bool(EXTENSION.search(span)) or span.split('/', 1)[0] in top_entries


def missing_paths(root, document):
    top_entries = set(os.listdir(root))
    with open(os.path.join(root, document), encoding='utf-8') as f:
        lines = f.read().splitlines()
    in_fence = False
    for number, line in enumerate(lines, 1):
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        if in_fence:
            continue
        for span in SPAN.findall(line):
            if names_path(span, top_entries) and not os.path.exists(os.path.join(root, span)):
                yield f'{document}:{number}: {span} does not exist'


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    root = sys.argv[1]
    missing = [line for document in sys.argv[2:] for line in missing_paths(root, document)]
    for line in missing:
        print(line)
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
