# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that each library exports its C interface and nothing else.

The functions a library exports are those its headers declare with KORVEX_EXPORT, and its symbols
file in packaging/debian lists exactly them: a C++ internal that leaks out (a template of the
standard library or Boost whose header marks it visible, a C helper of a header-only library)
would become part of the ABI, and dpkg-gensymbols would stop the package's build on it.

Usage: check_exports.py <include folder> <symbols folder> <name>=<library file>...
"""
import glob
import os
import re
import subprocess
import sys

include, symbols_folder = sys.argv[1:3]
failures = []


def declared(name):
    headers = [os.path.join(include, f"libkorvex-{name}.h")] + sorted(glob.glob(os.path.join(include, f"libkorvex-{name}", "*.h")))
    text = "".join(open(header, encoding="utf-8").read() for header in headers)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return set(re.findall(r"\bKORVEX_EXPORT\b[^;{]*?\b(korvex_\w+)\s*\(", text))


def exported(library):
    listed = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True, text=True, check=True).stdout
    return {line.split()[-1] for line in listed.splitlines() if line.strip()}


def listed_in_symbols_file(name):
    files = glob.glob(os.path.join(symbols_folder, f"libkorvex-{name}*.symbols"))
    if len(files) != 1:
        failures.append(f"libkorvex-{name}: {len(files)} symbols files in {symbols_folder}")
        return set()
    with open(files[0], encoding="utf-8") as f:
        return {m.group(1) for m in re.finditer(r"^ (\S+)@Base ", f.read(), re.M)}


for argument in sys.argv[3:]:
    name, library = argument.split("=", 1)
    interface = declared(name)
    if not interface:
        failures.append(f"libkorvex-{name}: its headers declare no function")
    for what, found in (("exports", exported(library)), ("symbols file lists", listed_in_symbols_file(name))):
        extra, missing = sorted(found - interface), sorted(interface - found)
        if extra:
            failures.append(f"libkorvex-{name} {what} {len(extra)} names its headers do not declare: {extra[:8]}")
        if missing:
            failures.append(f"libkorvex-{name} {what} not {len(missing)} of its declared functions: {missing[:8]}")

print("\n".join(failures) if failures else f"{len(sys.argv) - 3} libraries export their C interfaces alone")
sys.exit(1 if failures else 0)
