#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lists the per-language children of a multi-language container, read with the published chunk
layout only: a chunk is a 4-byte ID, a little-endian 32-bit size and the data, padded to an even
length; "RIFF" and "LIST" chunks start with a 4-byte type and hold chunks.

Usage: read_language_children.py FILE PATH-OF-TYPES (e.g. "DESK/PNG ")
Prints one line per child of the container the type path ends in: the ID as a little-endian
32-bit number in hex, or "JUNK", then the data in hex."""
import struct
import sys


def chunks(data, start, end):
    pos = start
    while pos + 8 <= end:
        cid = data[pos:pos + 4]
        (size,) = struct.unpack_from('<I', data, pos + 4)
        yield cid, pos + 8, min(pos + 8 + size, end)
        pos += 8 + size + (size & 1)


def find(data, start, end, types):
    if not types:
        return start, end
    for cid, body, stop in chunks(data, start, end):
        if cid in (b'RIFF', b'LIST') and data[body:body + 4] == types[0].encode('latin-1'):
            return find(data, body + 4, stop, types[1:])
    sys.exit('container %r not found' % types[0])


def main():
    data = open(sys.argv[1], 'rb').read()
    start, end = find(data, 0, len(data), sys.argv[2].split('/'))
    for cid, body, stop in chunks(data, start, end):
        label = 'JUNK' if cid == b'JUNK' else '%08x' % struct.unpack('<I', cid)[0]
        print(label, '' if cid == b'JUNK' else data[body:stop].hex())


main()
