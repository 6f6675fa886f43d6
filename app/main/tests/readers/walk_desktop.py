# SPDX-License-Identifier: GPL-3.0-or-later
"""Walks a desktop file with a RIFF reader that shares no code with the writer and prints what the
desktop holds: its top-level containers by type, whether it has connections, its description, and
a line per data grid layout: mode, sort column and direction, column order, and per column group
the visible columns and the source key."""
import struct
import sys


def chunks(data, start, end, where):
    """The chunks between start and end as (id, form type or None, data start, data end)."""
    found, pos = [], start
    while pos < end:
        assert pos + 8 <= end, f"{where}: a chunk header passes the end at {pos}"
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = pos + 8
        assert body + size <= end, f"{where}: {cid} passes the end"
        form = data[body:body + 4] if cid == b"RIFF" else None
        found.append((cid, form, body, body + size))
        pos = body + size + (size & 1)
    assert pos <= end + 1, where
    return found


def grid_layout(data, body, stop):
    """The line of a data grid layout ('DAGD' container)."""
    parts = chunks(data, body + 4, stop, "DAGD")
    values = {cid: data[s:e] for cid, form, s, e in parts if form is None}
    line = [f"DAGD mode {struct.unpack('<I', values[b'MODE'])[0]}"]
    column = struct.unpack("<i", values[b"SCOL"])[0]
    down = struct.unpack("<H", values[b"SDSC"])[0] != 0
    line.append(f"sort {column} {'down' if down else 'up'}")
    cmap = values.get(b"CMAP", b"")
    line.append("order " + ",".join(str(v) for v in struct.unpack(f"<{len(cmap) // 4}I", cmap)))
    for _, form, s, e in parts:
        if form not in (b"PKTR", b"DGCL"):
            continue
        group = {cid: data[a:b] for cid, f, a, b in chunks(data, s + 4, e, "group") if f is None}
        assert len(group[b"CLID"]) == 16, "a column group's class is a GUID"
        shown = group.get(b"DWAR", b"")
        text = f"{form.decode('latin-1')} shows " + ",".join(
            str(v) for v in struct.unpack(f"<{len(shown) // 4}I", shown))
        if b"TIDX" in group:
            text += f" source {struct.unpack('<I', group[b'TIDX'])[0]:08x}"
        line.append(text)
    return "; ".join(line)


def grids(data, start, end):
    """The lines of every data grid layout below, depth first."""
    found = []
    for _, form, body, stop in chunks(data, start, end, "grids"):
        if form == b"DAGD":
            found.append(grid_layout(data, body, stop))
        elif form is not None:
            found.extend(grids(data, body + 4, stop))
    return found


def walk(data, start, end, where):
    """Checks every container below, depth first."""
    for cid, form, body, stop in chunks(data, start, end, where):
        if form is not None:
            walk(data, body + 4, stop, f"{where}/{form.decode('latin-1')}")


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    top = chunks(data, 0, len(data), "file")
    assert len(top) == 1 and top[0][0] == b"RIFF" and top[0][1] == b"DESK", top
    _, _, body, stop = top[0]
    walk(data, body + 4, stop, "DESK")
    inside = chunks(data, body + 4, stop, "DESK")
    assert [c[0] for c in inside[:4]] == [b"TREE", b"TREW", b"SCHW", b"OVMO"], inside[:4]
    count = {}
    for cid, form, _, _ in inside:
        if form is not None:
            count[form] = count.get(form, 0) + 1
    values = {cid: data[s:e] for cid, form, s, e in inside if form is None}
    description = values[b"DESC"].decode("utf-16-le")
    assert struct.unpack("<I", values[b"SAVO"])[0] in (0, 0x1000)
    kinds = [(b"INST", "INST"), (b"MIMO", "MIMO"), (b"SINK", "SINK"), (b"GRPH", "GRPH")]
    summary = [f"{name} {count.get(form, 0)}" for form, name in kinds]
    summary.append("CLST " + ("yes" if b"CLST" in values else "no"))
    summary.append("DESC " + description)
    print("; ".join(summary))
    for line in grids(data, body + 4, stop):
        print(line)


if __name__ == "__main__":
    main(sys.argv[1])
