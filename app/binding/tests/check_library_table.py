#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lists every use of a libkorvex-hw function by its own name in the application's sources.

The application reaches the hardware library only through the table of binding/libkorvex_api.h,
so that a test can replace any entry and see every call made through it; a call around the table
escapes such a test unnoticed. Test code is left out: it sets up the library's own state (demo
instruments, servers) and stands in for entries with the library's own functions.

  check_library_table.py <folder of the public headers> <folder of the application>

Exits with 0 when there is no such use, with 1 and one line per use when there are.
"""
import pathlib
import re
import sys

# The table's own files name the functions to fill its entries.
TABLE_FILES = {'binding/libkorvex_api.h', 'binding/libkorvex_api.cpp'}
EXPORTED_FUNCTION = re.compile(r'KORVEX_EXPORT\b[^;(]*?\b(korvex_hw_\w+)\s*\(')
# Comments, string literals and character literals; a quote after a digit separates digits.
NOT_CODE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|(?<![0-9A-Fa-f])\'(?:\\.|[^\'\\\n])*\'', re.S)


def library_functions(include):
    headers = [include / 'libkorvex-hw.h', *sorted((include / 'libkorvex-hw').glob('*.h'))]
    return {name for header in headers for name in EXPORTED_FUNCTION.findall(header.read_text())}


def code_of(text):
    """The text with its comments and literals blanked out, line breaks kept for the line numbers."""
    return NOT_CODE.sub(lambda m: re.sub(r'[^\n]', ' ', m.group()), text)


def direct_uses(app, functions):
    pattern = re.compile(r'\b(' + '|'.join(sorted(functions)) + r')\b')
    for source in sorted(app.rglob('*')):
        relative = source.relative_to(app)
        if source.suffix not in ('.cpp', '.h') or 'tests' in relative.parts[:-1]:
            continue
        if relative.as_posix() in TABLE_FILES:
            continue
        for number, line in enumerate(code_of(source.read_text(errors='replace')).split('\n'), start=1):
            for match in pattern.finditer(line):
                yield relative.as_posix(), number, match.group(1)


def main(include, app):
    functions = library_functions(pathlib.Path(include))
    if not functions:
        print(f'check_library_table: no korvex_hw_ functions declared under {include}')
        return 2
    uses = list(direct_uses(pathlib.Path(app), functions))
    for path, number, name in uses:
        print(f'{path}:{number}: {name} is used around the table: use LibKorvex().{name[len("korvex_hw_"):]}')
    if uses:
        print(f'{len(uses)} direct uses of libkorvex-hw outside binding/libkorvex_api')
        return 1
    print(f'no direct use of the {len(functions)} libkorvex-hw functions outside binding/libkorvex_api')
    return 0


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
