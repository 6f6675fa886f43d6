#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that a folder of the application declares no hook table.

    check-hook-tables.py <folder>

A hook table is a struct or class of its own (no base) whose data members are all functions to be
filled in later (std::function, a function pointer, or a name for either), reached through an
accessor that hands out a reference to it, such as "TMainFormHooks& MainFormHooks();". An area
uses one to be completed by an area built after it; the main window's area is built last and
calls what it needs. A struct of functions handed over by value, or an object whose events are
among other members, its base's included, is no hook table. Tests and fuzz targets may stub what
they like.

Each table is printed as "file:line: hook table <struct> reached through <accessor>()"; the exit
code is 1 when there is one, 0 otherwise.
"""
import os
import re
import sys

EXEMPT_FOLDERS = ('tests', 'fuzz')
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
STRUCT = re.compile(r'\b(?:struct|class)\s+(\w+)\s*(:[^{;]*)?\{')
FUNCTION_ALIAS = re.compile(r'\busing\s+(\w+)\s*=\s*(?:std::function\s*<|[^;]*\(\s*\*\s*\)\s*\()')
FUNCTION_POINTER = re.compile(r'\(\s*\*\s*\w+\s*\)\s*\(')
MEMBER_START = re.compile(r'^(?:(?:public|protected|private)\s*:\s*)*')
NOT_A_MEMBER = re.compile(r'^(?:using|typedef|friend|static|enum|struct|class|union|template|namespace)\b')
FUNCTION_HEAD = re.compile(r'\)\s*(?:const|override|final|noexcept|&|\s)*$')


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def without_comments(text):
    # Keeps the line breaks, so that offsets still give the right lines.
    return COMMENT.sub(lambda m: '\n' * m.group(0).count('\n'), text)


def sources(folder):
    for root, subfolders, files in os.walk(folder):
        subfolders[:] = sorted(s for s in subfolders if s not in EXEMPT_FOLDERS)
        for name in sorted(files):
            if name.endswith(('.h', '.cpp')):
                path = os.path.join(root, name)
                yield path, without_comments(read(path))


def body_at(text, open_brace):
    """The text between the brace at open_brace and its partner."""
    depth = 0
    for index in range(open_brace, len(text)):
        if text[index] == '{':
            depth += 1
        elif text[index] == '}':
            depth -= 1
            if depth == 0:
                return text[open_brace + 1:index]
    return text[open_brace + 1:]


def head(statement):
    return MEMBER_START.sub('', ' '.join(statement.split()))


def statements(body):
    """The body's own statements, without what functions defined in place and nested types hold;
    a brace initializer stays part of its member's statement."""
    found, current, depth = [], '', 0
    for char in body:
        if char == '{':
            if depth == 0 and (FUNCTION_HEAD.search(current) or NOT_A_MEMBER.match(head(current))):
                current = ''
            depth += 1
        elif char == '}':
            depth -= 1
        elif depth == 0:
            if char == ';':
                found.append(head(current))
                current = ''
            else:
                current += char
    return [s for s in found if s]


def is_function(statement, aliases):
    return (statement.startswith('std::function') or FUNCTION_POINTER.search(statement) is not None or
            statement.split()[0] in aliases)


def is_hook_table(body, aliases):
    """Whether there is a data member and every one is a function to be filled in."""
    functions = 0
    for statement in statements(body):
        if NOT_A_MEMBER.match(statement):
            continue
        if is_function(statement, aliases):
            functions += 1
        elif '(' not in statement:
            return False  # a data member of another kind
        # Other statements with parentheses declare member functions.
    return functions > 0


def accessor_of(name, files):
    """The first function that hands out a reference to the struct, without parameters."""
    accessor = re.compile(r'\b' + name + r'\s*&\s*(\w+)\s*\(\s*\)')
    for _, text in files:
        if found := accessor.search(text):
            return found.group(1)
    return None


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else 'app/main'
    files = list(sources(folder))
    aliases = {name for _, text in files for name in FUNCTION_ALIAS.findall(text)}
    tables = {}
    for path, text in files:
        for struct in STRUCT.finditer(text):
            if not struct.group(2) and is_hook_table(body_at(text, struct.end() - 1), aliases):
                tables.setdefault(struct.group(1), (path, text.count('\n', 0, struct.start()) + 1))
    breaches = []
    for name, (path, line) in sorted(tables.items()):
        if accessor := accessor_of(name, files):
            breaches.append(f'{path}:{line}: hook table {name} reached through {accessor}()')
    for breach in breaches:
        print(breach)
    return 1 if breaches else 0


if __name__ == '__main__':
    sys.exit(main())
