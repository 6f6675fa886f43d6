# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the chunk tree of a chunk file, one chunk a line, indented by depth; written from the
chunk format alone: a chunk is a 4-byte ID and a 32-bit little-endian size, then its data and a pad
byte for an odd size; "RIFF" and "LIST" hold a 4-byte type ID, then their children. "NAME" chunks
show their UTF-16LE text, "TYPE" chunks their 32-bit number, and a "VALU" chunk after a TYPE of an
enumeration (5), a text (6) or a set (10) its UTF-16LE text; other chunks show their size.
With "--refuse TEXT" after the file name the walk fails when TEXT lies anywhere in the file, in
UTF-16LE or in UTF-8."""
import struct
import sys

CONTAINERS = (b"RIFF", b"LIST")
TEXT_TYPES = (5, 6, 10)


def walk(data, start, end, depth, out):
    pos = start
    type_code = None
    while pos + 8 <= end:
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = pos + 8
        if body + size > end:
            raise SystemExit(f"chunk {cid!r} at {pos} passes its parent's end")
        indent = "  " * depth
        value = data[body:body + size]
        if cid in CONTAINERS:
            out.append(f"{indent}{cid.decode()} {value[:4].decode()}")
            walk(data, body + 4, body + size, depth + 1, out)
        elif cid == b"NAME":
            out.append(f"{indent}NAME {value.decode('utf-16-le')}")
        elif cid == b"TYPE" and size == 4:
            type_code = struct.unpack("<I", value)[0]
            out.append(f"{indent}TYPE {type_code}")
        elif cid == b"VALU" and type_code in TEXT_TYPES:
            out.append(f"{indent}VALU {value.decode('utf-16-le')}")
        elif cid != b"JUNK":
            out.append(f"{indent}{cid.decode()} {size}")
        pos = body + size + (size & 1)
    if pos != end and end - pos >= 8:
        raise SystemExit(f"stray bytes at {pos}")


with open(sys.argv[1], "rb") as f:
    content = f.read()
if len(sys.argv) == 4 and sys.argv[2] == "--refuse":
    refused = sys.argv[3]
    if refused.encode("utf-16-le") in content or refused.encode("utf-8") in content:
        raise SystemExit(f"the file holds {refused!r}")
lines = []
walk(content, 0, len(content), 0, lines)
print("\n".join(lines))
