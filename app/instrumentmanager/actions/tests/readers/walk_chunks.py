"""Prints the chunk tree of a chunk file, one chunk a line, indented by depth; written from the
chunk format alone: a chunk is a 4-byte ID and a 32-bit little-endian size, then its data and a pad
byte for an odd size; "RIFF" and "LIST" hold a 4-byte type ID, then their children. "NAME" chunks
are shown with their UTF-16LE text."""
import struct
import sys

CONTAINERS = (b"RIFF", b"LIST")


def walk(data, start, end, depth, out):
    pos = start
    while pos + 8 <= end:
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = pos + 8
        if body + size > end:
            raise SystemExit(f"chunk {cid!r} at {pos} passes its parent's end")
        indent = "  " * depth
        if cid in CONTAINERS:
            out.append(f"{indent}{cid.decode()} {data[body:body + 4].decode()}")
            walk(data, body + 4, body + size, depth + 1, out)
        elif cid == b"NAME":
            out.append(f"{indent}NAME {data[body:body + size].decode('utf-16-le')}")
        elif cid != b"JUNK":
            out.append(f"{indent}{cid.decode()} {size}")
        pos = body + size + (size & 1)
    if pos != end and end - pos >= 8:
        raise SystemExit(f"stray bytes at {pos}")


with open(sys.argv[1], "rb") as f:
    content = f.read()
lines = []
walk(content, 0, len(content), 0, lines)
print("\n".join(lines))
