#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Adds the line "SPDX-License-Identifier: GPL-3.0-or-later" to the project's files that carry a
header comment, as the first line of that comment, in the comment syntax the file already uses.

Usage: add-spdx.py [REPO] [--check]   (REPO: the checkout, default .; --check lists, writes nothing,
and exits 1 where a file lacks the line; 77 where REPO is no git checkout)

Which files: those git tracks in REPO, by language:
  C and C++ (.c .h .cpp) and the linker version script (.map): the first line (after
    `#pragma once` in a header) starts with "//" or "/*"; the SPDX line is "// ..." or
    "/* ... */" after the same syntax, placed before that comment.
  CMake (CMakeLists.txt .cmake .cmake.in), shell (.sh), udev rules (.rules), and files whose first
    line is a shebang of sh, bash, python3 or make (packaging/debian/rules, .ci/run): the first line
    after the shebang starts with "# "; the SPDX line "# ..." goes right after the shebang.
  Python (.py): the first line after the shebang opens a docstring or is a "# " comment; the SPDX
    line "# ..." goes right after the shebang, before the docstring.
  Lua (.lua): the first line starts with "-- "; the SPDX line is "-- ...".
Left alone: files with no such header comment (their first line is code, an #include, markup or
data), files that already name an SPDX licence in their first three lines, and fixtures whose
bytes tests read: tests/data/ and fuzz/seeds/ folders and the checkers' sample trees
scripts/tests/{area-order,doc-paths,format,hook-tables}/.
Prints each file it changes (or would change) and a count per language. Running it again changes
nothing.
"""
import os
import re
import subprocess
import sys

IDENTIFIER = "SPDX-License-Identifier: GPL-3.0-or-later"
FIXTURES = re.compile(r"(^|/)tests/data/|(^|/)fuzz/seeds/|^scripts/tests/(area-order|doc-paths|format|hook-tables)/")
SHEBANG = re.compile(r"^#!\s*(/usr/bin/env\s+)?(/\S*/)?(sh|bash|python3|make)\b")


def language(path, first_line):
    name = os.path.basename(path)
    if name.endswith((".c", ".h", ".cpp", ".map")):
        return "c"
    if name == "CMakeLists.txt" or name.endswith((".cmake", ".cmake.in", ".sh", ".rules")):
        return "hash"
    if name.endswith(".py"):
        return "python"
    if name.endswith(".lua"):
        return "lua"
    if "." not in name and SHEBANG.match(first_line):
        return "hash"
    return None


def with_identifier(path, text):
    """The file's text with the SPDX line, or None where it has no header comment to carry it."""
    lines = text.split("\n")
    kind = language(path, lines[0])
    if kind is None or any("SPDX-License-Identifier" in line for line in lines[:3]):
        return None, kind
    if kind == "c":
        at = 1 if lines[0] == "#pragma once" else 0
        if at >= len(lines):
            return None, kind
        if lines[at].startswith("//"):
            spdx = f"// {IDENTIFIER}"
        elif lines[at].startswith("/*"):
            spdx = f"/* {IDENTIFIER} */"
        else:
            return None, kind
        # A header keeps `#pragma once` first; the line goes above the comment it joins.
        return "\n".join(lines[:at] + [spdx] + lines[at:]), kind
    at = 1 if lines[0].startswith("#!") else 0
    if at >= len(lines):
        return None, kind
    head = lines[at]
    if kind == "hash":
        carried = head.startswith("# ") or head == "#"
        spdx = f"# {IDENTIFIER}"
    elif kind == "python":
        carried = head.startswith(('"""', "'''", "# "))
        spdx = f"# {IDENTIFIER}"
    else:  # lua
        carried = head.startswith("-- ")
        spdx = f"-- {IDENTIFIER}"
    if not carried:
        return None, kind
    return "\n".join(lines[:at] + [spdx] + lines[at:]), kind


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    check_only = "--check" in sys.argv[1:]
    repo = os.path.abspath(args[0] if args else ".")
    listing = subprocess.run(["git", "-C", repo, "ls-files", "-z"], capture_output=True)
    if listing.returncode != 0:
        print(f"add-spdx.py: {repo} is no git checkout: nothing to list", file=sys.stderr)
        sys.exit(77)
    listed = listing.stdout
    counts = {}
    for path in sorted(filter(None, listed.decode().split("\0"))):
        full = os.path.join(repo, path)
        if FIXTURES.search(path) or os.path.islink(full) or not os.path.isfile(full):
            continue
        try:
            with open(full, encoding="utf-8", newline="") as f:
                text = f.read()
        except UnicodeDecodeError:
            continue
        changed, kind = with_identifier(path, text)
        if changed is None:
            continue
        counts[kind] = counts.get(kind, 0) + 1
        print(path)
        if not check_only:
            mode = os.stat(full).st_mode
            with open(full, "w", encoding="utf-8", newline="") as f:
                f.write(changed)
            os.chmod(full, mode)
    summary = ", ".join(f"{kind} {n}" for kind, n in sorted(counts.items())) or "none"
    print(f"{'would change' if check_only else 'changed'} {sum(counts.values())} files ({summary})", file=sys.stderr)
    if check_only and counts:
        sys.exit(1)


if __name__ == "__main__":
    main()
