#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every file, folder and name a document gives in backticks exists in the tree.

    check-doc-paths.py <root> <document>...

Documents and the paths they name are relative to <root>. A backticked span names a path when it
is one word of path characters (letters, digits, "_", ".", "-") with a "/" between two of them,
and it ends in "/" or a file extension or begins with a folder or file at the top of <root>:
`app/graph`, `libs/hw/`, `scripts/check-area-order.py`. Spans such as `a b/c`, `app/<area>`,
`/jsonrpc` or `HoldChanges/ReleaseChanges` name none. Each path that does not exist is printed as
"<document>:<line>: <path> does not exist".

A span that is no path names code when it is an identifier, or identifiers joined by "::", "."
or "->", each perhaps with template or call arguments: `TValidHW`, `kNewDataBit`,
`class_guids::IOCANDecoder`, `class_guids::`, `SaveDataHook().SaveObjectData`,
`QueryAs<IInstrument>(object)`.
Each identifier outside the call arguments must be a word of some file of the tree other than a
Markdown document (build folders, those holding a CMakeCache.txt, are not read); one that is not
is printed as "<document>:<line>: <identifier> is named nowhere in the tree".

Fenced code blocks are not read. The exit code is 1 when something is missing, 0 otherwise.
"""
import os
import re
import sys

SPAN = re.compile(r'`([^`\n]+)`')
PATH = re.compile(r'[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)+/?')
EXTENSION = re.compile(r'\.[A-Za-z0-9]+$')
FENCE = re.compile(r'^\s*(```|~~~)')
WORD = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')
# Identifiers with template arguments (one level), joined by "::", "." or "->"; call arguments
# are taken out first.
TEMPLATE_PART = r'[A-Za-z_][A-Za-z0-9_]*(?:<[^<>]*>)?'
NAME = re.compile(TEMPLATE_PART + r'(?:(?:::|\.|->)' + TEMPLATE_PART + r')*(?:::)?')
CALL_ARGUMENTS = re.compile(r'\([^()]*\)')
SKIPPED_FOLDERS = {'.git'}
READ_EXTENSIONS = {'.h', '.c', '.cpp', '.py', '.sh', '.cmake', '.txt', '.in', '.ui', '.qrc', '.json'}


def names_path(span, top_entries):
    if not PATH.fullmatch(span):
        return False
    return span.endswith('/') or bool(EXTENSION.search(span)) or span.split('/', 1)[0] in top_entries


def without_call_arguments(span):
    while True:
        shorter = CALL_ARGUMENTS.sub('', span)
        if shorter == span:
            return span
        span = shorter


def names_code(span):
    return bool(NAME.fullmatch(without_call_arguments(span)))


def identifiers(span):
    return WORD.findall(without_call_arguments(span))


def tree_words(root):
    words = set()
    for folder, subfolders, files in os.walk(root):
        if 'CMakeCache.txt' in files:
            subfolders[:] = []
            continue
        subfolders[:] = [s for s in subfolders if s not in SKIPPED_FOLDERS]
        for name in files:
            if os.path.splitext(name)[1] not in READ_EXTENSIONS and name != 'CMakeLists.txt':
                continue
            with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as f:
                words.update(WORD.findall(f.read()))
    return words


def document_spans(root, document):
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
            yield number, span


def missing(root, document, words):
    top_entries = set(os.listdir(root))
    for number, span in document_spans(root, document):
        if names_path(span, top_entries):
            if not os.path.exists(os.path.join(root, span)):
                yield f'{document}:{number}: {span} does not exist'
        elif names_code(span) and span not in top_entries:
            for identifier in identifiers(span):
                if identifier not in words:
                    yield f'{document}:{number}: {identifier} is named nowhere in the tree'


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    root = sys.argv[1]
    words = tree_words(root)
    found = [line for document in sys.argv[2:] for line in missing(root, document, words)]
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
